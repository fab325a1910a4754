/*
 * The Qt dialog around a UnitConverter fills three combo boxes from the converter's lists and
 * passes each user pick back to it as a 1-based position. On OK it has the converter convert a
 * working copy of the value. Convert is the entry point: it reopens the converter, refills the
 * lists, stores the value and runs the dialog modally, and Confirm or keyPressEvent ends it. While
 * the code refills a list it sets filling_, so the index changes that the refill causes are not
 * passed back as the user's choices.
 */
#include "refdata/Qc_uconv_qt.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "numeric/D_Error.h"
#include "ui/d_errbox.h"
#include "ui/qc_place_qt.h"
#include "ui/qc_text_qt.h"
#include "ui/qc_widgets_qt.h"

namespace qc {
namespace {

// Wide enough for the longest names of the shipped file.
constexpr int kListCharacters = 30;

// Positions are 1-based and combo indexes 0-based, so position 2 selects index 1, and position 0
// becomes index -1, which Qt shows as no current item. Clearing and refilling fire
// currentIndexChanged, so callers set filling_ first.
void FillList(QComboBox& list, const std::vector<std::string>& names, int selected) {
    list.clear();
    for (const std::string& name : names)
        list.addItem(EngineToDisplay(name));
    list.setCurrentIndex(selected - 1);
}

// The sink lives only while the table is read, so each loader message reaches the error window
// before the dialog is built.
UnitConverter LoadConverter(const std::string& unitsPath, TErrBox& errors) {
    ErrorWindowSink sink(errors);
    return UnitConverter(LoadUnits(unitsPath, sink));
}

}  // namespace

void ErrorWindowSink::Show(const std::string& message) {
    errors_.Show_Text(message);
}

TConvPanel::TConvPanel(const std::string& unitsPath, TErrBox& errors, QWidget* parent)
    : TConvPanel(LoadConverter(unitsPath, errors), errors, parent) {}

TConvPanel::TConvPanel(UnitConverter converter, TErrBox& errors, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint),
      errors_(errors),
      converter_(std::move(converter)) {
    setObjectName(QStringLiteral("ConvPanel"));
    setWindowTitle(QString::fromLatin1(UnitConverter::kCaption));
    setModal(true);
    Build();
}

void TConvPanel::Build() {
    xCategory = new QComboBox(this);
    xCategory->setObjectName(QStringLiteral("xCategory"));
    xFrom = new QComboBox(this);
    xFrom->setObjectName(QStringLiteral("xFrom"));
    xTo = new QComboBox(this);
    xTo->setObjectName(QStringLiteral("xTo"));
    // The width is 30 'x' characters in the dialog's own font, so long unit names fit whatever
    // font is in use.
    const int width = fontMetrics().horizontalAdvance(QString(kListCharacters, QLatin1Char('x')));
    for (QComboBox* list : {xCategory, xFrom, xTo}) {
        list->setMinimumWidth(width);
        list->setMaxVisibleItems(20);
    }

    auto* form = new QFormLayout;
    form->addRow(tr("&Category:"), xCategory);
    form->addRow(tr("&From:"), xFrom);
    form->addRow(tr("&To:"), xTo);

    const OkCancelButtons buttons = LayOutDialog(*this, form);
    xOK = buttons.ok;
    xCancel = buttons.cancel;
    // Enter and Esc are this dialog's own keys (see keyPressEvent).
    xOK->setAutoDefault(false);
    xCancel->setAutoDefault(false);

    // index + 1 gives the converter's 1-based category. The unit lists are then refilled with that
    // category's remembered positions. The filling_ check matters because without it
    // FillCategories would switch the shown category while it refills.
    connect(xCategory, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (filling_) return;
        converter_.SelectCategory(index + 1);
        FillUnits();
    });
    connect(xFrom, &QComboBox::currentIndexChanged, this, [this](int index) {
        // Guarded like the category list, so refilling does not overwrite the positions that
        // SelectCategory just restored.
        if (!filling_) converter_.SelectFrom(index + 1);
    });
    connect(xTo, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (!filling_) converter_.SelectTo(index + 1);
    });
    connect(xOK, &QPushButton::clicked, this, &TConvPanel::Confirm);
    connect(xCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TConvPanel::FillCategories() {
    filling_ = true;
    FillList(*xCategory, converter_.CategoryList(), converter_.Category());
    filling_ = false;
}

void TConvPanel::FillUnits() {
    filling_ = true;
    const std::vector<std::string> units = converter_.UnitList();
    FillList(*xFrom, units, converter_.From());
    FillList(*xTo, units, converter_.To());
    filling_ = false;
}

bool TConvPanel::Convert(Real& value) {
    // Open must come before the fills, because the lists select the remembered category and
    // positions it restores.
    converter_.Open();
    FillCategories();
    FillUnits();
    // value_ is the working copy. The caller's value changes only after an accepted conversion,
    // and converted_ is reset so an earlier OK cannot count.
    value_ = value;
    converted_ = false;
    adjustSize();
    // Over the calculator window that opens it, else the active window.
    CenterOver(*this,
               parentWidget() != nullptr && parentWidget()->isVisible() ? parentWidget() : nullptr);
    xCategory->setFocus();
    // Confirm calls accept() even when Accept returns false because a list selects nothing. That
    // case closes the dialog as Accepted but still returns false here.
    if (exec() != QDialog::Accepted || !converted_) return false;
    value = value_;
    return true;
}

// Converts a copy. When Accept raises Error, the message goes to the error window and the dialog
// stays open with value_ untouched, so the user can pick other units.
void TConvPanel::Confirm() {
    Real value = value_;
    try {
        converted_ = converter_.Accept(value);
    } catch (const Error& failure) {
        errors_.Show_Text(failure.what());
        return;
    }
    value_ = value;
    accept();
}

// A list counts as open while its popup view is visible. Enter and Escape then belong to the popup
// rather than to OK or Cancel.
bool TConvPanel::ListOpen() const {
    for (const QComboBox* list : {xCategory, xFrom, xTo}) {
        if (list->view()->isVisible()) return true;
    }
    return false;
}

void TConvPanel::keyPressEvent(QKeyEvent* event) {
    // Only Return, keypad Enter, Escape and F1 are mapped to ConvKey. Every other key, and kPass,
    // falls back to QDialog's own handling.
    ConvKey key;
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            key = ConvKey::kEnter;
            break;
        case Qt::Key_Escape:
            key = ConvKey::kEscape;
            break;
        case Qt::Key_F1:
            key = ConvKey::kF1;
            break;
        default:
            QDialog::keyPressEvent(event);
            return;
    }
    switch (UnitConverter::Key(key, ListOpen())) {
        case ConvAction::kOk:
            Confirm();
            break;
        case ConvAction::kCancel:
            reject();
            break;
        case ConvAction::kHelp:
            emit helpRequested(QString::fromLatin1(UnitConverter::kHelpTopic));
            break;
        case ConvAction::kPass:
            QDialog::keyPressEvent(event);
            break;
    }
}

}  // namespace qc
