// The game on a Wayland desktop, under a private headless weston: the real
// window with its real boxes on Qt's Wayland platform, played in this process
// to the saved record; and the real executable, started as a player starts
// it. The compositor has no keyboard or pointer, so input is given to Qt
// here, as the Wayland platform would give it.
#include "app/Application.h"
#include "tests/e2e/WaylandCompositor.h"
#include "tests/e2e/XTestMain.h"
#include "tests/support/Fakes.h"
#include "window/FaceButton.h"
#include "window/Surface.h"

#include <QAbstractButton>
#include <QDir>
#include <QElapsedTimer>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <algorithm>

using namespace dekamira;
using namespace dekamira::e2e;

namespace {

constexpr QSize kOutput(1280, 1024);
constexpr QSize kClientSize(608, 672);
constexpr int kTimeoutMs = 15000;
const QStringList kScoring{QStringLiteral("paricmd"), QStringLiteral("paricmd1"),
                           QStringLiteral("paricmd2")};
const QStringList kPenalty{QStringLiteral("disparicmd"), QStringLiteral("disparicmd1"),
                           QStringLiteral("disparicmd2")};
// The movement timer's interval, with time to spare.
constexpr int kJumpTimeoutMs = 5000;
const QString kFolder = QStringLiteral("/giochi/dekamira");
const QPoint kBackground(300, 600);
// Targets have pure cyan faces, found nowhere else on the output.
constexpr QRgb kTargetFace = 0xFF00FFFF;

// What a test expects of a box, and how the player answers it.
struct Expected {
    QString title;
    // A null text is not checked.
    QString text;
    // The window the box must stand over, or none.
    QWidget *over = nullptr;
    // Typed into a name box before OK.
    QString typed;
};

// Answers the boxes that open, one after another, once the compositor has
// shown them, and notes what was wrong with each. A box nobody expected, or
// one left open, is closed so that a failing test cannot hang.
class BoxPlayer : public QObject {
public:
    explicit BoxPlayer(QList<Expected> boxes) : m_boxes(std::move(boxes))
    {
        m_poll.setInterval(20);
        connect(&m_poll, &QTimer::timeout, this, &BoxPlayer::poll);
        m_poll.start();
    }

    bool allAnswered() const { return m_boxes.isEmpty(); }
    QStringList problems;

private:
    void poll()
    {
        QWidget *box = QApplication::activeModalWidget();
        if (!box || !box->windowHandle() || !box->windowHandle()->isExposed())
            return;
        if (box == m_current) {
            if (m_since.elapsed() > kTimeoutMs) {
                problems.append(QStringLiteral("a box stayed open: ") + test::boxText(box));
                test::rejectBox(box);
            }
            return;
        }
        // The next box may be made at the same address: a box is new once
        // the one before is gone.
        m_current = box;
        connect(box, &QObject::destroyed, this, [this] { m_current = nullptr; });
        m_since.start();
        if (m_boxes.isEmpty()) {
            problems.append(QStringLiteral("unexpected box: ") + test::boxText(box));
            test::rejectBox(box);
            return;
        }
        answer(box, m_boxes.takeFirst());
    }

    void answer(QWidget *box, const Expected &expected)
    {
        const QString text = test::boxText(box);
        const auto check = [&](bool ok, const QString &what) {
            if (!ok)
                problems.append(QStringLiteral("\"%1\": %2").arg(text, what));
        };
        check(box->windowTitle() == expected.title,
              QStringLiteral("title \"%1\"").arg(box->windowTitle()));
        check(expected.text.isNull() || text == expected.text,
              QStringLiteral("expected \"%1\"").arg(expected.text));
        check(box->isModal(), QStringLiteral("not modal"));
        // On Wayland the compositor keeps a box over its window, and the
        // window's own shell knows the box is its, only through the box's
        // transient parent.
        QWindow *parent = box->windowHandle()->transientParent();
        QWindow *wanted = expected.over ? expected.over->windowHandle() : nullptr;
        check(parent == wanted, QStringLiteral("stands over %1")
                                    .arg(parent ? parent->title() : QStringLiteral("nothing")));

        QAbstractButton *ok = nullptr;
        if (auto *input = qobject_cast<QInputDialog *>(box)) {
            auto *line = input->findChild<QLineEdit *>();
            QTest::keyClicks(line, expected.typed);
            for (QPushButton *button : input->findChildren<QPushButton *>()) {
                if (button->isDefault())
                    ok = button;
            }
        } else if (auto *message = qobject_cast<QMessageBox *>(box)) {
            ok = message->button(QMessageBox::Ok);
        }
        if (!ok) {
            problems.append(QStringLiteral("\"%1\": no OK button").arg(text));
            test::rejectBox(box);
            return;
        }
        QTest::mouseClick(box->windowHandle(), Qt::LeftButton, {},
                          ok->mapTo(box, ok->rect().center()));
    }

    QList<Expected> m_boxes;
    QTimer m_poll;
    QWidget *m_current = nullptr;
    QElapsedTimer m_since;
};

// Where windows stand on the output: the bounding box of the pixels that
// are not the desktop's background. Empty on a null image.
QRect windowsArea(const QImage &output)
{
    QRect area;
    for (int y = 0; y < output.height(); ++y) {
        for (int x = 0; x < output.width(); ++x) {
            if (output.pixel(x, y) != WaylandCompositor::kBackground)
                area |= QRect(x, y, 1, 1);
        }
    }
    return area;
}

bool showsTargets(const QImage &output)
{
    for (int y = 0; y < output.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(output.constScanLine(y));
        if (std::find(line, line + output.width(), kTargetFace) != line + output.width())
            return true;
    }
    return false;
}

} // namespace

class TestWayland : public QObject {
    Q_OBJECT

public:
    explicit TestWayland(WaylandCompositor &compositor) : m_compositor(compositor) {}

private slots:
    void initTestCase();
    void init();

    void wholeGameToTheSavedRecord();
    void statesWaylandDoesNotReport_data();
    void statesWaylandDoesNotReport();
    void realGameShowsItsNameBox();

private:
    // Clicks the first of the targets in sight right after the targets
    // jumped, so that it stays where it is until the click has been handled.
    void shoot(test::RealBoxesGame &game, const QStringList &targets);
    static void clickIn(test::RealBoxesGame &game, QWidget *where, QPoint point);

    WaylandCompositor &m_compositor;
};

void TestWayland::initTestCase()
{
    setUpApplication(*qApp);
}

void TestWayland::init()
{
    if (!m_compositor.isRunning())
        DEKAMIRA_SKIP(m_compositor.problem());
    if (QGuiApplication::platformName() != QLatin1String("wayland"))
        DEKAMIRA_SKIP(QStringLiteral("Qt's Wayland platform is not installed (Debian package "
                                     "qt6-wayland): the game cannot run on Wayland"));
}

void TestWayland::clickIn(test::RealBoxesGame &game, QWidget *where, QPoint point)
{
    QTest::mouseClick(game.window.windowHandle(), Qt::LeftButton, {},
                      where->mapTo(&game.window, point));
}

void TestWayland::shoot(test::RealBoxesGame &game, const QStringList &targets)
{
    auto *surface = game.control<Surface>("clientArea");
    QVERIFY(surface);
    // Targets may hide, jump beyond the window's edges or under a label.
    const auto inSight = [surface](const FaceButton *button) {
        return button->isVisible() && surface->rect().contains(button->geometry()) &&
               button->isAncestorOf(surface->childAt(button->geometry().center()));
    };
    QSignalSpy jumped(game.control<QTimer>("Timer2"), &QTimer::timeout);
    QElapsedTimer waiting;
    waiting.start();
    while (waiting.elapsed() < kTimeoutMs && jumped.wait(kJumpTimeoutMs)) {
        for (const QString &target : targets) {
            auto *button = surface->findChild<FaceButton *>(target);
            QVERIFY(button);
            if (inSight(button)) {
                clickIn(game, button, button->rect().center());
                return;
            }
        }
    }
    QFAIL(qPrintable(targets.join(QLatin1Char(' ')) + QStringLiteral(" never came in sight")));
}

void TestWayland::wholeGameToTheSavedRecord()
{
    test::RealBoxesGame game;
    QVERIFY(QDir().mkpath(game.folder.location()));
    test::writeBytes(game.folder.scoreFile(), " -1000\r\n");
    test::writeBytes(game.folder.holderFile(), "Zorro\r\n");

    // The name box and the greeting come before the window, on their own.
    {
        BoxPlayer player({{QStringLiteral("Dekamira"), QStringLiteral("Come ti chiami?"), nullptr,
                           QStringLiteral("Bea")},
                          {QStringLiteral("Dekamira"),
                           QStringLiteral(" \u2068Bea\u2069 vediamo se sei un vero campione  "),
                           nullptr,
                           {}}});
        game.window.start();
        QVERIFY2(player.problems.isEmpty(), qPrintable(player.problems.join(QLatin1Char('\n'))));
        QVERIFY(player.allAnswered());
    }
    QVERIFY(QTest::qWaitForWindowExposed(&game.window));
    QCOMPARE(game.caption("lblnome1"), QStringLiteral("Bea"));

    // The window has one size, which the compositor is told it cannot change.
    QWindow *window = game.window.windowHandle();
    auto *surface = game.control<Surface>("clientArea");
    QCOMPARE(surface->size(), kClientSize);
    QCOMPARE(window->minimumSize(), window->maximumSize());
    QCOMPARE(window->size(), window->minimumSize());
    // The crosshair over the window is the game's own picture.
    QCOMPARE(surface->cursor().shape(), Qt::BitmapCursor);
    QVERIFY(!surface->cursor().pixmap().isNull());

    // A laser shot sets the targets moving; the compositor shows them.
    clickIn(game, surface, kBackground);
    QCOMPARE(game.sound.played, QStringList{kFolder + QStringLiteral("/suoni/laser.wav")});
    QTRY_VERIFY_WITH_TIMEOUT(showsTargets(m_compositor.screenshot()), kTimeoutMs);

    // A hit, then a miss, whose warning stands over the window.
    shoot(game, kScoring);
    QTRY_COMPARE_WITH_TIMEOUT(game.caption("Punteggio"), QStringLiteral(" 1"), kJumpTimeoutMs);
    {
        BoxPlayer player({{QStringLiteral("Dekamira"), QString(), &game.window, {}}});
        shoot(game, kPenalty);
        QTRY_VERIFY_WITH_TIMEOUT(player.allAnswered(), kTimeoutMs);
        QVERIFY2(player.problems.isEmpty(), qPrintable(player.problems.join(QLatin1Char('\n'))));
    }
    QTRY_COMPARE_WITH_TIMEOUT(game.caption("Punteggio"), QStringLiteral("-3"), kJumpTimeoutMs);
    QCOMPARE(game.sound.played.mid(1),
             (QStringList{kFolder + QStringLiteral("/suoni/sparo.wav"),
                          kFolder + QStringLiteral("/suoni/esplosi.wav")}));

    // The exit button: the farewell and the congratulation over the window,
    // then the end, with the record saved.
    BoxPlayer player({{QStringLiteral("Dekamira"),
                       QStringLiteral("              Ciao a presto."),
                       &game.window,
                       {}},
                      {QStringLiteral("Dekamira"),
                       QStringLiteral("Ok ho registrato il tuo record, C A M P I O N E\""),
                       &game.window,
                       {}}});
    auto *exit = game.control<FaceButton>("cmdExit");
    clickIn(game, exit, exit->rect().center());
    QTRY_VERIFY_WITH_TIMEOUT(game.exit.status.has_value(), kTimeoutMs);
    QVERIFY2(player.problems.isEmpty(), qPrintable(player.problems.join(QLatin1Char('\n'))));
    QVERIFY(player.allAnswered());
    QCOMPARE(*game.exit.status, 0);
    QCOMPARE(test::readBytes(game.folder.scoreFile()), QByteArray("-3\r\n"));
    QCOMPARE(test::readBytes(game.folder.holderFile()), QByteArray("Bea\r\n"));
}

void TestWayland::statesWaylandDoesNotReport_data()
{
    QTest::addColumn<bool>("minimize");
    QTest::newRow("minimized") << true;
    QTest::newRow("moved") << false;
}

void TestWayland::statesWaylandDoesNotReport()
{
    // Wayland never tells a window it was minimized, nor where it stands,
    // and ignores a window that places itself. The game must not need to
    // know.
    QFETCH(bool, minimize);

    test::Game game;
    game.start(QStringLiteral("Anna"));
    QVERIFY(QTest::qWaitForWindowExposed(game.window.get()));
    const QSize size = game.window->size();
    if (minimize)
        game.window->setWindowState(Qt::WindowMinimized);
    else
        game.window->move(40, 30);
    QTest::qWait(500);
    QCOMPARE(game.window->size(), size);
    QCOMPARE(game.window->windowTitle(), QStringLiteral("Dekamira"));

    // The game goes on: the clock ticks and a laser shot is heard.
    const QString clock = game.caption("lblconto");
    QTRY_VERIFY_WITH_TIMEOUT(game.caption("lblconto") != clock, kTimeoutMs);
    auto *surface = game.control<Surface>("clientArea");
    QTest::mouseClick(game.window->windowHandle(), Qt::LeftButton, {},
                      surface->mapTo(game.window.get(), kBackground));
    QCOMPARE(game.sound.played, QStringList{kFolder + QStringLiteral("/suoni/laser.wav")});
    QCOMPARE(game.dialogs.boxes.size(), 2);
    QVERIFY(!game.exit.status.has_value());
}

void TestWayland::realGameShowsItsNameBox()
{
    // The real executable, on the Wayland platform only: without Qt's
    // Wayland platform it could not start at all.
    // The desktop's background is drawn a moment after weston starts, and
    // the windows of the tests before fade out.
    QImage empty;
    QTRY_VERIFY2_WITH_TIMEOUT(!(empty = m_compositor.screenshot()).isNull() &&
                                  empty.pixel(0, 0) == WaylandCompositor::kBackground &&
                                  windowsArea(empty).isEmpty(),
                              qPrintable(m_compositor.problem()), kTimeoutMs);

    QTemporaryDir data;
    QVERIFY(data.isValid());
    QProcess game;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
    environment.insert(QStringLiteral("WAYLAND_DISPLAY"), m_compositor.socket());
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_compositor.runtimeDir());
    environment.insert(QStringLiteral("XDG_DATA_HOME"), data.path());
    environment.insert(QStringLiteral("QT_IM_MODULE"), QStringLiteral("none"));
    environment.remove(QStringLiteral("DISPLAY"));
    game.setProcessEnvironment(environment);
    game.setProcessChannelMode(QProcess::MergedChannels);
    game.start(QStringLiteral(DEKAMIRA_GAME), {});
    QVERIFY2(game.waitForStarted(), qPrintable(game.errorString()));

    // The name box appears, alone: smaller than the game window, which
    // comes only after the greeting.
    QRect shown;
    QTRY_VERIFY_WITH_TIMEOUT(game.state() == QProcess::NotRunning ||
                                 !(shown = windowsArea(m_compositor.screenshot())).isEmpty(),
                             kTimeoutMs);

    const bool running = game.state() == QProcess::Running;
    game.kill();
    game.waitForFinished();
    const QString said = QString::fromLocal8Bit(game.readAll());
    QVERIFY2(running, qPrintable(QStringLiteral("the game ended:\n") + said));
    QVERIFY2(!shown.isEmpty(), qPrintable(said));
    QVERIFY2(shown.width() < kClientSize.width() && shown.height() < kClientSize.height(),
             qPrintable(QStringLiteral("%1x%2 shown").arg(shown.width()).arg(shown.height())));
}

int main(int argc, char *argv[])
{
    WaylandCompositor compositor;
    if (compositor.start(kOutput)) {
        qputenv("WAYLAND_DISPLAY", compositor.socket().toLocal8Bit());
        qputenv("XDG_RUNTIME_DIR", compositor.runtimeDir().toLocal8Bit());
        // Without Qt's Wayland platform the tests run offscreen only to skip.
        qputenv("QT_QPA_PLATFORM", "wayland;offscreen");
        // weston's headless output has no seat, no keyboard at all; Qt's
        // Wayland text input takes one for granted and crashes drawing a
        // text box's cursor. A desktop always has one.
        qputenv("QT_IM_MODULE", "none");
    } else {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        std::fprintf(stderr, "*** SKIPPING every Wayland test: %s ***\n",
                     qPrintable(compositor.problem()));
    }
    qunsetenv("DISPLAY");
    qunsetenv("QT_SCALE_FACTOR");
    QApplication app(argc, argv);
    TestWayland test(compositor);
    return finalStatus(QTest::qExec(&test, argc, argv));
}

#include "test_wayland.moc"
