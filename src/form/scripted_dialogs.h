#pragma once
// Dialogs answered from a script, recording every prompt, message and error box: the headless
// program answers its input boxes this way, and the tests script whole conversations with it.
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "form/dialogs.h"

namespace cellform {

class ScriptedDialogs : public Dialogs {
  public:
    // Each answer is the text typed and OK, or nullopt for Cancel.
    std::deque<std::optional<std::string>> answers;
    struct Prompt {
        std::string title, prompt, initial;
    };
    std::vector<Prompt> prompts;
    std::vector<std::string> messages;
    std::vector<std::string> errors;
    // Answers to choosers: the index chosen with OK, or nullopt for Cancel; none left cancels. Each
    // chooser's items are recorded.
    std::deque<std::optional<std::size_t>> choices;
    std::vector<std::vector<std::string>> choosers;

    std::string InputBox(const std::string& title, const std::string& prompt,
                         const std::string& initial) override {
        return AskText(title, prompt, initial).value_or(initial);
    }
    // No answer left: OK on the initial text.
    std::optional<std::string> AskText(const std::string& title, const std::string& prompt,
                                       const std::string& initial) override {
        prompts.push_back({title, prompt, initial});
        if (answers.empty()) return initial;
        std::optional<std::string> a = answers.front();
        answers.pop_front();
        return a;
    }
    void ShowMessage(const std::string& text) override { messages.push_back(text); }
    void ShowError(const std::string& text) override { errors.push_back(text); }

    // Each answer to the settings dialog is the fields as typed and OK, or nullopt for Cancel; a
    // refused answer's message is recorded and the next answer is typed into the open dialog. No
    // answer left: Cancel.
    std::deque<std::optional<OptimizeSettingsFields>> settingsAnswers;
    std::vector<OptimizeSettingsFields> settingsShown;  // the fields each time the dialog opened

    bool EditOptimizeSettings(
        OptimizeSettingsFields& fields,
        const std::function<std::string(const OptimizeSettingsFields&)>& check) override {
        settingsShown.push_back(fields);
        while (!settingsAnswers.empty()) {
            const std::optional<OptimizeSettingsFields> typed = settingsAnswers.front();
            settingsAnswers.pop_front();
            if (!typed) return false;
            const std::string message = check(*typed);
            if (message.empty()) {
                fields = *typed;
                return true;
            }
            messages.push_back(message);
        }
        return false;
    }
    std::optional<std::size_t> ChooseItem(const std::string&, const std::string&,
                                          const std::vector<std::string>& items) override {
        choosers.push_back(items);
        if (choices.empty()) return std::nullopt;
        const std::optional<std::size_t> choice = choices.front();
        choices.pop_front();
        return choice;
    }
};

}  // namespace cellform
