#pragma once

#include <QCursor>
#include <QIcon>

namespace dekamira::pictures {

// The game's pictures and pointers, drawn as SVG and compiled in. They are
// rendered for the screen's device pixel ratio so they stay crisp.
enum class Face { Smile, Straight, Laugh };

QIcon face(Face face);
QIcon noEntry();
QIcon windowIcon();

QCursor crosshairCursor();
QCursor moveCursor();
QCursor iconPointerCursor();

} // namespace dekamira::pictures
