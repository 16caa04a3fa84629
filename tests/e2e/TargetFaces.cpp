/*
 * Finds the game's targets in a screenshot by their pure cyan faces and reads the last digit of
 * each number. Cyan pixels split into 4-connected regions; those whose box no other region's box
 * holds are faces, and the rest, the cyan in a digit's holes, count as part of the face around
 * them. A per-pixel owner map then yields each face's aim points and, only for a whole, uncovered
 * face, whether its rightmost digit has the single tall centred hole of a 0.
 */
#include "tests/e2e/TargetFaces.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace dekamira::e2e {

namespace {

constexpr QRgb kCyan = 0xFF00FFFF;
// Half the side of the square of own face around each aim point: 3 gives a 7 by 7 square.
constexpr int kAimMargin = 3;
// A pixel of the number is darker than this on its green and blue.
constexpr int kInkLevel = 128;

// Splits the pixels of `area` for which `inside(x, y)` holds into connected
// regions (4- or 8-connected); calls `region(pixels)` for each.
template <typename Inside, typename Region>
void forEachRegion(const QRect &area, bool eightConnected, Inside inside, Region region)
{
    // One flag per pixel of area; a pixel is flagged when it is pushed, so none is queued twice.
    std::vector<char> seen(std::size_t(area.width()) * std::size_t(area.height()), 0);
    const auto index = [&area](int x, int y) {
        return std::size_t(y - area.top()) * std::size_t(area.width()) +
               std::size_t(x - area.left());
    };
    std::vector<QPoint> pending;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (seen[index(x, y)] || !inside(x, y))
                continue;
            QList<QPoint> pixels;
            seen[index(x, y)] = 1;
            pending.push_back({x, y});
            while (!pending.empty()) {
                const QPoint p = pending.back();
                pending.pop_back();
                pixels.append(p);
                for (int dy = -1; dy <= 1; ++dy) {
                    for (int dx = -1; dx <= 1; ++dx) {
                        // Four-connected drops the diagonal steps, where both dx and dy are
                        // nonzero.
                        if ((dx == 0 && dy == 0) || (!eightConnected && dx != 0 && dy != 0))
                            continue;
                        const QPoint q(p.x() + dx, p.y() + dy);
                        if (!area.contains(q) || seen[index(q.x(), q.y())] || !inside(q.x(), q.y()))
                            continue;
                        seen[index(q.x(), q.y())] = 1;
                        pending.push_back(q);
                    }
                }
            }
            region(pixels);
        }
    }
}

QRect boundsOf(const QList<QPoint> &pixels)
{
    // Needs at least one pixel; each pixel widens the box by a 1 by 1 rect.
    QRect bounds(pixels.first(), QSize(1, 1));
    for (const QPoint &p : pixels)
        bounds |= QRect(p, QSize(1, 1));
    return bounds;
}

// Black text antialiased on cyan: no red, green and blue alike.
bool isText(QRgb pixel)
{
    // Cyan itself has no red and equal green and blue, so it must be ruled out by name.
    return pixel != kCyan && qRed(pixel) == 0 && qGreen(pixel) == qBlue(pixel);
}

// Reads whether the rightmost digit in `face` is a 0: the only digit with a
// single hole that takes most of its height, in the middle (a 6 has a small
// one low, a 9 high, a 4 above its stem, an 8 has two).
bool lastDigitIsZero(const QImage &image, const QRect &face)
{
    const auto ink = [&image](int x, int y) {
        const QRgb pixel = image.pixel(x, y);
        return isText(pixel) && qGreen(pixel) < kInkLevel;
    };
    // Of the 8-connected ink regions, the one reaching farthest right is kept; on a tie the first
    // found stays.
    QList<QPoint> lastDigit;
    int rightmost = -1;
    forEachRegion(face, true, ink, [&](const QList<QPoint> &pixels) {
        const QRect bounds = boundsOf(pixels);
        if (bounds.right() > rightmost) {
            rightmost = bounds.right();
            lastDigit = pixels;
        }
    });
    if (lastDigit.isEmpty())
        return false;
    const QRect glyph = boundsOf(lastDigit);
    std::vector<char> inGlyph(std::size_t(glyph.width()) * std::size_t(glyph.height()), 0);
    for (const QPoint &p : lastDigit)
        inGlyph[std::size_t(p.y() - glyph.top()) * std::size_t(glyph.width()) +
                std::size_t(p.x() - glyph.left())] = 1;
    const auto open = [&](int x, int y) {
        return inGlyph[std::size_t(y - glyph.top()) * std::size_t(glyph.width()) +
                       std::size_t(x - glyph.left())] == 0;
    };
    // Gaps are 4-connected while ink is 8-connected, so a diagonal step in the outline still
    // closes a hole. A gap touching the glyph's border lies outside the digit and is no hole.
    QList<QRect> holes;
    forEachRegion(glyph, false, open, [&](const QList<QPoint> &pixels) {
        const QRect bounds = boundsOf(pixels);
        if (glyph.adjusted(1, 1, -1, -1).contains(bounds))
            holes.append(bounds);
    });
    if (holes.size() != 1)
        return false;
    const QRect hole = holes.first();
    const int above = hole.top() - glyph.top();
    const int below = glyph.bottom() - hole.bottom();
    // Example: a glyph 30 high with a hole 18 high, 6 rows from top and bottom: 180 >= 180 and
    // |6-6| <= 3, so it reads as 0.
    return hole.height() * 10 >= glyph.height() * 6 &&
           std::abs(above - below) <= qMax(1, glyph.height() / 10);
}

} // namespace

QList<TargetFace> findTargetFaces(const QImage &image)
{
    const QRect all = image.rect();
    // Index of the face that owns each pixel; -1 stays on every pixel that is not cyan.
    std::vector<int> owner(std::size_t(image.width()) * std::size_t(image.height()), -1);
    const auto ownerOf = [&](int x, int y) -> int & {
        return owner[std::size_t(y) * std::size_t(image.width()) + std::size_t(x)];
    };
    const auto cyan = [&image](int x, int y) { return image.pixel(x, y) == kCyan; };

    QList<QList<QPoint>> regions;
    QList<QRect> bounds;
    forEachRegion(all, false, cyan, [&](const QList<QPoint> &pixels) {
        regions.append(pixels);
        bounds.append(boundsOf(pixels));
    });
    // The cyan inside a 0, 4, 6, 8 or 9 belongs to the face around the digit.
    const auto encloses = [](const QRect &outer, const QRect &inner) {
        return outer.adjusted(1, 1, -1, -1).contains(inner);
    };
    QList<TargetFace> faces;
    // A region whose box no other box holds with a pixel to spare is a face; faces keep the order
    // of the regions.
    for (const QRect &region : bounds) {
        if (std::none_of(bounds.cbegin(), bounds.cend(),
                         [&](const QRect &other) { return encloses(other, region); }))
            faces.append({region, {}, std::nullopt});
    }
    for (int r = 0; r < regions.size(); ++r) {
        const auto face = std::find_if(faces.cbegin(), faces.cend(), [&](const TargetFace &f) {
            return f.box == bounds[r] || encloses(f.box, bounds[r]);
        });
        for (const QPoint &p : regions[r])
            ownerOf(p.x(), p.y()) = int(face - faces.cbegin());
    }

    for (int n = 0; n < faces.size(); ++n) {
        TargetFace &face = faces[n];
        const QRect inner = face.box.adjusted(kAimMargin, kAimMargin, -kAimMargin, -kAimMargin);
        // Clean needs the full 77 by 77 box and every pixel in it to be this face's cyan or text;
        // another face's cyan overlapping it is neither.
        bool clean = face.box.width() == kFaceSide && face.box.height() == kFaceSide;
        for (int y = face.box.top(); y <= face.box.bottom(); ++y) {
            for (int x = face.box.left(); x <= face.box.right(); ++x) {
                const bool own = ownerOf(x, y) == n;
                clean = clean && (own || isText(image.pixel(x, y)));
                // Only own pixels at least kAimMargin inside the box are tried: a box at left 100
                // gives x from 103 to 173.
                if (!own || !inner.contains(x, y))
                    continue;
                bool surrounded = true;
                // Any text or foreign pixel in the 7 by 7 square rules the point out, so aims keep
                // clear of the digits.
                for (int dy = -kAimMargin; surrounded && dy <= kAimMargin; ++dy)
                    for (int dx = -kAimMargin; surrounded && dx <= kAimMargin; ++dx)
                        surrounded = ownerOf(x + dx, y + dy) == n;
                if (surrounded)
                    face.aims.append({x, y});
            }
        }
        if (clean)
            face.endsInZero = lastDigitIsZero(image, face.box);
    }
    return faces;
}

} // namespace dekamira::e2e
