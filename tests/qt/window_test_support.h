#pragma once
// Helpers for driving the real window in tests: answers to modal dialogs written before the call
// that opens them, menu choices by real clicks, widget look-ups by their design names, and a fresh
// window for each test function.
#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "qt/grid_view.h"
#include "qt/look.h"
#include "qt/main_window.h"

namespace cellform::qt::testing {

// A modal dialog as the test saw it before closing it.
struct SeenDialog {
    QString kind;  // "input" or "message"
    QString title;
    QString text;  // the prompt of an input box, the text of a message box
    QString initial;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
};

// Answers the modal dialogs that the code under test opens, in order, and records each one. A
// dialog with no answer left is recorded and closed, so a test never hangs on a box it did not expect.
class DialogScript : public QObject {
  public:
    DialogScript() {
        timer_.setInterval(5);
        connect(&timer_, &QTimer::timeout, this, [this] { Poll(); });
        timer_.start();
    }

    // The next input box gets this text and OK.
    void Type(const QString& text) {
        steps_.push_back([text](QWidget* w) {
            auto* box = qobject_cast<QInputDialog*>(w);
            if (!box) return false;
            box->setTextValue(text);
            box->accept();
            return true;
        });
    }
    // The next input box gets this text typed, then Cancel.
    void Cancel(const QString& typed = "99") {
        steps_.push_back([typed](QWidget* w) {
            auto* box = qobject_cast<QInputDialog*>(w);
            if (!box) return false;
            box->setTextValue(typed);
            box->reject();
            return true;
        });
    }
    // The next input box is closed by its close box.
    void CloseBox() {
        steps_.push_back([](QWidget* w) {
            auto* box = qobject_cast<QInputDialog*>(w);
            if (!box) return false;
            box->close();
            return true;
        });
    }
    // The next message box is answered with this button (of a question's).
    void Answer(QMessageBox::StandardButton button) {
        steps_.push_back([button](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            if (!box || !box->button(button)) return false;
            // Clicked from the event loop: what the answer does may open the next box.
            QMetaObject::invokeMethod(box->button(button), "click", Qt::QueuedConnection);
            return true;
        });
    }
    // The next message or error box is confirmed with OK.
    void Ok() {
        steps_.push_back([](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            if (!box) return false;
            box->button(QMessageBox::Ok)->click();
            return true;
        });
    }
    // The next dialog is the settings dialog of "進階最佳化…": these fields (line edits by object
    // name) are typed, then OK.
    void Settings(const std::vector<std::pair<QString, QString>>& typed = {}) {
        steps_.push_back([typed](QWidget* w) {
            if (w->objectName() != "OptimizeSettings") return false;
            for (const auto& [name, text] : typed)
                if (auto* edit = w->findChild<QLineEdit*>(name)) edit->setText(text);
            // Clicked from the event loop: a message box that OK opens is then answered by the next
            // step (a timer does not fire again inside its own slot).
            QMetaObject::invokeMethod(w->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok),
                                      "click", Qt::QueuedConnection);
            return true;
        });
    }
    // Any other modal dialog (a file dialog) handled by the test's own code.
    void Handle(std::function<bool(QWidget*)> step) { steps_.push_back(std::move(step)); }

    std::vector<SeenDialog> seen;
    int unexpected = 0;
    // Modal dialogs the test drives itself (by object name); the script leaves them alone.
    QStringList ignored{"OptimizeProgress", "ProveProgress", "StartProgress"};
    bool Done() const { return steps_.empty(); }

    QStringList Messages() const {
        QStringList out;
        for (const SeenDialog& d : seen)
            if (d.kind == "message") out.push_back(d.text);
        return out;
    }

  private:
    void Poll() {
        QWidget* w = QApplication::activeModalWidget();
        if (!w || !w->isVisible() || ignored.contains(w->objectName())) return;
        Record(w);
        if (!steps_.empty() && steps_.front()(w)) {
            steps_.pop_front();
            return;
        }
        ++unexpected;
        if (auto* box = qobject_cast<QMessageBox*>(w)) {
            // A question without OK is answered with its escape button.
            if (QAbstractButton* ok = box->button(QMessageBox::Ok)) {
                ok->click();
            } else {
                box->reject();
            }
        } else if (auto* dialog = qobject_cast<QDialog*>(w)) {
            dialog->reject();
        } else {
            w->close();
        }
    }
    void Record(QWidget* w) {
        SeenDialog d;
        d.title = w->windowTitle();
        if (auto* input = qobject_cast<QInputDialog*>(w)) {
            d.kind = "input";
            d.text = input->labelText();
            d.initial = input->textValue();
        } else if (auto* box = qobject_cast<QMessageBox*>(w)) {
            d.kind = "message";
            d.text = box->text();
            d.icon = box->icon();
        } else {
            d.kind = w->metaObject()->className();
        }
        seen.push_back(d);
    }

    QTimer timer_;
    std::deque<std::function<bool(QWidget*)>> steps_;
};

// The offscreen platform warns that it cannot raise windows or grab the keyboard; those lines
// say nothing about the window under test and are dropped.
inline void QuietOffscreenWarnings() {
    static QtMessageHandler previous = nullptr;
    previous =
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& context, const QString& text) {
            if (text.startsWith("This plugin does not support")) return;
            if (previous) previous(type, context, text);
        });
}

// The look of the program, and the offscreen platform's noise dropped: every test program's start.
inline void PrepareApplication() {
    ApplyApplicationLook();
    QuietOffscreenWarnings();
}

// The folder of the benchmark matrices, from CELLFORM_INSTANCES_DIR ("" when it is not set).
inline QString InstancesDir() {
    return qEnvironmentVariable("CELLFORM_INSTANCES_DIR");
}

// The path of one of the standard matrices, or "" when CELLFORM_INSTANCES_DIR is not set.
inline QString InstancePath(const char* file) {
    const QString dir = InstancesDir();
    return dir.isEmpty() ? QString() : dir + "/standard/" + file;
}

template <typename W>
W* Child(QWidget& window, const char* name) {
    return window.findChild<W*>(name);
}

// Opens a menu of the menu bar with a click and clicks one of its items; returns false when the
// item is missing or disabled.
inline bool ClickMenuItem(MainWindow& window, const char* menuName, const char* actionName) {
    auto* menu = window.findChild<QMenu*>(menuName);
    auto* action = window.findChild<QAction*>(actionName);
    if (!menu || !action || !action->isEnabled() || !action->isVisible()) return false;
    QMenuBar* bar = window.menuBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(menu->menuAction()).center());
    if (!QTest::qWaitFor([menu] { return menu->isVisible(); }, 2000)) return false;
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
    return true;
}

// Texts of the items of a popup menu, in order.
inline QStringList MenuTexts(const QMenu& menu) {
    QStringList texts;
    for (const QAction* a : menu.actions())
        texts << a->text();
    return texts;
}

// What a table view shows in cell (col, row) of the form's table.
inline QString CellText(GridView& grid, int col, int row) {
    return grid.model()->data(grid.IndexOf(col, row), Qt::DisplayRole).toString();
}

inline QPoint CellCentre(GridView& grid, int col, int row) {
    return grid.visualRect(grid.IndexOf(col, row)).center();
}

// Right-clicks a cell of a table and, once its menu is open, clicks the item with this text.
inline bool ChoosePopupItem(GridView& grid, int col, int row, const QString& item) {
    bool found = false;
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&poll, &found, item] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) return;
        poll.stop();
        for (QAction* a : menu->actions()) {
            if (a->text() != item) continue;
            found = true;
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(a).center());
            return;
        }
        menu->close();
    });
    poll.start();
    QTest::mouseClick(grid.viewport(), Qt::RightButton, {}, CellCentre(grid, col, row));
    return found;
}

// Answers the next file dialog with this path.
inline void ChooseFile(DialogScript& script, const QString& path) {
    script.Handle([path](QWidget* w) {
        auto* dialog = qobject_cast<QFileDialog*>(w);
        if (!dialog) return false;
        dialog->selectFile(path);
        static_cast<QDialog*>(dialog)->accept();
        return true;
    });
}

// Creates a matrix through "新的矩陣" answered with these counts.
inline bool NewMatrix(MainWindow& window, DialogScript& script, int machines, int parts) {
    script.Type(QString::number(machines));
    script.Type(QString::number(parts));
    return ClickMenuItem(window, "N1", "N3") && script.Done();
}

// The base of a window test class: a fresh window and dialog script for every test function, and
// look-ups of the window's widgets. A test file that uses it includes "moc_window_test_support.cpp"
// once, which has the build run moc over this header for the slots below.
class WindowTestCase : public QObject {
    Q_OBJECT

  protected:
    std::unique_ptr<MainWindow> window_;
    std::unique_ptr<DialogScript> script_;
    QTemporaryDir dir_;

    // Where the window saves its evolution log: a file of the test's temporary folder.
    QString LogPath() const { return dir_.filePath("log.txt"); }

    // A widget of the window by its design name; a missing one ends the test program.
    template <typename W>
    W* Get(const char* name) {
        W* w = Child<W>(*window_, name);
        if (!w) qFatal("no widget %s", name);
        return w;
    }
    QString Text(const char* label) { return Get<QLabel>(label)->text(); }
    bool Shown(const char* name) { return Get<QWidget>(name)->isVisible(); }
    // The text of a memo, or of the log view: its lines joined by line feeds.
    QString MemoText(const char* name) {
        if (auto* memo = Child<QPlainTextEdit>(*window_, name)) return memo->toPlainText();
        const QAbstractItemModel* lines = Get<QAbstractItemView>(name)->model();
        QStringList texts;
        for (int row = 0; row < lines->rowCount(); ++row)
            texts.push_back(lines->index(row, 0).data().toString());
        return texts.join('\n');
    }
    // Whether a click on Start waits until the run it starts has ended (on for every test but those
    // that watch a run on its worker).
    bool waitForStart_ = true;

    bool OpenInstance(const char* file) { return window_->OpenMatrixFile(InstancePath(file)); }

  private slots:
    // The tests open the benchmark matrices; a class whose tests do not declares its own.
    void initTestCase() {
        PrepareApplication();
        if (InstancesDir().isEmpty()) QSKIP("CELLFORM_INSTANCES_DIR is not set");
    }
    // Shows a new window whose log goes to LogPath (an older log there removed) and starts a new
    // script for its dialogs.
    void init() {
        window_ = std::make_unique<MainWindow>();
        window_->Form().logFilePath = QFile::encodeName(LogPath()).toStdString();
        QFile::remove(LogPath());
        // A click on Start returns while the run goes on on its worker; the tests read what the
        // run leaves, so the click waits here for its end (the window's own handler, connected
        // first, has started it by then).
        waitForStart_ = true;
        connect(Get<QPushButton>("Btn_FirstSol"), &QPushButton::clicked, this, [this] {
            if (waitForStart_ && !QTest::qWaitFor([this] { return !window_->StartRunning(); }, 300000))
                qFatal("a Start did not end within 300 s");
        });
        window_->show();
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
        script_ = std::make_unique<DialogScript>();
    }
    // Fails the test when a dialog came that the script did not expect, then closes the window.
    void cleanup() {
        QCOMPARE(script_->unexpected, 0);
        script_.reset();
        window_.reset();
    }
};

}  // namespace cellform::qt::testing
