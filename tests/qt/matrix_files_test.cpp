// Matrix files in the window: open and save through the real file dialogs, a malformed file that
// leaves the window as it was, and a matrix file given on the command line.
#include <sys/stat.h>

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QLabel>

#include "io/matrix_file.h"
#include "qt/program.h"
#include "qt_test_list.h"
#include "window_test_support.h"

using namespace cellform::qt;
using namespace cellform::qt::testing;

namespace {

// What the window shows of the problem: title, tables and which of them are visible.
QStringList ProblemView(MainWindow& window) {
    // Flattens the state into one list of strings so that a before and after view can be compared
    // in one step. A 5 by 7 problem gives "GridSource 6x8" plus its visibility, followed by each
    // cell's text, column by column with the headers.
    QStringList out;
    out << Child<QLabel>(window, "Lbl_Source")->text();
    for (const char* name : {"GridSource", "GridFamily"}) {
        GridView& grid = *Child<GridView>(window, name);
        out << QString("%1 %2x%3 %4")
                   .arg(name)
                   .arg(grid.model()->columnCount())
                   .arg(grid.model()->rowCount())
                   .arg(grid.isVisible());
        for (int c = 0; c < grid.model()->columnCount(); ++c)
            for (int r = 0; r < grid.model()->rowCount(); ++r)
                out << CellText(grid, c, r);
    }
    // Whether saving is allowed is part of the state as well.
    out << QString::number(Child<QAction>(window, "N_Save")->isEnabled());
    return out;
}

// The matrix the window shows in GridSource.
cellform::MatrixData ShownMatrix(MainWindow& window) {
    // Rebuilds the matrix from the cell texts and not from the form, so a comparison also covers
    // what is painted into the table. The header row and column are taken off the counts, and
    // cells are numbered from 1 with the machine first.
    GridView& grid = *Child<GridView>(window, "GridSource");
    cellform::MatrixData m;
    m.machines = grid.model()->columnCount() - 1;
    m.parts = grid.model()->rowCount() - 1;
    // The bits must have their size before Set is called.
    m.bits.Reset(m.machines, m.parts);
    for (int p = 1; p <= m.parts; ++p)
        for (int c = 1; c <= m.machines; ++c)
            m.bits.Set(c, p, CellText(grid, c, p) == "1");
    return m;
}

}  // namespace

// Sends matrix files through the menu commands, the form and the command line, and compares what
// the window then shows with the file's content as ReadMatrixFile reads it. ProblemView and
// ShownMatrix, above, read the state back from the widgets. File dialogs are answered by script_,
// which must hold its answers before the menu item is clicked, and the files the tests write
// themselves go into dir_.
class MatrixFilesTest : public WindowTestCase {
    Q_OBJECT

  private:
    // The path is queued before the click that opens the dialog. The result is true only if the
    // menu item could be clicked and the script is done.
    bool OpenThroughMenu(const QString& path) {
        ChooseFile(*script_, path);
        return ClickMenuItem(*window_, "N1", "N_Open") && script_->Done();
    }
    // Takes raw bytes so that malformed text reaches the disk unchanged. The QFile closes when the
    // function returns, which flushes the data before the window reads it. A failed open ends the
    // run through qFatal.
    QString WriteFile(const QString& name, const QByteArray& text) {
        const QString path = dir_.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly)) qFatal("cannot write %s", qPrintable(path));
        file.write(text);
        return path;
    }

  private slots:
    // Saving needs a matrix, opening does not. The order of the menu is fixed too: new, open and
    // save first, exit last.
    void saveIsDisabledUntilAMatrixExists() {
        QVERIFY(!Child<QAction>(*window_, "N_Save")->isEnabled());
        QVERIFY(Child<QAction>(*window_, "N_Open")->isEnabled());
        QCOMPARE(MenuTexts(*Child<QMenu>(*window_, "N1")).mid(0, 3),
                 (QStringList{"新的矩陣", "開啟矩陣…", "儲存矩陣…"}));
        QCOMPARE(MenuTexts(*Child<QMenu>(*window_, "N1")).last(), QString("結束"));
    }

    // Round trip: open a file, save it elsewhere, replace the matrix, open the saved copy and
    // expect the same bits.
    void openSaveOpenGivesTheSameMatrix() {
        const QString source = InstancePath("10x10_Mosier_Taube(1985a).txt");
        const cellform::MatrixData expected =
            cellform::ReadMatrixFile(QFile::encodeName(source).toStdString());
        QVERIFY(OpenThroughMenu(source));
        QCOMPARE(Child<QLabel>(*window_, "Lbl_Source")->text(),
                 QString("Source Matrix(Machines = 10,Products = 10)"));
        QVERIFY(Child<GridView>(*window_, "GridSource")->isVisible());
        QVERIFY(ShownMatrix(*window_) == expected);
        // A similarity value other than zero shows that opening also filled GridFamily, not only
        // GridSource.
        QCOMPARE(CellText(*Child<GridView>(*window_, "GridFamily"), 4, 1), QString("0.50"));

        const QString saved = dir_.filePath("saved.txt");
        ChooseFile(*script_, saved);
        QVERIFY(ClickMenuItem(*window_, "N1", "N_Save"));
        QVERIFY(script_->Done());
        QVERIFY(QFile::exists(saved));

        // Puts a different matrix in between; otherwise the second open could do nothing and the
        // final comparison would still hold.
        QVERIFY(NewMatrix(*window_, *script_, 2, 2));
        QVERIFY(!(ShownMatrix(*window_) == expected));
        QVERIFY(OpenThroughMenu(saved));
        QVERIFY(ShownMatrix(*window_) == expected);
        QVERIFY(script_->Messages().isEmpty());
    }

    void malformedFileLeavesTheWindowAsItWas_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("line");  // ":N:" when the fault has a line
        QTest::newRow("not a number") << QByteArray("# c\n3 3\n1 1 x\n") << ":3:";
        QTest::newRow("part out of range") << QByteArray("# c\n3 3\n1 7\n") << ":3:";
        QTest::newRow("machine twice") << QByteArray("3 3\n1 1\n1 2\n") << ":3:";
        QTest::newRow("count below 2") << QByteArray("# c\n# d\n1 1\n") << ":3:";
        QTest::newRow("grid entry not 0 or 1") << QByteArray("0 1 1\n1 2 0\n") << ":2:";
        // An empty file has no line to blame, so only its path is looked for in the message.
        QTest::newRow("empty") << QByteArray("") << "";
    }
    // Opens a good file first so that there is a state to lose, then lets a bad one fail and
    // compares title, tables and save command with the view taken before.
    void malformedFileLeavesTheWindowAsItWas() {
        QFETCH(QByteArray, text);
        QFETCH(QString, line);
        QVERIFY(OpenThroughMenu(InstancePath("5x7_King_Nakornchai(1982)[Figure-1a].txt")));
        const QStringList before = ProblemView(*window_);
        const QString bad = WriteFile("bad.txt", text);
        ChooseFile(*script_, bad);
        // The OK comes after the file choice because the error box appears after the file dialog.
        script_->Ok();
        QVERIFY(ClickMenuItem(*window_, "N1", "N_Open") && script_->Done());
        QCOMPARE(script_->Messages().size(), 1);
        const QString message = script_->Messages().front();
        QVERIFY2(message.contains(bad + line), qPrintable(message));
        QCOMPARE(ProblemView(*window_), before);
    }

    // The save dialog starts in the folder last used with the name of the file last opened or saved
    // (or "matrix.txt"), and the status line says where the matrix went.
    void saveDialogSuggestsANameInTheFolderLastUsed() {
        QStringList suggested;
        // Runs the save command once, notes the name the dialog proposes, and saves under saveAs
        // or, if that is empty, cancels. suggested is captured by reference so that the names
        // collect over the calls; saveAs is copied into the handler.
        auto answer = [this, &suggested](const QString& saveAs) {
            script_->Handle([&suggested, saveAs](QWidget* w) {
                auto* dialog = qobject_cast<QFileDialog*>(w);
                // A widget of another kind is not touched, and false reports that it was not dealt
                // with.
                if (!dialog) return false;
                // value(0) yields an empty string if nothing is selected, where an index would
                // fail.
                suggested << dialog->selectedFiles().value(0);
                if (saveAs.isEmpty()) {
                    dialog->reject();
                } else {
                    dialog->selectFile(saveAs);
                    // accept() is protected in QFileDialog but public in QDialog. It is virtual,
                    // so the call through the base still runs the file dialog's own version.
                    static_cast<QDialog*>(dialog)->accept();
                }
                return true;
            });
            return ClickMenuItem(*window_, "N1", "N_Save") && script_->Done();
        };
        auto* status = Child<QLabel>(*window_, "StatusLine");

        QVERIFY(NewMatrix(*window_, *script_, 2, 3));
        const QString saved = dir_.filePath("first.txt");
        QVERIFY(answer(saved));
        // Only the file name is compared, because no folder has been used yet in this test.
        QCOMPARE(QFileInfo(suggested.value(0)).fileName(), QString("matrix.txt"));
        QVERIFY(QFile::exists(saved));
        QCOMPARE(status->text(), "已儲存矩陣：" + saved);
        QVERIFY(status->isVisible());

        // Cancelling still records the suggestion, which is now the full path of the file just
        // saved.
        QVERIFY(answer({}));
        QCOMPARE(suggested.value(1), saved);

        const QString source = InstancePath("5x7_King_Nakornchai(1982)[Figure-1a].txt");
        QVERIFY(OpenThroughMenu(source));
        QCOMPARE(status->text(), "已開啟矩陣：" + source);
        QVERIFY(answer({}));
        QCOMPARE(suggested.value(2), QFileInfo(source).absoluteFilePath());

        // A new matrix clears the status line and forgets the file name but keeps the folder, so
        // the suggestion is "matrix.txt" beside the file opened last.
        QVERIFY(NewMatrix(*window_, *script_, 2, 2));
        QVERIFY(status->text().isEmpty());
        QVERIFY(answer({}));
        QCOMPARE(suggested.value(3), QFileInfo(source).absolutePath() + "/matrix.txt");
        QVERIFY(script_->Messages().isEmpty());
    }

    // Calls SaveMatrixFile through Run without a file dialog, so that the path with the missing
    // folder reaches the writing code directly. The failure must show as a single message.
    void saveThatFailsSaysSo() {
        QVERIFY(NewMatrix(*window_, *script_, 2, 3));
        script_->Ok();
        QVERIFY(window_->Run([this](cellform::TFrm_Main& form) {
            form.SaveMatrixFile(QFile::encodeName(dir_.filePath("no-such-folder/m.txt")).toStdString());
        }));
        QCOMPARE(script_->Messages().size(), 1);
        QVERIFY(!QFile::exists(dir_.filePath("no-such-folder/m.txt")));
    }

    // Builds its own window, since the options are applied to a window that has not yet been given
    // a matrix. The last argument without an option name is the matrix file; two of them are
    // refused.
    void commandLineFileOpensWithTheMatrix() {
        const QString source = InstancePath("5x7_King_Nakornchai(1982)[Figure-1a].txt");
        QString error;
        const auto options =
            ParseStartOptions({"cellform", "--log-file", dir_.filePath("log.txt"), source}, error);
        QVERIFY2(options.has_value(), qPrintable(error));
        MainWindow window;
        ApplyStartOptions(window, *options);
        QCOMPARE(Child<QLabel>(window, "Lbl_Source")->text(),
                 QString("Source Matrix(Machines = 5,Products = 7)"));
        QVERIFY(ShownMatrix(window) == cellform::ReadMatrixFile(QFile::encodeName(source).toStdString()));
        QCOMPARE(window.Form().logFilePath, QFile::encodeName(dir_.filePath("log.txt")).toStdString());
        QVERIFY(!ParseStartOptions({"cellform", "a.txt", "b.txt"}, error));
    }

    // Opening a FIFO for writing can block until a reader appears, so such a path has to be turned
    // down while the options are parsed. The error names the option and the path, and RunProgram
    // returns 2.
    void logFileThatIsAFifoOrDeviceIsRefusedAtStartUp() {
        const QString fifo = dir_.filePath("fifo");
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        for (const QString& path : {fifo, QString("/dev/null")}) {
            QString error;
            QVERIFY(!ParseStartOptions({"cellform", "--log-file", path}, error));
            QVERIFY2(error.startsWith("--log-file '" + path + "': "), qPrintable(error));
            QCOMPARE(RunProgram({"cellform", "--log-file", path}), 2);
        }
    }

    // With --screenshot the program saves the picture and returns 0 without anyone closing the
    // window. The image is as wide as the client area but higher, so it holds more of the window
    // than that area.
    void screenshotOptionSavesTheWindowWithTheMatrix() {
        const QString png = dir_.filePath("shot.png");
        const QString source = InstancePath("5x7_King_Nakornchai(1982)[Figure-1a].txt");
        QCOMPARE(
            RunProgram({"cellform", "--log-file", dir_.filePath("log.txt"), "--screenshot", png, source}), 0);
        const QImage image(png);
        QCOMPARE(image.width(), MainWindow::kClientWidth);
        QVERIFY(image.height() > MainWindow::kClientHeight);
    }
};

CELLFORM_QT_TEST(MatrixFilesTest)
#include "matrix_files_test.moc"
