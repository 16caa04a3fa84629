#pragma once

#include <QImage>
#include <QProcess>
#include <QSize>
#include <QString>
#include <QTemporaryDir>

namespace dekamira::e2e {

// A private Wayland compositor: weston's headless backend, with a runtime
// folder and a socket of its own, for as long as the object lives. It has no
// keyboard or pointer: nothing can be typed or clicked from outside, and no
// window is ever activated.
class WaylandCompositor {
public:
    WaylandCompositor() = default;
    ~WaylandCompositor();
    WaylandCompositor(const WaylandCompositor &) = delete;
    WaylandCompositor &operator=(const WaylandCompositor &) = delete;

    // Starts weston on an output of the given size and waits until its
    // socket takes connections. On failure problem() says why, in words fit
    // for a skip message.
    bool start(QSize output);
    void stop();

    // The colour of the desktop's background, where no window stands.
    static constexpr QRgb kBackground = 0xFF204060;

    bool isRunning() const { return !m_socket.isEmpty(); }
    // The values for WAYLAND_DISPLAY and XDG_RUNTIME_DIR.
    QString socket() const { return m_socket; }
    QString runtimeDir() const { return m_runtime.path(); }
    QString problem() const { return m_problem; }
    // What weston said, for a failure message.
    QString log();

    // A picture of the whole output, taken by weston-screenshooter; a null
    // image, with problem() saying why, when none could be taken.
    QImage screenshot();

private:
    QTemporaryDir m_runtime;
    QProcess m_weston;
    QString m_socket;
    QString m_problem;
    QByteArray m_log;
};

} // namespace dekamira::e2e
