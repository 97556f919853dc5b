// The evolution log keeps what a Start wrote: a solution opened from a file and the optimiser's result
// add their lines after the Start's, in the view and in the log file, and saving a result changes
// neither.
#include <QFile>
#include <QPushButton>

#include "io/big5.h"
#include "qt_test_list.h"
#include "search/evolution_log.h"
#include "window_test_support.h"

using namespace cellform::qt;
using namespace cellform::qt::testing;

class LogKeptTest : public WindowTestCase {
    Q_OBJECT

  private:
    static QByteArray FileBytes(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // One log line as the log file holds it: Big5, ended by CR LF.
    static QByteArray FileLine(const std::string& line) {
        return QByteArray::fromStdString(cellform::ToBig5(line)) + "\r\n";
    }

  private slots:
    void startOpenResultOptimiseSaveKeepsEveryLine() {
        QVERIFY(OpenInstance("16x43_King(1980).txt"));
        script_->Type("0.3");
        QTest::mouseClick(Get<QPushButton>("Btn_add1"), Qt::LeftButton);
        QTest::mouseClick(Get<QPushButton>("Btn_FirstSol"), Qt::LeftButton);
        QVERIFY(script_->Done());
        const std::vector<std::string> startLog = window_->Form().Mem_Debug.lines;
        QVERIFY(startLog.size() > 9);
        const QByteArray startFile = FileBytes(LogPath());
        QByteArray expected;
        for (const std::string& line : startLog)
            expected += FileLine(line);
        QCOMPARE(startFile, expected);

        // A poor solution from a file: two cells that cut across the blocks.
        const QString poor = dir_.filePath("poor.txt");
        {
            QFile file(poor);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(
                "1 2 3 4 5 6 7 8 - 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21\n"
                "9 10 11 12 13 14 15 16 - 22 23 24 25 26 27 28 29 30 31 32 33 34 35 36 37 38 39 40 41 42 "
                "43\n");
        }
        ChooseFile(*script_, poor);
        QVERIFY(ClickMenuItem(*window_, "N1", "N_OpenResult"));
        QVERIFY(script_->Done());
        const std::string opened = "開啟結果(poor.txt)，Eff=" + window_->Form().EfficacyText + "%";

        window_->SetOptimizeSeconds(1);
        script_->Settings();
        QVERIFY(ClickMenuItem(*window_, "N1", "N_Optimize"));
        QVERIFY(QTest::qWaitFor([this] { return !window_->OptimizerRunning(); }, 60000));
        QVERIFY(script_->Done());
        const std::string optimised = "進階最佳化(ILS)，Eff=" + window_->Form().EfficacyText + "%";

        const QString result = dir_.filePath("best.txt");
        ChooseFile(*script_, result);
        QVERIFY(ClickMenuItem(*window_, "N1", "N_SaveResult"));
        QVERIFY(script_->Done());
        QVERIFY(QFile::exists(result));

        // The view: the Start's lines, then one line for the opened file and one for the optimiser.
        std::vector<std::string> log = startLog;
        log.push_back(opened);
        log.push_back(optimised);
        QCOMPARE(window_->Form().Mem_Debug.lines, log);
        const QStringList shown = MemoText("Mem_Debug").split('\n');
        QCOMPARE(shown.size(), static_cast<int>(log.size()));
        QCOMPARE(shown.first(), QString::fromStdString(log.front()));
        QCOMPARE(shown.mid(shown.size() - 2),
                 (QStringList{QString::fromStdString(opened), QString::fromStdString(optimised)}));
        // The file, byte for byte: the Start's file with the two lines after it.
        QCOMPARE(FileBytes(LogPath()), startFile + FileLine(opened) + FileLine(optimised));
    }

    // Without a Start the first solution taken gets the head a Start writes; the optimiser's line
    // then follows the opened file's line instead of replacing it.
    void openedResultLineStaysWhenTheOptimiserFollows() {
        QVERIFY(OpenInstance("5x7_King_Nakornchai(1982)[Figure-1a].txt"));
        const QString poor = dir_.filePath("one_cell.txt");
        {
            QFile file(poor);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("1 2 3 4 5 - 1 2 3 4 5 6 7\n");
        }
        ChooseFile(*script_, poor);
        QVERIFY(ClickMenuItem(*window_, "N1", "N_OpenResult"));
        QVERIFY(script_->Done());
        const std::vector<std::string> opened = window_->Form().Mem_Debug.lines;
        QCOMPARE(opened.size(), std::size_t{9});  // the head (eight lines) and the opened file's line
        QCOMPARE(opened.front(), std::string(cellform::kInitialDataHeader));
        QCOMPARE(opened.back(), "開啟結果(one_cell.txt)，Eff=" + window_->Form().EfficacyText + "%");

        window_->SetOptimizeSeconds(0.2);
        script_->Settings();
        QVERIFY(ClickMenuItem(*window_, "N1", "N_Optimize"));
        QVERIFY(QTest::qWaitFor([this] { return !window_->OptimizerRunning(); }, 30000));
        std::vector<std::string> log = opened;
        log.emplace_back("進階最佳化(ILS)，Eff=82.35%");
        QCOMPARE(window_->Form().Mem_Debug.lines, log);
        QByteArray expected;
        for (const std::string& line : log)
            expected += FileLine(line);
        QCOMPARE(FileBytes(LogPath()), expected);
    }
};

CELLFORM_QT_TEST(LogKeptTest)
#include "log_kept_test.moc"
