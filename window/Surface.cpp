#include "window/Surface.h"

#include "window/Layout.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPalette>

#include <cmath>

namespace dekamira {

namespace {

constexpr float kGameScaleHeight = 512.0F;

// The design's system colours are those of a light desktop: black text on a
// light-grey button face, a disabled control drawn in lighter greys. Under a
// dark desktop theme the targets' black numbers would turn white on their
// cyan faces, so the client area keeps these whatever the desktop's palette.
QPalette classicPalette()
{
    const QColor face(0xEF, 0xEF, 0xEF);
    const QColor dark = face.darker(150);
    const QColor mid = face.darker(130);
    QPalette palette(Qt::black, face, face.lighter(150), dark, mid, Qt::black, Qt::white);
    palette.setColor(QPalette::Midlight, mid.lighter(110));
    palette.setColor(QPalette::Shadow, dark.darker(135));
    palette.setColor(QPalette::Highlight, QColor(0x30, 0x8C, 0xC6));
    palette.setColor(QPalette::HighlightedText, Qt::white);

    const QColor greyText(0xBE, 0xBE, 0xBE);
    for (const QPalette::ColorRole role :
         {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::Dark})
        palette.setColor(QPalette::Disabled, role, greyText);
    palette.setColor(QPalette::Disabled, QPalette::Shadow, dark.darker(135).lighter(150));
    palette.setColor(QPalette::Disabled, QPalette::Base, face);
    palette.setColor(QPalette::Disabled, QPalette::Highlight, QColor(0x91, 0x91, 0x91));
    return palette;
}

} // namespace

Surface::Surface(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The controls inherit these colours; the boxes and the menus, windows of
    // their own, follow the desktop.
    setPalette(classicPalette());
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

void Surface::showLayer()
{
    QRegion showing(rect());
    for (QObject *child : children()) {
        const auto *control = qobject_cast<QWidget *>(child);
        if (control && control->isVisible() && coversItsPlace(*control))
            showing -= control->geometry();
    }
    update(showing);
}

bool Surface::coversItsPlace(const QWidget &control)
{
    if (control.testAttribute(Qt::WA_OpaquePaintEvent))
        return true;
    return control.autoFillBackground() &&
           control.palette().brush(control.backgroundRole()).isOpaque();
}

void Surface::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    const QImage &layer = backgroundLayer();
    const qreal ratio = layer.devicePixelRatio();
    // Rectangle by rectangle: a copy clipped to a region spreads its rows
    // over Qt's worker threads and wakes them all.
    for (const QRect &area : event->region()) {
        const QRectF source(QPointF(area.topLeft()) * ratio, QSizeF(area.size()) * ratio);
        painter.drawImage(QRectF(area), layer, source);
    }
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
