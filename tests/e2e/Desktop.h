#pragma once

#include <QImage>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>

namespace dekamira::e2e {

using XWindow = qulonglong;

// The X display as a player meets it: windows found by their title, keys and
// clicks sent through the X server by xdotool, pixels read back from the
// screen. Needs this process's Qt to run on the same display (xcb).
class Desktop {
public:
    explicit Desktop(QString display) : m_display(std::move(display)) {}

    // Runs xdotool; false when it fails or takes too long. Its trimmed
    // standard output goes to `output`.
    bool xdotool(const QStringList &arguments, QString *output = nullptr) const;

    // Mapped windows whose title is exactly `title`, oldest first.
    QList<XWindow> visibleWindows(const QString &title) const;
    // The window's place on the screen, or an empty rectangle.
    QRect geometry(XWindow window) const;
    // Gives the window the keyboard focus; there is no window manager to do it.
    bool focus(XWindow window) const;
    bool key(XWindow window, const QString &keys) const;
    bool type(XWindow window, const QString &text) const;
    bool click(QPoint screenPosition) const;

    // The screen's pixels in `area`, one image pixel per screen pixel.
    QImage grab(const QRect &area) const;

private:
    QString m_display;
};

} // namespace dekamira::e2e
