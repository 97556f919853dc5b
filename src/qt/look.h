#pragma once
// Fonts and colours of the window: the classic desktop palette it was designed with, and the font
// it asks for first with a CJK-capable fallback so that the Chinese captions render as characters.
#include <QColor>
#include <QFont>

class QWidget;

namespace cellform::qt {

namespace colors {
inline const QColor kSilver{0xC0, 0xC0, 0xC0};
inline const QColor kBlue{0x00, 0x00, 0xFF};
inline const QColor kNavy{0x00, 0x00, 0x80};
inline const QColor kBlack{0x00, 0x00, 0x00};
inline const QColor kWhite{0xFF, 0xFF, 0xFF};
inline const QColor kRed{0xFF, 0x00, 0x00};
inline const QColor kMedGray{0xA0, 0xA0, 0xA4};
inline const QColor kMoneyGreen{0xC0, 0xDC, 0xC0};
inline const QColor kSkyBlue{0xA6, 0xCA, 0xF0};
inline const QColor kMenu{0xF0, 0xF0, 0xF0};
}  // namespace colors

// "MS Sans Serif" first, then fonts that hold the Chinese characters.
QFont UiFont(int pixelSize, bool bold);

// Sets the font and the text colour of a widget; the colour goes to every role that draws text
// (label and group captions, button captions, edit and list text).
void SetLook(QWidget* widget, int pixelSize, bool bold, const QColor& text);
// Sets the colour a widget fills its background with (the base of edits, lists and tables, the
// window colour of panels).
void SetBackground(QWidget* widget, const QColor& color);

// Application-wide settings shared by the program and the tests: the style that honours widget
// palettes, the application name that captions the error box, and the default font families.
void ApplyApplicationLook();
// Qt's own texts in the window's language (Traditional Chinese): the buttons of dialog boxes, the
// file dialogs. Loads Qt's zh_TW translations from where Qt keeps its translations (Debian's
// qt6-translations-l10n); returns false, changing nothing, where they are not installed.
bool LoadTranslations();

}  // namespace cellform::qt
