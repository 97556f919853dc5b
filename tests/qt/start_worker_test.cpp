// "開始" on its worker thread: the window keeps handling events while the run goes on, and the run
// leaves exactly what the same run leaves on the headless form; Cancel stops it at its next pass and
// leaves the window as a completed run leaves it, with the best solution found so far.
#include <QDialog>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <atomic>

#include "form/frm_main.h"
#include "form/scripted_dialogs.h"
#include "io/big5.h"
#include "io/matrix_file.h"
#include "qt_test_list.h"
#include "window_test_support.h"

using namespace cellform::qt;
using namespace cellform::qt::testing;

class StartWorkerTest : public WindowTestCase {
    Q_OBJECT

  private:
    // The 40 x 100 matrix with the threshold 0.81 (40 families, one machine per cell), capacity 20
    // and this iteration count; the run is seeded with one fixed second and its tick clock counts.
    void Prepare(int iterations) {
        QVERIFY(OpenInstance("40x100_Chandrasekharan_Rajagopalan(1987).txt"));
        script_->Type("0.81");
        QTest::mouseClick(Get<QPushButton>("Btn_add1"), Qt::LeftButton);
        QVERIFY(script_->Done());
        script_->seen.clear();
        Get<QLineEdit>("Edit_Capacity")->setText("20");
        Get<QLineEdit>("Edit_Iteration")->setText(QString::number(iterations));
        window_->Form().clocks = FixedClocks();
        waitForStart_ = false;
    }
    static cellform::Clocks FixedClocks() {
        auto tick = std::make_shared<std::atomic<std::uint32_t>>(1000);
        return {[tick] { return tick->fetch_add(250); }, [] { return std::int64_t{1700000000}; }};
    }
    static QStringList Items(QListWidget* list) {
        QStringList items;
        for (int i = 0; i < list->count(); ++i)
            items << list->item(i)->text();
        return items;
    }
    static QStringList Q(const std::vector<std::string>& lines) {
        QStringList out;
        for (const std::string& line : lines)
            out << QString::fromStdString(line);
        return out;
    }
    static QByteArray FileBytes(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

  private slots:
    // While the run goes on a timer keeps firing, and the click has returned at once; the window
    // then shows what the same run shows on the headless form, and the log files agree byte for byte.
    void startRunsOnAWorkerAndLeavesWhatTheFormLeaves() {
        Prepare(1500);
        int ticks = 0;
        qint64 longestGap = 0;
        QElapsedTimer sinceTick;
        QTimer ping;
        ping.setInterval(10);
        connect(&ping, &QTimer::timeout, this, [&] {
            if (ticks > 0) longestGap = std::max(longestGap, sinceTick.elapsed());
            sinceTick.start();
            ++ticks;
        });
        ping.start();
        QTest::mouseClick(Get<QPushButton>("Btn_FirstSol"), Qt::LeftButton);
        QVERIFY(window_->StartRunning());
        // The run controls are locked while it runs.
        for (const char* locked : {"Btn_FirstSol", "Btn_add1", "Edit_Capacity", "Edit_Iteration"})
            QVERIFY2(!Get<QWidget>(locked)->isEnabled(), locked);
        QVERIFY(QTest::qWaitFor([this] { return !window_->StartRunning(); }, 120000));
        ping.stop();
        QVERIFY2(ticks >= 20, qPrintable(QString::number(ticks)));
        QVERIFY2(longestGap < 1000, qPrintable(QString::number(longestGap)));
        QVERIFY(script_->seen.empty());

        cellform::ScriptedDialogs dialogs;
        cellform::TFrm_Main form(dialogs, FixedClocks());
        form.logFilePath = QFile::encodeName(dir_.filePath("form_log.txt")).toStdString();
        form.LoadMatrix(window_->Form().CurrentMatrix());
        form.SetProductThresholds({"0.81"});
        form.Edit_Capacity.caption = "20";
        form.Edit_Iteration.caption = "1500";
        form.Btn_FirstSolClick();
        QVERIFY(dialogs.messages.empty());

        QCOMPARE(Text("Label2"), QString::fromStdString(form.Label2.caption));
        QCOMPARE(Text("Lbl_Final"), QString::fromStdString(form.Lbl_Final.caption));
        QCOMPARE(Text("Lbl_SpTime"), QString::fromStdString(form.Lbl_SpTime.caption));
        QCOMPARE(Items(Get<QListWidget>("List_Part")), Q(form.List_Part.items));
        QCOMPARE(Items(Get<QListWidget>("List_Cell")), Q(form.List_Cell.items));
        QCOMPARE(Items(Get<QListWidget>("List_FinalPart")), Q(form.List_FinalPart.items));
        QCOMPARE(Items(Get<QListWidget>("List_FinalCell")), Q(form.List_FinalCell.items));
        auto& final = *Get<GridView>("GridFinal");
        QCOMPARE(final.model()->columnCount(), form.GridFinal.ColCount());
        for (int c = 0; c < form.GridFinal.ColCount(); ++c)
            QCOMPARE(CellText(final, c, 1), QString::fromStdString(form.GridFinal.Cells(c, 1)));
        QVERIFY(window_->Form().Mem_Debug.lines == form.Mem_Debug.lines);
        QCOMPARE(Get<QAbstractItemView>("Mem_Debug")->model()->rowCount(),
                 static_cast<int>(form.Mem_Debug.lines.size()));
        QCOMPARE(FileBytes(LogPath()), FileBytes(dir_.filePath("form_log.txt")));
        for (const char* enabled :
             {"Btn_FirstSol", "Btn_add1", "Btn_reset1", "Edit_Capacity", "Edit_Iteration"})
            QVERIFY2(Get<QWidget>(enabled)->isEnabled(), enabled);
        QVERIFY(!QApplication::overrideCursor());
    }

    // Cancel in the progress dialog stops the run at its next pass: the best solution so far, the
    // time taken so far and the log written so far (saved) are shown, and the controls come back.
    void cancelStopsTheStartAtItsNextPass() {
        Prepare(200000);
        QTest::mouseClick(Get<QPushButton>("Btn_FirstSol"), Qt::LeftButton);
        QVERIFY(window_->StartRunning());
        auto* progress = Get<QDialog>("StartProgress");
        QVERIFY(QTest::qWaitFor([progress] { return progress->isVisible(); }, 10000));
        QVERIFY(QTest::qWaitFor([this] { return Get<QLabel>("StartProgressText")->text().contains('%'); },
                                10000));
        QElapsedTimer cancelled;
        cancelled.start();
        QTest::mouseClick(progress->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel),
                          Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([this] { return !window_->StartRunning(); }, 30000));
        QVERIFY2(cancelled.elapsed() < 5000, qPrintable(QString::number(cancelled.elapsed())));
        QVERIFY(!progress->isVisible());
        QVERIFY(script_->seen.empty());

        const cellform::TFrm_Main& form = window_->Form();
        QVERIFY(Shown("GroupFinal"));
        QCOMPARE(Text("Lbl_Final"), "Efficacy:" + QString::fromStdString(form.EfficacyText) + "%");
        QVERIFY(Text("Lbl_SpTime").startsWith("花費時間："));
        QVERIFY(form.CellTabuList.entries.empty() && form.PartTabuList.entries.empty());
        QByteArray expected;
        for (const std::string& line : form.Mem_Debug.lines)
            expected += QByteArray::fromStdString(cellform::ToBig5(line)) + "\r\n";
        QCOMPARE(FileBytes(LogPath()), expected);
        for (const char* enabled :
             {"Btn_FirstSol", "Btn_add1", "Btn_reset1", "Edit_Capacity", "Edit_Iteration"})
            QVERIFY2(Get<QWidget>(enabled)->isEnabled(), enabled);
        QVERIFY(Get<QAction>("N3")->isEnabled());
        QVERIFY(!QApplication::overrideCursor());
    }
};

CELLFORM_QT_TEST(StartWorkerTest)
#include "start_worker_test.moc"
