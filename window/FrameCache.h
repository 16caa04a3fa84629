#pragma once

#include <QPalette>
#include <QPixmap>
#include <QSize>

#include <functional>

class QPainter;
class QStyle;

namespace dekamira {

// A frame drawn once for its size, shape and colours and copied at each paint
// after that. A frame's lines are solid: each pixel is a line's colour or
// shows what lies beneath, so the copy gives the pixels drawing would.
class FrameCache {
public:
    // What a frame's pixels depend on.
    struct Key {
        QSize size;
        qreal ratio = 1;
        int frameStyle = 0;
        int lineWidth = 0;
        int midLineWidth = 0;
        qint64 palette = 0;
        QPalette::ColorGroup group = QPalette::Active;
        const QStyle *style = nullptr;
        bool operator==(const Key &other) const;
    };

    // Copies the frame for `key` onto `painter`, drawing it first with
    // `draw` if what it depends on changed since the last time.
    void paint(QPainter &painter, const Key &key, const std::function<void(QPainter &)> &draw);

private:
    Key m_key;
    QPixmap m_picture;
};

} // namespace dekamira
