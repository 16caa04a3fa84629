// The game's sound as the desktop's volume mixer lists it, on a private
// PulseAudio server the test starts itself, with a null output: the game
// set up as it is at every start plays an effect, and the sound server names
// its client.
#include "app/Application.h"
#include "sound/ModuleSoundPlayer.h"
#include "tests/e2e/XTestMain.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

using namespace dekamira;

namespace {

constexpr int kTimeoutMs = 10000;

// A PulseAudio server of the test's own, for as long as the object lives.
class PrivateSoundServer {
public:
    PrivateSoundServer() = default;
    ~PrivateSoundServer()
    {
        if (m_server.state() == QProcess::NotRunning)
            return;
        m_server.terminate();
        if (!m_server.waitForFinished(kTimeoutMs)) {
            m_server.kill();
            m_server.waitForFinished();
        }
    }
    PrivateSoundServer(const PrivateSoundServer &) = delete;
    PrivateSoundServer &operator=(const PrivateSoundServer &) = delete;

    // Starts the server and waits until it answers; on failure problem()
    // says why, in words fit for a skip message.
    bool start()
    {
        const QStringList missing =
            e2e::missingPrograms({QStringLiteral("pulseaudio"), QStringLiteral("pactl")});
        if (!missing.isEmpty()) {
            m_problem = QStringLiteral("%1 is not installed (Debian packages pulseaudio, "
                                       "pulseaudio-utils): no sound server to list the game")
                            .arg(missing.join(QLatin1Char(' ')));
            return false;
        }
        if (!m_home.isValid()) {
            m_problem = QStringLiteral("no temporary folder for the sound server");
            return false;
        }
        const QString socket = m_home.filePath(QStringLiteral("native"));
        const QString script = m_home.filePath(QStringLiteral("server.pa"));
        QFile file(script);
        if (!file.open(QIODevice::WriteOnly) ||
            file.write(QStringLiteral("load-module module-null-sink\n"
                                      "load-module module-native-protocol-unix socket=%1 "
                                      "auth-anonymous=1\n")
                           .arg(socket)
                           .toLocal8Bit()) < 0) {
            m_problem = QStringLiteral("cannot write the sound server's start-up script");
            return false;
        }
        file.close();
        m_address = QStringLiteral("unix:") + socket;

        // Everything the server keeps goes to the temporary folder.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char *variable : {"HOME", "XDG_RUNTIME_DIR", "XDG_CONFIG_HOME"})
            environment.insert(QLatin1String(variable), m_home.path());
        environment.remove(QStringLiteral("DISPLAY"));
        m_server.setProcessEnvironment(environment);
        m_server.setProcessChannelMode(QProcess::MergedChannels);
        m_server.start(QStringLiteral("pulseaudio"),
                       {QStringLiteral("--daemonize=no"), QStringLiteral("-n"),
                        QStringLiteral("-F"), script, QStringLiteral("--exit-idle-time=-1"),
                        QStringLiteral("--use-pid-file=no"), QStringLiteral("--disable-shm=yes")});
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < kTimeoutMs) {
            if (m_server.state() == QProcess::NotRunning)
                break;
            if (pactl({QStringLiteral("info")}).has_value())
                return true;
            QTest::qWait(100);
        }
        m_problem = QStringLiteral("pulseaudio did not start: %1")
                        .arg(QString::fromLocal8Bit(m_server.readAll()));
        return false;
    }

    QString address() const { return m_address; }
    QString problem() const { return m_problem; }

    // pactl's output on this server, or nothing when it fails.
    std::optional<QByteArray> pactl(const QStringList &arguments) const
    {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), m_home.path());
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral("pactl"),
                      QStringList{QStringLiteral("-s"), m_address} + arguments);
        if (!process.waitForFinished(kTimeoutMs) || process.exitStatus() != QProcess::NormalExit ||
            process.exitCode() != 0)
            return std::nullopt;
        return process.readAllStandardOutput();
    }

private:
    QTemporaryDir m_home;
    QProcess m_server;
    QString m_address;
    QString m_problem;
};

} // namespace

class TestMixer : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void soundIsNamedAfterTheGame();

private:
    // The properties of this process's clients of the server.
    QList<QJsonObject> ownClients() const;

    PrivateSoundServer m_server;
    bool m_running = false;
};

void TestMixer::initTestCase()
{
    m_running = m_server.start();
    if (!m_running)
        return;
    // The game's set-up alone must name the sound, whatever this machine's
    // environment says.
    qputenv("PULSE_SERVER", m_server.address().toLocal8Bit());
    qunsetenv("PULSE_PROP");
    qunsetenv("PULSE_PROP_OVERRIDE");
    qunsetenv("PULSE_PROP_application.name");
    qunsetenv("PULSE_PROP_OVERRIDE_application.name");
    qunsetenv("PULSE_PROP_OVERRIDE_application.icon_name");
    setUpApplication(*qApp);
}

void TestMixer::init()
{
    if (!m_running)
        DEKAMIRA_SKIP(m_server.problem());
}

QList<QJsonObject> TestMixer::ownClients() const
{
    const std::optional<QByteArray> listed = m_server.pactl(
        {QStringLiteral("--format=json"), QStringLiteral("list"), QStringLiteral("clients")});
    if (!listed)
        return {};
    const QString pid = QString::number(QCoreApplication::applicationPid());
    QList<QJsonObject> clients;
    for (const QJsonValue client : QJsonDocument::fromJson(*listed).array()) {
        const QJsonObject properties =
            client.toObject().value(QLatin1String("properties")).toObject();
        if (properties.value(QLatin1String("application.process.id")).toString() == pid)
            clients.append(properties);
    }
    return clients;
}

void TestMixer::soundIsNamedAfterTheGame()
{
    // The game's own way to its sound: the module, loaded at the first effect.
    ModuleSoundPlayer player(QStringLiteral(DEKAMIRA_SOUND_MODULE));
    player.play(QStringLiteral(DEKAMIRA_SOURCE_DIR "/assets/suoni/laser.wav"));
    QList<QJsonObject> clients;
    QTRY_VERIFY_WITH_TIMEOUT(!(clients = ownClients()).isEmpty(), kTimeoutMs);
    for (const QJsonObject &client : std::as_const(clients)) {
        QCOMPARE(client.value(QLatin1String("application.name")).toString(),
                 QStringLiteral("Dekamira"));
        // The mixer shows the game's icon beside its name.
        QCOMPARE(client.value(QLatin1String("application.icon_name")).toString(),
                 QGuiApplication::desktopFileName());
    }
}

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TestMixer test;
    return e2e::finalStatus(QTest::qExec(&test, argc, argv));
}

#include "test_mixer.moc"
