/*
 * Builds the graph options dialog from one table of five check boxes, each tied by a member
 * pointer to a PlotOptions field. The constructor, the filling of the boxes and the writing back
 * all walk that table in the same order, so box i always matches option i. EditGraphOptions loads
 * the boxes, centres the dialog and runs it modally, and copies the boxes back only when OK closes
 * it.
 */
#include "graphics/Qc_gropt_qt.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/qc_place_qt.h"
#include "ui/qc_sound_qt.h"
#include "ui/qc_widgets_qt.h"

namespace qc {
namespace {

struct OptionBox {
    const char* caption;
    const char* name;
    // Member pointer to the option this box shows and sets.
    bool PlotOptions::*option;
};

constexpr std::array<OptionBox, 5> kOptionBoxes{{
    {"Draw &Grid", "xGrid", &PlotOptions::drawGrid},
    {"Draw &Axes", "xAxes", &PlotOptions::drawAxes},
    {"Fine &Detail", "xDetail", &PlotOptions::fineDetail},
    {"White &Background", "xInverse", &PlotOptions::whiteBackground},
    {"Graphs in &Window", "xWindow", &PlotOptions::graphsInWindow},
}};

}  // namespace

TOptPanel::TOptPanel(TSounds& sounds, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint), sounds_(sounds) {
    setObjectName(QStringLiteral("OptPanel"));
    setWindowTitle(QString::fromLatin1(kGraphOptionsCaption));
    setModal(true);

    auto* column = new QVBoxLayout;
    column->setSpacing(6);
    for (std::size_t i = 0; i < kOptionBoxes.size(); ++i) {
        auto* box = new QCheckBox(tr(kOptionBoxes[i].caption), this);
        box->setObjectName(QLatin1String(kOptionBoxes[i].name));
        boxes_[i] = box;
        column->addWidget(box);
        // Where the picture lives stands apart from how it is drawn.
        if (i == 3) column->addSpacing(6);
    }
    // LayOutDialog places the column above the OK and Cancel buttons and hands the buttons back;
    // OK becomes the default so Enter accepts.
    const OkCancelButtons buttons = LayOutDialog(*this, column);
    xOK = buttons.ok;
    xCancel = buttons.cancel;
    xOK->setDefault(true);
    connect(xOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(xCancel, &QPushButton::clicked, this, &QDialog::reject);
}

bool TOptPanel::EditGraphOptions(PlotOptions& options) {
    for (std::size_t i = 0; i < kOptionBoxes.size(); ++i)
        boxes_[i]->setChecked(options.*kOptionBoxes[i].option);
    adjustSize();
    // The dialog is centred over the parent only while the parent is visible; otherwise no widget
    // is given to centre over.
    CenterOver(*this,
               parentWidget() != nullptr && parentWidget()->isVisible() ? parentWidget() : nullptr);
    xOK->setFocus();
    sounds_.Play(Sound::Input);
    if (exec() != QDialog::Accepted) return false;
    for (std::size_t i = 0; i < kOptionBoxes.size(); ++i)
        options.*kOptionBoxes[i].option = boxes_[i]->isChecked();
    return true;
}

void TOptPanel::keyPressEvent(QKeyEvent* event) {
    // F1 is consumed here and sent out as the help topic instead of reaching QDialog's own key
    // handling.
    if (event->key() == Qt::Key_F1) {
        emit helpRequested(QString::fromLatin1(kGraphOptionsTopic));
        return;
    }
    QDialog::keyPressEvent(event);
}

}  // namespace qc
