// The Start command in the window: a full run shows the initial and final solutions, the time
// taken and the log; a run without thresholds or with unequal group counts stops with its message.
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>

#include "window_test_support.h"

using namespace cellform::qt;
using namespace cellform::qt::testing;

class StartTest : public WindowTestCase {
    Q_OBJECT

  private:
    // Opens a standard matrix and adds the thresholds through ADD.
    void Prepare(const char* file, const QStringList& thresholds) {
        QVERIFY(OpenInstance(file));
        for (const QString& t : thresholds) {
            script_->Type(t);
            QTest::mouseClick(Get<QPushButton>("Btn_add1"), Qt::LeftButton);
        }
        QVERIFY(script_->Done());
        script_->seen.clear();
    }

  private slots:
    void fullStartShowsBothSolutionsTheTimeAndTheLog() {
        Prepare("10x10_Mosier_Taube(1985a).txt", {"0.5"});
        QTest::mouseClick(Get<QPushButton>("Btn_FirstSol"), Qt::LeftButton);
        QVERIFY(script_->seen.empty());

        for (const char* shown : {"GridFS", "Label3", "Lbl_parts", "Lbl_cells", "List_Part", "List_Cell",
                                  "GroupFinal", "GridFinal", "List_FinalPart", "List_FinalCell"})
            QVERIFY2(Shown(shown), shown);
        QVERIFY(!Shown("GridTemp"));
        auto& fs = *Get<GridView>("GridFS");
        auto& final = *Get<GridView>("GridFinal");
        QCOMPARE(fs.model()->columnCount(), 11);
        QCOMPARE(fs.model()->rowCount(), 11);
        QCOMPARE(CellText(fs, 0, 0), QString("P＼M"));
        QCOMPARE(final.model()->columnCount(), 11);
        QCOMPARE(fs.columnWidth(0), 40);
        QCOMPARE(final.columnWidth(0), 40);
        QVERIFY(Get<QListWidget>("List_Part")->count() > 0);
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
        QCOMPARE(MemoText("Mem_Debug"), QString("Mem_Debug"));
    }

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
        QVERIFY(Get<QPushButton>("Btn_FirstSol")->isEnabled());
    }
};

QTEST_MAIN(StartTest)
#include "moc_window_test_support.cpp"
#include "start_test.moc"
