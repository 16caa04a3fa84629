#pragma once

#include <QImage>
#include <QWidget>

namespace dekamira {

// The window's client area. It keeps a persistent background layer: what the
// game paints into it stays until painted over, and the controls are drawn
// on top. A click on the area itself, where no visible enabled control takes
// it, is reported by clicked().
class Surface : public QWidget {
    Q_OBJECT

public:
    explicit Surface(QWidget *parent = nullptr);

    // The layer in device pixels, at the area's current size and pixel ratio.
    QImage &backgroundLayer();

    // From the first gradient on, Left and Top are given in the game's scale:
    // one unit per pixel across, 512 units over the area's height down.
    void useGameScale() { m_gameScale = true; }
    bool usesGameScale() const { return m_gameScale; }
    // The window's one conversion from a Left/Top in the current scale to
    // pixels.
    QPoint toPixels(float left, float top) const;

    // Shows what was painted into the layer. The controls that cover their
    // whole place with their own pixels keep them: only what shows the layer
    // is painted again.
    void showLayer();

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    static bool coversItsPlace(const QWidget &control);

    QImage m_layer;
    bool m_gameScale = false;
    bool m_pressed = false;
};

} // namespace dekamira
