/*
 * A line edit that holds engine text but shows display text: reading goes through DisplayToEngine
 * and writing through EngineToDisplay. Key presses are taken in a fixed order: copy and cut, then
 * the Ctrl shortcuts for special characters, then plain typed characters through the owner's
 * filter. Only the remaining keys reach the base edit. Copying by key or from the context menu
 * puts DisplayToClipboard text on the clipboard.
 */
#include "ui/qc_lineedit_qt.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>

#include "ui/qc_text_qt.h"

namespace qc {

std::optional<char> SpecialCharacterOfKey(const QKeyEvent* event) {
    // The keypad flag is masked out, so Ctrl with a keypad digit types the same character as the
    // main row. Any modifier besides Ctrl, Shift included, yields nothing.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (modifiers != Qt::ControlModifier) return std::nullopt;
    switch (event->key()) {
        case Qt::Key_2:
            return SpecialCharacterOf(KeyAction::TypeSquare);
        case Qt::Key_3:
            return SpecialCharacterOf(KeyAction::TypeCube);
        case Qt::Key_D:
            return SpecialCharacterOf(KeyAction::TypeDegree);
        case Qt::Key_E:
            return SpecialCharacterOf(KeyAction::TypeE);
        case Qt::Key_P:
            return SpecialCharacterOf(KeyAction::TypePi);
        default:
            return std::nullopt;
    }
}

TExprEdit::TExprEdit(QWidget* parent) : QLineEdit(parent) {
    // After the edit has finished the change that altered its text: formats
    // set while it is still inside the change are dropped.
    connect(
        this, &QLineEdit::textChanged, this, [this] { ItalicizeE(*this); }, Qt::QueuedConnection);
}

std::string TExprEdit::EngineText() const {
    return DisplayToEngine(text());
}

void TExprEdit::SetEngineText(const std::string& text) {
    setText(EngineToDisplay(text));
}

LineEditState TExprEdit::State() const {
    LineEditState state;
    state.text = EngineText();
    if (hasSelectedText()) {
        state.selectionStart = selectionStart();
        // Positions count display characters, while the text is engine text.
        state.selectionLength = static_cast<int>(selectedText().size());
    } else {
        state.selectionStart = cursorPosition();
    }
    return state;
}

void TExprEdit::SetState(const LineEditState& state) {
    const QString display = EngineToDisplay(state.text);
    if (display != text()) setText(display);
    if (state.selectionLength > 0) {
        setSelection(state.selectionStart, state.selectionLength);
    } else {
        setCursorPosition(state.selectionStart);
    }
}

void TExprEdit::TypeEngineText(const std::string& text) {
    insert(EngineToDisplay(text));
}

void TExprEdit::keyPressEvent(QKeyEvent* event) {
    // Taken before the base edit sees them, so the clipboard gets the converted text and not the
    // raw display text.
    if (event->matches(QKeySequence::Copy) || event->matches(QKeySequence::Cut)) {
        CopyToClipboard(event->matches(QKeySequence::Cut));
        event->accept();
        return;
    }
    if (const std::optional<char> special = SpecialCharacterOfKey(event)) {
        TypeEngineText(std::string(1, *special));
        event->accept();
        return;
    }
    const Qt::KeyboardModifiers commands =
        event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    const QString typed = event->text();
    // Characters typed plainly (or with Shift) go through the filter;
    // backspace and control combinations stay the edit's own.
    if (filter_ && commands == 0 && typed.size() == 1 && typed.front().isPrint()) {
        event->accept();
        const std::string engine = DisplayToEngine(typed);
        // The filter sees the insertion point: the selection's start when text is selected, since
        // typing replaces the selection.
        const int position = hasSelectedText() ? selectionStart() : cursorPosition();
        // Only the first byte of the converted character is offered. The filter may return another
        // byte or drop it, and the key is consumed either way.
        if (const std::optional<char> c = filter_(engine.front(), position)) {
            TypeEngineText(std::string(1, *c));
        }
        return;
    }
    if (filter_ && commands == 0 && typed.size() > 1) {
        // Composed or surrogate input outside the engine's characters.
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void TExprEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    emit focusLeft();
}

void TExprEdit::contextMenuEvent(QContextMenuEvent* event) {
    QMenu* menu = createStandardContextMenu();
    // Copy and cut hand other programs plain Unicode.
    for (QAction* action : menu->actions()) {
        const QString name = action->objectName();
        if (name == QLatin1String("edit-copy") || name == QLatin1String("edit-cut")) {
            const bool cut = name == QLatin1String("edit-cut");
            // The standard action's own connections are removed, so choosing it runs only the
            // converting copy.
            action->disconnect();
            connect(action, &QAction::triggered, this, [this, cut] { CopyToClipboard(cut); });
        }
    }
    // The menu deletes itself after closing, since popup returns at once.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

void TExprEdit::CopyToClipboard(bool cut) {
    // Nothing is copied without a selection or when the edit hides its text, as in password mode.
    // Cut deletes the selection only when the edit is editable.
    if (!hasSelectedText() || echoMode() != QLineEdit::Normal) return;
    QApplication::clipboard()->setText(DisplayToClipboard(selectedText()));
    if (cut && !isReadOnly()) del();
}

}  // namespace qc
