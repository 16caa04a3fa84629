/*
 * Reads the pointer image the X server shows, through the XFixes extension when the build has it,
 * and otherwise reports that it cannot. Each read opens its own connection to the named display,
 * copies the cursor into a QImage and closes the connection again.
 */
#include "tests/e2e/PointerShape.h"

#if DEKAMIRA_HAVE_XFIXES
// Xlib's macros (None, Bool, Status...) stay in this file.
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>
#endif

namespace dekamira::e2e {

#if DEKAMIRA_HAVE_XFIXES

bool canReadPointer()
{
    return true;
}

std::optional<PointerShape> currentPointer(const QString &display)
{
    Display *connection = XOpenDisplay(display.toLocal8Bit().constData());
    if (!connection)
        return std::nullopt;
    std::optional<PointerShape> shape;
    int event = 0;
    int error = 0;
    if (XFixesQueryExtension(connection, &event, &error)) {
        if (XFixesCursorImage *image = XFixesGetCursorImage(connection)) {
            // XFixes' cursor pixels are premultiplied ARGB, hence this format; the copy lets the X
            // image be freed at once.
            QImage pixels(image->width, image->height, QImage::Format_ARGB32_Premultiplied);
            for (int y = 0; y < image->height; ++y) {
                for (int x = 0; x < image->width; ++x) {
                    // XFixes hands each 32-bit pixel in a long.
                    pixels.setPixel(x, y, QRgb(image->pixels[y * image->width + x]));
                }
            }
            shape = PointerShape{QSize(image->width, image->height),
                                 QPoint(image->xhot, image->yhot), pixels};
            XFree(image);
        }
    }
    XCloseDisplay(connection);
    return shape;
}

#else

bool canReadPointer()
{
    return false;
}

std::optional<PointerShape> currentPointer(const QString &)
{
    return std::nullopt;
}

#endif

} // namespace dekamira::e2e
