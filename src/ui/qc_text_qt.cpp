#include "ui/qc_text_qt.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QTextCharFormat>
#include <QTextLayout>

#include "app/text_codec.h"
#include "numeric/D_String.h"

namespace qc {
namespace {

// CYRILLIC SMALL LETTER IE: drawn exactly like a Latin "e" by the
// monospaced face, and never typed into an expression.
constexpr char16_t kDisplayedE = 0x0435;
constexpr char kRejectedByte = '\x7F';
// The monospaced face's oblique "e" is hardly told from the upright one; the
// serif italic is the "e" of printed mathematics.
constexpr const char* kItalicEFace = "DejaVu Serif";

bool IsEngineE(char byte) {
    return !FarEastMode() && byte == Chars().e;
}

QFont MonospacedFont(const char* face, int pointSize, bool bold) {
    QFont font(QString::fromLatin1(face), pointSize);
    font.setStyleHint(QFont::Monospace);
    font.setFixedPitch(true);
    font.setBold(bold);
    return font;
}

}  // namespace

QString EngineToDisplay(const std::string& engineText) {
    QString out;
    out.reserve(static_cast<qsizetype>(engineText.size()));
    for (const char byte : engineText) {
        if (IsEngineE(byte)) {
            out += QChar(kDisplayedE);
            continue;
        }
        const QString one = QString::fromUtf8(EngineToUtf8(std::string_view(&byte, 1)));
        out += one.size() == 1 ? one.front() : QChar(QChar::ReplacementCharacter);
    }
    return out;
}

std::string DisplayToEngine(const QString& displayText) {
    std::string out;
    out.reserve(static_cast<std::size_t>(displayText.size()));
    for (const QChar c : displayText) {
        if (c.unicode() == kDisplayedE && !FarEastMode()) {
            out += Chars().e;
        } else if (c.isSurrogate()) {
            out += kRejectedByte;
        } else {
            const std::string byte = Utf8ToEngine(QString(c).toStdString());
            out += byte.size() == 1 ? byte.front() : kRejectedByte;
        }
    }
    return out;
}

QString EngineToRichText(const std::string& engineText) {
    const QString display = EngineToDisplay(engineText);
    QString html;
    for (const QChar c : display) {
        if (IsDisplayedE(c)) {
            html += QStringLiteral("<span style=\"font-family:'%1'; font-style:italic\">e</span>")
                        .arg(QLatin1String(kItalicEFace));
        } else {
            html += QString(c).toHtmlEscaped();
        }
    }
    return html;
}

QString DisplayToClipboard(const QString& displayText) {
    return QString::fromStdString(EngineToUtf8(DisplayToEngine(displayText)));
}

bool IsDisplayedE(QChar c) {
    return c.unicode() == kDisplayedE;
}

void ItalicizeE(QLineEdit& edit) {
    // A line edit keeps text formats only through an input method event;
    // their positions are given relative to the cursor.
    QList<QInputMethodEvent::Attribute> attributes;
    QFont face = edit.font();
    face.setFamilies({QString::fromLatin1(kItalicEFace)});
    face.setItalic(true);
    QTextCharFormat italic;
    italic.setFont(face);
    // The letter keeps the advance of the edit's monospaced face.
    italic.setFontLetterSpacingType(QFont::AbsoluteSpacing);
    italic.setFontLetterSpacing(QFontMetricsF(edit.font()).horizontalAdvance(QLatin1Char('e')) -
                                QFontMetricsF(face).horizontalAdvance(QLatin1Char('e')));
    const QString text = edit.text();
    const int cursor = edit.cursorPosition();
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (IsDisplayedE(text[i])) {
            attributes << QInputMethodEvent::Attribute(QInputMethodEvent::TextFormat,
                                                       static_cast<int>(i) - cursor, 1, italic);
        }
    }
    QInputMethodEvent event(QString(), attributes);
    QCoreApplication::sendEvent(&edit, &event);
}

QFont LineFont(bool thick) {
    return thick ? MonospacedFont("QNC-T11", 11, true) : MonospacedFont("QNC-M12", 12, false);
}

QFont ListFont(bool thick) {
    return thick ? MonospacedFont("QNC-T09", 9, true) : MonospacedFont("QNC-M10", 10, false);
}

QFont ErrorFont() {
    return MonospacedFont("Courier New", 10, true);
}

}  // namespace qc
