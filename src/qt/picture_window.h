#pragma once
// "檢視分群圖…": a resizable window with the block picture of the best solution or of the initial
// solution of the last Start, zoom buttons, a scrolling view and "另存圖檔…" (PNG or SVG). What it
// shows comes from the form; it is drawn again whenever the window refreshes and the solution changed.
// It is an ordinary top-level window of its own: it neither stays above the main window nor is
// minimised with it.
#include <QWidget>
#include <functional>
#include <optional>

#include "form/frm_main.h"
#include "model/grouping.h"

class QComboBox;
class QLabel;

namespace cellform::qt {

class PictureView;

class PictureWindow : public QWidget {
    Q_OBJECT
  public:
    // Runs a handler of the form through the main window's dispatcher (the save goes through it).
    using RunHandler = std::function<bool(const std::function<void(TFrm_Main&)>&)>;
    PictureWindow(const TFrm_Main& form, RunHandler run);

    // Brings the picture in line with the form: the choices it offers and the picture of the chosen one.
    void Reload();
    PictureChoice Choice() const;
    // Shows this picture (the flow picture only where the form has one), as if chosen in the list.
    void Choose(PictureChoice choice);
    PictureView& View() { return *view_; }

    // The PNG bytes of a picture, drawn by Qt.
    static std::string EncodePngBytes(const render::BlockPicture& picture);

  private:
    void SavePicture();
    void ShowZoom(double zoom);

    const TFrm_Main& form_;
    RunHandler run_;
    QComboBox* choice_;
    PictureView* view_;
    QLabel* zoomLabel_;
    // What is drawn now, so that a refresh with the same solution draws nothing again.
    std::optional<Grouping> shown_;
    bool fitOnNextPicture_ = true;
    QString folder_;
};

}  // namespace cellform::qt
