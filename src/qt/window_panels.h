#pragma once
// The client area of the window, panel by panel, at the places of the design: the message panel, the
// body panel with the matrix, the similarities and the initial solution, the Control Panel, the
// final solution and the log. Every widget is bound to its control through the binder, which also
// learns how each one takes its share of a window larger than the design: the grids, the list boxes
// and the log grow, the Control Panel keeps its size.
#include <QSize>

class QLabel;
class QPushButton;
class QWidget;

namespace cellform::qt {

class FormBinder;
class GridView;
class LogView;

// The widgets the window wires up itself.
struct PanelWidgets {
    GridView* source = nullptr;
    QLabel* msgOk = nullptr;
    QPushButton* start = nullptr;
    LogView* log = nullptr;
};

// The design size of the client area below the menu bar.
inline constexpr QSize kDesignClientSize{932, 697};

PanelWidgets BuildPanels(FormBinder& binder, QWidget* client);

}  // namespace cellform::qt
