/*
 * Shows graph pictures in a window and keeps the two pictures a graph may be drawn on.
 * TPictureView paints a QtCanvas it does not own, scaled into its own size with the aspect kept,
 * and maps left-button releases back to the picture's pixels. TPicWin is the top-level graph
 * window around such a view, with its keys and popup menu. GraphPictures owns the inside picture
 * and the window picture, with SetInWindow choosing which one is current. It keeps one undo
 * snapshot of the current picture, dropped whenever that picture is resized, cleared or loaded.
 */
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
    // Every pixel of the view is painted, picture or background, so Qt need not clear it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(Qt::CrossCursor);
}

void TPictureView::SetPicture(const QtCanvas* picture) {
    picture_ = picture;
    update();
}

QSize TPictureView::sizeHint() const {
    return picture_ != nullptr ? picture_->Size() : QWidget::sizeHint();
}

// At its own size the picture fills the view; otherwise it is scaled to fit with its aspect kept,
// and centred. A 400x300 picture in a 600x600 view becomes 600x450 at (0, 75).
QRect TPictureView::Target() const {
    if (picture_ == nullptr || picture_->Size().isEmpty()) return {};
    const QSize own = picture_->Size();
    if (own == size()) return rect();
    const QSize scaled = own.scaled(size(), Qt::KeepAspectRatio);
    return {QPoint((width() - scaled.width()) / 2, (height() - scaled.height()) / 2), scaled};
}

std::optional<QPoint> TPictureView::PicturePixel(QPoint viewPoint) const {
    const QRect target = Target();
    if (target.isEmpty() || !target.contains(viewPoint)) return std::nullopt;
    // In the picture's own pixels, which the plot's scales count in.
    const QSize own = picture_->Size();
    // 64-bit products avoid overflow in large views, and division truncates. Point 599 in a
    // 600-wide target showing a 400-wide picture gives 599*400/600 = 399.
    const qint64 x = qint64(viewPoint.x() - target.left()) * own.width() / target.width();
    const qint64 y = qint64(viewPoint.y() - target.top()) * own.height() / target.height();
    return QPoint(static_cast<int>(x), static_cast<int>(y));
}

void TPictureView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect target = Target();
    if (target.isEmpty()) {
        painter.fillRect(rect(), palette().window());
        return;
    }
    const QImage& image = picture_->Image();
    // Around a scaled picture its own background continues.
    if (target != rect()) painter.fillRect(rect(), QColor(image.pixel(0, 0)));
    if (target.size() == picture_->Size()) {
        // Device pixel for device pixel where the ratios agree.
        painter.drawImage(target.topLeft(), image);
    } else {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(target, image);
    }
}

void TPictureView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    const std::optional<QPoint> pixel = PicturePixel(event->position().toPoint());
    // Releases outside the picture, in the bars around a scaled one, emit nothing but are still
    // accepted.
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

    // The window is sized from the calculator's screen, else the primary screen, else 640x480.
    const QScreen* screen =
        calculator.screen() != nullptr ? calculator.screen() : QGuiApplication::primaryScreen();
    const QSize screenSize = screen != nullptr ? screen->size() : QSize(640, 480);
    const WindowSize size = GraphWindowSize(screenSize.width(), screenSize.height());
    resize(size.width, size.height);

    popup_ = new QMenu(this);
    popup_->setObjectName(QStringLiteral("pPicWin"));
    connect(popup_->addAction(tr(kBringCalculatorItem)), &QAction::triggered, this, [this] {
        // A minimised calculator is restored before it is raised and activated.
        if (calculator_.isMinimized()) calculator_.showNormal();
        calculator_.show();
        calculator_.raise();
        calculator_.activateWindow();
    });
    connect(popup_->addAction(tr(kSavePictureItem)), &QAction::triggered, this,
            &TPicWin::saveRequested);
}

void TPicWin::CopyPicture() const {
    if (image_->Picture() != nullptr)
        QApplication::clipboard()->setImage(image_->Picture()->Image());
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
            // Keys other than Escape, F1 and F12 go to keys_ when it is set.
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
    // closed is emitted only when a shown window closes.
    if (wasVisible) emit closed();
}

void TPicWin::contextMenuEvent(QContextMenuEvent* event) {
    popup_->popup(event->globalPos());
}

// ---- The pictures -----------------------------------------------------------------------

GraphPictures::GraphPictures(QSize inside, QSize inWindow, double ratio)
    : inside_(std::make_unique<QtCanvas>(inside.width(), inside.height(), ratio)),
      window_(std::make_unique<QtCanvas>(inWindow.width(), inWindow.height(), ratio)) {}

void GraphPictures::SetInWindow(bool inWindow) {
    inWindow_ = inWindow;
    DropUndo();
}

void GraphPictures::ResizeInside(QSize size, double ratio) {
    // The same size and ratio keep the picture and what is drawn on it.
    if (inside_->Size() == size && inside_->Ratio() == ratio) return;
    // A new picture rather than a new image: the views hold the picture.
    *inside_ = QtCanvas(size.width(), size.height(), ratio);
    // The snapshot belongs to the current picture, so it goes only when that picture was replaced.
    if (!inWindow_) DropUndo();
}

void GraphPictures::ResizeInWindow(QSize size, double ratio) {
    if (window_->Size() == size && window_->Ratio() == ratio) return;
    *window_ = QtCanvas(size.width(), size.height(), ratio);
    if (inWindow_) DropUndo();
}

void GraphPictures::SaveUndo() {
    // One level only: a new snapshot replaces the previous one.
    undo_ = Current().Snapshot();
}

void GraphPictures::DropUndo() {
    undo_.reset();
}

// The shown drawing and the snapshot change places, so a second SwapUndo brings back what the
// first one replaced.
void GraphPictures::SwapUndo() {
    if (!undo_) return;
    PictureDrawing shown = Current().Snapshot();
    Current().Restore(*undo_);
    undo_ = std::move(shown);
}

void GraphPictures::Clear(int theme) {
    for (QtCanvas* picture : {inside_.get(), window_.get()}) {
        // Each picture is clipped to its whole area, 0..width-1 by 0..height-1, before it is
        // cleared in the theme.
        picture->ClipTo(0, 0, picture->Size().width() - 1, picture->Size().height() - 1);
        picture->SetTheme(theme);
        picture->ClearPicture();
    }
    DropUndo();
}

std::string GraphPictures::BitmapFile() const {
    // The bitmap is written in device pixels: a 400x300 picture at ratio 2 becomes an 800x600
    // bitmap.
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
    const QSize device = Current().Image().size();
    const QSize own = Current().Size();
    const QSize size = reader.size();
    // A bitmap fits when it has the image's device size, or is the picture's own size times a
    // whole factor from 1 to 4. For a 400x300 picture, 800x600 fits, while 800x500 and 2000x1500
    // do not.
    const bool fits = size == device || (!own.isEmpty() && size.width() % own.width() == 0 &&
                                         size == own * (size.width() / own.width()) &&
                                         size.width() / own.width() <= 4);
    if (!reader.canRead() || !fits) throw Error(kPictureError);
    const QImage loaded = reader.read();
    // A read that fails, or that yields a size other than the one announced, is refused.
    if (loaded.isNull() || loaded.size() != size) throw Error(kPictureError);
    // A fitting bitmap of another device size is smoothly rescaled to the image's size: an 800x600
    // file on a 400x300 picture at ratio 1 becomes 400x300.
    Current().SetImage(loaded.size() == device ? loaded
                                               : loaded.scaled(device, Qt::IgnoreAspectRatio,
                                                               Qt::SmoothTransformation));
    // The snapshot described the picture that was just replaced.
    DropUndo();
}

}  // namespace qc
