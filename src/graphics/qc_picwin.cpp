#include "graphics/qc_picwin.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>

#include "graphics/qc_imagefile_qt.h"
#include "graphics/qc_picwinModel.h"
#include "numeric/D_Error.h"
#include "ui/Qc_status.h"

namespace qc {
namespace {

QString FileName(const std::string& path) {
    return QFile::decodeName(QByteArray::fromStdString(path));
}

}  // namespace

// ---- The view ---------------------------------------------------------------------

TPictureView::TPictureView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Image"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(Qt::CrossCursor);
}

void TPictureView::SetImage(const QImage* image) {
    image_ = image;
    update();
}

QSize TPictureView::sizeHint() const {
    return image_ != nullptr ? image_->size() : QWidget::sizeHint();
}

QRect TPictureView::Target() const {
    if (image_ == nullptr || image_->isNull()) return {};
    if (image_->size() == size()) return rect();
    const QSize scaled = image_->size().scaled(size(), Qt::KeepAspectRatio);
    return {QPoint((width() - scaled.width()) / 2, (height() - scaled.height()) / 2), scaled};
}

std::optional<QPoint> TPictureView::PicturePixel(QPoint viewPoint) const {
    const QRect target = Target();
    if (target.isEmpty() || !target.contains(viewPoint)) return std::nullopt;
    const qint64 x = qint64(viewPoint.x() - target.left()) * image_->width() / target.width();
    const qint64 y = qint64(viewPoint.y() - target.top()) * image_->height() / target.height();
    return QPoint(static_cast<int>(x), static_cast<int>(y));
}

void TPictureView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect target = Target();
    if (target.isEmpty()) {
        painter.fillRect(rect(), palette().window());
        return;
    }
    // Around a scaled picture its own background continues.
    if (target != rect()) painter.fillRect(rect(), QColor(image_->pixel(0, 0)));
    if (target.size() == image_->size()) {
        painter.drawImage(target.topLeft(), *image_);
    } else {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(target, *image_);
    }
}

void TPictureView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    const std::optional<QPoint> pixel = PicturePixel(event->position().toPoint());
    if (pixel) emit leftReleased(*pixel, event->globalPosition().toPoint());
    event->accept();
}

// ---- The graph window -----------------------------------------------------------------

TPicWin::TPicWin(QWidget& calculator)
    : QWidget(nullptr, Qt::Window), calculator_(calculator), image_(new TPictureView(this)) {
    setObjectName(QStringLiteral("PicWin"));
    setWindowTitle(QString::fromLatin1(kGraphWindowCaption));
    setWindowIcon(calculator.windowIcon());
    // The program ends with the calculator window, whether or not this one
    // is open.
    setAttribute(Qt::WA_QuitOnClose, false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(image_);

    const QScreen* screen =
        calculator.screen() != nullptr ? calculator.screen() : QGuiApplication::primaryScreen();
    const QSize screenSize = screen != nullptr ? screen->size() : QSize(640, 480);
    const WindowSize size = GraphWindowSize(screenSize.width(), screenSize.height());
    resize(size.width, size.height);

    popup_ = new QMenu(this);
    popup_->setObjectName(QStringLiteral("pPicWin"));
    connect(popup_->addAction(tr(kBringCalculatorItem)), &QAction::triggered, this, [this] {
        if (calculator_.isMinimized()) calculator_.showNormal();
        calculator_.show();
        calculator_.raise();
        calculator_.activateWindow();
    });
}

void TPicWin::CopyPicture() const {
    if (image_->Image() != nullptr) QApplication::clipboard()->setImage(*image_->Image());
}

void TPicWin::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Escape:
            close();
            return;
        case Qt::Key_F1:
            emit helpRequested(QString::fromLatin1(kGraphWindowTopic));
            return;
        case Qt::Key_F12:
            CopyPicture();
            return;
        default:
            if (keys_) {
                keys_(event);
                return;
            }
            QWidget::keyPressEvent(event);
    }
}

void TPicWin::closeEvent(QCloseEvent* event) {
    const bool wasVisible = isVisible();
    event->accept();
    if (wasVisible) emit closed();
}

void TPicWin::contextMenuEvent(QContextMenuEvent* event) {
    popup_->popup(event->globalPos());
}

// ---- The pictures -----------------------------------------------------------------------

GraphPictures::GraphPictures(QSize inside, QSize inWindow)
    : inside_(std::make_unique<QtCanvas>(inside.width(), inside.height())),
      window_(std::make_unique<QtCanvas>(inWindow.width(), inWindow.height())) {}

void GraphPictures::SetInWindow(bool inWindow) {
    inWindow_ = inWindow;
    DropUndo();
}

void GraphPictures::ResizeInside(QSize size) {
    if (inside_->Image().size() == size) return;
    inside_ = std::make_unique<QtCanvas>(size.width(), size.height());
    if (!inWindow_) DropUndo();
}

void GraphPictures::SaveUndo() {
    undo_ = Current().Image().copy();
}

void GraphPictures::DropUndo() {
    undo_ = QImage();
}

void GraphPictures::SwapUndo() {
    if (undo_.isNull()) return;
    QImage shown = Current().Image();
    Current().SetImage(undo_);
    undo_ = std::move(shown);
}

void GraphPictures::Clear(int theme) {
    for (QtCanvas* picture : {inside_.get(), window_.get()}) {
        picture->ClipTo(0, 0, picture->Image().width() - 1, picture->Image().height() - 1);
        picture->SetTheme(theme);
        picture->ClearPicture();
    }
    DropUndo();
}

std::string GraphPictures::BitmapFile() const {
    std::string bytes = ImageFile(Current().Image(), "BMP");
    if (bytes.empty()) throw Error("Error writing picture");
    return bytes;
}

void GraphPictures::Load(const std::string& path) {
    // Only a file: a pipe in its place would keep the reader waiting.
    if (!QFileInfo(FileName(path)).isFile()) throw Error(kPictureError);
    QImageReader reader(FileName(path), "bmp");
    // The size is known before the pixels are read, so a bitmap of another
    // size (or a huge one) is refused without decoding it.
    const QSize expected = Current().Image().size();
    if (!reader.canRead() || reader.size() != expected) throw Error(kPictureError);
    const QImage loaded = reader.read();
    if (loaded.isNull() || loaded.size() != expected) throw Error(kPictureError);
    Current().SetImage(loaded);
    DropUndo();
}

}  // namespace qc
