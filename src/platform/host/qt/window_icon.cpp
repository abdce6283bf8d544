/*
 * Serves an icon from a single pixmap through an icon engine of its own. Painting, size queries
 * and pixmap requests all take their size from `fitted`, so they agree for the same request.
 */
#include "platform/host/qt/window_icon.h"

#include <QIconEngine>
#include <QPainter>

#include <utility>

namespace host {

namespace {

class PlainIcon final : public QIconEngine {
public:
    explicit PlainIcon(QPixmap picture) : m_picture(std::move(picture)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode, QIcon::State) override {
        // A picture smaller than `rect` or of another shape sits in its middle, unstretched.
        QRect target(QPoint(), fitted(rect.size()));
        target.moveCenter(rect.center());
        painter->drawPixmap(target, m_picture);
    }
    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override { return fitted(size); }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return scaledPixmap(size, mode, state, 1);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode, QIcon::State, qreal scale) override {
        // `size` is multiplied by `scale` before fitting, so 16x16 at scale 2 can use 32x32 pixels
        // of the picture.
        const QSize wanted = fitted(size * scale);
        if (wanted == m_picture.size())
            return m_picture;
        return m_picture.scaled(wanted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override { return {m_picture.size()}; }
    bool isNull() override { return m_picture.isNull(); }
    QIconEngine* clone() const override { return new PlainIcon(m_picture); }

private:
    /// Never larger than the picture.
    QSize fitted(const QSize& size) const {
        const QSize own = m_picture.size();
        if (own.width() <= size.width() && own.height() <= size.height())
            return own;
        // A 64x32 picture asked for at 32x32 becomes 32x16.
        return own.scaled(size, Qt::KeepAspectRatio);
    }

    QPixmap m_picture;
};

} // namespace

QIcon window_icon(const QPixmap& picture) {
    // The QIcon owns the engine and deletes it.
    return QIcon(new PlainIcon(picture));
}

} // namespace host
