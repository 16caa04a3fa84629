#pragma once

#include <QImage>
#include <QPoint>
#include <QSize>
#include <QString>

#include <optional>

namespace dekamira::e2e {

// The mouse pointer as the X server shows it, in device pixels.
struct PointerShape {
    QSize size;
    QPoint hotSpot;
    // Premultiplied ARGB.
    QImage image;
};

// Whether this build can ask the X server for its pointer (XFixes).
bool canReadPointer();

// The pointer the X server shows now on `display`, if it can tell.
std::optional<PointerShape> currentPointer(const QString &display);

} // namespace dekamira::e2e
