#pragma once

#include "window/FrameCache.h"
#include "window/LabelText.h"

#include <QLabel>

namespace dekamira {

// A label of the window: transparent (the background shows through around
// its text) or opaque, and optionally sizing itself to its caption, growing
// from its top-left corner. It takes its own clicks, so a click on a label
// is never a click on the window's background.
class GameLabel : public QLabel {
    Q_OBJECT

public:
    // The design's caption, shown at the design's size whatever its length.
    explicit GameLabel(const QString &caption, QWidget *parent = nullptr);

    // A self-sizing label fits itself to a caption that differs from the
    // one it shows; the same caption again leaves it as it is.
    void setCaption(const QString &caption);
    QString caption() const { return text(); }

    void setOpaque(bool opaque, const QColor &backColor);
    void setForeColor(const QColor &color);
    void setAutoSize(bool autoSize) { m_autoSize = autoSize; }
    bool autoSize() const { return m_autoSize; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    bool m_autoSize = false;
    FrameCache m_frame;
    LabelText m_text;
};

} // namespace dekamira
