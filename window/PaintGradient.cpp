/*
 * Fills the surface's background layer with the colour bands, after switching the surface to the
 * game's coordinate scale, then asks the surface to repaint wherever no opaque control hides the
 * layer.
 */
#include "window/PaintGradient.h"

#include "window/Surface.h"

#include <QImage>
#include <QPainter>

namespace dekamira {

namespace {
constexpr int kBands = 256;
}

void paintBands(QImage &image, Int16 first, Int16 second)
{
    // The scaling is done in Int16 arithmetic; for example, first 3 gives a red of 60.
    const Int16 red = toInt16(20 * first);
    const Int16 green = toInt16(20 * second);
    const int height = image.height();
    QPainter painter(&image);
    // Device pixels: at any pixel ratio a band boundary falls on a whole row.
    painter.scale(1.0 / image.devicePixelRatio(), 1.0 / image.devicePixelRatio());
    for (int band = 0; band < kBands; ++band) {
        // Each band's edges come from integer division. For a 300-row image, band 0 covers rows 0
        // to 1 and band 1 covers rows 1 to 2, each one row high.
        const int top = band * height / kBands;
        const int bottom = (band + 1) * height / kBands;
        painter.fillRect(QRect(0, top, image.width(), bottom - top), QColor(red, green, band));
    }
}

void PaintGradient(Surface &surface, Int16 first, Int16 second)
{
    surface.useGameScale();
    paintBands(surface.backgroundLayer(), first, second);
    surface.showLayer();
}

} // namespace dekamira
