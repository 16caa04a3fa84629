#pragma once

#include "game/CheckedInt16.h"

class QImage;

namespace dekamira {

class Surface;

// Repaints the window's background as 256 horizontal bands, red 20 x first
// and green 20 x second in every band, blue growing from 0 at the top to 255
// at the bottom, and switches the window to the game's scale.
void PaintGradient(Surface &surface, Int16 first, Int16 second);

// The bands themselves, into an image of any size and pixel ratio. Band i
// covers device rows [i*h/256, (i+1)*h/256), so the bands tile the image
// exactly and the last one ends at its bottom edge.
void paintBands(QImage &image, Int16 first, Int16 second);

} // namespace dekamira
