// A Start in the real window, timed as a user meets it: the window is shown, a matrix is opened,
// the threshold and the parameters are set as typed, Start is clicked, and a timer pings the event
// loop every 10 ms until the run has ended. Prints the time from the click to the end of the run,
// the longest wait between two pings (how long the window did not answer), the time the window
// shows ("花費時間") and the log's size. The run is seeded with the second 1, so it is the same run
// every time. Run it under /usr/bin/time -v for the peak memory, e.g.
//   xvfb-run -a /usr/bin/time -v build/window_start_probe MATRIX 0.81 20 20000
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <cstdint>
#include <cstdio>
#include <utility>
#include <vector>

#include "qt/look.h"
#include "qt/main_window.h"

namespace {

// The application, timing the delivery of every event: those that hold the window's thread longer
// than 15 ms are listed with their receiver and type, to tell what the window was busy with.
class TimedApplication : public QApplication {
  public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override {
        QElapsedTimer took;
        took.start();
        const int type = event->type();
        ++depth_;
        const bool result = QApplication::notify(receiver, event);
        --depth_;
        // Only the outermost delivery: one an event's handler sends is part of its time.
        if (took.elapsed() > 15 && depth_ == 0)
            slow.push_back(QString("%1 ms: %2 '%3' event %4")
                               .arg(took.elapsed())
                               .arg(receiver->metaObject()->className())
                               .arg(receiver->objectName())
                               .arg(type));
        return result;
    }
    std::vector<QString> slow;

  private:
    int depth_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
    TimedApplication app(argc, argv);
    if (argc != 5) {
        std::fprintf(stderr, "usage: window_start_probe MATRIX THRESHOLD CAPACITY ITERATIONS\n");
        return 2;
    }
    cellform::qt::ApplyApplicationLook();
    cellform::qt::MainWindow window;
    window.Form().logFilePath = "window_start_probe_log.txt";
    // Every probe runs the same search: the run is seeded with one fixed second.
    window.Form().clocks.calendarSeconds = [] { return std::int64_t{1}; };
    window.show();
    if (!window.OpenMatrixFile(QString::fromLocal8Bit(argv[1]))) return 2;
    const std::string threshold = argv[2];
    const std::string capacity = argv[3];
    const std::string iterations = argv[4];
    window.Run([&](cellform::TFrm_Main& form) {
        form.SetProductThresholds({threshold});
        form.Edit_Capacity.caption = capacity;
        form.Edit_CapacityChange();
        form.Edit_Iteration.caption = iterations;
        form.Edit_IterationChange();
    });

    QElapsedTimer sincePing;
    qint64 longestGap = 0;
    long pings = 0;
    QTimer ping;
    ping.setInterval(10);
    QElapsedTimer wall;
    // Every wait over 50 ms, with when it ended (ms after the click), to tell where the window stalls.
    std::vector<std::pair<qint64, qint64>> longWaits;
    QObject::connect(&ping, &QTimer::timeout, [&] {
        const qint64 gap = sincePing.restart();
        longestGap = std::max(longestGap, gap);
        if (gap > 50) longWaits.emplace_back(wall.elapsed(), gap);
        ++pings;
    });
    const auto Report = [&](qint64 ms) {
        std::printf("wall from click to end: %.3f s\n", ms / 1000.0);
        std::printf("longest wait between pings: %lld ms (%ld pings)\n", static_cast<long long>(longestGap),
                    pings);
        std::printf("window shows: %s\n",
                    window.findChild<QLabel*>("Lbl_SpTime")->text().toStdString().c_str());
        std::printf("log lines: %zu\n", window.Form().Mem_Debug.lines.size());
        for (const auto& [at, gap] : longWaits)
            std::printf("  wait of %lld ms ending %.3f s after the click\n", static_cast<long long>(gap),
                        at / 1000.0);
        for (const QString& event : app.slow)
            std::printf("  slow event: %s\n", event.toStdString().c_str());
        std::fflush(stdout);
        QTimer::singleShot(200, &app, &QApplication::quit);
    };
    QTimer::singleShot(500, [&] {
        auto* start = window.findChild<QPushButton*>("Btn_FirstSol");
        sincePing.start();
        ping.start();
        wall.start();
        start->click();
        // A window whose Start holds its thread returns from the click only when the run has ended.
        longestGap = std::max(longestGap, sincePing.elapsed());
        auto* done = new QTimer(&window);
        done->setInterval(5);
        QObject::connect(done, &QTimer::timeout, [&, done] {
            if (window.StartRunning()) return;
            done->stop();
            const qint64 ms = wall.elapsed();
            // The window draws what the run left after it ended: the pings go on a moment longer.
            QTimer::singleShot(300, [&, ms] { Report(ms); });
        });
        done->start();
    });
    return QApplication::exec();
}
