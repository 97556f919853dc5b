// Screenshots of the real window as a user sees it, for looking at by eye: the window at its design
// size after a Start, the same window maximised, the whole screen while a long Start runs (its
// progress dialog over the window) and a file dialog, the picture window of the best solution; for a
// routing sheet (.csv) also the flow picture and the machine duplication advice of the best solution.
// Run it under a real X server, e.g.
//   xvfb-run -a -s "-screen 0 1600x1000x24" build/window_screens_probe MATRIX OUTPUT_FOLDER [THRESHOLD
//   [SOLUTION]]
// (THRESHOLD: the product threshold of the Start, 0.81 unless given; SOLUTION: a solution file opened
// after the Start, for a matrix on which Start stops at its checks).
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <cstdio>
#include <functional>

#include "qt/duplication_dialog.h"
#include "qt/look.h"
#include "qt/main_window.h"
#include "qt/picture_window.h"

namespace {

void Settle(int ms) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
}

bool SaveScreen(const QString& path) {
    return QGuiApplication::primaryScreen()->grabWindow(0).save(path, "PNG");
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 3 || argc > 5) {
        std::fprintf(stderr, "usage: window_screens_probe MATRIX OUTPUT_FOLDER [THRESHOLD [SOLUTION]]\n");
        return 2;
    }
    cellform::qt::ApplyApplicationLook();
    cellform::qt::LoadTranslations();
    const QDir out(QString::fromLocal8Bit(argv[2]));
    cellform::qt::MainWindow window;
    // Nobody answers a message box here.
    window.Dialogs().SetInteractive(false);
    window.Form().logFilePath = out.filePath("probe_log.txt").toStdString();
    window.show();
    if (!window.OpenMatrixFile(QString::fromLocal8Bit(argv[1]))) return 2;
    const std::string threshold = argc >= 4 ? argv[3] : "0.81";
    window.Run([&threshold](cellform::TFrm_Main& form) { form.SetProductThresholds({threshold}); });
    window.findChild<QPushButton*>("Btn_FirstSol")->click();
    while (window.StartRunning())
        Settle(50);
    if (argc == 5) {
        const std::string solution = argv[4];
        window.Run([&solution](cellform::TFrm_Main& form) { form.OpenResultFile(solution); });
    }
    Settle(300);
    window.grab().save(out.filePath("default.png"));
    // The picture window of the best solution, its caption in the window's words.
    window.findChild<QAction*>("N_Picture")->trigger();
    Settle(500);
    if (QWidget* pictures = window.Pictures()) {
        pictures->grab().save(out.filePath("picture.png"));
        pictures->close();
    }
    const cellform::TFrm_Main& form = window.Form();
    if (form.HasRouting() && form.HasBestSolution()) {
        window.findChild<QAction*>("N_FlowPicture")->trigger();
        Settle(500);
        if (QWidget* pictures = window.Pictures()) {
            pictures->grab().save(out.filePath("flow_picture.png"));
            pictures->close();
        }
        cellform::qt::DuplicationDialog advice(*form.routing,
                                               *form.PictureGrouping(cellform::PictureChoice::Best), &window);
        advice.show();
        while (advice.Computing())
            Settle(50);
        Settle(300);
        advice.grab().save(out.filePath("duplication.png"));
        advice.close();
    }
    window.showMaximized();
    Settle(500);
    // Without a window manager nothing maximises: the window then takes the screen's size itself.
    if (window.width() <= cellform::qt::MainWindow::kClientWidth)
        window.setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
    Settle(500);
    window.grab().save(out.filePath("maximised.png"));
    window.showNormal();
    window.resize(cellform::qt::MainWindow::kClientWidth, cellform::qt::MainWindow::kClientHeight + 39);
    Settle(300);

    // A long Start: the screen with its progress dialog a second into it, then Cancel.
    window.findChild<QLineEdit*>("Edit_Iteration")->setText("200000");
    window.findChild<QPushButton*>("Btn_FirstSol")->click();
    Settle(1500);
    SaveScreen(out.filePath("start_running.png"));
    if (QWidget* dialog = window.findChild<QWidget*>("StartProgress")) {
        if (auto* cancel = dialog->findChild<QPushButton*>()) cancel->click();
    }
    while (window.StartRunning())
        Settle(50);
    Settle(300);
    SaveScreen(out.filePath("start_cancelled.png"));

    // Qt's own file dialog, in the window's language where its translations are installed.
    QTimer::singleShot(800, [&] {
        SaveScreen(out.filePath("file_dialog.png"));
        if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
    });
    QFileDialog dialog(&window, "開啟矩陣", out.path());
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.exec();
    std::printf("saved in %s\n", qPrintable(out.path()));
    return 0;
}
