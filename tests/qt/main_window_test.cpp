// The window through real widgets and real events: start-up state, New matrix through the real
// input dialogs, matrix editing, thresholds, parameter fields, the error box and the exit command.
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>

#include "qt_test_list.h"
#include "window_test_support.h"

using namespace cellform::qt;
using namespace cellform::qt::testing;

// Drives a MainWindow through its own widgets: a test first queues in script_ the answers for the
// dialogs it is about to raise, then clicks or types, and then compares the widgets and
// window_->Form() with fixed values. The queueing must come first, because a dialog opens while
// the click or key press is still being handled. script_->seen keeps the dialogs in the order they
// appeared. Tests read seen.at(0) as their own first dialog and expect start-up values in the
// fields, so they rely on beginning with a fresh window and script.
class MainWindowTest : public WindowTestCase {
    Q_OBJECT

  private slots:
    // Qt Test runs this once, before the first test function. Qt's default is to quit the
    // application when its last window closes; exitClosesTheWindow does close one, and a quit
    // could end the event loops that other tests need, so the default is switched off.
    void initTestCase() {
        PrepareApplication();
        QApplication::setQuitOnLastWindowClosed(false);
    }

    void startUpState() {
        MainWindow& w = *window_;
        QCOMPARE(w.windowTitle(), QString("Frm_Main"));
        QCOMPARE(w.centralWidget()->size(), QSize(932, 697));
        // The design size is the smallest the window takes; it grows beyond it (maximise included).
        QCOMPARE(w.centralWidget()->minimumSize(), QSize(932, 697));
        QVERIFY(w.maximumSize().width() > 932 && w.maximumSize().height() > 736);
        QVERIFY(w.windowFlags() & Qt::WindowCloseButtonHint);

        // QVERIFY2 prints the widget name on failure, which a bare QVERIFY inside a loop would not
        // show.
        for (const char* shown :
             {"GroupBox3", "GroupBox1", "Btn_add1", "Btn_reset1", "Mem_Pth", "Label4", "Label5", "Label6",
              "Edit_Capacity", "Edit_TabuTimes", "Edit_Iteration", "Mem_Debug", "Label9"})
            QVERIFY2(Shown(shown), shown);
        // Nothing that belongs to a matrix or a result is shown yet. GridSource, GridFamily and
        // Btn_FirstSol appear once a matrix is created, which newMatrix checks.
        for (const char* hidden :
             {"GridSource", "GridFamily", "GridMachine", "GridFS", "GridFinal", "GridTemp", "Btn_FirstSol",
              "GroupFinal", "GroupBox2", "Label3", "Lbl_parts", "Lbl_cells", "List_Part", "List_Cell"})
            QVERIFY2(!Shown(hidden), hidden);
        QCOMPARE(Get<QLineEdit>("Edit_Capacity")->text(), QString("5"));
        QCOMPARE(Get<QLineEdit>("Edit_TabuTimes")->text(), QString("3"));
        QCOMPARE(Get<QLineEdit>("Edit_Iteration")->text(), QString("10"));
        QCOMPARE(MemoText("Mem_Debug"), QString("Mem_Debug"));
        // "{NULL}" stands for an empty threshold list; Btn_reset1 brings the same text back in
        // addAndCleanThresholds.
        QCOMPARE(MemoText("Mem_Pth"), QString("{NULL}"));
        QCOMPARE(Text("Label9"), QString("花費時間："));
        for (const char* empty : {"Lbl_Source", "Label2", "Lbl_SpTime", "Lbl_Final"})
            QVERIFY2(Text(empty).isEmpty(), empty);
        QCOMPARE(Get<QGroupBox>("GroupBox3")->title(), QString("Control Panel"));
        QCOMPARE(Get<QGroupBox>("GroupBox1")->title(), QString("Products門檻值"));

        // Label1 and the message panel are there but lie beneath the body panel.
        QWidget* body = Get<QWidget>("ProcessBody");
        // isVisible() stays true for a widget that a sibling covers, so it cannot prove that the
        // user sees it. The geometry check shows that the body panel spans the whole widget, and
        // childAt() shows that the topmost widget at its centre is the panel or something inside
        // it.
        for (const char* covered : {"Label1", "MsgBox"}) {
            QWidget* c = Get<QWidget>(covered);
            QVERIFY2(c->isVisible(), covered);
            QVERIFY(body->geometry().contains(c->geometry()));
            QWidget* top = w.centralWidget()->childAt(c->geometry().center());
            QVERIFY(top == body || body->isAncestorOf(top));
        }
        // The panel starts 5 pixels above the central widget and ends at -5 + 699 = 694, three
        // pixels short of the 697 high client area; its width of 933 reaches one pixel past the
        // right edge.
        QCOMPARE(body->geometry(), QRect(0, -5, 933, 699));
        QCOMPARE(Get<QWidget>("GroupBox3")->geometry(), QRect(514, 15, 343, 242));
        QCOMPARE(Get<QWidget>("Mem_Debug")->geometry(), QRect(640, 432, 249, 169));

        // Column widths, header column included, and row heights of the tables.
        for (auto [name, width] : {std::pair{"GridSource", 30},
                                   {"GridFamily", 30},
                                   {"GridFS", 40},
                                   {"GridFinal", 40},
                                   {"GridTemp", 40}}) {
            auto* grid = Get<GridView>(name);
            QCOMPARE(grid->columnWidth(0), width);
            QCOMPARE(grid->rowHeight(0), 24);
        }
    }

    // Qt Test runs newMatrix once per row. The answers go to the machine question first and the
    // part question second, and messages lists the texts of the error boxes expected after them.
    void newMatrix_data() {
        QTest::addColumn<QStringList>("answers");  // "<cancel>" and "<close>" dismiss the box
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QString>("title");  // empty: no matrix was created
        QTest::newRow("typed") << QStringList{"3", "4"} << QStringList{}
                               << "Source Matrix(Machines = 3,Products = 4)";
        // Cancelling does not abort the command: each question then takes its initial value, hence
        // 5 machines and 5 parts.
        QTest::newRow("both cancelled") << QStringList{"<cancel>", "<cancel>"} << QStringList{}
                                        << "Source Matrix(Machines = 5,Products = 5)";
        // The close box counts as Cancel, so machines stay at 5 while the typed 2 is used for the
        // parts.
        QTest::newRow("close box") << QStringList{"<close>", "2"} << QStringList{}
                                   << "Source Matrix(Machines = 5,Products = 2)";
        // The first answer is refused at once, so the part question never comes up and only one
        // answer is queued.
        QTest::newRow("one machine") << QStringList{"1"} << QStringList{"請輸入至少大於2的整數"} << "";
        // The valid 3 for machines is not kept when the part count fails; no matrix is created at
        // all.
        QTest::newRow("letters for parts")
            << QStringList{"3", "x"} << QStringList{"輸入格式不符，請輸入整數！"} << "";
    }
    // Queues the whole conversation, runs the menu command once, then checks the dialogs, the
    // title and the size and content of both tables. Rows with an empty title expect the tables to
    // stay hidden.
    void newMatrix() {
        QFETCH(QStringList, answers);
        QFETCH(QStringList, messages);
        QFETCH(QString, title);
        for (const QString& a : answers) {
            if (a == "<cancel>") {
                script_->Cancel();
            } else if (a == "<close>") {
                script_->CloseBox();
            } else {
                script_->Type(a);
            }
        }
        // Each expected error box needs its own OK, queued after the answers because it appears
        // after them.
        for (int i = 0; i < messages.size(); ++i)
            script_->Ok();
        QVERIFY(ClickMenuItem(*window_, "N1", "N3"));
        QVERIFY(script_->Done());

        const SeenDialog& first = script_->seen.at(0);
        QCOMPARE(first.kind, QString("input"));
        QCOMPARE(first.title, QString("請輸入"));
        QCOMPARE(first.text, QString("機器數量"));
        QCOMPARE(first.initial, QString("5"));
        // A second question exists only if the first number was accepted.
        if (answers.size() > 1) QCOMPARE(script_->seen.at(1).text, QString("產品數量"));
        QCOMPARE(script_->Messages(), messages);

        QCOMPARE(Text("Lbl_Source"), title);
        QCOMPARE(Shown("GridSource"), !title.isEmpty());
        QCOMPARE(Shown("GridFamily"), !title.isEmpty());
        QCOMPARE(Shown("Btn_FirstSol"), !title.isEmpty());
        // Without a matrix there are no tables to measure.
        if (title.isEmpty()) return;
        auto& source = *Get<GridView>("GridSource");
        auto& family = *Get<GridView>("GridFamily");
        const cellform::TFrm_Main& f = window_->Form();
        // The models count the header row and column too: 3 machines and 4 parts give 4 columns
        // and 5 rows. Machines run across and parts run down.
        QCOMPARE(source.model()->columnCount(), f.MachineCount + 1);
        QCOMPARE(source.model()->rowCount(), f.PartCount + 1);
        // GridFamily compares parts with parts, so its column count follows the part count and not
        // the machine count.
        QCOMPARE(family.model()->columnCount(), f.PartCount + 1);
        // CellText takes the column first and the row second: (1, 0) is the heading of the first
        // machine, (0, PartCount) that of the last part.
        QCOMPARE(CellText(source, 1, 0), QString("M1"));
        QCOMPARE(CellText(source, f.MachineCount, 0), QString("M%1").arg(f.MachineCount));
        QCOMPARE(CellText(source, 0, f.PartCount), QString("P%1").arg(f.PartCount));
        QCOMPARE(CellText(source, f.MachineCount, f.PartCount), QString("0"));
        QCOMPARE(CellText(family, f.PartCount, 0), QString("P%1").arg(f.PartCount));
        QCOMPARE(CellText(family, 1, 1), QString("0.00"));
        QCOMPARE(source.columnWidth(0), 30);
        // The last column and row are measured as well, since they may have been added when the
        // table grew and must have the same size as the others.
        QCOMPARE(source.columnWidth(f.MachineCount), 30);
        QCOMPARE(source.rowHeight(f.PartCount), 24);
    }

    // Toggles cells by double-click and follows the similarity of parts 1 and 2. In these steps it
    // equals the machines both parts use divided by the machines either uses.
    void doubleClickTogglesAndUpdatesSimilarity() {
        QVERIFY(NewMatrix(*window_, *script_, 3, 3));
        auto& source = *Get<GridView>("GridSource");
        auto& family = *Get<GridView>("GridFamily");
        auto dclick = [&](int col, int row) {
            QTest::mouseDClick(source.viewport(), Qt::LeftButton, {}, CellCentre(source, col, row));
        };
        dclick(1, 1);  // part 1 uses machine 1
        dclick(1, 2);  // part 2 uses machine 1
        QCOMPARE(CellText(source, 1, 1), QString("1"));
        // Both parts use machine 1 alone, 1 / 1 = 1.00, and the table holds the value on both
        // sides of the diagonal.
        QCOMPARE(CellText(family, 1, 2), QString("1.00"));
        QCOMPARE(CellText(family, 2, 1), QString("1.00"));
        dclick(2, 1);  // part 1 also uses machine 2
        // Part 1 now uses machines 1 and 2 and part 2 only machine 1: one shared out of two, 0.50.
        QCOMPARE(CellText(family, 1, 2), QString("0.50"));
        // A double-click on a header cell toggles the cell selected before it.
        dclick(0, 0);
        // The selection was still machine 2, part 1, so that cell went back to 0 and the
        // similarity returned to 1.00.
        QCOMPARE(CellText(source, 2, 1), QString("0"));
        QCOMPARE(CellText(source, 0, 0), QString(""));
        QCOMPARE(CellText(family, 2, 1), QString("1.00"));
        // The diagonal stays 0.00 even for a part that has machines; a part is not compared with
        // itself.
        QCOMPARE(CellText(family, 1, 1), QString("0.00"));
        // No typing into the table.
        QTest::keyClicks(&source, "7");
        QCOMPARE(CellText(source, 2, 1), QString("0"));
    }

    // The popup commands act on the selected cell, not on the cell under the pointer. Each menu is
    // therefore opened over a different cell from the selected one, so that a mix-up would show.
    void popupMenuItems() {
        QVERIFY(NewMatrix(*window_, *script_, 3, 3));
        auto& source = *Get<GridView>("GridSource");
        auto& family = *Get<GridView>("GridFamily");
        QCOMPARE(MenuTexts(*Get<QMenu>("PopupMenu1")), (QStringList{"Assign to 0", "Assign to 1", "Clear"}));
        QTest::mouseClick(source.viewport(), Qt::LeftButton, {}, CellCentre(source, 1, 1));
        // The right click opens the menu over another cell without moving the selection.
        QVERIFY(ChoosePopupItem(source, 3, 3, "Assign to 1"));
        QCOMPARE(CellText(source, 1, 1), QString("1"));
        QCOMPARE(CellText(source, 3, 3), QString("0"));
        // Selects machine 1, part 2. Setting it to 1 gives parts 1 and 2 the same single machine,
        // hence 1.00 below.
        QTest::mouseClick(source.viewport(), Qt::LeftButton, {}, CellCentre(source, 1, 2));
        QVERIFY(ChoosePopupItem(source, 3, 3, "Assign to 1"));
        QCOMPARE(CellText(family, 1, 2), QString("1.00"));
        // Opened over (2, 2) but applied to the selected (1, 2). Part 2 is left without machines
        // and its similarity to part 1 falls to 0.00.
        QVERIFY(ChoosePopupItem(source, 2, 2, "Assign to 0"));
        QCOMPARE(CellText(source, 1, 2), QString("0"));
        QCOMPARE(CellText(family, 1, 2), QString("0.00"));
        // Before this, the only 1 left is at (1, 1), which is not the selected cell, so finding
        // nine zeros proves that Clear empties the whole matrix.
        QVERIFY(ChoosePopupItem(source, 2, 2, "Clear"));
        for (int m = 1; m <= 3; ++m)
            for (int p = 1; p <= 3; ++p)
                QCOMPARE(CellText(source, m, p), QString("0"));
    }

    // Adds thresholds one at a time, has one refused, and empties the list again.
    void addAndCleanThresholds() {
        auto* add = Get<QPushButton>("Btn_add1");
        auto* memo = Get<QPlainTextEdit>("Mem_Pth");
        script_->Type("0.8");
        QTest::mouseClick(add, Qt::LeftButton);
        // This reference is used up before the next click, because a further dialog adds to seen
        // and may move its elements.
        const SeenDialog& asked = script_->seen.at(0);
        QCOMPARE(asked.title, QString("Product門檻值"));
        QCOMPARE(asked.text, QString("格式[0.00]"));
        QCOMPARE(asked.initial, QString("0.5"));
        script_->Cancel();  // Cancel adds the initial 0.5
        QTest::mouseClick(add, Qt::LeftButton);
        // Values are shown with two decimals in the order they were entered, not sorted.
        QCOMPARE(memo->toPlainText(), QString(" {0.80 ,0.50 }"));
        // ".5" is a number between 0 and 1 but lacks the leading digit of the format [0.00], so it
        // is refused and the list stays as it was.
        script_->Type(".5");
        script_->Ok();
        QTest::mouseClick(add, Qt::LeftButton);
        QCOMPARE(script_->Messages(), QStringList{"請輸入介於0到1的小數！"});
        QCOMPARE(memo->toPlainText(), QString(" {0.80 ,0.50 }"));
        QCOMPARE(memo->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        // Two entries leave the scroll bar off and four turn it on; the state at three is not
        // checked here.
        for (const char* v : {"0.3", "0.2"}) {
            script_->Type(v);
            QTest::mouseClick(add, Qt::LeftButton);
        }
        QCOMPARE(memo->toPlainText(), QString(" {0.80 ,0.50 ,0.30 ,0.20 }"));
        QCOMPARE(memo->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QTest::mouseClick(Get<QPushButton>("Btn_reset1"), Qt::LeftButton);
        QCOMPARE(memo->toPlainText(), QString("{NULL}"));
        QCOMPARE(memo->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QVERIFY(script_->Done());
    }

    // Start follows the parameter text on each keystroke: it is enabled only while the fields hold
    // usable numbers.
    void editingAParameterDisablesAndEnablesStart() {
        QVERIFY(NewMatrix(*window_, *script_, 3, 3));
        auto* start = Get<QPushButton>("Btn_FirstSol");
        auto* iteration = Get<QLineEdit>("Edit_Iteration");
        QVERIFY(start->isEnabled());
        iteration->setFocus();
        // Puts the cursor after the last digit with nothing selected, so that each Backspace
        // removes exactly one character of "10".
        iteration->end(false);
        QTest::keyClick(iteration, Qt::Key_Backspace);  // "1"
        QVERIFY(start->isEnabled());
        QTest::keyClick(iteration, Qt::Key_Backspace);  // ""
        QVERIFY(!start->isEnabled());
        // Zero is a number but not an accepted count, so Start stays disabled until another digit
        // makes the value positive.
        QTest::keyClicks(iteration, "0");
        QVERIFY(!start->isEnabled());
        QTest::keyClicks(iteration, "07");  // "007" counts as 7, typed in place
        // The field keeps the typed text and cursor. Rewriting it to "7" during typing would move
        // the cursor under the user's hands.
        QCOMPARE(iteration->text(), QString("007"));
        QCOMPARE(iteration->cursorPosition(), 3);
        QVERIFY(start->isEnabled());
        // The form's copy of the caption follows the widget literally, leading zeros included.
        QCOMPARE(window_->Form().Edit_Iteration.caption, std::string("007"));
        // Letters in one field keep Start disabled whatever the others hold.
        auto* capacity = Get<QLineEdit>("Edit_Capacity");
        capacity->setFocus();
        QTest::keyClicks(capacity, "a");
        QVERIFY(!start->isEnabled());
        QTest::keyClick(capacity, Qt::Key_Backspace);
        QVERIFY(start->isEnabled());
    }

    // An exception-like failure inside a text-change handler must end in one error box and leave
    // the window usable.
    void errorInAHandlerShowsOneErrorBoxAndTheWindowGoesOn() {
        QVERIFY(NewMatrix(*window_, *script_, 3, 3));
        // NewMatrix has already recorded its two questions; clearing them lets the size checks
        // below count error boxes alone.
        script_->seen.clear();
        auto* start = Get<QPushButton>("Btn_FirstSol");
        auto* capacity = Get<QLineEdit>("Edit_Capacity");
        capacity->setFocus();
        capacity->end(false);
        // Queued before the key press, because the error box opens while that key is being
        // handled.
        script_->Ok();
        QTest::keyClicks(capacity, " ");  // "5 " passes the text test and fails the conversion
        QVERIFY(script_->Done());
        QCOMPARE(script_->seen.size(), std::size_t{1});
        const SeenDialog& error = script_->seen.front();
        QCOMPARE(error.icon, QMessageBox::Critical);
        QCOMPARE(error.title, QString("cellform"));
        QCOMPARE(error.text, QString("'5 ' is not a valid integer value."));
        QVERIFY(!start->isEnabled());
        QTest::keyClick(capacity, Qt::Key_Backspace);
        QVERIFY(start->isEnabled());
        // Removing the blank makes the text valid again and must not raise a second box.
        QCOMPARE(script_->seen.size(), std::size_t{1});
        // The window goes on handling commands.
        script_->Type("0.4");
        QTest::mouseClick(Get<QPushButton>("Btn_add1"), Qt::LeftButton);
        QCOMPARE(MemoText("Mem_Pth"), QString(" {0.40 }"));
    }

    // Checks the hover and press effects of the label: moving over it shows the ring and turns the
    // text bold and blue, and leaving undoes all three.
    void messagePanelEffects() {
        auto* label = Get<QLabel>("Lbl_Msg_OK");
        auto* ring = Get<QWidget>("Shp_Msg_OK");
        const QPoint start = label->pos();
        QCOMPARE(start, QPoint(120, 136));
        // The body panel covers the label, so the pointer never reaches it: the events are sent to it.
        auto send = [label](QEvent::Type type, Qt::MouseButton button) {
            // Any point inside the label serves; the global position is derived from it so that
            // the two agree. As in real Qt events, the set of held buttons contains the button on
            // a press and is empty on a move or a release.
            const QPointF at(10, 10);
            QMouseEvent event(type, at, label->mapToGlobal(at), button,
                              type == QEvent::MouseButtonPress ? button : Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(label, &event);
        };
        send(QEvent::MouseMove, Qt::NoButton);
        QVERIFY(!ring->isHidden());
        QVERIFY(label->font().bold());
        QCOMPARE(label->palette().color(QPalette::WindowText), cellform::qt::colors::kBlue);
        send(QEvent::MouseButtonPress, Qt::LeftButton);
        // A left press shifts the label from (120, 136) to (123, 139) and the release puts it
        // back; a right press must not move it.
        QCOMPARE(label->pos(), start + QPoint(3, 3));
        send(QEvent::MouseButtonRelease, Qt::LeftButton);
        QCOMPARE(label->pos(), start);
        send(QEvent::MouseButtonPress, Qt::RightButton);
        QCOMPARE(label->pos(), start);
        send(QEvent::MouseButtonRelease, Qt::RightButton);
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(label, &leave);
        QVERIFY(ring->isHidden());
        QVERIFY(!label->font().bold());
        QCOMPARE(label->palette().color(QPalette::WindowText), cellform::qt::colors::kBlack);
    }

    // The window may close only after the menu click has returned, so the test waits up to two
    // seconds. An empty seen shows that no confirmation was asked.
    void exitClosesTheWindow() {
        QVERIFY(ClickMenuItem(*window_, "N1", "N2"));
        QVERIFY(QTest::qWaitFor([this] { return !window_->isVisible(); }, 2000));
        QVERIFY(script_->seen.empty());
    }
};

// The class with Q_OBJECT is defined in a .cpp file, so the moc output has to be included after
// it.
CELLFORM_QT_TEST(MainWindowTest)
#include "main_window_test.moc"
