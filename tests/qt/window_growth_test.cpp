// The window at real scale: at its design size every widget keeps its place; larger, the grids, the
// list boxes and the log take the room while the Control Panel keeps its size; its size, place and
// folders are remembered between sessions; a sweep's Cancel stops the runs under way; ADD says why
// it keeps a value out; Qt's own dialog buttons speak the window's language where Qt's translations
// are installed.
#include <QDialog>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QListWidget>
#include <QSettings>
#include <QTemporaryFile>

#include "qt/log_view.h"
#include "qt_test_list.h"
#include "window_test_support.h"

using namespace cellform::qt;
using namespace cellform::qt::testing;

class WindowGrowthTest : public WindowTestCase {
    Q_OBJECT

  private:
    // Every named widget of the client area with its geometry in the client's coordinates.
    QMap<QString, QRect> Geometries() {
        QMap<QString, QRect> places;
        QWidget* client = window_->centralWidget();
        for (QWidget* w : client->findChildren<QWidget*>()) {
            if (w->objectName().isEmpty() || w->objectName().startsWith("qt_")) continue;
            places[w->objectName()] = QRect(w->mapTo(client, QPoint(0, 0)), w->size());
        }
        return places;
    }
    void ResizeClient(QSize size) {
        const QSize frame = window_->size() - window_->centralWidget()->size();
        window_->resize(size + frame);
        QTRY_COMPARE(window_->centralWidget()->size(), size);
    }

  private slots:
    // Larger, then back to the design size: the same places to the pixel as at the start; larger, the
    // grids, list boxes and log grow, the Control Panel keeps its size at the right edge, and no two
    // of the body's panels overlap.
    void resizeKeepsTheDesignLayoutAndGrowsTheGrids() {
        QVERIFY(OpenInstance("40x100_Chandrasekharan_Rajagopalan(1987).txt"));
        const QSize design(MainWindow::kClientWidth, MainWindow::kClientHeight);
        QCOMPARE(window_->centralWidget()->size(), design);
        const QMap<QString, QRect> before = Geometries();
        QCOMPARE(before["GridSource"], QRect(16, 35, 265, 161));
        QCOMPARE(before["GroupBox3"], QRect(514, 10, 343, 242));

        ResizeClient(design + QSize(600, 300));
        const QMap<QString, QRect> grown = Geometries();
        for (const char* name : {"GridSource", "GridFamily", "GridFS", "GridFinal", "List_Part", "List_Cell",
                                 "List_FinalPart", "List_FinalCell", "Mem_Debug"}) {
            QVERIFY2(grown[name].width() > before[name].width(), name);
            QVERIFY2(grown[name].height() > before[name].height(), name);
        }
        QCOMPARE(grown["GroupBox3"].size(), before["GroupBox3"].size());
        QCOMPARE(grown["GroupBox3"].right(), before["GroupBox3"].right() + 600);
        const QStringList panels{"GridSource", "GridFamily", "GroupBox3", "GridFS",    "List_Part",
                                 "List_Cell",  "GroupFinal", "Mem_Debug", "Lbl_SpTime"};
        for (const QString& a : panels)
            for (const QString& b : panels)
                QVERIFY2(a == b || !grown[a].intersects(grown[b]), qPrintable(a + " / " + b));
        // The grid shows more of the matrix.
        auto* source = Get<GridView>("GridSource");
        QVERIFY(source->columnAt(grown["GridSource"].width() - 30) >
                source->columnAt(before["GridSource"].width() - 30));

        ResizeClient(design);
        QCOMPARE(Geometries(), before);
    }

    // The size and the last folders go to the settings when the window closes and come back in the
    // next session's window.
    void sizeAndFoldersAreRemembered() {
        QTemporaryFile file(dir_.filePath("settingsXXXXXX.ini"));
        QVERIFY(file.open());
        const QString path = file.fileName();
        window_->UseSettings(std::make_unique<QSettings>(path, QSettings::IniFormat));
        QVERIFY(OpenInstance("16x43_King(1980).txt"));
        ResizeClient(QSize(1100, 800));
        window_->close();

        MainWindow next;
        next.UseSettings(std::make_unique<QSettings>(path, QSettings::IniFormat));
        next.show();
        QVERIFY(QTest::qWaitForWindowExposed(&next));
        QTRY_COMPARE(next.centralWidget()->size(), QSize(1100, 800));
        QCOMPARE(QString::fromStdString(next.Form().matrixFolder), InstancesDir() + "/standard");
    }

    // Cancel stops the runs of a sweep under way at their next pass: with runs that would take many
    // minutes each, the sweep ends and the controls come back, with nothing offered.
    void sweepCancelStopsTheRunsUnderWay() {
        QVERIFY(OpenInstance("40x100_Chandrasekharan_Rajagopalan(1987).txt"));
        Get<QLineEdit>("Edit_Capacity")->setText("20");
        Get<QLineEdit>("Edit_Iteration")->setText("2000000");
        script_->ignored << "SuggestProgress";
        QVERIFY(ClickMenuItem(*window_, "N1", "N_Suggest"));
        QVERIFY(window_->SuggestionRunning());
        auto* progress = Get<QDialog>("SuggestProgress");
        QTest::qWait(500);
        QTest::mouseClick(progress->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel),
                          Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([this] { return !window_->SuggestionRunning(); }, 60000));
        QVERIFY(!progress->isVisible());
        QVERIFY(Get<QPushButton>("Btn_add1")->isEnabled());
        QVERIFY(Get<QAction>("N_Suggest")->isEnabled());
        QVERIFY(script_->Messages().isEmpty());
    }

    // A value ADD keeps out is named in the status line with the reason; one it adds is named too, so
    // that no earlier refusal stays there.
    void addSaysWhyAValueIsKeptOut() {
        QVERIFY(OpenInstance("16x43_King(1980).txt"));
        for (const auto& [typed, reason] : {std::pair{"1.5", "大於1"}, std::pair{"0", "等於邊界值1或0"},
                                            std::pair{"0.3", ""}, std::pair{"0.3", "已在清單中"}}) {
            window_->Form().StatusLine.caption.clear();
            script_->Type(typed);
            QTest::mouseClick(Get<QPushButton>("Btn_add1"), Qt::LeftButton);
            QVERIFY(script_->Done());
            const QString expected = *reason ? QString("未加入門檻值「%1」：%2").arg(typed, reason)
                                             : QString("已加入門檻值「%1」").arg(typed);
            QCOMPARE(Text("StatusLine"), expected);
        }
    }

    // With Qt's translations installed, the buttons of Qt's own dialogs read in Chinese.
    void dialogButtonsAreTranslated() {
        if (!LoadTranslations()) QSKIP("Qt's zh_TW translations are not installed");
        QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
        QCOMPARE(buttons.button(QDialogButtonBox::Cancel)->text(), QString("取消"));
        QCOMPARE(buttons.button(QDialogButtonBox::Ok)->text(), QString("確定"));
    }
};

CELLFORM_QT_TEST(WindowGrowthTest)
#include "window_growth_test.moc"
