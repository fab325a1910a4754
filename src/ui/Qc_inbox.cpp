/*
 * Modal dialog that reads one number, integer or name: each input method sets the kind, sizes the
 * edit and sets its filter, fills the edit, runs the dialog and then reads the outcome. OK and
 * Enter go through Confirm, which evaluates number input as an expression; IntInp parses its text
 * afterwards and reopens the dialog on a bad value.
 */
#include "ui/Qc_inbox.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "numeric/D_Error.h"
#include "numeric/D_Format.h"
#include "ui/Qc_MainModel.h"
#include "ui/Qc_inboxModel.h"
#include "ui/d_errbox.h"
#include "ui/qc_lineedit_qt.h"
#include "ui/qc_place_qt.h"
#include "ui/qc_sound_qt.h"
#include "ui/qc_text_qt.h"

namespace qc {
namespace {

constexpr int kPromptLeft = 10;
constexpr int kEditGap = 18;
constexpr int kEditPadding = 10;
// Widths count "x" glyphs of the edit's font; integer input uses kIntWidth as both its width and
// its maximum length.
constexpr int kFloatWidth = 24;
constexpr int kFloatMaxLength = 60;
constexpr int kIntWidth = 10;

}  // namespace

TInBox::TInBox(TSounds& sounds, TErrBox& errors, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint),
      sounds_(sounds),
      errors_(errors),
      prompt_(new QLabel(this)),
      edit_(new TExprEdit(this)),
      ok_(new QPushButton(tr("&OK"), this)),
      cancel_(new QPushButton(tr("&Cancel"), this)) {
    setObjectName(QStringLiteral("InBox"));
    setWindowTitle(QStringLiteral(" Quanticore"));
    setModal(true);
    edit_->setObjectName(QStringLiteral("bEdit"));
    // With autoDefault off, focusing a button does not make it the default; Return and Enter are
    // handled by keyPressEvent, which routes them through Confirm.
    ok_->setAutoDefault(false);
    cancel_->setAutoDefault(false);

    auto* row = new QHBoxLayout;
    row->setContentsMargins(kPromptLeft - 8, 0, 0, 0);
    row->setSpacing(kEditGap);
    row->addWidget(prompt_);
    row->addWidget(edit_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok_);
    buttons->addWidget(cancel_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 10, 10, 8);
    layout->setSpacing(10);
    layout->addLayout(row);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(ok_, &QPushButton::clicked, this, &TInBox::Confirm);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
}

void TInBox::Prepare(const std::string& prompt, int widthInCharacters, int maxLength) {
    prompt_->setText(EngineToRichText(prompt));
    edit_->setMaxLength(maxLength);
    const QFontMetrics metrics(edit_->font());
    // With widthInCharacters 24 the edit spans the advance of 24 "x" characters plus kEditPadding
    // pixels.
    edit_->setFixedWidth(metrics.horizontalAdvance(QString(widthInCharacters, QLatin1Char('x'))) +
                         kEditPadding);
    // Cleared for every run so a dialog closed by Cancel or Escape is never taken as confirmed.
    confirmed_ = false;
}

int TInBox::Run() {
    adjustSize();
    CenterOver(*this, nullptr);
    edit_->selectAll();
    edit_->setFocus();
    sounds_.Play(Sound::Input);
    return exec();
}

bool TInBox::FloatInp(Real& value, bool hasValue, const std::string& prompt) {
    kind_ = Kind::Float;
    Prepare(prompt, kFloatWidth, kFloatMaxLength);
    edit_->SetCharFilter([](char c, int) { return ExpressionInputCharacter(c); });
    edit_->SetEngineText(hasValue ? Compact(0, value) : std::string());
    // Unmodified text with an existing value lets ConfirmFloat keep the value without evaluating
    // it.
    edit_->setModified(false);
    hasValue_ = hasValue;
    floatValue_ = value;
    if (Run() != QDialog::Accepted || !confirmed_) return false;
    value = floatValue_;
    return true;
}

bool TInBox::IntInp(long long& value, bool hasValue, const std::string& prompt, bool isSigned) {
    kind_ = Kind::Int;
    Prepare(prompt, kIntWidth, kIntWidth);
    edit_->SetCharFilter(
        [isSigned](char c, int position) { return IntegerInputCharacter(c, position, isSigned); });
    edit_->SetEngineText(hasValue ? std::to_string(value) : std::string());
    // Repeats until a valid integer is confirmed: empty text or a value outside long long shows
    // the error and reopens the dialog with the text kept.
    for (;;) {
        edit_->setModified(false);
        // Leaving the text untouched counts as cancelling, even after OK.
        if (Run() != QDialog::Accepted || !confirmed_ || !edit_->isModified()) return false;
        if (const std::optional<long long> read = ReadIntegerInput(edit_->EngineText())) {
            value = *read;
            return true;
        }
        errors_.Show_Text("Illegal value on input");
    }
}

bool TInBox::StrInp(std::string& text, int maxLength, bool keepText, const std::string& prompt) {
    kind_ = Kind::Str;
    Prepare(prompt, maxLength, maxLength);
    edit_->SetCharFilter([](char c, int position) { return NameInputCharacter(c, position); });
    edit_->SetEngineText(keepText ? text : std::string());
    if (Run() != QDialog::Accepted || !confirmed_) return false;
    text = edit_->EngineText();
    return true;
}

void TInBox::Confirm() {
    // Only number input is checked here, and empty number text closes as a cancel; integer text is
    // checked by IntInp after the dialog returns.
    if (kind_ == Kind::Float) {
        const std::string text = edit_->EngineText();
        if (text.empty()) {
            reject();
            return;
        }
        if (!ConfirmFloat(text)) return;
    }
    confirmed_ = true;
    accept();
}

bool TInBox::ConfirmFloat(const std::string& text) {
    // Keeps floatValue_ as FloatInp gave it, without evaluation.
    if (!edit_->isModified() && hasValue_) return true;
    Expression scratch;
    scratch.LoadText(text, static_cast<int>(text.size()));
    try {
        floatValue_ = scratch.EvaluateLine(0, env_);
        return true;
    } catch (const Error& e) {
        // The edit takes back the expression's text, with the character at scratch's cursor
        // selected, or the caret at the end when the cursor is at or past the text's end.
        edit_->SetEngineText(scratch.Text());
        const int cursor = std::min(scratch.Cursor(), static_cast<int>(scratch.Text().size()));
        const int length = cursor < static_cast<int>(scratch.Text().size()) ? 1 : 0;
        edit_->setSelection(cursor, length);
        // Marked modified so that the next OK evaluates the text instead of keeping the old value.
        edit_->setModified(true);
        errors_.Show_Text(e.what());
        edit_->setFocus();
        return false;
    }
}

void TInBox::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        Confirm();
        return;
    }
    QDialog::keyPressEvent(event);
}

}  // namespace qc
