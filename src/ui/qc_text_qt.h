// Engine text in the windows: every engine byte becomes one character of a
// QString and back, so positions in an edit and in the engine's line agree.
// The engine's pi character shows as "π" and its e character as an "e" set
// in italics (it is held as a look-alike letter that only this mapping
// produces, so an italic e never reads back as the letter e). Also the
// program's monospaced faces.
#pragma once

#include <QFont>
#include <QString>
#include <string>

class QLineEdit;

namespace qc {

// One character per engine byte.
QString EngineToDisplay(const std::string& engineText);
// One engine byte per character; characters the engine's code page lacks
// become a byte no expression accepts.
std::string DisplayToEngine(const QString& displayText);
// Rich text for labels: escaped, the e character in italics.
QString EngineToRichText(const std::string& engineText);
// Display text as other programs should receive it (the e character as "é",
// which reads back as the e character).
QString DisplayToClipboard(const QString& displayText);
// The stand-in of the engine's e character in display text.
bool IsDisplayedE(QChar c);

// Sets the e characters of an edit in italics. Call after every change of
// its text.
void ItalicizeE(QLineEdit& edit);

// The faces below are the program's names; ui/qc_fonts_qt.h maps them to
// installed families.

// Expression line and result panel: "QNC-T11" (thick) or "QNC-M12".
QFont LineFont(bool thick);
// Variable lists: "QNC-T09" (thick) or "QNC-M10".
QFont ListFont(bool thick);
// The error window's monospaced face.
QFont ErrorFont();

}  // namespace qc
