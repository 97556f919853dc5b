// "門檻值建議…" in the window: the threshold sweep runs on worker threads with a progress dialog while
// the run controls stay locked; the chosen set goes into the threshold list and the next Start
// completes; Cancel stops the sweep.
#include <QDialog>
#include <QDialogButtonBox>
#include <QListWidget>
#include <QPushButton>

#include "qt_test_list.h"
#include "window_test_support.h"

using namespace cellform::qt;
using namespace cellform::qt::testing;

// Drives a threshold sweep through the real window, once to a chosen suggestion and once to
// Cancel. Answers to modal dialogs are queued on the script before the click that opens them,
// since the script's timer delivers them while the window handles events. Both tests compare the
// disabled controls with one expected list, first while the sweep runs and again once it has
// ended. They then check what the sweep left in the threshold memo.
class ThresholdSuggestionTest : public WindowTestCase {
    Q_OBJECT

  private:
    void AddThreshold(const QString& text) {
        script_->Type(text);
        QTest::mouseClick(Get<QPushButton>("Btn_add1"), Qt::LeftButton);
    }
    // Returns the names of the disabled controls, widgets first and then menu actions. QCOMPARE on
    // string lists is order-sensitive, so both loops must keep the order of kAllLocked.
    QStringList LockedControls() {
        QStringList locked;
        for (const char* name :
             {"Btn_FirstSol", "Btn_add1", "Btn_reset1", "Edit_Capacity", "Edit_TabuTimes", "Edit_Iteration"})
            if (!Get<QWidget>(name)->isEnabled()) locked << name;
        for (const char* name : {"N3", "N_Open", "N_Save", "N_Optimize", "N_Suggest", "N2"})
            if (!Get<QAction>(name)->isEnabled()) locked << name;
        return locked;
    }
    const QStringList kAllLocked{"Btn_FirstSol",   "Btn_add1",       "Btn_reset1", "Edit_Capacity",
                                 "Edit_TabuTimes", "Edit_Iteration", "N3",         "N_Open",
                                 "N_Save",         "N_Optimize",     "N_Suggest",  "N2"};

  private slots:
    void chosenSetFillsTheListAndTheNextStartCompletes() {
        QVERIFY(OpenInstance("40x100_Chandrasekharan_Rajagopalan(1987).txt"));
        AddThreshold("0.5");
        script_->Ok();
        QTest::mouseClick(Get<QPushButton>("Btn_FirstSol"), Qt::LeftButton);
        QCOMPARE(script_->Messages(), QStringList{"實驗中止，PART與CELL分群量不一致，請檢查門檻值的設定"});
        // Forgets the expected failure message, so that the later check for no messages covers
        // only the second Start.
        script_->seen.clear();

        // Without this the script would count the progress dialog as unexpected and reject it,
        // ending the sweep and failing cleanup.
        script_->ignored << "SuggestProgress";
        QStringList offered;
        QString chosen;
        QStringList lockedWhileChoosing;
        // The step runs later, inside the wait below, and fills these locals by reference. It
        // reads the controls while the chooser is open, to show that they are unlocked before a
        // choice is made.
        script_->Handle([this, &offered, &chosen, &lockedWhileChoosing](QWidget* w) {
            if (w->objectName() != "ChooseItemDialog") return false;
            auto* list = w->findChild<QListWidget*>();
            for (int i = 0; i < list->count(); ++i)
                offered << list->item(i)->text();
            lockedWhileChoosing = LockedControls();
            list->setCurrentRow(1);
            chosen = list->currentItem()->text();
            static_cast<QDialog*>(w)->accept();
            return true;
        });
        QVERIFY(ClickMenuItem(*window_, "N1", "N_Suggest"));
        QVERIFY(window_->SuggestionRunning());
        QVERIFY(Get<QDialog>("SuggestProgress")->isVisible());
        QCOMPARE(LockedControls(), kAllLocked);
        QVERIFY(QTest::qWaitFor([this] { return !window_->SuggestionRunning(); }, 120000));
        QVERIFY(script_->Done());
        // Get ends the program for a missing widget, so the progress dialog has to be hidden after
        // the sweep, not deleted.
        QVERIFY(!Get<QDialog>("SuggestProgress")->isVisible());

        QCOMPARE(offered.size(), 5);
        for (const QString& line : offered)
            QVERIFY2(line.contains("　Efficacy:"), qPrintable(line));
        QVERIFY(lockedWhileChoosing.isEmpty());
        QVERIFY(LockedControls().isEmpty());
        // "0.90, 0.55　Efficacy:22.35%" shows in the memo as " {0.90 ,0.55 }".
        const QStringList values = chosen.section("　", 0, 0).split(", ");
        // An exact match shows that the chosen set replaced the 0.5 added earlier instead of
        // joining it.
        QCOMPARE(MemoText("Mem_Pth"), " {" + values.join(" ,") + " }");
        QCOMPARE(Text("StatusLine"), "已設定Product門檻值： {" + values.join(" ,") + " }");

        QTest::mouseClick(Get<QPushButton>("Btn_FirstSol"), Qt::LeftButton);
        QVERIFY(script_->Messages().isEmpty());
        QVERIFY(Shown("GroupFinal"));
        QVERIFY(Text("Lbl_SpTime").startsWith("花費時間："));
    }

    void cancelStopsTheSweepAndGivesBackTheControls() {
        // 300 x 300 with a scattered pattern: each of the 570 runs takes a while, so the sweep is
        // still going when Cancel is pressed.
        const QString path = dir_.filePath("scattered.txt");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("300 300\n");
        for (int m = 1; m <= 300; ++m) {
            QByteArray line = QByteArray::number(m);
            // Row 1 begins "1 1 6 23 30": the machine number, then its parts, such as 6 because 7
            // + 78 = 85 = 5 * 17. The first condition holds once in every 17 consecutive parts, so
            // no row is empty.
            for (int p = 1; p <= 300; ++p)
                if ((m * 7 + p * 13) % 17 == 0 || (m * p) % 29 == 1) line += ' ' + QByteArray::number(p);
            file.write(line + '\n');
        }
        // Closing flushes the buffered rows before the window reads the file.
        file.close();
        QVERIFY(window_->OpenMatrixFile(path));
        AddThreshold("0.5");
        const QString thresholds = MemoText("Mem_Pth");

        script_->ignored << "SuggestProgress";
        QVERIFY(ClickMenuItem(*window_, "N1", "N_Suggest"));
        QCOMPARE(LockedControls(), kAllLocked);
        // The window goes on handling events: the progress line counts the runs done.
        auto* progress = Get<QDialog>("SuggestProgress");
        auto* text = progress->findChild<QLabel*>("SuggestProgressText");
        // The space before the 0 matters: a count of 10 does not match, so the wait ends once at
        // least one run is done.
        QVERIFY(QTest::qWaitFor([text] { return !text->text().contains("已完成 0 /"); }, 60000));
        // A chooser over what completed before Cancel, if anything did, is cancelled too.
        script_->Handle([](QWidget* w) {
            if (w->objectName() != "ChooseItemDialog") return false;
            static_cast<QDialog*>(w)->reject();
            return true;
        });
        QTest::mouseClick(progress->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel),
                          Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([this] { return !window_->SuggestionRunning(); }, 60000));
        QVERIFY(!progress->isVisible());
        QVERIFY(LockedControls().isEmpty());
        // The memo still holds the 0.5 entered before the sweep, so Cancel leaves the threshold
        // list as it was.
        QCOMPARE(MemoText("Mem_Pth"), thresholds);
        QVERIFY(script_->Messages().isEmpty());
    }
};

CELLFORM_QT_TEST(ThresholdSuggestionTest)
#include "threshold_suggestion_test.moc"
