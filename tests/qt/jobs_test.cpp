// The window's background jobs: each result goes with the matrix it was found for, a Start's job
// leaves the form alone until it ends, Cancel of every kind of job gives control back and says so,
// and closing the window while a job runs asks whether to stop it.
#include <QDialog>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>

#include "qt_test_list.h"
#include "window_test_support.h"

using namespace cellform::qt;
using namespace cellform::qt::testing;

class JobsTest : public WindowTestCase {
    Q_OBJECT

  private:
    static constexpr const char* kKing = "5x7_King_Nakornchai(1982)[Figure-1a].txt";
    static constexpr const char* kMosier = "10x10_Mosier_Taube(1985a).txt";
    static constexpr const char* kLarge = "40x100_Chandrasekharan_Rajagopalan(1987).txt";

    QString Status() { return Text("StatusLine"); }
    QStringList Log() { return MemoText("Mem_Debug").split('\n'); }

    // "進階最佳化…" for this long, waited for.
    void Optimize(double seconds) {
        window_->SetOptimizeSeconds(seconds);
        script_->Settings();
        QVERIFY(ClickMenuItem(*window_, "N1", "N_Optimize"));
        QVERIFY(QTest::qWaitFor([this] { return !window_->OptimizerRunning(); }, 60000));
    }
    // The large matrix with a Start that runs for minutes unless cancelled.
    void PrepareLongStart() {
        QVERIFY(OpenInstance(kLarge));
        script_->Type("0.81");
        QTest::mouseClick(Get<QPushButton>("Btn_add1"), Qt::LeftButton);
        Get<QLineEdit>("Edit_Capacity")->setText("20");
        Get<QLineEdit>("Edit_Iteration")->setText("200000");
        waitForStart_ = false;
    }
    // Clicks Cancel in a job's progress dialog once the job has reported progress; returns the
    // milliseconds until the job had ended.
    qint64 CancelJob(const char* dialogName, const std::function<bool()>& running, int afterMs = 500) {
        auto* progress = Get<QDialog>(dialogName);
        if (!QTest::qWaitFor([progress] { return progress->isVisible(); }, 10000)) return -1;
        QTest::qWait(afterMs);
        QElapsedTimer clock;
        clock.start();
        QTest::mouseClick(progress->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel),
                          Qt::LeftButton);
        if (!QTest::qWaitFor([&running] { return !running(); }, 30000)) return -1;
        return clock.elapsed();
    }

  private slots:
    // Open A, optimise; open B, optimise; open A again, optimise: A's result is shown again, as the
    // first time, and nothing of B is compared with it.
    void eachResultGoesWithItsMatrix() {
        QVERIFY(OpenInstance(kKing));
        Optimize(0.3);
        QCOMPARE(Text("Lbl_Final"), QString("Efficacy:82.35%"));
        QVERIFY(OpenInstance(kMosier));
        // Nothing of the 5 x 7 matrix stays on screen.
        QCOMPARE(Text("Lbl_Final"), QString());
        QCOMPARE(Text("Lbl_SpTime"), QString());
        QCOMPARE(Log(), QStringList{"Mem_Debug"});
        QVERIFY(!Get<QAction>("N_Prove")->isEnabled());
        Optimize(0.3);
        const QString mosier = Text("Lbl_Final");
        QVERIFY(!mosier.isEmpty());
        QVERIFY(OpenInstance(kKing));
        Optimize(0.3);
        QCOMPARE(Text("Lbl_Final"), QString("Efficacy:82.35%"));
        QCOMPARE(Log().last(), QString("進階最佳化(ILS)，Eff=82.35%"));
        QVERIFY(Status().startsWith("進階最佳化完成："));
        QVERIFY(Get<QAction>("N_Prove")->isEnabled());
    }

    // While a Start's job runs the form keeps what it showed (the log apart, lent to the job); the
    // job's result comes in only when it ends. Cancel stops it, says so, and keeps its best.
    void startJobLeavesTheFormAloneUntilItEnds() {
        QVERIFY(OpenInstance(kLarge));
        script_->Type("0.81");
        QTest::mouseClick(Get<QPushButton>("Btn_add1"), Qt::LeftButton);
        Get<QLineEdit>("Edit_Capacity")->setText("20");
        Get<QLineEdit>("Edit_Iteration")->setText("20");
        QTest::mouseClick(Get<QPushButton>("Btn_FirstSol"), Qt::LeftButton);
        QVERIFY(Status().startsWith("開始完成：Efficacy:"));
        const cellform::TFrm_Main& form = window_->Form();
        const std::string efficacy = form.EfficacyText;
        const std::vector<std::string> families = form.List_FinalPart.items;
        const std::string corner = form.GridFinal.Cells(1, 1);

        Get<QLineEdit>("Edit_Iteration")->setText("200000");
        waitForStart_ = false;
        QTest::mouseClick(Get<QPushButton>("Btn_FirstSol"), Qt::LeftButton);
        QVERIFY(window_->StartRunning());
        QTest::qWait(1500);
        QVERIFY(window_->StartRunning());
        QCOMPARE(form.EfficacyText, efficacy);
        QVERIFY(form.List_FinalPart.items == families);
        QCOMPARE(form.GridFinal.Cells(1, 1), corner);
        QVERIFY(form.Mem_Debug.lines.empty());

        const qint64 ms = CancelJob("StartProgress", [this] { return window_->StartRunning(); });
        QVERIFY2(ms >= 0 && ms < 5000, qPrintable(QString::number(ms)));
        qInfo("Start cancelled in %lld ms", static_cast<long long>(ms));
        QVERIFY(Status().startsWith("已取消開始"));
        QVERIFY(form.Mem_Debug.lines.size() > 3);
        QCOMPARE(Text("Lbl_Final"), "Efficacy:" + QString::fromStdString(form.EfficacyText) + "%");
    }

    // Cancel of the optimiser and of a proof each ends the job at once and says so in the status
    // line; so does Cancel of a threshold suggestion (below).
    void cancelOfAnOptimiserAndAProofSaysSo() {
        QVERIFY(OpenInstance("37x53_McCormick(1972).txt"));
        // No time limit: only Cancel ends it.
        window_->SetOptimizeSeconds(0);
        script_->Settings();
        QVERIFY(ClickMenuItem(*window_, "N1", "N_Optimize"));
        qint64 ms = CancelJob("OptimizeProgress", [this] { return window_->OptimizerRunning(); });
        QVERIFY2(ms >= 0 && ms < 5000, qPrintable(QString::number(ms)));
        qInfo("optimiser cancelled in %lld ms", static_cast<long long>(ms));
        QVERIFY(Status().startsWith("已取消進階最佳化"));

        QVERIFY(ClickMenuItem(*window_, "N1", "N_Prove"));
        // Past its first moment the proof is in its longer steps.
        ms = CancelJob(
            "ProveProgress", [this] { return window_->ProofRunning(); }, 3000);
        QVERIFY2(ms >= 0 && ms < 5000, qPrintable(QString::number(ms)));
        qInfo("proof cancelled in %lld ms", static_cast<long long>(ms));
        QVERIFY(Status().startsWith("已取消證明最佳性："));
        QVERIFY(Shown("Lbl_Proof"));
    }

    void cancelOfAThresholdSuggestionSaysSo() {
        // Runs of minutes each: only Cancel ends the sweep soon.
        PrepareLongStart();
        QVERIFY(ClickMenuItem(*window_, "N1", "N_Suggest"));
        const qint64 ms = CancelJob("SuggestProgress", [this] { return window_->SuggestionRunning(); });
        QVERIFY2(ms >= 0 && ms < 5000, qPrintable(QString::number(ms)));
        qInfo("threshold suggestion cancelled in %lld ms", static_cast<long long>(ms));
        QVERIFY(Status().startsWith("已取消門檻值建議"));
    }

    // Closing the window during a Start asks whether to stop it: "No" lets it run on, "Yes" stops
    // it and closes the window once it has stopped.
    void closeDuringAStartAsks() {
        PrepareLongStart();
        script_->seen.clear();
        QTest::mouseClick(Get<QPushButton>("Btn_FirstSol"), Qt::LeftButton);
        QVERIFY(window_->StartRunning());
        script_->Answer(QMessageBox::No);
        window_->close();
        QVERIFY(QTest::qWaitFor([this] { return script_->Done(); }, 5000));
        QTest::qWait(200);
        QVERIFY(window_->isVisible());
        QVERIFY(window_->StartRunning());

        script_->Answer(QMessageBox::Yes);
        QElapsedTimer clock;
        clock.start();
        window_->close();
        QVERIFY(QTest::qWaitFor([this] { return !window_->isVisible(); }, 30000));
        QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));
        QVERIFY(!window_->StartRunning());
        QCOMPARE(script_->seen.size(), std::size_t{2});
        QCOMPARE(script_->seen.back().text, QString("工作仍在進行中。要停止它並關閉視窗嗎？"));
    }

    // Cancel in the count dialogs of "新的矩陣" keeps a loaded matrix; the buttons are in Chinese.
    void newMatrixCancelKeepsTheMatrix() {
        QVERIFY(OpenInstance(kKing));
        script_->Handle([](QWidget* w) {
            auto* box = qobject_cast<QInputDialog*>(w);
            if (!box) return false;
            const QList<QPushButton*> buttons = box->findChildren<QPushButton*>();
            QStringList texts;
            for (const QPushButton* b : buttons)
                texts << b->text();
            if (!texts.contains("確定") || !texts.contains("取消")) return false;
            box->reject();
            return true;
        });
        QVERIFY(ClickMenuItem(*window_, "N1", "N3"));
        QVERIFY(QTest::qWaitFor([this] { return script_->Done(); }, 5000));
        QCOMPARE(window_->Form().MachineCount, 5);
        QCOMPARE(window_->Form().PartCount, 7);
        QCOMPARE(Status(), QString("已取消新的矩陣：目前的矩陣未變更"));
    }
};

CELLFORM_QT_TEST(JobsTest)
#include "jobs_test.moc"
