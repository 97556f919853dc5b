// cellform: the desktop window.
#include <QApplication>

#include "io/atomic_file.h"
#include "ui/qt/look.h"
#include "ui/qt/program.h"

int main(int argc, char** argv) {
    // A write beyond a file size limit then fails as a reported error instead of ending the program.
    cellform::IgnoreFileSizeSignal();
    QApplication app(argc, argv);
    cellform::qt::ApplyApplicationLook();
    return cellform::qt::RunProgram(QApplication::arguments());
}
