#include "window/Surface.h"

#include "window/Layout.h"

#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace dekamira {

namespace {
constexpr float kGameScaleHeight = 512.0F;
}

Surface::Surface(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

QImage &Surface::backgroundLayer()
{
    const qreal ratio = devicePixelRatioF();
    const QSize deviceSize = (QSizeF(size()) * ratio).toSize();
    if (m_layer.size() != deviceSize || m_layer.devicePixelRatio() != ratio) {
        // A new size keeps what was painted; the rest shows the button face,
        // as before the first gradient. Nothing repaints the gradient here.
        QImage layer(deviceSize, QImage::Format_RGB32);
        layer.setDevicePixelRatio(ratio);
        layer.fill(palette().color(QPalette::Button));
        if (!m_layer.isNull()) {
            QPainter painter(&layer);
            painter.drawImage(QPoint(0, 0), m_layer);
        }
        m_layer = layer;
    }
    return m_layer;
}

QPoint Surface::toPixels(float left, float top) const
{
    if (!m_gameScale)
        return {int(std::lround(left / kTwipsPerPixel)), int(std::lround(top / kTwipsPerPixel))};
    return {int(std::lround(left)), int(std::lround(top * float(height()) / kGameScaleHeight))};
}

void Surface::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    const QImage &layer = backgroundLayer();
    const qreal ratio = layer.devicePixelRatio();
    const QRect area = event->rect();
    const QRectF source(QPointF(area.topLeft()) * ratio, QSizeF(area.size()) * ratio);
    painter.drawImage(QRectF(area), layer, source);
}

void Surface::mousePressEvent(QMouseEvent *event)
{
    m_pressed = event->button() == Qt::LeftButton;
    event->accept();
}

void Surface::mouseReleaseEvent(QMouseEvent *event)
{
    const bool click = m_pressed && event->button() == Qt::LeftButton &&
                       rect().contains(event->position().toPoint());
    m_pressed = false;
    event->accept();
    if (click)
        emit clicked();
}

} // namespace dekamira
