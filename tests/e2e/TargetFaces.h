#pragma once

#include <QImage>
#include <QList>
#include <QPoint>
#include <QRect>

#include <optional>

namespace dekamira::e2e {

// A target as a screenshot shows it: its cyan face and the number on it.
struct TargetFace {
    // The face's visible part, in image pixels.
    QRect box;
    // Where a click surely lands on this face: face all round the point.
    QList<QPoint> aims;
    // Whether the number's last digit is a 0, read only when the whole face
    // is in sight and nothing else covers any of it.
    std::optional<bool> endsInZero;
};

// Every target face in `image` (RGB32): the game's targets are the only pure
// cyan (0, 255, 255) there is, with black numbers.
QList<TargetFace> findTargetFaces(const QImage &image);

// The side of a target's face in pixels at scale 1: the 81 px button less its
// 2 px bevel all round.
constexpr int kFaceSide = 77;

} // namespace dekamira::e2e
