#pragma once
// The window's controls as plain data: what the desktop window draws and the headless program reads.
#include <string>
#include <vector>

namespace cellform {

struct Control {
    std::string caption;  // caption of a label, button, group box or menu item; text of an edit
    bool visible = true;
    bool enabled = true;
};

struct ListBox {
    std::vector<std::string> items;
    bool visible = true;
    void Clear() { items.clear(); }
    void AddItem(std::string item) { items.push_back(std::move(item)); }
};

enum class ScrollBars { None, Horizontal, Vertical, Both };

struct Memo {
    std::vector<std::string> lines;
    ScrollBars scrollBars = ScrollBars::None;
    bool visible = true;
    bool readOnly = false;
};

// The OK label of the message panel, whose look follows the pointer.
struct HoverLabel {
    std::string caption;
    int left = 0;
    int top = 0;
    bool fontBlue = false;
    bool fontBold = false;
};

}  // namespace cellform
