/*
 * Sets the application's style, default font families and locale, and lets single widgets override
 * font and colours on top of that. SetLook and SetBackground both start from the widget's current
 * palette and change only their own roles, so the two can be called on one widget in either order.
 * One family list serves both the application font and UiFont.
 */
#include "qt/look.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QPalette>
#include <QStringList>
#include <QStyleFactory>
#include <QTranslator>
#include <QWidget>
#include <memory>

namespace cellform::qt {

namespace {
QStringList FontFamilies() {
    return {"MS Sans Serif",  "WenQuanYi Micro Hei", "Noto Sans CJK TC", "Noto Sans CJK SC",
            "AR PL UMing TW", "Microsoft JhengHei",  "PMingLiU",         "sans-serif"};
}
}  // namespace

QFont UiFont(int pixelSize, bool bold) {
    QFont font;
    font.setFamilies(FontFamilies());
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

void SetLook(QWidget* widget, int pixelSize, bool bold, const QColor& text) {
    widget->setFont(UiFont(pixelSize, bold));
    QPalette palette = widget->palette();
    // The Disabled group is left out, so a disabled widget keeps the text colour its palette
    // already had.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::WindowText, text);
        palette.setColor(group, QPalette::Text, text);
        palette.setColor(group, QPalette::ButtonText, text);
    }
    widget->setPalette(palette);
}

void SetBackground(QWidget* widget, const QColor& color) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, color);
    palette.setColor(QPalette::Base, color);
    widget->setPalette(palette);
}

void ApplyApplicationLook() {
    QApplication::setApplicationName("cellform");
    // The factory returns null for a style it does not have, and the style in use then stays.
    if (QStyle* fusion = QStyleFactory::create("Windows")) QApplication::setStyle(fusion);
    QFont font = QApplication::font();
    // Only the families are replaced; the size and weight of the default font stay.
    font.setFamilies(FontFamilies());
    QApplication::setFont(font);
}

bool LoadTranslations() {
    // The window speaks Traditional Chinese whatever the environment's locale: the platform's dialogs
    // (file dialogs' columns, sizes and dates) follow the default locale.
    const QLocale taiwan(QLocale::Chinese, QLocale::TraditionalChineseScript, QLocale::Taiwan);
    QLocale::setDefault(taiwan);
    auto translator = std::make_unique<QTranslator>();
    // The name is tried with the locale's language names, such as qtbase_zh_TW; when nothing
    // loads, the unique_ptr frees the translator.
    if (!translator->load(taiwan, "qtbase", "_", QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return false;
    // The application owns it from here.
    translator->setParent(QCoreApplication::instance());
    QCoreApplication::installTranslator(translator.release());
    return true;
}

}  // namespace cellform::qt
