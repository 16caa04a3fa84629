/*
 * Draws a frame into a stored pixmap only when its key changes, and otherwise copies that pixmap
 * at the painter's origin.
 */
#include "window/FrameCache.h"

#include <QPainter>

namespace dekamira {

bool FrameCache::Key::operator==(const Key &other) const
{
    return size == other.size && ratio == other.ratio && frameStyle == other.frameStyle &&
           lineWidth == other.lineWidth && midLineWidth == other.midLineWidth &&
           palette == other.palette && group == other.group && style == other.style;
}

void FrameCache::paint(QPainter &painter, const Key &key,
                       const std::function<void(QPainter &)> &draw)
{
    if (m_picture.isNull() || !(key == m_key)) {
        m_key = key;
        // Sized in device pixels: a 100x40 frame at ratio 1.5 gets 150x60, and the ratio set next
        // maps it back to 100x40.
        m_picture = QPixmap((QSizeF(key.size) * key.ratio).toSize());
        m_picture.setDevicePixelRatio(key.ratio);
        m_picture.fill(Qt::transparent);
        QPainter onPicture(&m_picture);
        draw(onPicture);
    }
    painter.drawPixmap(0, 0, m_picture);
}

} // namespace dekamira
