#pragma once

#include "tests/e2e/Desktop.h"

#include <QByteArray>
#include <QList>
#include <QPoint>
#include <QString>

namespace dekamira::e2e {

// What the X server holds about a window, read over a connection of the
// test's own: its properties, which window managers, task bars and docks
// read; its parent, which is the window manager's frame around it; and its
// place on the screen.
class XWindowInfo {
public:
    // Connects to `display`; isOpen() tells whether that worked and whether
    // this build can read properties at all (it needs Xlib).
    explicit XWindowInfo(const QString &display);
    ~XWindowInfo();
    XWindowInfo(const XWindowInfo &) = delete;
    XWindowInfo &operator=(const XWindowInfo &) = delete;

    bool isOpen() const { return m_display != nullptr; }
    XWindow rootWindow() const;

    // A property of 8-bit items, such as a title or the window class; empty
    // when the window has no such property.
    QByteArray bytes(XWindow window, const char *name) const;
    // A property of 32-bit items, such as an icon, size hints or a list of
    // atoms; empty when the window has no such property.
    QList<quint32> values(XWindow window, const char *name) const;
    QString atomName(quint32 atom) const;
    XWindow parentOf(XWindow window) const;
    // The window's top-left corner on the screen, frame or none.
    QPoint positionOf(XWindow window) const;

private:
    // Xlib's Display, kept opaque so its macros stay out of the tests.
    void *m_display = nullptr;
};

} // namespace dekamira::e2e
