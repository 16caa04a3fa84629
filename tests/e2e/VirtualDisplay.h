#pragma once

#include <QProcess>
#include <QSize>
#include <QString>

namespace dekamira::e2e {

// A private X server (Xvfb) on a display number of its own, for as long as
// the object lives. It has no window manager: windows keep the place the
// program gives them and nothing decorates or activates them.
class VirtualDisplay {
public:
    VirtualDisplay() = default;
    ~VirtualDisplay();
    VirtualDisplay(const VirtualDisplay &) = delete;
    VirtualDisplay &operator=(const VirtualDisplay &) = delete;

    // Starts the server and waits until it takes connections. On failure
    // problem() says why, in words fit for a skip message.
    bool start(QSize screen);
    void stop();

    bool isRunning() const { return !m_name.isEmpty(); }
    // ":N", the value for DISPLAY.
    QString name() const { return m_name; }
    QString problem() const { return m_problem; }

private:
    QProcess m_server;
    QString m_name;
    QString m_problem;
};

// The programs among `programs` that are not on the PATH.
QStringList missingPrograms(const QStringList &programs);

} // namespace dekamira::e2e
