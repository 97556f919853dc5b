#pragma once
// The application's pointer set to one shape while this lives: the busy pointer while a run holds
// the window's thread, the arrow while a box is open over a busy window.
#include <QApplication>

namespace cellform::qt {

class OverrideCursor {
  public:
    explicit OverrideCursor(Qt::CursorShape shape) { QApplication::setOverrideCursor(shape); }
    ~OverrideCursor() { QApplication::restoreOverrideCursor(); }
    OverrideCursor(const OverrideCursor&) = delete;
    OverrideCursor& operator=(const OverrideCursor&) = delete;
};

}  // namespace cellform::qt
