// "進階最佳化…" in the window: disabled until a matrix exists, runs on a worker thread with a progress
// dialog while the run controls stay locked, and Cancel stops it promptly keeping the incumbent.
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>

#include "qt_test_list.h"
#include "search/evolution_log.h"
#include "window_test_support.h"

using namespace cellform::qt;
using namespace cellform::qt::testing;

class OptimizeTest : public WindowTestCase {
    Q_OBJECT

  private:
    QStringList Log() { return MemoText("Mem_Debug").split('\n'); }

  private slots:
    void disabledUntilAMatrixExists() {
        QAction* optimize = Get<QAction>("N_Optimize");
        QCOMPARE(optimize->text(), QString("進階最佳化…"));
        QVERIFY(!optimize->isEnabled());
        QVERIFY(NewMatrix(*window_, *script_, 3, 3));
        QVERIFY(optimize->isEnabled());
    }

    void finishedRunShowsItsSolutionAsTheIncumbent() {
        QVERIFY(OpenInstance("5x7_King_Nakornchai(1982)[Figure-1a].txt"));
        window_->SetOptimizeSeconds(0.2);
        script_->Settings();
        QVERIFY(ClickMenuItem(*window_, "N1", "N_Optimize"));
        QVERIFY(QTest::qWaitFor([this] { return !window_->OptimizerRunning(); }, 30000));
        QVERIFY(Get<QWidget>("GroupFinal")->isVisible());
        QVERIFY(Get<QWidget>("GridFinal")->isVisible());
        // The best known efficacy of this matrix is 82.35 %.
        QCOMPARE(Text("Lbl_Final"), QString("Efficacy:82.35%"));
        QCOMPARE(Log().last(), QString("進階最佳化(ILS)，Eff=82.35%"));
        QVERIFY(Get<QAction>("N3")->isEnabled());
        QVERIFY(Get<QPushButton>("Btn_FirstSol")->isEnabled());
    }

    // With a time limit the run ends once its best has stood for a while: on a small matrix long
    // before a limit of ten minutes. The line it adds to the log is saved in the log file.
    void runEndsBeforeItsLimitAndItsLineIsInTheSavedLog() {
        QVERIFY(OpenInstance("10x10_Mosier_Taube(1985a).txt"));
        window_->SetOptimizeSeconds(600);
        script_->Settings();
        QVERIFY(ClickMenuItem(*window_, "N1", "N_Optimize"));
        QVERIFY(window_->OptimizerRunning());
        QVERIFY(QTest::qWaitFor([this] { return !window_->OptimizerRunning(); }, 120000));
        QVERIFY(script_->Done());
        QCOMPARE(Log().last(),
                 "進階最佳化(ILS)，Eff=" + QString::fromStdString(window_->Form().EfficacyText) + "%");
        QFile saved(LogPath());
        QVERIFY(saved.open(QIODevice::ReadOnly));
        const QByteArray last = QByteArray::fromStdString(cellform::ToBig5(Log().last().toStdString()));
        QVERIFY(saved.readAll().endsWith(last + "\r\n"));
    }

    void cancelStopsTheWorkerAndKeepsTheIncumbent() {
        QVERIFY(OpenInstance("10x10_Mosier_Taube(1985a).txt"));
        script_->Type("0.5");
        QTest::mouseClick(Get<QPushButton>("Btn_add1"), Qt::LeftButton);
        QTest::mouseClick(Get<QPushButton>("Btn_FirstSol"), Qt::LeftButton);
        const QString incumbent = Text("Lbl_Final");
        const double before =
            window_->Form().EfficacyText.empty() ? 0 : std::stod(window_->Form().EfficacyText);
        QVERIFY(before > 0);
        const int logLines = Log().size();

        // No time limit: only Cancel can end this run.
        window_->SetOptimizeSeconds(0);
        script_->Settings();
        QVERIFY(ClickMenuItem(*window_, "N1", "N_Optimize"));
        auto* progress = Get<QDialog>("OptimizeProgress");
        QVERIFY(progress->isVisible());
        QVERIFY(window_->OptimizerRunning());
        // The window keeps handling events while the worker runs, with the run controls locked.
        QVERIFY(QTest::qWaitFor([this] { return Text("OptimizeBest").contains('%'); }, 10000));
        for (const char* locked :
             {"Btn_FirstSol", "Btn_add1", "Btn_reset1", "Edit_Capacity", "Edit_TabuTimes", "Edit_Iteration"})
            QVERIFY2(!Get<QWidget>(locked)->isEnabled(), locked);
        for (const char* locked : {"N3", "N_Open", "N_Save", "N_Optimize", "N2"})
            QVERIFY2(!Get<QAction>(locked)->isEnabled(), locked);

        auto* buttons = progress->findChild<QDialogButtonBox*>();
        QTest::mouseClick(buttons->button(QDialogButtonBox::Cancel), Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([this] { return !window_->OptimizerRunning(); }, 30000));
        QVERIFY(!progress->isVisible());

        const double after = std::stod(window_->Form().EfficacyText);
        QVERIFY(after >= before);
        if (after > before) {
            QCOMPARE(Log().size(), logLines + 1);
            QVERIFY(Log().last().startsWith("進階最佳化(ILS)，Eff="));
        } else {
            QCOMPARE(Text("Lbl_Final"), incumbent);
            QCOMPARE(Log().size(), logLines);
        }
        QCOMPARE(Text("Lbl_Final"),
                 QString("Efficacy:%1%").arg(QString::fromStdString(window_->Form().EfficacyText)));
        for (const char* unlocked : {"Btn_FirstSol", "Btn_add1", "Edit_Capacity"})
            QVERIFY2(Get<QWidget>(unlocked)->isEnabled(), unlocked);
        QVERIFY(Get<QAction>("N_Optimize")->isEnabled());
    }

    // "證明最佳性…" proves the best solution on a worker; a poor one opened from a file is replaced
    // by the optimum the proof finds, with its log line, and the verdict shows beside the efficacy.
    void proofReplacesAPoorSolutionAndShowsItIsOptimal() {
        QVERIFY(OpenInstance("5x7_King_Nakornchai(1982)[Figure-1a].txt"));
        QVERIFY(!Get<QAction>("N_Prove")->isEnabled());
        const QString poor = dir_.filePath("one_cell.txt");
        QFile file(poor);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("1 2 3 4 5 - 1 2 3 4 5 6 7\n");
        file.close();
        ChooseFile(*script_, poor);
        QVERIFY(ClickMenuItem(*window_, "N1", "N_OpenResult"));
        QVERIFY(Get<QAction>("N_Prove")->isEnabled());
        QVERIFY(!Get<QWidget>("Lbl_Proof")->isVisible());

        QVERIFY(ClickMenuItem(*window_, "N1", "N_Prove"));
        QVERIFY(QTest::qWaitFor([this] { return !window_->ProofRunning(); }, 60000));
        QCOMPARE(Text("Lbl_Final"), QString("Efficacy:82.35%"));
        QCOMPARE(Log().last(), QString("進階最佳化(MILP)，Eff=82.35%"));
        QVERIFY(Get<QWidget>("Lbl_Proof")->isVisible());
        QCOMPARE(Text("Lbl_Proof"), QString("最佳解已證明"));
        QVERIFY(Get<QPushButton>("Btn_FirstSol")->isEnabled());

        // Another best solution takes the verdict away.
        ChooseFile(*script_, poor);
        QVERIFY(ClickMenuItem(*window_, "N1", "N_OpenResult"));
        QVERIFY(!Get<QWidget>("Lbl_Proof")->isVisible());
    }

    // Cancel stops a proof that would run for a minute, and the bound it had reached is shown.
    void cancelStopsTheProofAndShowsItsBound() {
        QVERIFY(OpenInstance("24x40_Chandrasekharan_Rajagopalan(1989)[Dataset-7].txt"));
        window_->SetOptimizeSeconds(0.3);
        script_->Settings();
        QVERIFY(ClickMenuItem(*window_, "N1", "N_Optimize"));
        QVERIFY(QTest::qWaitFor([this] { return !window_->OptimizerRunning(); }, 30000));
        const QString incumbent = Text("Lbl_Final");

        QVERIFY(ClickMenuItem(*window_, "N1", "N_Prove"));
        auto* progress = Get<QDialog>("ProveProgress");
        QVERIFY(progress->isVisible());
        QVERIFY(window_->ProofRunning());
        for (const char* locked : {"N3", "N_Optimize", "N_Prove"})
            QVERIFY2(!Get<QAction>(locked)->isEnabled(), locked);
        QTest::qWait(300);
        auto* buttons = progress->findChild<QDialogButtonBox*>();
        QTest::mouseClick(buttons->button(QDialogButtonBox::Cancel), Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([this] { return !window_->ProofRunning(); }, 10000));
        QVERIFY(!progress->isVisible());
        QCOMPARE(Text("Lbl_Final"), incumbent);
        QVERIFY(Text("Lbl_Proof").startsWith("上界 "));
        QVERIFY(Get<QAction>("N_Prove")->isEnabled());
    }

    void settingsDialogRefusesBadFieldsAndRemembersGoodOnes() {
        QVERIFY(OpenInstance("5x7_King_Nakornchai(1982)[Figure-1a].txt"));
        window_->SetOptimizeSeconds(0.2);
        script_->Settings({{"Edit_OptMaxMachines", "x"}});
        script_->Ok();  // the message naming the field, over the dialog that stays open
        script_->Settings({{"Edit_OptMaxMachines", "2"}, {"Edit_OptCells", "3"}});
        QVERIFY(ClickMenuItem(*window_, "N1", "N_Optimize"));
        QVERIFY(QTest::qWaitFor([this] { return !window_->OptimizerRunning(); }, 30000));
        QVERIFY(script_->Done());
        QCOMPARE(script_->Messages(), QStringList{"「每Cell最多機器數」請輸入正整數，或留空"});

        // The run kept the constraints, and the log line names them.
        const cellform::GroupList& cells = window_->Form().BestCells;
        QCOMPARE(cells.groups.size(), std::size_t{3});
        for (const cellform::Group& g : cells.groups)
            QVERIFY(g.members.size() <= 2);
        QVERIFY(
            Log().last().startsWith("進階最佳化(ILS: exactly 3 cells, at most 2 machines per cell)，Eff="));

        // The next time the dialog opens with them; Cancel runs nothing.
        QString shown;
        script_->Handle([&shown](QWidget* w) {
            if (w->objectName() != "OptimizeSettings") return false;
            shown = w->findChild<QLineEdit*>("Edit_OptMaxMachines")->text() + "/" +
                    w->findChild<QLineEdit*>("Edit_OptCells")->text() + "/" +
                    w->findChild<QLineEdit*>("Edit_OptTimeLimit")->text();
            w->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click();
            return true;
        });
        const int logLines = Log().size();
        QVERIFY(ClickMenuItem(*window_, "N1", "N_Optimize"));
        QVERIFY(QTest::qWaitFor([this] { return script_->Done(); }, 10000));
        QCOMPARE(shown, QString("2/3/0.2"));
        QVERIFY(!window_->OptimizerRunning());
        QCOMPARE(Log().size(), logLines);
        QVERIFY(Get<QAction>("N_Optimize")->isEnabled());
    }

    void startStaysDisabledAfterARunWhenItsFieldsAreInvalid() {
        QVERIFY(OpenInstance("5x7_King_Nakornchai(1982)[Figure-1a].txt"));
        auto* capacity = Get<QLineEdit>("Edit_Capacity");
        capacity->setFocus();
        QTest::keyClick(capacity, Qt::Key_Backspace);
        QVERIFY(!Get<QPushButton>("Btn_FirstSol")->isEnabled());
        window_->SetOptimizeSeconds(0.1);
        script_->Settings();
        QVERIFY(ClickMenuItem(*window_, "N1", "N_Optimize"));
        QVERIFY(QTest::qWaitFor([this] { return !window_->OptimizerRunning(); }, 30000));
        QVERIFY(!Get<QPushButton>("Btn_FirstSol")->isEnabled());
        QVERIFY(Get<QWidget>("Edit_Capacity")->isEnabled());
    }
};

CELLFORM_QT_TEST(OptimizeTest)
#include "optimize_test.moc"
