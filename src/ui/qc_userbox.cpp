/*
 * Runs the modal dialog that edits a user function's name and description as engine text. Open
 * loads both edits, centres the dialog, plays the input sound and runs exec. OK, Return and Enter
 * all go through Confirm, which passes both texts to ConfirmUserFunction and accepts only when
 * that check returns, so confirmed_ tells Open whether to hand the texts back. A failed check
 * shows in the error box and leaves the dialog open. An event filter on both edits switches their
 * background as the focus moves.
 */
#include "ui/qc_userbox.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include "numeric/D_Error.h"
#include "ui/d_errbox.h"
#include "ui/qc_lineedit_qt.h"
#include "ui/qc_place_qt.h"
#include "ui/qc_sound_qt.h"
#include "ui/qc_userboxModel.h"
#include "ui/qc_widgets_qt.h"

namespace qc {
namespace {

// Pixels added to the name edit's fixed width beyond the advance of its test text.
constexpr int kEditPadding = 10;

}  // namespace

TUserBox::TUserBox(TSounds& sounds, TErrBox& errors, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint),
      sounds_(sounds),
      errors_(errors) {
    setObjectName(QStringLiteral("UserBox"));
    setWindowTitle(QString::fromLatin1(kUserBoxCaption));
    setModal(true);

    xName = new TExprEdit(this);
    xName->setObjectName(QStringLiteral("xName"));
    xName->setMaxLength(kUserNameMaxLength);
    // Characters UserNameCharacter refuses are dropped by returning nullopt; the int argument is
    // ignored.
    xName->SetCharFilter([](char c, int) -> std::optional<char> {
        if (UserNameCharacter(c)) return c;
        return std::nullopt;
    });
    xDescription = new TExprEdit(this);
    xDescription->setObjectName(QStringLiteral("xDescription"));
    xDescription->setMaxLength(kUserDescriptionMaxLength);
    const QFontMetrics metrics(xName->font());
    // Fixed width is kUserNameMaxLength + 1 advances of 'x' plus the padding: with the limit of 5,
    // six 'x' advances plus 10 pixels.
    xName->setFixedWidth(
        metrics.horizontalAdvance(QString(kUserNameMaxLength + 1, QLatin1Char('x'))) +
        kEditPadding);
    xDescription->setMinimumWidth(metrics.horizontalAdvance(QString(40, QLatin1Char('x'))));
    // An edit shows white only while it has the focus.
    for (TExprEdit* edit : {xName, xDescription}) {
        // Starts unfocused; the filter routes both edits' focus events to eventFilter.
        SetBase(*edit, false);
        edit->installEventFilter(this);
    }

    auto* form = new QFormLayout;
    form->addRow(tr("Function Name:"), xName);
    form->addRow(tr("Description:"), xDescription);

    const OkCancelButtons buttons = LayOutDialog(*this, form);
    xOK = buttons.ok;
    xCancel = buttons.cancel;
    // Neither button becomes the default, so Return and Enter are left to keyPressEvent, which
    // sends them through Confirm.
    xOK->setAutoDefault(false);
    xCancel->setAutoDefault(false);

    // OK must pass the check in Confirm; Cancel rejects at once.
    connect(xOK, &QPushButton::clicked, this, &TUserBox::Confirm);
    connect(xCancel, &QPushButton::clicked, this, &QDialog::reject);
}

bool TUserBox::Open(std::string& name, std::string& description) {
    xName->SetEngineText(name);
    xDescription->SetEngineText(description);
    // Reset on every call so a confirmation from an earlier opening does not count.
    confirmed_ = false;
    // Sized for the new texts before centring, so the position uses the final size.
    adjustSize();
    // Over the calculator window that opens it, else the active window.
    CenterOver(*this,
               parentWidget() != nullptr && parentWidget()->isVisible() ? parentWidget() : nullptr);
    xName->setFocus();
    // The whole name is selected, so typing replaces it.
    xName->selectAll();
    sounds_.Play(Sound::Input);
    // Both tests are needed: only Confirm sets confirmed_. On false, name and description are not
    // touched.
    if (exec() != QDialog::Accepted || !confirmed_) return false;
    name = xName->EngineText();
    description = xDescription->EngineText();
    return true;
}

// On success the trimmed texts are written back into the edits before accept, so Open reads the
// trimmed versions.
void TUserBox::Confirm() {
    try {
        const UserFunctionText text =
            ConfirmUserFunction(xName->EngineText(), xDescription->EngineText());
        xName->SetEngineText(text.name);
        xDescription->SetEngineText(text.description);
    } catch (const Error& failure) {
        errors_.Show_Text(failure.what());
        xName->setFocus();
        return;
    }
    confirmed_ = true;
    accept();
}

bool TUserBox::eventFilter(QObject* watched, QEvent* event) {
    auto* edit = qobject_cast<TExprEdit*>(watched);
    if (edit != nullptr && event->type() == QEvent::FocusIn) SetBase(*edit, true);
    if (edit != nullptr && event->type() == QEvent::FocusOut) SetBase(*edit, false);
    // The event is passed on, never consumed, so the edits still get their focus handling.
    return QDialog::eventFilter(watched, event);
}

void TUserBox::SetBase(TExprEdit& edit, bool focused) const {
    QPalette colours = edit.palette();
    // Only the Base colour of a copy of the edit's palette changes; the unfocused colour is the
    // dialog's Window colour.
    colours.setColor(QPalette::Base,
                     focused ? QColor(Qt::white) : palette().color(QPalette::Window));
    edit.setPalette(colours);
}

// Return and the keypad's Enter both confirm; F1 emits the help topic; every other key, Escape
// included, goes to QDialog.
void TUserBox::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            Confirm();
            return;
        case Qt::Key_F1:
            emit helpRequested(QString::fromLatin1(kUserBoxHelpTopic));
            return;
        default:
            QDialog::keyPressEvent(event);
    }
}

}  // namespace qc
