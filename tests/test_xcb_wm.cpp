// The game window under a real window manager (openbox) in a private X
// server: what the manager lets the player do with it, read from the X
// server, and where it puts the window again after a new game.
#include "app/Application.h"
#include "tests/e2e/Desktop.h"
#include "tests/e2e/XTestMain.h"
#include "tests/e2e/XWindowInfo.h"
#include "tests/support/Fakes.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace dekamira;
using namespace dekamira::e2e;

namespace {

constexpr int kTimeoutMs = 10000;
// The screen leaves room to move the window about.
constexpr QSize kScreen(1280, 1024);

// WM_NORMAL_HINTS: which sizes the window asks for.
constexpr quint32 kMinSizeGiven = 1U << 4;
constexpr quint32 kMaxSizeGiven = 1U << 5;
// WM_STATE as the window manager sets it.
constexpr quint32 kNormalState = 1;
constexpr quint32 kIconicState = 3;

} // namespace

class TestXcbWindowManager : public QObject {
    Q_OBJECT

public:
    explicit TestXcbWindowManager(const VirtualDisplay &display)
        : m_display(display), m_desktop(display.name()), m_info(display.name())
    {
    }

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void fixedSizeStillMinimizable();
    void newGameKeepsThePlace_data();
    void newGameKeepsThePlace();

private:
    quint32 windowState(XWindow window) const;
    QStringList allowedActions(XWindow window) const;

    const VirtualDisplay &m_display;
    Desktop m_desktop;
    XWindowInfo m_info;
    QTemporaryDir m_config;
    QProcess m_manager;
    QString m_problem;
};

void TestXcbWindowManager::initTestCase()
{
    setUpApplication(*qApp);
    if (!m_display.isRunning()) {
        m_problem = m_display.problem();
        return;
    }
    const QStringList missing =
        missingPrograms({QStringLiteral("openbox"), QStringLiteral("xdotool")});
    if (!missing.isEmpty()) {
        m_problem = QStringLiteral("%1 is not installed: no window manager to test under")
                        .arg(missing.join(QLatin1Char(' ')));
        return;
    }
    if (!m_info.isOpen()) {
        m_problem = QStringLiteral("this build cannot read X window properties (no Xlib)");
        return;
    }
    // The manager's own defaults, whatever the user running the tests set.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), m_display.name());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_config.path());
    m_manager.setProcessEnvironment(environment);
    m_manager.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_manager.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
    // A running manager names itself on the root window.
    const XWindow root = m_info.rootWindow();
    QTRY_VERIFY_WITH_TIMEOUT(!m_info.values(root, "_NET_SUPPORTING_WM_CHECK").isEmpty() ||
                                 m_manager.state() == QProcess::NotRunning,
                             kTimeoutMs);
    if (m_manager.state() == QProcess::NotRunning)
        m_problem = QStringLiteral("openbox did not start");
}

void TestXcbWindowManager::init()
{
    if (!m_problem.isEmpty())
        DEKAMIRA_SKIP(m_problem);
}

void TestXcbWindowManager::cleanupTestCase()
{
    if (m_manager.state() == QProcess::NotRunning)
        return;
    m_manager.terminate();
    if (!m_manager.waitForFinished(kTimeoutMs)) {
        m_manager.kill();
        m_manager.waitForFinished();
    }
}

quint32 TestXcbWindowManager::windowState(XWindow window) const
{
    return m_info.values(window, "WM_STATE").value(0);
}

QStringList TestXcbWindowManager::allowedActions(XWindow window) const
{
    QStringList actions;
    for (const quint32 atom : m_info.values(window, "_NET_WM_ALLOWED_ACTIONS"))
        actions.append(m_info.atomName(atom));
    return actions;
}

void TestXcbWindowManager::fixedSizeStillMinimizable()
{
    test::Game game;
    game.start();
    const XWindow window = game.window->winId();
    QTRY_COMPARE_WITH_TIMEOUT(windowState(window), kNormalState, kTimeoutMs);
    QTRY_VERIFY_WITH_TIMEOUT(!allowedActions(window).isEmpty(), kTimeoutMs);
    const QRect placed = m_desktop.geometry(window);
    QCOMPARE(placed.size(), game.window->size());

    // The window asks for one size only: its own.
    const QList<quint32> hints = m_info.values(window, "WM_NORMAL_HINTS");
    QVERIFY(hints.size() >= 9);
    QCOMPARE(hints.at(0) & (kMinSizeGiven | kMaxSizeGiven), kMinSizeGiven | kMaxSizeGiven);
    const QSize minimum(int(hints.at(5)), int(hints.at(6)));
    const QSize maximum(int(hints.at(7)), int(hints.at(8)));
    QCOMPARE(minimum, placed.size());
    QCOMPARE(maximum, placed.size());

    // So the manager offers no resizing and no maximising, only minimising.
    const QStringList actions = allowedActions(window);
    QVERIFY2(actions.contains(QStringLiteral("_NET_WM_ACTION_MINIMIZE")),
             qPrintable(actions.join(QLatin1Char(' '))));
    for (const char *refused :
         {"_NET_WM_ACTION_RESIZE", "_NET_WM_ACTION_MAXIMIZE_HORZ", "_NET_WM_ACTION_MAXIMIZE_VERT"})
        QVERIFY2(!actions.contains(QLatin1String(refused)), refused);

    // Asked to maximise all the same, the window keeps its size.
    game.window->showMaximized();
    QTest::qWait(500);
    QCOMPARE(m_desktop.geometry(window).size(), placed.size());

    game.window->showMinimized();
    QTRY_COMPARE_WITH_TIMEOUT(windowState(window), kIconicState, kTimeoutMs);
    game.window->showNormal();
    QTRY_COMPARE_WITH_TIMEOUT(windowState(window), kNormalState, kTimeoutMs);
    QCOMPARE(m_desktop.geometry(window).size(), placed.size());
}

void TestXcbWindowManager::newGameKeepsThePlace_data()
{
    // Where the player drags the window, or nowhere.
    QTest::addColumn<QPoint>("moveTo");

    QTest::newRow("where the manager placed it") << QPoint();
    QTest::newRow("moved by the player") << QPoint(37, 211);
    QTest::newRow("moved to the right") << QPoint(640, 90);
}

void TestXcbWindowManager::newGameKeepsThePlace()
{
    QFETCH(QPoint, moveTo);

    test::Game game;
    game.start();
    const XWindow window = game.window->winId();
    QTRY_COMPARE_WITH_TIMEOUT(windowState(window), kNormalState, kTimeoutMs);
    QTRY_VERIFY_WITH_TIMEOUT(!allowedActions(window).isEmpty(), kTimeoutMs);
    if (!moveTo.isNull()) {
        const QPoint placed = m_info.positionOf(window);
        QVERIFY(m_desktop.xdotool({QStringLiteral("windowmove"), QString::number(window),
                                   QString::number(moveTo.x()), QString::number(moveTo.y())}));
        QTRY_VERIFY_WITH_TIMEOUT(m_info.positionOf(window) != placed, kTimeoutMs);
    }
    const QPoint before = m_info.positionOf(window);
    // The game knows where the window stands before the player asks.
    QTRY_COMPARE_WITH_TIMEOUT(game.window->geometry().topLeft(), before, kTimeoutMs);

    const XWindow frame = m_info.parentOf(window);
    QVERIFY(frame != m_info.rootWindow());

    game.dialogs.answers.append(true);
    game.dialogs.names.append(QStringLiteral("Bea"));
    game.window->raiseEvent(&Tavola::Next_Click);
    QCOMPARE(game.caption("lblnome1"), QStringLiteral("Bea"));
    // Hidden and shown again, the window is a new one to the manager, which
    // frames and places it afresh.
    QTRY_VERIFY_WITH_TIMEOUT(m_info.parentOf(window) != frame &&
                                 m_info.parentOf(window) != m_info.rootWindow() &&
                                 windowState(window) == kNormalState,
                             kTimeoutMs);
    QTRY_COMPARE_WITH_TIMEOUT(m_info.positionOf(window), before, kTimeoutMs);
}

int main(int argc, char *argv[])
{
    return runOnVirtualDisplay<TestXcbWindowManager>(argc, argv, {kScreen, {}});
}

#include "test_xcb_wm.moc"
