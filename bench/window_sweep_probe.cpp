// "門檻值建議…" in the real window, cancelled as a user cancels it: the window is shown, a matrix is
// opened, the parameters are typed, the sweep is started from the menu and Cancel is pressed after a
// few seconds. Prints how long the controls took to come back after Cancel, and the resident memory
// before the sweep, at Cancel and once it has ended. Run it under /usr/bin/time -v for the peak, e.g.
//   xvfb-run -a /usr/bin/time -v build/window_sweep_probe MATRIX 20 20000 5
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTimer>
#include <cstdio>
#include <fstream>
#include <string>

#include "qt/look.h"
#include "qt/main_window.h"

namespace {

double ResidentMB() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    if (!(statm >> pages >> resident)) return 0;
    return static_cast<double>(resident) * 4096.0 / (1 << 20);
}

void Settle(int ms) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 5) {
        std::fprintf(stderr, "usage: window_sweep_probe MATRIX CAPACITY ITERATIONS SECONDS_BEFORE_CANCEL\n");
        return 2;
    }
    cellform::qt::ApplyApplicationLook();
    cellform::qt::MainWindow window;
    window.Dialogs().SetInteractive(false);
    window.show();
    if (!window.OpenMatrixFile(QString::fromLocal8Bit(argv[1]))) return 2;
    const std::string capacity = argv[2];
    const std::string iterations = argv[3];
    window.Run([&](cellform::TFrm_Main& form) {
        form.Edit_Capacity.caption = capacity;
        form.Edit_CapacityChange();
        form.Edit_Iteration.caption = iterations;
        form.Edit_IterationChange();
    });
    Settle(300);
    const double before = ResidentMB();
    window.findChild<QAction*>("N_Suggest")->trigger();
    Settle(std::stoi(argv[4]) * 1000);
    const double atCancel = ResidentMB();
    QElapsedTimer sinceCancel;
    sinceCancel.start();
    window.findChild<QDialog*>("SuggestProgress")->reject();
    while (window.SuggestionRunning())
        Settle(10);
    const qint64 back = sinceCancel.elapsed();
    const bool enabled = window.findChild<QPushButton*>("Btn_add1")->isEnabled();
    Settle(500);
    std::printf("controls back %lld ms after Cancel (ADD enabled: %s)\n", static_cast<long long>(back),
                enabled ? "yes" : "no");
    std::printf("resident: before %.0f MB, at Cancel %.0f MB, after %.0f MB\n", before, atCancel,
                ResidentMB());
    return 0;
}
