/*
 * Builds the modal preferences dialog and the program-wide font and hint machinery. Open loads the
 * controls from the settings through ControlsFor and runs the dialog. On OK it writes the controls
 * back with CopyBack and emits settingsChanged; Show and Controls are the two directions of the
 * mapping between widgets and PreferenceControls. SetHintPause installs a proxy style that
 * replaces the tooltip wake-up delay and defers standard icons. THintSwitch watches every
 * application event and, by hint mode, swallows tooltips, leaves them to the toolkit or shows them
 * in its balloon.
 */
#include "ui/Qc_Settp.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QProxyStyle>
#include <QPushButton>
#include <QStyleFactory>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>

#include "ui/qc_deferred_icon_qt.h"
#include "ui/qc_place_qt.h"
#include "ui/qc_sound_qt.h"
#include "ui/qc_widgets_qt.h"

namespace qc {
namespace {

// Creates a combo box with the fixed items in array order, so that its indices are the array
// positions ControlsFor and CopyBack use; the object name lets tests find the control.
template <std::size_t N>
QComboBox* List(const std::array<const char*, N>& items, const char* name, QWidget* parent) {
    auto* list = new QComboBox(parent);
    list->setObjectName(QLatin1String(name));
    for (const char* item : items)
        list->addItem(QString::fromLatin1(item));
    return list;
}

QCheckBox* Check(const QString& caption, const char* name, QWidget* parent) {
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(QLatin1String(name));
    return box;
}

}  // namespace

// True when the face is among the installed families, compared without regard to case, or when the
// font system has a substitution registered for it; AvailableFonts calls this once per candidate
// when the dialog is built.
bool FontInstalled(const std::string& face) {
    const QString family = QString::fromLatin1(face.c_str());
    return QFontDatabase::families().contains(family, Qt::CaseInsensitive) ||
           !QFont::substitutes(family).isEmpty();
}

// Sets the application's default font, which widgets without a font of their own take on; the size
// is clamped to 7..11 points, so a stored 14 becomes 11 and a stored 5 becomes 7.
void ApplyProportionalFont(const Settings& settings) {
    QFont font(QString::fromLatin1(settings.proportional.c_str()));
    font.setPointSize(std::clamp(settings.propSize, kSmallestFontSize, kLargestFontSize));
    font.setBold(settings.boldProp);
    QApplication::setFont(font);
}

// ---- The dialog ----------------------------------------------------------------

TSetPanel::TSetPanel(TSounds& sounds, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint),
      sounds_(sounds),
      fonts_(AvailableFonts(FontInstalled)) {
    setObjectName(QStringLiteral("SetPanel"));
    setWindowTitle(QString::fromLatin1(kPreferencesCaption));
    setModal(true);

    // Each list is filled in the order of its item array, but the font list holds only the
    // installed faces in fonts_, so its indices follow fonts_ and not kFontCandidates.
    xLayout = List(kLayoutItems, "xLayout", this);
    xHints = List(kHintItems, "xHints", this);
    xFont = new QComboBox(this);
    xFont->setObjectName(QStringLiteral("xFont"));
    for (const std::string& face : fonts_)
        xFont->addItem(QString::fromLatin1(face.c_str()));
    xFSize = List(kFontSizeItems, "xFSize", this);
    xBold = Check(tr("&Bold"), "xBold", this);
    xMenuBar = Check(tr("&Menu && Title Bar"), "xMenuBar", this);
    xThick = Check(tr("Thic&k Mono Fonts"), "xThick", this);
    xSound = Check(tr("Sound &Effects"), "xSound", this);
    xScroll = Check(tr("&Auto Scroll"), "xScroll", this);
    xMiniTop = Check(tr("M&ini Stays on Top"), "xMiniTop", this);
    xPrep = Check(tr("&Implicit t"), "xPrep", this);
    xWarning = Check(tr("&Warnings"), "xWarning", this);
    xUseTray = Check(tr("Minimize to &Tray"), "xUseTray", this);

    // Label and control grid: the size list and the Bold box sit in column 1 under the face list,
    // without labels of their own.
    auto* lists = new QGridLayout;
    lists->addWidget(new QLabel(tr("Layout:"), this), 0, 0);
    lists->addWidget(xLayout, 0, 1);
    lists->addWidget(new QLabel(tr("Hints:"), this), 1, 0);
    lists->addWidget(xHints, 1, 1);
    lists->addWidget(new QLabel(tr("Font:"), this), 2, 0);
    lists->addWidget(xFont, 2, 1);
    lists->addWidget(xFSize, 3, 1);
    lists->addWidget(xBold, 4, 1);

    auto* window = new QGroupBox(tr("Window"), this);
    auto* windowBoxes = new QVBoxLayout(window);
    for (QCheckBox* box : {xMenuBar, xMiniTop, xUseTray, xThick})
        windowBoxes->addWidget(box);
    auto* behaviour = new QGroupBox(tr("Behaviour"), this);
    auto* behaviourBoxes = new QVBoxLayout(behaviour);
    for (QCheckBox* box : {xSound, xScroll, xPrep, xWarning})
        behaviourBoxes->addWidget(box);

    auto* top = new QHBoxLayout;
    top->addLayout(lists);
    top->addSpacing(8);
    top->addWidget(window);
    top->addWidget(behaviour);

    // LayOutDialog hands back the OK and Cancel buttons; making OK the default lets Enter accept
    // the dialog from controls that do not consume the key.
    const OkCancelButtons buttons = LayOutDialog(*this, top);
    xOK = buttons.ok;
    xCancel = buttons.cancel;
    xOK->setDefault(true);

    connect(xOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(xCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Copies every field into its widget, expecting indices already in range of each list as
// ControlsFor produces them; a face index of -1 leaves the empty face list with no selection, and
// one flag enables or disables both font lists.
void TSetPanel::Show(const PreferenceControls& controls) {
    xLayout->setCurrentIndex(controls.layout);
    xHints->setCurrentIndex(controls.hints);
    xFont->setCurrentIndex(controls.font);
    xFSize->setCurrentIndex(controls.fontSize);
    xFont->setEnabled(controls.fontListsEnabled);
    xFSize->setEnabled(controls.fontListsEnabled);
    xBold->setChecked(controls.bold);
    xMenuBar->setChecked(controls.menuBar);
    xThick->setChecked(controls.thickMono);
    xSound->setChecked(controls.sound);
    xScroll->setChecked(controls.scroll);
    xMiniTop->setChecked(controls.miniTop);
    xPrep->setChecked(controls.autoPrepend);
    xWarning->setChecked(controls.warnings);
    xUseTray->setChecked(controls.useTray);
}

// Reads each widget back into a fresh record; fontListsEnabled is taken from the face list alone,
// which Show always sets the same as the size list.
PreferenceControls TSetPanel::Controls() const {
    PreferenceControls controls;
    controls.layout = xLayout->currentIndex();
    controls.hints = xHints->currentIndex();
    controls.font = xFont->currentIndex();
    controls.fontSize = xFSize->currentIndex();
    controls.fontListsEnabled = xFont->isEnabled();
    controls.bold = xBold->isChecked();
    controls.menuBar = xMenuBar->isChecked();
    controls.thickMono = xThick->isChecked();
    controls.sound = xSound->isChecked();
    controls.scroll = xScroll->isChecked();
    controls.miniTop = xMiniTop->isChecked();
    controls.autoPrepend = xPrep->isChecked();
    controls.warnings = xWarning->isChecked();
    controls.useTray = xUseTray->isChecked();
    return controls;
}

// Loads the controls from the caller's settings, sizes and centres the dialog, then blocks in
// exec. Only on OK are the settings and layout references overwritten and settingsChanged emitted;
// Cancel or closing the window leaves both untouched.
bool TSetPanel::Open(Settings& settings, Layout& layout) {
    Show(ControlsFor(settings, layout, fonts_));
    adjustSize();
    // Over the calculator window that opens it, else the active window.
    CenterOver(*this,
               parentWidget() != nullptr && parentWidget()->isVisible() ? parentWidget() : nullptr);
    // Focus starts on the layout list, and the input sound marks that the dialog awaits an answer.
    xLayout->setFocus();
    sounds_.Play(Sound::Input);
    if (exec() != QDialog::Accepted) return false;
    CopyBack(Controls(), fonts_, settings, layout);
    emit settingsChanged(settings, layout);
    return true;
}

// F1 requests the help topic and is not passed on; every other key gets the dialog's usual
// handling, such as Escape rejecting.
void TSetPanel::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F1) {
        emit helpRequested(QString::fromLatin1(kPreferencesHelpTopic));
        return;
    }
    QDialog::keyPressEvent(event);
}

// ---- Hints -----------------------------------------------------------------------

namespace {

// The application's style with another pause before hints, and standard
// icons that are read from their files only when they are drawn.
class ProgramStyle : public QProxyStyle {
  public:
    ProgramStyle(QStyle* base, int pause) : QProxyStyle(base), pause_(pause) {}
    // Only the tooltip wake-up delay is replaced; every other style hint comes from the proxied
    // style.
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returned) const override {
        if (hint == SH_ToolTip_WakeUpDelay) return pause_;
        return QProxyStyle::styleHint(hint, option, widget, returned);
    }
    QIcon standardIcon(StandardPixmap which, const QStyleOption* option,
                       const QWidget* widget) const override {
        // An option lives only during this call.
        if (option != nullptr) return QProxyStyle::standardIcon(which, option, widget);
        // The lambda runs later, when the icon is drawn, so it holds the base style and widget
        // through QPointer: if either is destroyed first, it falls back to the application style
        // or a null widget.
        return DeferredIcon([base = QPointer<QStyle>(baseStyle()), which,
                             widget = QPointer<const QWidget>(widget)] {
            QStyle* style = base ? base.data() : QApplication::style();
            return style->standardIcon(which, nullptr, widget.data());
        });
    }

  private:
    int pause_;
};

}  // namespace

// The style the application draws with, under a proxy set before.
QString BaseStyleName() {
    // Unwraps one proxy layer, so that a second SetHintPause builds from the real base style's
    // name and proxies do not stack.
    const QStyle* style = QApplication::style();
    if (const auto* proxy = qobject_cast<const QProxyStyle*>(style)) style = proxy->baseStyle();
    return style->name();
}

// Each call creates a fresh base style by name and wraps it, replacing the style set by any
// earlier call.
void SetHintPause(int milliseconds) {
    // The application owns its style; the proxy owns its base.
    QApplication::setStyle(
        std::make_unique<ProgramStyle>(QStyleFactory::create(BaseStyleName()), milliseconds)
            .release());
}

// The filter sees events of every object in the application; the destructor removes it before the
// balloon member is destroyed.
THintSwitch::THintSwitch(QObject* parent)
    : QObject(parent), balloon_(std::make_unique<TBalloonHint>()) {
    qApp->installEventFilter(this);
}

THintSwitch::~THintSwitch() {
    qApp->removeEventFilter(this);
}

// Modes follow kHintItems: 0 none, 1 system, 2 balloon; any mode other than balloon hides a
// balloon that may still be showing.
void THintSwitch::SetHints(int hints) {
    hints_ = hints;
    if (hints_ != 2) balloon_->hide();
}

bool THintSwitch::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::ToolTip: {
            // In mode 0 every tooltip event is swallowed, so no tip appears anywhere.
            if (hints_ == 0) return true;
            auto* control = qobject_cast<QWidget*>(watched);
            // System mode, non-widget objects and controls without a tip fall through to normal
            // tooltip handling; in balloon mode the tip is shown at the mouse position and the
            // toolkit's own tip is suppressed by returning true.
            if (hints_ != 2 || control == nullptr || control->toolTip().isEmpty()) break;
            balloon_->ShowFor(control, control->toolTip(),
                              static_cast<QHelpEvent*>(event)->globalPos());
            return true;
        }
        case QEvent::Leave:
            // Only leaving the control the balloon belongs to closes it.
            if (watched == balloon_->Control()) balloon_->hide();
            break;
        // A click, key, wheel turn or window deactivation dismisses a visible balloon, and the
        // event still goes on to its target.
        case QEvent::MouseButtonPress:
        case QEvent::KeyPress:
        case QEvent::Wheel:
        case QEvent::WindowDeactivate:
            if (balloon_->isVisible()) balloon_->hide();
            break;
        default:
            break;
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace qc
