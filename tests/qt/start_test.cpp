// The Start command in the window: a full run shows the initial and final solutions, the time
// taken and the log; a run without thresholds or with unequal group counts stops with its message.
#include <QFile>
#include <QListView>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>

#include "qt_test_list.h"
#include "window_test_support.h"

using namespace cellform::qt;
using namespace cellform::qt::testing;

// Drives the main window as a user would: each test loads a matrix, clicks Btn_FirstSol and reads
// widgets by object name, with a script answering the dialogs that open. Answers are queued before
// the click that needs them, because a box is served while that click is still being handled. Most
// tests begin with Prepare, which leaves the script with nothing pending and nothing recorded. The
// checks after a click read results straight away, so they rely on the run being over when
// mouseClick returns. Two tests take a snapshot while a box is open, and the last builds its own
// matrix file.
class StartTest : public WindowTestCase {
    Q_OBJECT

  private:
    // Opens a standard matrix and adds the thresholds through ADD.
    void Prepare(const char* file, const QStringList& thresholds) {
        QVERIFY(OpenInstance(file));
        for (const QString& t : thresholds) {
            // The text is queued first, since the click on Btn_add1 opens the input box that takes
            // it. An empty list skips the loop, which gives a run with no threshold.
            script_->Type(t);
            QTest::mouseClick(Get<QPushButton>("Btn_add1"), Qt::LeftButton);
        }
        QVERIFY(script_->Done());
        // Forgets the input boxes met above, so that a later look at seen or Messages() covers the
        // run alone.
        script_->seen.clear();
    }

  private slots:
    void fullStartShowsBothSolutionsTheTimeAndTheLog() {
        Prepare("10x10_Mosier_Taube(1985a).txt", {"0.5"});
        QTest::mouseClick(Get<QPushButton>("Btn_FirstSol"), Qt::LeftButton);
        // An empty record means the run got through without opening a box.
        QVERIFY(script_->seen.empty());

        for (const char* shown : {"GridFS", "Label3", "Lbl_parts", "Lbl_cells", "List_Part", "List_Cell",
                                  "GroupFinal", "GridFinal", "List_FinalPart", "List_FinalCell"})
            QVERIFY2(Shown(shown), shown);
        QVERIFY(!Shown("GridTemp"));
        auto& fs = *Get<GridView>("GridFS");
        auto& final = *Get<GridView>("GridFinal");
        // Ten data columns plus the header column make 11, and likewise for the rows; cell (0, 0)
        // is the corner between the two headers.
        QCOMPARE(fs.model()->columnCount(), 11);
        QCOMPARE(fs.model()->rowCount(), 11);
        QCOMPARE(CellText(fs, 0, 0), QString("P＼M"));
        QCOMPARE(final.model()->columnCount(), 11);
        QCOMPARE(fs.columnWidth(0), 40);
        QCOMPARE(final.columnWidth(0), 40);
        QVERIFY(Get<QListWidget>("List_Part")->count() > 0);
        // The run goes on to a final solution only when the two group counts agree, so the lists
        // must be equally long here.
        QCOMPARE(Get<QListWidget>("List_Cell")->count(), Get<QListWidget>("List_Part")->count());
        QVERIFY(Get<QListWidget>("List_FinalPart")->count() > 0);

        const QRegularExpression efficacy(R"(^Efficacy:\d+\.\d\d%$)");
        QVERIFY2(efficacy.match(Text("Label2")).hasMatch(), qPrintable(Text("Label2")));
        QVERIFY2(efficacy.match(Text("Lbl_Final")).hasMatch(), qPrintable(Text("Lbl_Final")));
        QVERIFY(Text("Lbl_Final").mid(9).chopped(1).toDouble() >=
                Text("Label2").mid(9).chopped(1).toDouble());
        QVERIFY2(QRegularExpression(R"(^花費時間：\d+\.\d{3}秒$)").match(Text("Lbl_SpTime")).hasMatch(),
                 qPrintable(Text("Lbl_SpTime")));

        const QStringList log = MemoText("Mem_Debug").split('\n');
        // value() gives an empty string for a missing index, so a log that is too short fails the
        // comparison instead of stopping the program.
        QCOMPARE(log.value(0), QString("                初始資料"));
        QCOMPARE(log.value(1), QString("               ---------------"));
        QVERIFY(log.contains("                演化開始"));
        QVERIFY(QFile::exists(LogPath()));
        // The run gives back every control it locked.
        for (const char* enabled :
             {"Btn_FirstSol", "Btn_add1", "Btn_reset1", "Edit_Capacity", "Edit_TabuTimes", "Edit_Iteration"})
            QVERIFY2(Get<QWidget>(enabled)->isEnabled(), enabled);
        QVERIFY(Get<QAction>("N3")->isEnabled());
        QVERIFY(Get<QAction>("N2")->isEnabled());
    }

    void startWithoutThresholdShowsItsMessage() {
        Prepare("10x10_Mosier_Taube(1985a).txt", {});
        script_->Ok();
        QTest::mouseClick(Get<QPushButton>("Btn_FirstSol"), Qt::LeftButton);
        QCOMPARE(script_->Messages(), QStringList{"未設定Product門檻值!!!"});
        QVERIFY(!Shown("GridFS"));
        QVERIFY(!Shown("GroupFinal"));
        // The memo holds only its own name, not the log's heading, so the run stopped before
        // writing any log.
        QCOMPARE(MemoText("Mem_Debug"), QString("Mem_Debug"));
    }

    // With this matrix and 0.7 the part and cell counts differ. The stop falls between the two
    // stages: the initial grid and lists are up, while the final group, the time and the log are
    // untouched.
    void unequalGroupCountsStopAfterTheInitialSolution() {
        Prepare("8x20_Chandrasekharan_Rajagopalan(1986a).txt", {"0.7"});
        script_->Ok();
        QTest::mouseClick(Get<QPushButton>("Btn_FirstSol"), Qt::LeftButton);
        QCOMPARE(script_->Messages(), QStringList{"實驗中止，PART與CELL分群量不一致，請檢查門檻值的設定"});
        QVERIFY(Shown("GridFS"));
        QVERIFY(Shown("List_Part"));
        QVERIFY(!Shown("GroupFinal"));
        QVERIFY(Text("Lbl_SpTime").isEmpty());
        QCOMPARE(MemoText("Mem_Debug"), QString("Mem_Debug"));
        // The early stop must also unlock the button, or no second run could be started.
        QVERIFY(Get<QPushButton>("Btn_FirstSol")->isEnabled());
    }

    // The run reads its tick clock when its cycles begin and end: both times the busy pointer is up.
    void startShowsTheBusyPointerWhileItRuns() {
        Prepare("10x10_Mosier_Taube(1985a).txt", {"0.5"});
        QList<int> shapes;
        auto& clocks = window_->Form().clocks;
        // The capture copies the old clock before the assignment replaces it; calling
        // clocks.tickCount from inside the lambda would call the lambda itself without end. A
        // reading with no override cursor is recorded as -1.
        clocks.tickCount = [&shapes, tick = clocks.tickCount] {
            const QCursor* cursor = QApplication::overrideCursor();
            shapes << (cursor ? static_cast<int>(cursor->shape()) : -1);
            return tick();
        };
        QTest::mouseClick(Get<QPushButton>("Btn_FirstSol"), Qt::LeftButton);
        // Comparing the whole list also fixes the number of readings at two. The extra parentheses
        // keep the macro from splitting its arguments at the comma inside the braces.
        QCOMPARE(shapes, (QList<int>{Qt::WaitCursor, Qt::WaitCursor}));
        QVERIFY(!QApplication::overrideCursor());
    }

    // A box opened from inside the Start handler opens over what the run has shown so far.
    void countCheckMessageOpensOverTheInitialSolution() {
        Prepare("8x20_Chandrasekharan_Rajagopalan(1986a).txt", {"0.7"});
        QStringList whileOpen;
        // The handler only collects strings, and the comparison waits until after the click: a
        // failing QCOMPARE executes a plain return, which doesn't fit in a lambda that returns
        // bool.
        script_->Handle([this, &whileOpen](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            if (!box) return false;
            auto& fs = *Get<GridView>("GridFS");
            // Read before Ok is clicked, so these values show the window with the box still open.
            // The flags turn into "1" or "0".
            whileOpen << QString::number(Shown("GridFS")) << QString::number(Shown("List_Part"))
                      << QString::number(Shown("GroupFinal")) << CellText(fs, 0, 0)
                      << QString::number(fs.model()->rowCount()) << Text("Label2")
                      << QString::number(Get<QListWidget>("List_Part")->count())
                      << QString::number(Get<QListWidget>("List_Cell")->count());
            box->button(QMessageBox::Ok)->click();
            return true;
        });
        QTest::mouseClick(Get<QPushButton>("Btn_FirstSol"), Qt::LeftButton);
        QVERIFY(script_->Done());
        const cellform::TFrm_Main& form = window_->Form();
        // "21" is the 20 data rows plus the header row. The efficacy and the list sizes come from
        // the form, so the window is checked against its state and not against fixed results.
        QCOMPARE(whileOpen, (QStringList{"1", "1", "0", "P＼M", "21",
                                         "Efficacy:" + QString::fromStdString(form.EfficacyText) + "%",
                                         QString::number(form.List_Part.items.size()),
                                         QString::number(form.List_Cell.items.size())}));
        // Makes sure the matrix still produces the unequal counts this test depends on.
        QVERIFY(form.List_Part.items.size() != form.List_Cell.items.size());
    }

    void logFileErrorOpensOverTheCompletedRun() {
        Prepare("10x10_Mosier_Taube(1985a).txt", {"0.5"});
        // The folder is never created, so the log file can't be opened there and the run has an
        // error to report.
        window_->Form().logFilePath =
            QFile::encodeName(dir_.filePath("no-such-folder/log.txt")).toStdString();
        QStringList whileOpen;
        script_->Handle([this, &whileOpen](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            if (!box) return false;
            // Besides the critical icon, the snapshot takes the final group, efficacy, time, first
            // log line and the button's state. The last "1" expected below means the controls are
            // unlocked before the error box opens, not after it closes.
            whileOpen << QString::number(box->icon() == QMessageBox::Critical)
                      << QString::number(Shown("GroupFinal")) << Text("Lbl_Final")
                      << QString::number(Text("Lbl_SpTime").startsWith("花費時間："))
                      << MemoText("Mem_Debug").section('\n', 0, 0)
                      << QString::number(Get<QPushButton>("Btn_FirstSol")->isEnabled());
            box->button(QMessageBox::Ok)->click();
            return true;
        });
        QTest::mouseClick(Get<QPushButton>("Btn_FirstSol"), Qt::LeftButton);
        QVERIFY(script_->Done());
        QCOMPARE(
            whileOpen,
            (QStringList{"1", "1", "Efficacy:" + QString::fromStdString(window_->Form().EfficacyText) + "%",
                         "1", "                初始資料", "1"}));
    }

    // Every line of the four solution list boxes and of the log can be read whole: nothing is
    // elided, and the horizontal scroll range reaches the end of the longest line.
    void longLinesAreFullyReachable() {
        // Two blocks of 30 machines and 30 parts: two families and two cells of 30 members each.
        const QString path = dir_.filePath("two_blocks.txt");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("60 60\n");
        for (int m = 1; m <= 60; ++m) {
            QByteArray line = QByteArray::number(m);
            // Machines 1 to 30 get parts 1 to 30 and machines 31 to 60 get parts 31 to 60; for m =
            // 31, p starts at 31 and last is 60.
            for (int p = m <= 30 ? 1 : 31, last = p + 29; p <= last; ++p)
                line += ' ' + QByteArray::number(p);
            file.write(line + '\n');
        }
        // Closing flushes the buffered lines, so the window reads a complete file when it opens
        // the path.
        file.close();
        QVERIFY(window_->OpenMatrixFile(path));
        script_->Type("0.5");
        QTest::mouseClick(Get<QPushButton>("Btn_add1"), Qt::LeftButton);
        QTest::mouseClick(Get<QPushButton>("Btn_FirstSol"), Qt::LeftButton);
        QVERIFY(script_->Done());
        QCOMPARE(script_->seen.size(), std::size_t{1});  // the threshold's input box
        for (const char* name : {"List_Part", "List_Cell", "List_FinalPart", "List_FinalCell"}) {
            auto* list = Get<QListWidget>(name);
            QCOMPARE(list->textElideMode(), Qt::ElideNone);
            // Measured with the list's own font, so the widths match what the list draws.
            const QFontMetrics metrics(list->font());
            int widest = 0;
            for (int i = 0; i < list->count(); ++i) {
                const int width = metrics.horizontalAdvance(list->item(i)->text());
                widest = std::max(widest, width);
                QVERIFY2(list->visualItemRect(list->item(i)).width() >= width, name);
            }
            // Without this the scroll check below would prove nothing, because lines that fit need
            // no scrolling.
            QVERIFY2(widest > list->viewport()->width(), name);  // the matrix gives lines too long to fit
            // The bar's maximum plus the visible width is the farthest point that can be reached:
            // with a 300 pixel viewport and a 500 pixel line, the maximum must be at least 200.
            // The check is retried because the view may update its scroll range only once events
            // are processed.
            QTRY_VERIFY2(list->horizontalScrollBar()->maximum() + list->viewport()->width() >= widest, name);
        }
        // The log is a plain QListView without item objects, so its line widths are measured from
        // the memo text. Wrapping must be off, or long lines would fold instead of extending the
        // scroll range.
        auto* log = Get<QListView>("Mem_Debug");
        QVERIFY(!log->wordWrap());
        QCOMPARE(log->textElideMode(), Qt::ElideNone);
        const QFontMetrics metrics(log->font());
        int widest = 0;
        for (const QString& line : MemoText("Mem_Debug").split('\n'))
            widest = std::max(widest, metrics.horizontalAdvance(line));
        QVERIFY(widest > log->viewport()->width());
        QTRY_VERIFY(log->horizontalScrollBar()->maximum() + log->viewport()->width() >= widest);
    }
};

CELLFORM_QT_TEST(StartTest)
#include "start_test.moc"
