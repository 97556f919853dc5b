#pragma once
// The modal dialogs a command may open. The desktop window implements them with real dialogs; the
// headless program and the tests answer them from scripts.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "form/optimize_settings.h"

namespace cellform {

class Dialogs {
  public:
    virtual ~Dialogs() = default;
    // Title, a prompt line and an edit field holding `initial`; OK returns the field's text, Cancel
    // (or closing the dialog) returns `initial`.
    virtual std::string InputBox(const std::string& title, const std::string& prompt,
                                 const std::string& initial) = 0;
    // The same box, telling Cancel apart: the field's text on OK, nothing on Cancel or the close box.
    // Dialogs that cannot tell them apart answer as InputBox does.
    virtual std::optional<std::string> AskText(const std::string& title, const std::string& prompt,
                                               const std::string& initial) {
        return InputBox(title, prompt, initial);
    }
    // The text and an OK button.
    virtual void ShowMessage(const std::string& text) = 0;
    // An error icon, OK, the application's title as caption and the message (already ended by the
    // full-stop rule).
    virtual void ShowError(const std::string& text) = 0;
    // The settings dialog of "進階最佳化…", its fields starting as given. OK hands what was typed to
    // `check`: "" closes the dialog (fields updated, true), a message is shown while the dialog stays
    // open. Cancel or closing the dialog returns false with the fields unchanged. Without a dialog
    // to show, nothing is asked and the answer is Cancel.
    virtual bool EditOptimizeSettings(
        OptimizeSettingsFields& fields,
        const std::function<std::string(const OptimizeSettingsFields&)>& check) {
        (void)fields;
        (void)check;
        return false;
    }
    // Title, a prompt line and a list of items, the first one selected; OK returns the index of the
    // selected item, Cancel (or closing the dialog) nothing. Without a chooser of its own a dialogs
    // implementation cancels.
    virtual std::optional<std::size_t> ChooseItem(const std::string& title, const std::string& prompt,
                                                  const std::vector<std::string>& items) {
        (void)title;
        (void)prompt;
        (void)items;
        return std::nullopt;
    }
};

// Answers nothing: every input box is cancelled and messages are dropped.
class SilentDialogs : public Dialogs {
  public:
    std::string InputBox(const std::string&, const std::string&, const std::string& initial) override {
        return initial;
    }
    void ShowMessage(const std::string&) override {}
    void ShowError(const std::string&) override {}
};

}  // namespace cellform
