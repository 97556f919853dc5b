// Results in the window: "檢視分群圖…" after a Start and after the optimiser (best and initial
// solution, zoom, saving the picture), and "儲存結果…" / "開啟結果…" through the real file dialogs.
#include <QComboBox>
#include <QFileDialog>
#include <QPushButton>
#include <cmath>

#include "qt/picture_view.h"
#include "qt/picture_window.h"
#include "qt_test_list.h"
#include "render/qt/picture_painter.h"
#include "window_test_support.h"

using namespace cellform::qt;
using namespace cellform::qt::testing;

namespace {

// A file that cannot be opened gives the same empty array as an empty file. Callers need no check
// of their own, because their startsWith test then fails.
QByteArray FileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

// Each test queues its answers on script_ before the click that opens the dialog, in the order the
// dialogs appear. Solutions come from Start, the optimiser or a result file, and the pictures
// shown are compared with ones rendered afresh from window_->Form().
class ResultsWindowTest : public WindowTestCase {
    Q_OBJECT

  private:
    // Opens the King 16 x 43 matrix and runs Start with the threshold 0.3.
    bool StartKing() {
        // Failure is returned as a bool because QVERIFY expands to a plain return and cannot be
        // used in a function with a result. The caller wraps the call in QVERIFY instead.
        if (!OpenInstance("16x43_King(1980).txt")) return false;
        script_->Type("0.3");
        QTest::mouseClick(Get<QPushButton>("Btn_add1"), Qt::LeftButton);
        QTest::mouseClick(Get<QPushButton>("Btn_FirstSol"), Qt::LeftButton);
        return Shown("GroupFinal");
    }

    // Gives null both when the menu item cannot be clicked and when the window is not visible
    // afterwards, so callers check the pointer before using it.
    PictureWindow* OpenPictures() {
        if (!ClickMenuItem(*window_, "N1", "N_Picture")) return nullptr;
        PictureWindow* pictures = window_->Pictures();
        return pictures && pictures->isVisible() ? pictures : nullptr;
    }

  private slots:
    void pictureAfterAStart() {
        QVERIFY(!Get<QAction>("N_Picture")->isEnabled());
        QVERIFY(StartKing());
        QCOMPARE(Get<QAction>("N_Picture")->text(), QString("檢視分群圖…"));
        PictureWindow* pictures = OpenPictures();
        QVERIFY(pictures);
        PictureView& view = pictures->View();
        const auto best = window_->Form().Picture(cellform::PictureChoice::Best);
        QVERIFY(best);
        QCOMPARE(view.Image().size(), QSize(best->width, best->height));
        QCOMPARE(pictures->Choice(), cellform::PictureChoice::Best);

        // The initial solution, then zoom.
        auto* choice = pictures->findChild<QComboBox*>("PictureChoice");
        choice->setCurrentIndex(1);
        QCOMPARE(pictures->Choice(), cellform::PictureChoice::Initial);
        const auto initial = window_->Form().Picture(cellform::PictureChoice::Initial);
        QVERIFY(initial);
        QCOMPARE(view.Image(), cellform::render::BlockPictureImage(*initial));
        const double zoom = view.Zoom();
        QTest::mouseClick(pictures->findChild<QPushButton*>("PictureZoomIn"), Qt::LeftButton);
        QVERIFY(view.Zoom() > zoom);
        // The label shows the zoom as a whole percentage, rounded to nearest: a zoom of 1.256
        // would read 126%.
        QCOMPARE(pictures->findChild<QLabel*>("PictureZoom")->text(),
                 QString::number(std::lround(view.Zoom() * 100)) + "%");
        QTest::mouseClick(pictures->findChild<QPushButton*>("PictureActualSize"), Qt::LeftButton);
        QCOMPARE(view.Zoom(), 1.0);
        // At zoom 1 the drawn widget has one pixel for each image pixel, so the two sizes must be
        // equal.
        QCOMPARE(view.widget()->size(), view.Image().size());

        // Saved as SVG and as PNG through the file dialog.
        for (const char* name : {"initial.svg", "initial.png"}) {
            const QString path = dir_.filePath(name);
            ChooseFile(*script_, path);
            QTest::mouseClick(pictures->findChild<QPushButton*>("PictureSave"), Qt::LeftButton);
            QVERIFY(script_->Done());
            const QByteArray bytes = FileBytes(path);
            // An SVG must begin with its XML declaration and a PNG with the first four bytes of
            // its signature. This catches a save that ignores the extension chosen.
            QVERIFY2(bytes.startsWith(QString(name).endsWith("svg") ? "<?xml" : "\x89PNG"), name);
        }
    }

    void pictureAfterTheOptimiser() {
        QVERIFY(OpenInstance("5x7_King_Nakornchai(1982)[Figure-1a].txt"));
        QVERIFY(!Get<QAction>("N_Picture")->isEnabled());
        window_->SetOptimizeSeconds(0.2);
        script_->Settings();
        QVERIFY(ClickMenuItem(*window_, "N1", "N_Optimize"));
        // The optimiser works on another thread, so the test keeps the event loop turning until it
        // ends. The 30 seconds are only a ceiling for a run limited to 0.2.
        QVERIFY(QTest::qWaitFor([this] { return !window_->OptimizerRunning(); }, 30000));
        QVERIFY(Get<QAction>("N_Picture")->isEnabled());
        PictureWindow* pictures = OpenPictures();
        QVERIFY(pictures);
        const auto best = window_->Form().Picture(cellform::PictureChoice::Best);
        QVERIFY(best);
        QCOMPARE(best->measures.efficacyText, std::string("82.35"));
        QCOMPARE(pictures->View().Image(), cellform::render::BlockPictureImage(*best));
        // No Start ran: there is no initial solution to choose.
        auto* choice = pictures->findChild<QComboBox*>("PictureChoice");
        // The index is set from code, not by a click that the list could refuse, and the choice
        // must still stay Best.
        choice->setCurrentIndex(1);
        QCOMPARE(pictures->Choice(), cellform::PictureChoice::Best);
    }

    void savedResultOpensAgain() {
        QVERIFY(StartKing());
        const QString best = Text("Lbl_Final");
        const QString path = dir_.filePath("best.txt");
        ChooseFile(*script_, path);
        QVERIFY(ClickMenuItem(*window_, "N1", "N_SaveResult"));
        QVERIFY(script_->Done());
        QVERIFY(FileBytes(path).startsWith("# cellform solution: 16 machines x 43 parts"));

        // The same matrix opened again has no solution until the result is opened.
        QVERIFY(OpenInstance("16x43_King(1980).txt"));
        // This shows that reopening the matrix dropped the solution, so the efficacy compared
        // below can only come from the saved file.
        QVERIFY(!Get<QAction>("N_SaveResult")->isEnabled());
        ChooseFile(*script_, path);
        QVERIFY(ClickMenuItem(*window_, "N1", "N_OpenResult"));
        QVERIFY(script_->Done());
        QVERIFY(Shown("GroupFinal"));
        QCOMPARE(Text("Lbl_Final"), best);
        // mid(9) skips the nine characters of "Efficacy:", so "Efficacy:82.35%" would leave
        // "82.35%".
        QVERIFY(MemoText("Mem_Debug").endsWith("開啟結果(best.txt)，Eff=" + best.mid(9)));
        // An open picture window follows the new best solution.
        PictureWindow* pictures = OpenPictures();
        QVERIFY(pictures);
        const QImage before = pictures->View().Image();
        const QString worse = dir_.filePath("one.txt");
        {
            // The scope closes the file, which writes out its buffer, before the window reads it.
            QFile file(worse);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // Two cells cut in plain number order, machines 1-8 with parts 1-21 and 9-16 with
            // 22-43. Every machine and part of the 16 x 43 matrix is placed, so the file is
            // accepted.
            file.write(
                "1 2 3 4 5 6 7 8 - 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21\n"
                "9 10 11 12 13 14 15 16 - 22 23 24 25 26 27 28 29 30 31 32 33 34 35 36 37 38 39 40 41 42 "
                "43\n");
        }
        ChooseFile(*script_, worse);
        QVERIFY(ClickMenuItem(*window_, "N1", "N_OpenResult"));
        QVERIFY(script_->Done());
        QVERIFY(pictures->View().Image() != before);
        QCOMPARE(pictures->View().Image(), cellform::render::BlockPictureImage(
                                               *window_->Form().Picture(cellform::PictureChoice::Best)));
    }

    void resultOfAnotherMatrixIsRefused() {
        QVERIFY(StartKing());
        const QString best = Text("Lbl_Final");
        const QString path = dir_.filePath("small.txt");
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // A complete solution for 5 machines and 7 parts. Against 16 machines the lowest
            // number it leaves out is 6, which is the one the message names.
            file.write("1 3 5 - 1 3 6\n2 4 - 2 4 5 7\n");
        }
        ChooseFile(*script_, path);
        script_->Ok();
        QVERIFY(ClickMenuItem(*window_, "N1", "N_OpenResult"));
        QVERIFY(QTest::qWaitFor([this] { return script_->Done(); }, 5000));
        QCOMPARE(script_->Messages(), QStringList{"無法開啟結果檔案：" + path + ": machine 6 is in no cell"});
        QCOMPARE(Text("Lbl_Final"), best);
    }
};

// Defines MakeResultsWindowTest, whose address the table in the test program takes. The class must
// also stand in CELLFORM_QT_TEST_CLASSES, or it compiles but is never run.
CELLFORM_QT_TEST(ResultsWindowTest)
#include "results_window_test.moc"
