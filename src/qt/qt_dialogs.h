#pragma once
// The form's dialogs as real Qt dialogs: QInputDialog for the input box, QMessageBox for the
// message box and the error box, a list in a dialog for the chooser.
#include <functional>
#include <string>

#include "form/dialogs.h"

class QWidget;

namespace cellform::qt {

class QtDialogs : public Dialogs {
  public:
    explicit QtDialogs(QWidget* parent = nullptr) : parent_(parent) {}
    void SetParent(QWidget* parent) { parent_ = parent; }
    // Without a user to answer (a screenshot run), input boxes return their initial text and
    // messages go to the standard error stream instead of a modal box.
    void SetInteractive(bool interactive) { interactive_ = interactive; }
    // Runs before any box opens: the window draws the form's state, so that what a handler changed
    // before its message is on screen behind the box.
    void SetBeforeOpen(std::function<void()> beforeOpen) { beforeOpen_ = std::move(beforeOpen); }

    std::string InputBox(const std::string& title, const std::string& prompt,
                         const std::string& initial) override;
    std::optional<std::string> AskText(const std::string& title, const std::string& prompt,
                                       const std::string& initial) override;
    void ShowMessage(const std::string& text) override;
    void ShowError(const std::string& text) override;
    bool EditOptimizeSettings(
        OptimizeSettingsFields& fields,
        const std::function<std::string(const OptimizeSettingsFields&)>& check) override;
    // A dialog named "ChooseItemDialog": the prompt, a list of the items and OK and Cancel; a
    // double-click on an item chooses it.
    std::optional<std::size_t> ChooseItem(const std::string& title, const std::string& prompt,
                                          const std::vector<std::string>& items) override;

  private:
    void BeforeOpen() const;

    QWidget* parent_;
    std::function<void()> beforeOpen_;
    bool interactive_ = true;
};

}  // namespace cellform::qt
