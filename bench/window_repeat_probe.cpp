// Repeated Starts in one real window, as a user who works in it for an hour runs them: a matrix is
// opened, the thresholds and parameters are set as typed, and Start is clicked RUNS times, each
// after the last has ended. For every run it prints the wall time from the click to the end, the
// time the window shows ("花費時間"), the peak resident memory while it ran and the memory the
// window holds once it has ended (from /proc/self/status; the peak is reset before every run). The
// run is seeded with one fixed second, so it is the same run every time. For example:
//   xvfb-run -a build/window_repeat_probe MATRIX 0.55,0.90 20 20000 6
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "qt/look.h"
#include "qt/main_window.h"

namespace {

// A field of /proc/self/status in MB ("VmHWM", "VmRSS"), or -1.
double StatusMb(const std::string& field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field + ":", 0) != 0) continue;
        std::istringstream values(line.substr(field.size() + 1));
        double kb = 0;
        values >> kb;
        return kb / 1024.0;
    }
    return -1;
}

// Starts the peak (VmHWM) again from the memory held now.
void ResetPeak() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

std::vector<std::string> Split(const std::string& text) {
    std::vector<std::string> parts;
    std::istringstream in(text);
    std::string part;
    while (std::getline(in, part, ','))
        parts.push_back(part);
    return parts;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 6) {
        std::fprintf(stderr, "usage: window_repeat_probe MATRIX THRESHOLDS CAPACITY ITERATIONS RUNS\n");
        return 2;
    }
    cellform::qt::ApplyApplicationLook();
    cellform::qt::MainWindow window;
    window.Form().logFilePath = "window_repeat_probe_log.txt";
    window.Form().clocks.calendarSeconds = [] { return std::int64_t{1}; };
    window.show();
    if (!window.OpenMatrixFile(QString::fromLocal8Bit(argv[1]))) return 2;
    const std::vector<std::string> thresholds = Split(argv[2]);
    const std::string capacity = argv[3];
    const std::string iterations = argv[4];
    const int runs = std::atoi(argv[5]);
    window.Run([&](cellform::TFrm_Main& form) {
        form.SetProductThresholds(thresholds);
        form.Edit_Capacity.caption = capacity;
        form.Edit_CapacityChange();
        form.Edit_Iteration.caption = iterations;
        form.Edit_IterationChange();
    });

    int run = 0;
    QElapsedTimer wall;
    std::function<void()> next = [&] {
        if (run == runs) {
            QTimer::singleShot(0, &app, &QApplication::quit);
            return;
        }
        ++run;
        ResetPeak();
        wall.start();
        window.findChild<QPushButton*>("Btn_FirstSol")->click();
        auto* done = new QTimer(&window);
        done->setInterval(5);
        QObject::connect(done, &QTimer::timeout, [&, done] {
            if (window.StartRunning()) return;
            done->stop();
            done->deleteLater();
            const qint64 ms = wall.elapsed();
            // Held once the window has drawn what the run left.
            QTimer::singleShot(1000, [&, ms] {
                std::printf(
                    "run %d: wall %.3f s, window shows %s, peak %.0f MB, held %.0f MB, log lines %zu\n", run,
                    ms / 1000.0, window.findChild<QLabel*>("Lbl_SpTime")->text().toStdString().c_str(),
                    StatusMb("VmHWM"), StatusMb("VmRSS"), window.Form().Mem_Debug.lines.size());
                std::fflush(stdout);
                next();
            });
        });
        done->start();
    };
    QTimer::singleShot(500, [&] { next(); });
    return QApplication::exec();
}
