// cellform: the desktop window.
#include <QApplication>

#include "ui/qt/look.h"
#include "ui/qt/program.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    cellform::qt::ApplyApplicationLook();
    return cellform::qt::RunProgram(QApplication::arguments());
}
