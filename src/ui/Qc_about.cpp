/*
 * Frameless, always-on-top dialog with two modes. As a splash it is non-modal, has no OK button,
 * sits at a given place or is centred, and hides after Delay starts its timer. As the about box it
 * is modal and centred with an OK button, and the version label hides five seconds after opening
 * or after a right click. Left clicks on the picture swap between the two pictures.
 * ShutDownPosition lays the box out in about mode only to report where it would sit.
 */
#include "ui/Qc_about.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/Qc_help.h"
#include "ui/qc_artwork_qt.h"
#include "ui/qc_place_qt.h"

namespace qc {
namespace {

constexpr int kSplashDelay = 500;
constexpr int kVersionShown = 5000;
constexpr int kButtonMargin = 8;

}  // namespace

TAboutBox::TAboutBox(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      image_(new QLabel(this)),
      version_(new QLabel(image_)),
      ok_(new QPushButton(tr("&OK"), this)) {
    setObjectName(QStringLiteral("AboutBox"));
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor(0x0c, 0x11, 0x1a));
    setPalette(palette);
    setAutoFillBackground(true);

    SetPicture(0);
    version_->setText(QStringLiteral("Version ") + QString::fromLatin1(kApplicationVersion));
    QPalette white = version_->palette();
    white.setColor(QPalette::WindowText, Qt::white);
    version_->setPalette(white);
    version_->adjustSize();
    // The version label is a child of the image, placed 14 pixels from its right edge and 12 from
    // its bottom.
    version_->move(image_->sizeHint().width() - version_->width() - 14,
                   image_->sizeHint().height() - version_->height() - 12);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, kButtonMargin);
    layout->setSpacing(kButtonMargin);
    layout->addWidget(image_);
    layout->addWidget(ok_, 0, Qt::AlignHCenter);
    // With SetFixedSize, adjustSize after hiding or showing OK resizes the dialog to fit exactly.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);

    splashTimer_.setSingleShot(true);
    connect(&splashTimer_, &QTimer::timeout, this, &QWidget::hide);
    versionTimer_.setSingleShot(true);
    versionTimer_.setInterval(kVersionShown);
    connect(&versionTimer_, &QTimer::timeout, version_, &QWidget::hide);
}

void TAboutBox::SetPicture(int which) {
    picture_ = which;
    image_->setPixmap(AboutPicture(which));
}

void TAboutBox::ShowSplash(std::optional<QPoint> position) {
    ok_->hide();
    // The bottom margin is removed along with the OK button, so the splash has no empty strip.
    layout()->setContentsMargins(0, 0, 0, 0);
    version_->show();
    setModal(false);
    adjustSize();
    if (position) {
        move(*position);
        KeepOnScreen(*this);
    } else {
        CenterOver(*this, nullptr);
    }
    show();
}

void TAboutBox::Delay() {
    splashTimer_.start(kSplashDelay);
}

void TAboutBox::ShowAbout() {
    // Stops a pending splash hide, which would otherwise close the modal box a moment after it
    // opened.
    splashTimer_.stop();
    ok_->show();
    layout()->setContentsMargins(0, 0, 0, kButtonMargin);
    version_->show();
    setModal(true);
    adjustSize();
    CenterOver(*this, nullptr);
    versionTimer_.start();
    // exec blocks until the box closes; the version timer is stopped afterwards so it cannot fire
    // on a later splash.
    exec();
    versionTimer_.stop();
}

QPoint TAboutBox::ShutDownPosition() {
    ok_->show();
    layout()->setContentsMargins(0, 0, 0, kButtonMargin);
    adjustSize();
    CenterOver(*this, nullptr);
    return pos();
}

bool TAboutBox::VersionShown() const {
    return !version_->isHidden();
}

void TAboutBox::mousePressEvent(QMouseEvent* event) {
    // Clicks react only in about mode and only within the picture; anything else goes to QDialog.
    if (!ok_->isVisible() || !image_->geometry().contains(event->position().toPoint())) {
        QDialog::mousePressEvent(event);
        return;
    }
    if (event->button() == Qt::RightButton) {
        version_->show();
        versionTimer_.start();
    } else if (event->button() == Qt::LeftButton) {
        // Toggles between pictures 0 and 1.
        SetPicture(1 - picture_);
    }
}

void TAboutBox::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        // Escape accepts rather than rejects, so it closes the box the same way as OK.
        accept();
        return;
    }
    if (event->key() == Qt::Key_F1) {
        emit helpRequested(QString::fromLatin1(kCreditsTopic));
        return;
    }
    QDialog::keyPressEvent(event);
}

}  // namespace qc
