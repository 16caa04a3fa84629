// The window as the player sees it, pixel for pixel, in every state a game
// passes through, against pictures of it kept in tests/pixels/<ratio>x/. Run
// in a private X server at device pixel ratio 1 and, as test_pixels_hidpi,
// at 2.
//
// Each state is checked twice: as the window has painted it for the screen,
// bit by bit as the game asked for repaints (its backing store), and as it
// paints itself whole into a fresh picture (QWidget::grab). Both go through
// the controls' own paint events, so anything they keep from one paint to
// the next is checked too.
//
// When a change is meant to change what the window shows, make the pictures
// again and look at them before committing:
//     DEKAMIRA_WRITE_PIXELS=1 ctest --test-dir build -R test_pixels
// Pictures that differ are saved as <state>-screen.png and <state>-painted.png
// in build/tests/e2e/pixels-seen/<ratio>x/.
#include "app/Application.h"
#include "tests/e2e/XTestMain.h"
#include "tests/support/Fakes.h"
#include "window/FaceButton.h"
#include "window/Tavola.h"

#include <QApplication>
#include <QBackingStore>
#include <QDir>
#include <QTest>
#include <QTimer>

#include <map>

using dekamira::FaceButton;
using dekamira::Tavola;
using dekamira::test::Game;

namespace {

struct Seen {
    QImage screen;
    QImage painted;
};

QImage rgb(const QImage &image)
{
    return image.convertToFormat(QImage::Format_RGB32);
}

QString ratioFolder()
{
    return QStringLiteral("%1x").arg(qRound(qApp->devicePixelRatio()));
}

// The first draw of a move picks it: moves 1 to 6 cover [0, 1) in sixths.
float move(int number)
{
    return (float(number) - 0.5F) / 6.0F;
}

// A game played from the name box to a new game, its window looked at in
// each state on the way. The timers are held: the clock ticks, the targets
// jump and the screen is repainted only when the game below says so.
class PlayedGame {
public:
    PlayedGame();
    std::map<QString, Seen> seen;
    QString problem;

private:
    void look(const QString &state);
    void holdTimers();
    void showAndActivate();
    void click(const char *target);

    Game m_game;
};

PlayedGame::PlayedGame()
{
    m_game.start();
    holdTimers();
    showAndActivate();
    look(QStringLiteral("start"));

    // The exit button held down, the pointer then let go off it.
    auto *exit = m_game.control<FaceButton>("cmdExit");
    QTest::mousePress(exit, Qt::LeftButton, {}, exit->rect().center());
    look(QStringLiteral("exit pressed"));
    QTest::mouseRelease(exit, Qt::LeftButton, {}, QPoint(-10, -10));
    look(QStringLiteral("released"));

    m_game.window->raiseEvent(&Tavola::Timer1_Timer);
    look(QStringLiteral("clock tick"));

    // A laser shot with the numbers 3 and 6, then move 2, which shows paricmd
    // and paricmd1 at places inside the window; then move 4, which shows
    // disparicmd and paricmd2.
    m_game.random.script = {0.35F, 0.65F, move(2), 0.3F, 0.2F, 0.5F, 0.5F};
    m_game.window->raiseEvent(&Tavola::Form_Click);
    holdTimers();
    look(QStringLiteral("laser shot"));
    m_game.random.script = {move(4), 0.7F, 0.3F, 0.6F, 0.1F};
    m_game.window->raiseEvent(&Tavola::Timer2_Timer);
    look(QStringLiteral("targets moved"));

    // The flash shows until the hit's sound starts, and the miss's while
    // its box is open.
    m_game.sound.whilePlaying = [this](const QString &path) {
        if (path.endsWith(QLatin1String("/sparo.wav")))
            look(QStringLiteral("hit flash"));
    };
    click("paricmd");
    look(QStringLiteral("after a hit"));
    m_game.dialogs.whileOpen = [this](const dekamira::test::FakeDialogs::Box &) {
        look(QStringLiteral("miss box open"));
    };
    click("disparicmd");
    m_game.dialogs.whileOpen = nullptr;
    look(QStringLiteral("after a miss"));

    m_game.dialogs.answers = {true};
    m_game.dialogs.names = {QStringLiteral("Bea")};
    m_game.window->raiseEvent(&Tavola::Next_Click);
    holdTimers();
    showAndActivate();
    look(QStringLiteral("new game"));
}

void PlayedGame::holdTimers()
{
    for (QTimer *timer : m_game.window->findChildren<QTimer *>())
        timer->stop();
}

void PlayedGame::showAndActivate()
{
    Tavola &window = *m_game.window;
    if (!QTest::qWaitForWindowExposed(&window))
        problem += QStringLiteral("the window was not shown; ");
    window.activateWindow();
    if (!QTest::qWaitForWindowActive(&window))
        problem += QStringLiteral("the window was not activated; ");
}

void PlayedGame::click(const char *target)
{
    auto *button = m_game.control<FaceButton>(target);
    const QRect area = m_game.window->centralWidget()->rect();
    if (!button->isVisible() || !area.contains(button->geometry()))
        problem += QStringLiteral("%1 is not in sight; ").arg(QLatin1String(target));
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
}

void PlayedGame::look(const QString &state)
{
    Tavola &window = *m_game.window;
    // The repaints the game asked for, painted and flushed as the event loop
    // would next; inside a handler, a paint between two of its steps.
    QCoreApplication::processEvents();
    // What the window has painted for the screen: its backing store, in
    // device pixels.
    const auto *screen = dynamic_cast<const QImage *>(window.backingStore()->paintDevice());
    if (!screen) {
        problem += QStringLiteral("no picture of the screen at %1; ").arg(state);
        return;
    }
    seen[state] = {rgb(*screen), rgb(window.grab().toImage())};
}

QString firstDifference(const QImage &expected, const QImage &actual)
{
    if (expected.size() != actual.size())
        return QStringLiteral("%1x%2 instead of %3x%4")
            .arg(actual.width())
            .arg(actual.height())
            .arg(expected.width())
            .arg(expected.height());
    int count = 0;
    QRect where;
    for (int y = 0; y < actual.height(); ++y)
        for (int x = 0; x < actual.width(); ++x)
            if (expected.pixel(x, y) != actual.pixel(x, y)) {
                ++count;
                where |= QRect(x, y, 1, 1);
            }
    if (count == 0)
        return {};
    return QStringLiteral("%1 pixels differ within %2,%3 %4x%5, first (%6,%7): #%8 instead of #%9")
        .arg(count)
        .arg(where.x())
        .arg(where.y())
        .arg(where.width())
        .arg(where.height())
        .arg(where.x())
        .arg(where.y())
        .arg(actual.pixel(where.topLeft()) & 0xFFFFFF, 6, 16, QLatin1Char('0'))
        .arg(expected.pixel(where.topLeft()) & 0xFFFFFF, 6, 16, QLatin1Char('0'));
}

} // namespace

class TestPixels : public QObject {
    Q_OBJECT

public:
    explicit TestPixels(const dekamira::e2e::VirtualDisplay &display) : m_display(display) {}

private slots:
    void initTestCase();
    void cleanupTestCase();

    void windowAsDrawnBefore_data();
    void windowAsDrawnBefore();

private:
    const dekamira::e2e::VirtualDisplay &m_display;
    PlayedGame *m_game = nullptr;
};

void TestPixels::initTestCase()
{
    if (!m_display.isRunning())
        DEKAMIRA_SKIP(m_display.problem());
    dekamira::setUpApplication(*qApp);
    if (qEnvironmentVariable("QT_SCALE_FACTOR") == QLatin1String("2"))
        QCOMPARE(qApp->devicePixelRatio(), 2.0);
    m_game = new PlayedGame;
    QVERIFY2(m_game->problem.isEmpty(), qPrintable(m_game->problem));
}

void TestPixels::cleanupTestCase()
{
    delete m_game;
}

void TestPixels::windowAsDrawnBefore_data()
{
    QTest::addColumn<QString>("state");
    for (const char *state :
         {"start", "exit pressed", "clock tick", "laser shot", "targets moved", "hit flash",
          "after a hit", "miss box open", "after a miss", "new game"})
        QTest::newRow(state) << QString::fromLatin1(state);
}

void TestPixels::windowAsDrawnBefore()
{
    QFETCH(QString, state);
    QVERIFY2(m_game->seen.count(state), "the game never got to this state");
    const Seen &seen = m_game->seen.at(state);
    const QString file = QString(state).replace(QLatin1Char(' '), QLatin1Char('-'));
    const QString reference =
        QStringLiteral(DEKAMIRA_PIXELS_DIR "/%1/%2.png").arg(ratioFolder(), file);

    if (qEnvironmentVariableIsSet("DEKAMIRA_WRITE_PIXELS")) {
        QVERIFY(QDir().mkpath(QFileInfo(reference).path()));
        QVERIFY(seen.painted.save(reference));
        QSKIP(qPrintable(QStringLiteral("wrote %1; look at it before committing").arg(reference)));
    }

    const QImage expected = rgb(QImage(reference));
    QVERIFY2(!expected.isNull(), qPrintable(QStringLiteral("no picture at %1").arg(reference)));
    QString problems;
    for (const auto &[kind, actual] : {std::pair{QStringLiteral("screen"), seen.screen},
                                       {QStringLiteral("painted"), seen.painted}}) {
        const QString difference = firstDifference(expected, actual);
        if (difference.isEmpty())
            continue;
        const QString folder = QStringLiteral("pixels-seen/") + ratioFolder();
        QDir().mkpath(folder);
        actual.save(QStringLiteral("%1/%2-%3.png").arg(folder, file, kind));
        problems += QStringLiteral("%1: %2. ").arg(kind, difference);
    }
    QVERIFY2(problems.isEmpty(), qPrintable(problems));
}

int main(int argc, char *argv[])
{
    dekamira::e2e::XTestSetup setup;
    // Room for the whole window at either ratio.
    setup.screen = QSize(1400, 1500);
    setup.scaleFactor = qgetenv("QT_SCALE_FACTOR");
    return dekamira::e2e::runOnVirtualDisplay<TestPixels>(argc, argv, setup);
}
#include "test_pixels.moc"
