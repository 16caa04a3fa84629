/*
 * Runs weston's headless compositor as a child process in a temporary runtime folder and takes
 * pictures of its output. start writes a settings file, launches weston with that folder as
 * XDG_RUNTIME_DIR and polls until its socket file appears; only then is the socket name set, which
 * is what isRunning reports. screenshot runs weston-screenshooter against that socket and loads
 * the one PNG it leaves. weston's merged output builds up in a buffer that log returns for failure
 * messages.
 */
#include "tests/e2e/WaylandCompositor.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <csignal>

#include <sys/prctl.h>

namespace dekamira::e2e {

namespace {
constexpr int kStartTimeoutMs = 30000;
constexpr int kStopTimeoutMs = 5000;
constexpr int kPollMs = 50;
const QString kSocket = QStringLiteral("dekamira-test");
} // namespace

WaylandCompositor::~WaylandCompositor()
{
    stop();
}

bool WaylandCompositor::start(QSize output)
{
    const QString weston = QStandardPaths::findExecutable(QStringLiteral("weston"));
    if (weston.isEmpty()) {
        m_problem = QStringLiteral("weston is not installed (Debian package weston): "
                                   "no Wayland compositor to test on");
        return false;
    }
    // The runtime folder is limited to its owner, with read, write and search, before weston is
    // pointed at it.
    if (!m_runtime.isValid() ||
        !QFile::setPermissions(m_runtime.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                     QFileDevice::ExeOwner)) {
        m_problem = QStringLiteral("no private runtime folder for weston");
        return false;
    }
    // No panel, a plain background: a picture of the output shows only
    // what the clients put there.
    const QString config = m_runtime.filePath(QStringLiteral("weston.ini"));
    QFile ini(config);
    // The background colour is written as eight zero-padded hex digits after 0x.
    if (!ini.open(QIODevice::WriteOnly) ||
        ini.write(QStringLiteral("[core]\nidle-time=0\n[shell]\npanel-position=none\n"
                                 "background-color=0x%1\n")
                      .arg(kBackground, 8, 16, QLatin1Char('0'))
                      .toLatin1()) < 0) {
        m_problem = QStringLiteral("cannot write weston's settings in %1").arg(config);
        return false;
    }
    ini.close();

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime.path());
    // weston gets only its own folder, with no display of the caller's session named in its
    // environment.
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.remove(QStringLiteral("DISPLAY"));
    m_weston.setProcessEnvironment(environment);
    // stdout and stderr share one channel, which log() reads as a whole.
    m_weston.setProcessChannelMode(QProcess::MergedChannels);
    const QStringList arguments{
        QStringLiteral("--backend=headless-backend.so"), QStringLiteral("--socket=") + kSocket,
        QStringLiteral("--idle-time=0"), QStringLiteral("--config=") + config,
        QStringLiteral("--width=%1").arg(output.width()),
        QStringLiteral("--height=%1").arg(output.height()),
        // Pictures of the output need a renderer that
        // draws; weston offers its screenshooter to any
        // client only in debug mode.
        QStringLiteral("--use-pixman"), QStringLiteral("--debug")};
    // weston ends with this process, even when a test crashes it.
    m_weston.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
    m_weston.start(weston, arguments);
    if (!m_weston.waitForStarted()) {
        m_problem = QStringLiteral("weston did not start: %1").arg(m_weston.errorString());
        return false;
    }

    const QString path = m_runtime.filePath(kSocket);
    const QDeadlineTimer deadline(kStartTimeoutMs);
    // Polls every kPollMs; waitForFinished serves as the pause and ends early if weston exits.
    while (!deadline.hasExpired()) {
        if (m_weston.state() == QProcess::NotRunning)
            break;
        // weston makes its socket once it listens on it.
        if (QFileInfo::exists(path)) {
            m_socket = kSocket;
            return true;
        }
        m_weston.waitForFinished(kPollMs);
    }
    // Reached when weston exits or the deadline passes; its own output says why.
    m_problem = QStringLiteral("weston's headless backend did not start: %1").arg(log());
    stop();
    return false;
}

void WaylandCompositor::stop()
{
    m_socket.clear();
    if (m_weston.state() == QProcess::NotRunning)
        return;
    m_weston.terminate();
    // terminate first; kill only after five seconds without an exit.
    if (!m_weston.waitForFinished(kStopTimeoutMs)) {
        m_weston.kill();
        m_weston.waitForFinished(kStopTimeoutMs);
    }
}

QImage WaylandCompositor::screenshot()
{
    const QString shooter = QStandardPaths::findExecutable(QStringLiteral("weston-screenshooter"));
    if (shooter.isEmpty()) {
        m_problem = QStringLiteral("weston-screenshooter is not installed (Debian package weston)");
        return {};
    }
    // It saves the picture in its working folder, under a name of its own.
    QTemporaryDir folder;
    // The temporary folder and the picture in it are deleted on return, after the image has been
    // read.
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime.path());
    // Points the shooter at this compositor's socket and runtime folder rather than at any other
    // session's.
    environment.insert(QStringLiteral("WAYLAND_DISPLAY"), m_socket);
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(folder.path());
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(shooter, {});
    // A timeout and a nonzero exit both fail; kill ends a hung shooter, and its merged output goes
    // into problem().
    if (!process.waitForFinished(kStartTimeoutMs) || process.exitCode() != 0) {
        process.kill();
        process.waitForFinished();
        m_problem = QStringLiteral("weston-screenshooter failed: %1")
                        .arg(QString::fromLocal8Bit(process.readAll()));
        return {};
    }
    const QStringList pictures = QDir(folder.path()).entryList({QStringLiteral("*.png")});
    // Exactly one PNG is expected; none or several leave the picture unknown.
    if (pictures.size() != 1) {
        m_problem = QStringLiteral("weston-screenshooter saved no picture");
        return {};
    }
    return QImage(folder.filePath(pictures.first())).convertToFormat(QImage::Format_RGB32);
}

QString WaylandCompositor::log()
{
    // readAll consumes what it returns, so the text is kept and each call gives everything weston
    // has said so far.
    m_log += m_weston.readAll();
    return QString::fromLocal8Bit(m_log);
}

} // namespace dekamira::e2e
