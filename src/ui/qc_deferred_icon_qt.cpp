/*
 * Wraps a factory in an icon engine that calls it at the first query, then answers every query,
 * drawing, sizing or pixmaps, from the cached icon.
 */
#include "ui/qc_deferred_icon_qt.h"

#include <QIconEngine>
#include <QPainter>
#include <optional>
#include <utility>

namespace qc {
namespace {

class DeferredIconEngine : public QIconEngine {
  public:
    explicit DeferredIconEngine(std::function<QIcon()> make) : make_(std::move(make)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        Made().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return Made().actualSize(size, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return Made().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                         qreal scale) override {
        // The scale goes to the overload of QIcon::pixmap that takes a device pixel ratio.
        return Made().pixmap(size, scale, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        return Made().availableSizes(mode, state);
    }
    QString iconName() override { return Made().name(); }
    // Before the first use the icon reports not null, so asking whether it is null does not run
    // the factory.
    bool isNull() override { return made_.has_value() && made_->isNull(); }
    QString key() const override { return QStringLiteral("deferred"); }
    // Qt takes the copy over.
    QIconEngine* clone() const override { return new DeferredIconEngine(*this); }

  private:
    // A copy made by clone before the first use runs the factory itself; a copy made later carries
    // the cached icon.
    const QIcon& Made() {
        if (!made_) made_ = make_();
        return *made_;
    }

    std::function<QIcon()> make_;
    std::optional<QIcon> made_;
};

}  // namespace

QIcon DeferredIcon(std::function<QIcon()> make) {
    return QIcon(new DeferredIconEngine(std::move(make)));
}

}  // namespace qc
