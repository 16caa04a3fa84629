/*
 * Runs Xvfb as a child process and reports its display name once the server accepts connections.
 * The name is set only after the server prints its display number and is cleared first in stop, so
 * isRunning follows a server known to have started.
 */
#include "tests/e2e/VirtualDisplay.h"

#include <QDeadlineTimer>
#include <QStandardPaths>

namespace dekamira::e2e {

namespace {
constexpr int kStartTimeoutMs = 30000;
constexpr int kStopTimeoutMs = 5000;
} // namespace

VirtualDisplay::~VirtualDisplay()
{
    stop();
}

bool VirtualDisplay::start(QSize screen)
{
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (xvfb.isEmpty()) {
        m_problem = QStringLiteral("Xvfb is not installed (Debian package xvfb): "
                                   "no real X window can be tested");
        return false;
    }
    // -displayfd lets the server pick a free display number itself and
    // write it once it accepts connections: no guessing, no race with other
    // servers started at the same time.
    m_server.setProgram(xvfb);
    // -nolisten tcp keeps clients to local connections; -noreset keeps the server up when its last
    // client leaves.
    m_server.setArguments(
        {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
         QStringLiteral("0"), QStringLiteral("%1x%2x24").arg(screen.width()).arg(screen.height()),
         QStringLiteral("-noreset"), QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    m_server.start();
    QByteArray number;
    const QDeadlineTimer deadline(kStartTimeoutMs);
    // Reads stdout until a full line has arrived, since the number may come in pieces; a dead
    // server or a spent deadline fails the start.
    while (!number.contains('\n')) {
        if (m_server.state() == QProcess::NotRunning ||
            !m_server.waitForReadyRead(int(deadline.remainingTime()))) {
            m_problem = QStringLiteral("Xvfb did not start: %1")
                            .arg(QString::fromLocal8Bit(m_server.readAllStandardError()));
            stop();
            return false;
        }
        number += m_server.readAllStandardOutput();
    }
    // The printed number becomes the DISPLAY value: 42 followed by a newline gives :42.
    m_name = QLatin1Char(':') + QString::fromLatin1(number.trimmed());
    return true;
}

void VirtualDisplay::stop()
{
    m_name.clear();
    if (m_server.state() == QProcess::NotRunning)
        return;
    m_server.terminate();
    // A polite terminate first; only after five seconds is it killed.
    if (!m_server.waitForFinished(kStopTimeoutMs)) {
        m_server.kill();
        m_server.waitForFinished(kStopTimeoutMs);
    }
}

QStringList missingPrograms(const QStringList &programs)
{
    QStringList missing;
    for (const QString &program : programs) {
        if (QStandardPaths::findExecutable(program).isEmpty())
            missing.append(program);
    }
    return missing;
}

} // namespace dekamira::e2e
