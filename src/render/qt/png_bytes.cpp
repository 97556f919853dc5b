#include "render/qt/png_bytes.h"

#include <QGuiApplication>
#include <iostream>
#include <optional>

#include "render/qt/picture_painter.h"

namespace cellform::render {

namespace {

// Qt's notes about the environment while it starts (such as an unset XDG_RUNTIME_DIR) are not the
// program's output; critical messages still reach stderr.
void DropQtNotes(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::cerr << "cellform-cli: " << message.toStdString() << "\n";
}

}  // namespace

std::string PngBytes(const BlockPicture& picture) {
    std::string name = "cellform-cli", option = "-platform", platform = "offscreen";
    char* args[] = {name.data(), option.data(), platform.data(), nullptr};
    int count = 3;
    std::optional<QGuiApplication> app;
    if (QGuiApplication::instance() == nullptr) {
        const QtMessageHandler previous = qInstallMessageHandler(DropQtNotes);
        app.emplace(count, args);
        qInstallMessageHandler(previous);
    }
    return EncodePng(BlockPictureImage(picture));
}

}  // namespace cellform::render
