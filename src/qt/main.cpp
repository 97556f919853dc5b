// cellform: the desktop window.
#include <QApplication>
#include <QCoreApplication>
#include <cstdio>
#include <optional>

#include "io/atomic_file.h"
#include "qt/look.h"
#include "qt/program.h"

int main(int argc, char** argv) {
    // A write beyond a file size limit then fails as a reported error instead of ending the program.
    cellform::IgnoreFileSizeSignal();
    // --help and --version are answered by a console application, before the window's application
    // would open the display: they work on a machine without one (as when manual pages are made).
    {
        const QCoreApplication console(argc, argv);
        if (const std::optional<int> status =
                cellform::qt::AnswerHelpOrVersion(QCoreApplication::arguments()))
            return *status;
    }
    if (!cellform::qt::HasDisplay(argc, argv)) {
        std::fputs("cellform: no display to open the window on (set DISPLAY, or give -platform offscreen)\n",
                   stderr);
        return 2;
    }
    QApplication app(argc, argv);
    cellform::qt::ApplyApplicationLook();
    cellform::qt::LoadTranslations();
    return cellform::qt::RunProgram(QApplication::arguments());
}
