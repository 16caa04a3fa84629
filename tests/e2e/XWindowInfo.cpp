/*
 * Reads window properties, parents, screen positions and atom names from an X server over an Xlib
 * connection of its own, opened in the constructor and closed in the destructor. When the
 * connection could not be opened, each query returns an empty list, empty string or zero, and
 * builds without Xlib return those same values from every method. Both property readers go through
 * one helper that fetches the raw items and keeps them only when their format matches the one
 * asked for: bytes asks for 8-bit items, values for 32-bit ones.
 */
#include "tests/e2e/XWindowInfo.h"

#if DEKAMIRA_HAVE_XLIB
// Xlib's macros (None, Bool, Status...) stay in this file.
#include <X11/Xlib.h>
#endif

namespace dekamira::e2e {

#if DEKAMIRA_HAVE_XLIB

namespace {

Display *connection(void *display)
{
    return static_cast<Display *>(display);
}

// The property's raw items, of the given format, or nothing.
QByteArray readProperty(Display *display, XWindow window, const char *name, int wantedFormat,
                        unsigned long *count)
{
    *count = 0;
    // With False, XInternAtom creates the atom when the server lacks it, so an unknown name simply
    // finds no property on the window.
    const Atom property = XInternAtom(display, name, False);
    Atom type = 0;
    int format = 0;
    unsigned long items = 0;
    unsigned long remaining = 0;
    unsigned char *data = nullptr;
    // Large enough for an icon in every size a toolkit hands over.
    constexpr long kMaxLongs = 1L << 22;
    // Reads from offset 0 up to kMaxLongs 32-bit units, of any type, without deleting the
    // property; only the first kMaxLongs units of a longer property come back.
    if (XGetWindowProperty(display, Window(window), property, 0, kMaxLongs, False, AnyPropertyType,
                           &type, &format, &items, &remaining, &data) != Success)
        return {};
    QByteArray result;
    // A missing property comes back with format 0, so it yields an empty result and a count of 0.
    if (data && format == wantedFormat) {
        // Xlib hands 32-bit items in longs.
        const std::size_t itemSize = format == 32 ? sizeof(long) : std::size_t(format / 8);
        // For example, 3 items of format 32 with an 8-byte long copy 24 bytes, which values reads
        // back as longs.
        result = QByteArray(reinterpret_cast<const char *>(data), qsizetype(items * itemSize));
        *count = items;
    }
    // Freed even when the format did not match, since Xlib allocated the data either way.
    if (data)
        XFree(data);
    return result;
}

} // namespace

XWindowInfo::XWindowInfo(const QString &display)
    : m_display(XOpenDisplay(display.toLocal8Bit().constData()))
{
}

XWindowInfo::~XWindowInfo()
{
    if (m_display)
        XCloseDisplay(connection(m_display));
}

XWindow XWindowInfo::rootWindow() const
{
    return m_display ? XWindow(DefaultRootWindow(connection(m_display))) : 0;
}

QByteArray XWindowInfo::bytes(XWindow window, const char *name) const
{
    if (!m_display)
        return {};
    unsigned long count = 0;
    return readProperty(connection(m_display), window, name, 8, &count);
}

QList<quint32> XWindowInfo::values(XWindow window, const char *name) const
{
    if (!m_display)
        return {};
    unsigned long count = 0;
    const QByteArray raw = readProperty(connection(m_display), window, name, 32, &count);
    // The bytes were copied at long width, so they are read back at that width and each item is
    // cut to 32 bits.
    const auto *longs = reinterpret_cast<const long *>(raw.constData());
    QList<quint32> result;
    for (unsigned long i = 0; i < count; ++i)
        result.append(quint32(longs[i]));
    return result;
}

QString XWindowInfo::atomName(quint32 atom) const
{
    if (!m_display)
        return {};
    char *name = XGetAtomName(connection(m_display), Atom(atom));
    if (!name)
        return {};
    const QString result = QString::fromLatin1(name);
    XFree(name);
    return result;
}

XWindow XWindowInfo::parentOf(XWindow window) const
{
    if (!m_display)
        return 0;
    Window root = 0;
    Window parent = 0;
    Window *children = nullptr;
    unsigned int count = 0;
    // XQueryTree returns zero on failure; its child list is only freed, since just the parent is
    // wanted.
    if (!XQueryTree(connection(m_display), Window(window), &root, &parent, &children, &count))
        return 0;
    if (children)
        XFree(children);
    return XWindow(parent);
}

QPoint XWindowInfo::positionOf(XWindow window) const
{
    if (!m_display)
        return {};
    Display *display = connection(m_display);
    int x = 0;
    int y = 0;
    Window child = 0;
    // Translates the window's own origin into root-window coordinates.
    XTranslateCoordinates(display, Window(window), DefaultRootWindow(display), 0, 0, &x, &y,
                          &child);
    return {x, y};
}

#else

// The connection is never opened here, so isOpen() is false and every query below returns empty or
// zero.
XWindowInfo::XWindowInfo(const QString &) {}

XWindowInfo::~XWindowInfo() = default;

XWindow XWindowInfo::rootWindow() const
{
    return 0;
}

QByteArray XWindowInfo::bytes(XWindow, const char *) const
{
    return {};
}

QList<quint32> XWindowInfo::values(XWindow, const char *) const
{
    return {};
}

QString XWindowInfo::atomName(quint32) const
{
    return {};
}

XWindow XWindowInfo::parentOf(XWindow) const
{
    return 0;
}

QPoint XWindowInfo::positionOf(XWindow) const
{
    return {};
}

#endif

} // namespace dekamira::e2e
