/*
 * Builds and runs the limits box dialog around a LimitsBoxModel made anew for each ShowLimitsBox.
 * Each button first hands the modified fields and the log switches to the model, then runs the
 * model's action inside Attempt. On success the fields show the model's texts again. On an Error,
 * the failing field shows the engine's text with the cursor at the fault, and the error window
 * reports it. Evaluate computes field texts in the environment set by SetEnvironment and records
 * the text that failed, so Attempt can find its field.
 */
#include "graphics/qc_input_qt.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "numeric/D_Error.h"
#include "ui/Qc_inboxModel.h"
#include "ui/d_errbox.h"
#include "ui/qc_lineedit_qt.h"
#include "ui/qc_place_qt.h"
#include "ui/qc_sound_qt.h"
#include "ui/qc_text_qt.h"
#include "ui/qc_widgets_qt.h"

namespace qc {
namespace {

// Each field is as wide as eighteen zeros in its font, plus kEditPadding pixels.
constexpr int kFieldCharacters = 18;
constexpr int kEditPadding = 10;

// The waiting cursor while Find samples the functions.
class WaitCursor {
  public:
    // Scoped, so the cursor comes back whether Find returns or throws.
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

}  // namespace

TLimitsBox::TLimitsBox(TSounds& sounds, TErrBox& errors, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint),
      sounds_(sounds),
      errors_(errors) {
    setObjectName(QStringLiteral("LimitsBox"));
    setModal(true);

    // Field n goes to row (n-1)/2, with its label in grid column 2*Column and its edit in the next
    // column. Field 3 lands at row 1, columns 0 and 1; field 4 at row 1, columns 2 and 3.
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    for (int field = 1; field <= 4; ++field) {
        const auto i = static_cast<std::size_t>(field - 1);
        labels_[i] = new QLabel(this);
        fields_[i] = new TExprEdit(this);
        fields_[i]->setObjectName(QStringLiteral("xField%1").arg(field));
        fields_[i]->SetCharFilter([](char c, int) { return ExpressionInputCharacter(c); });
        fields_[i]->setMaxLength(60);
        const QFontMetrics metrics(fields_[i]->font());
        fields_[i]->setFixedWidth(
            metrics.horizontalAdvance(QString(kFieldCharacters, QLatin1Char('0'))) + kEditPadding);
        labels_[i]->setBuddy(fields_[i]);
        labels_[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        const int row = LimitsBoxModel::Row(field);
        const int column = 2 * LimitsBoxModel::Column(field);
        grid->addWidget(labels_[i], row, column);
        grid->addWidget(fields_[i], row, column + 1);
    }
    grid->setColumnMinimumWidth(2, 0);

    note_ = new QLabel(this);
    note_->setObjectName(QStringLiteral("xNote"));
    note_->setWordWrap(true);

    logX_ = new QCheckBox(tr("Log &X"), this);
    logX_->setObjectName(QStringLiteral("xLogX"));
    logY_ = new QCheckBox(tr("Log &Y"), this);
    logY_->setObjectName(QStringLiteral("xLogY"));
    find_ = new QPushButton(tr("&Find"), this);
    find_->setObjectName(QStringLiteral("xFind"));
    round_ = new QPushButton(tr("&Round"), this);
    round_->setObjectName(QStringLiteral("xRound"));
    auto* switches = new QHBoxLayout;
    switches->addWidget(logX_);
    switches->addWidget(logY_);
    switches->addStretch();
    switches->addWidget(find_);
    switches->addWidget(round_);

    auto* content = new QVBoxLayout;
    content->addLayout(grid);
    content->addWidget(note_);
    content->addLayout(switches);

    const OkCancelButtons buttons = LayOutDialog(*this, content);
    ok_ = buttons.ok;
    cancel_ = buttons.cancel;
    // No button takes Return by default; keyPressEvent sends Return and Enter to OkClicked,
    // through the same checks.
    for (QPushButton* button : {find_, round_, ok_, cancel_})
        button->setAutoDefault(false);

    connect(find_, &QPushButton::clicked, this, &TLimitsBox::FindClicked);
    connect(round_, &QPushButton::clicked, this, &TLimitsBox::RoundClicked);
    connect(ok_, &QPushButton::clicked, this, &TLimitsBox::OkClicked);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
}

TLimitsBox::~TLimitsBox() = default;

bool TLimitsBox::ShowLimitsBox(TRangeInp& record) {
    // The model works on a copy of the record. record_ points at the caller's record only while
    // exec runs and is cleared afterwards, so a late OK writes nothing.
    model_ = std::make_unique<LimitsBoxModel>(
        record, [this](const std::string& text) { return Evaluate(text); });
    record_ = &record;
    setWindowTitle(EngineToDisplay(model_->Caption()));

    for (int field = 1; field <= 4; ++field) {
        const auto i = static_cast<std::size_t>(field - 1);
        const bool shown = model_->FieldShown(field);
        labels_[i]->setText(EngineToDisplay(model_->Label(field)));
        labels_[i]->setVisible(shown);
        fields_[i]->setVisible(shown);
        fields_[i]->setReadOnly(!model_->FieldEditable(field));
    }
    note_->setText(EngineToDisplay(model_->Note()));
    note_->setVisible(!model_->Note().empty());
    // The note wraps within the width of the fields.
    note_->setMaximumWidth(std::max(fields_[0]->width() * 2 + labels_[0]->sizeHint().width() * 2,
                                    fields_[0]->width() * 2));
    logX_->setVisible(model_->LogSwitchesShown());
    logY_->setVisible(model_->LogSwitchesShown());
    find_->setVisible(model_->FindShown());
    round_->setVisible(model_->RoundShown());
    ShowFields();

    adjustSize();
    CenterOver(*this,
               parentWidget() != nullptr && parentWidget()->isVisible() ? parentWidget() : nullptr);
    // Focus and a full selection go to the first editable field, so typing replaces its text.
    for (int field = 1; field <= 4; ++field) {
        if (model_->FieldEditable(field)) {
            Field(field)->setFocus();
            Field(field)->selectAll();
            break;
        }
    }
    sounds_.Play(Sound::Input);
    // Accepted comes only from OkClicked's accept(), after the model's Accept has written the
    // record.
    const bool confirmed = exec() == QDialog::Accepted;
    model_.reset();
    record_ = nullptr;
    return confirmed;
}

Real TLimitsBox::Evaluate(const std::string& text) {
    Expression scratch;
    scratch.LoadText(text, static_cast<int>(text.size()));
    try {
        return scratch.EvaluateLine(0, env_);
    } catch (const Error&) {
        failure_ = {text, scratch.Text()};
        failureCursor_ = scratch.Cursor();
        throw;
    }
}

void TLimitsBox::PassEdits() {
    for (int field = 1; field <= 4; ++field) {
        TExprEdit* edit = Field(field);
        // Only fields changed since the last ShowFields reach the model, so untouched fields are
        // not evaluated again.
        if (!edit->isModified()) continue;
        model_->EditField(field, edit->EngineText());
        edit->setModified(false);
    }
    model_->SetLogX(logX_->isChecked());
    model_->SetLogY(logY_->isChecked());
}

void TLimitsBox::ShowFields() {
    for (int field = 1; field <= 4; ++field) {
        TExprEdit* edit = Field(field);
        edit->SetEngineText(model_->FieldText(field));
        edit->setModified(false);
    }
    logX_->setChecked(model_->LogX());
    logY_->setChecked(model_->LogY());
}

template <typename Action>
bool TLimitsBox::Attempt(Action&& action) {
    PassEdits();
    // Cleared first, so a failure from an earlier attempt cannot mark a field.
    failure_.reset();
    try {
        action();
        return true;
    } catch (const Abort&) {
        return false;
    } catch (const Error& e) {
        // A field that does not compute shows the engine's text with the
        // cursor at the fault; the model keeps what was typed, so the field
        // stays marked as edited.
        for (int field = 1; failure_ && field <= 4; ++field) {
            TExprEdit* edit = Field(field);
            // The failing field is found by its text, since the model keeps the typed text of a
            // field that did not compute. When two fields hold the same text, the first one is
            // marked.
            if (!model_->FieldEditable(field) || model_->FieldText(field) != failure_->first)
                continue;
            const std::string& shown = failure_->second;
            edit->SetEngineText(shown);
            // The cursor is clamped to the text. Inside the text, one character is selected; at
            // the end, none. In "2*+1", cursor 2 selects "+", and cursor 4 selects nothing.
            const int cursor = std::clamp(failureCursor_, 0, static_cast<int>(shown.size()));
            edit->setSelection(cursor, cursor < static_cast<int>(shown.size()) ? 1 : 0);
            // Left modified, so the next attempt hands the field to the model again.
            edit->setModified(true);
            edit->setFocus();
            break;
        }
        errors_.Show_Text(e.what());
        return false;
    }
}

void TLimitsBox::FindClicked() {
    if (Attempt([this] {
            WaitCursor waiting;
            model_->Find();
        })) {
        ShowFields();
    }
}

void TLimitsBox::RoundClicked() {
    if (Attempt([this] { model_->Round(); })) ShowFields();
}

void TLimitsBox::OkClicked() {
    // With no box being shown, OK does nothing; accept() closes the box only after Accept
    // succeeded.
    if (record_ != nullptr && Attempt([this] { model_->Accept(*record_); })) accept();
}

void TLimitsBox::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            OkClicked();
            return;
        case Qt::Key_F1:
            if (model_) emit helpRequested(EngineToDisplay(model_->HelpTopic()));
            return;
        default:
            QDialog::keyPressEvent(event);
    }
}

}  // namespace qc
