// The game window on the real xcb platform, in a private X server: clicks
// routed by the window system and by the X server itself, the real modal
// boxes answered with keys and clicks through the X server, and minimizing.
#include "app/Application.h"
#include "tests/e2e/Desktop.h"
#include "tests/e2e/XTestMain.h"
#include "tests/support/Fakes.h"
#include "window/FaceButton.h"
#include "window/Surface.h"

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <functional>

using namespace dekamira;
using namespace dekamira::e2e;

namespace {

constexpr int kTimeoutMs = 10000;
const QString kLaser = QStringLiteral("/giochi/dekamira/suoni/laser.wav");
// A place of the client area where nothing stands before the first shot.
const QPoint kBackground(300, 600);

enum class Route { WindowSystem, XServer };

// Answers the boxes that open, one after another, as a player would: with
// keys and clicks that go through the X server. A box nobody expected, or
// one an answer left open, is closed so that a failing test cannot hang.
class BoxPlayer : public QObject {
public:
    using Answer = std::function<void(QWidget *box)>;

    explicit BoxPlayer(QList<Answer> answers) : m_answers(std::move(answers))
    {
        m_poll.setInterval(20);
        connect(&m_poll, &QTimer::timeout, this, &BoxPlayer::poll);
        m_poll.start();
    }

    int answered = 0;
    QStringList unexpected;

private:
    void poll()
    {
        QWidget *box = QApplication::activeModalWidget();
        if (!box || !box->windowHandle() || !box->windowHandle()->isExposed())
            return;
        if (box != m_current) {
            m_current = box;
            m_since.start();
            if (m_answers.isEmpty()) {
                unexpected.append(test::boxText(box));
                test::rejectBox(box);
                return;
            }
            ++answered;
            m_answers.takeFirst()(box);
        } else if (m_since.elapsed() > kTimeoutMs) {
            test::rejectBox(box);
        }
    }

    QList<Answer> m_answers;
    QTimer m_poll;
    QWidget *m_current = nullptr;
    QElapsedTimer m_since;
};

} // namespace

Q_DECLARE_METATYPE(Route)

class TestXcbWindow : public QObject {
    Q_OBJECT

public:
    explicit TestXcbWindow(const VirtualDisplay &display)
        : m_display(display), m_desktop(display.name())
    {
    }

private slots:
    void initTestCase();
    void init();

    void clickRouting_data();
    void clickRouting();
    void newGameQuestion_data();
    void newGameQuestion();
    void minimizing_data();
    void minimizing();

private:
    void click(test::Game &game, QWidget *where, QPoint point, Route route) const;
    BoxPlayer::Answer typeName(const QString &name, QWidget *window) const;
    BoxPlayer::Answer press(const QString &keys) const;

    const VirtualDisplay &m_display;
    Desktop m_desktop;
};

void TestXcbWindow::initTestCase()
{
    setUpApplication(*qApp);
}

void TestXcbWindow::init()
{
    if (!m_display.isRunning())
        DEKAMIRA_SKIP(m_display.problem());
    const QStringList missing = missingPrograms({QStringLiteral("xdotool")});
    if (!missing.isEmpty())
        DEKAMIRA_SKIP(QStringLiteral("%1 is not installed: no clicks or keys through the X server")
                          .arg(missing.join(QLatin1Char(' '))));
}

void TestXcbWindow::click(test::Game &game, QWidget *where, QPoint point, Route route) const
{
    if (route == Route::WindowSystem) {
        QTest::mouseClick(game.window->windowHandle(), Qt::LeftButton, {},
                          where->mapTo(game.window.get(), point));
        return;
    }
    QVERIFY(m_desktop.click(where->mapToGlobal(point)));
}

void TestXcbWindow::clickRouting_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<Route>("route");
    QTest::addColumn<bool>("laser");

    const struct {
        const char *name;
        const char *control;
        bool laser;
    } places[] = {
        {"background", "", true},
        {"disabled cmdNext", "cmdNext", true},
        // The targets are hidden until the first shot: where one stands is
        // background.
        {"hidden paricmd's place", "paricmd", true},
        {"transparent label", "Label12", false},
        {"framed label", "Label14", false},
        {"opaque label", "Label6", false},
        {"score label", "Punteggio", false},
    };
    for (const auto &place : places) {
        QTest::addRow("%s, window system", place.name)
            << QString::fromLatin1(place.control) << Route::WindowSystem << place.laser;
        QTest::addRow("%s, X server", place.name)
            << QString::fromLatin1(place.control) << Route::XServer << place.laser;
    }
}

void TestXcbWindow::clickRouting()
{
    QFETCH(QString, control);
    QFETCH(Route, route);
    QFETCH(bool, laser);

    test::Game game;
    game.start(QStringLiteral("Anna"));
    QVERIFY(QTest::qWaitForWindowExposed(game.window.get()));
    auto *surface = game.control<Surface>("clientArea");
    auto *timer2 = game.control<QTimer>("Timer2");
    QWidget *clicked =
        control.isEmpty() ? surface : game.control<QWidget>(control.toLatin1().constData());
    QVERIFY(clicked);
    const QPoint point = control.isEmpty() ? kBackground : clicked->rect().center();
    const qsizetype boxesAtStart = game.dialogs.boxes.size();

    click(game, clicked, point, route);
    if (laser) {
        QTRY_COMPARE_WITH_TIMEOUT(game.sound.played, QStringList{kLaser}, kTimeoutMs);
        QVERIFY(timer2->isActive());
        QCOMPARE(game.dialogs.boxes.size(), boxesAtStart);
        return;
    }
    // The exit button, clicked next, shows that the first click has been
    // handled by then: it did nothing.
    auto *exit = game.control<FaceButton>("cmdExit");
    click(game, exit, exit->rect().center(), route);
    QTRY_VERIFY_WITH_TIMEOUT(game.exit.status.has_value(), kTimeoutMs);
    QCOMPARE(game.sound.played, QStringList());
    QVERIFY(!timer2->isActive());
    QCOMPARE(game.dialogs.texts().mid(boxesAtStart),
             QStringList{QStringLiteral("              Ciao a presto.")});
}

BoxPlayer::Answer TestXcbWindow::typeName(const QString &name, QWidget *window) const
{
    return [this, name, window](QWidget *box) {
        auto *input = qobject_cast<QInputDialog *>(box);
        QVERIFY(input);
        QCOMPARE(input->windowTitle(), QStringLiteral("Dekamira"));
        QCOMPARE(input->labelText(), QStringLiteral("Come ti chiami?"));
        // The boxes of the load come before the window.
        QVERIFY(!window->isVisible());
        const XWindow id = box->winId();
        QVERIFY(m_desktop.type(id, name));
        QVERIFY(m_desktop.key(id, QStringLiteral("Return")));
    };
}

BoxPlayer::Answer TestXcbWindow::press(const QString &keys) const
{
    return [this, keys](QWidget *box) { QVERIFY(m_desktop.key(box->winId(), keys)); };
}

void TestXcbWindow::newGameQuestion_data()
{
    // The key pressed in the question, or none for a click on Yes.
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("newGame");

    QTest::newRow("Enter") << QStringLiteral("Return") << false;
    QTest::newRow("Escape") << QStringLiteral("Escape") << false;
    QTest::newRow("Yes clicked") << QString() << true;
}

void TestXcbWindow::newGameQuestion()
{
    QFETCH(QString, key);
    QFETCH(bool, newGame);

    test::RealBoxesGame game;
    {
        BoxPlayer player(
            {typeName(QStringLiteral("Anna"), &game.window), press(QStringLiteral("Return"))});
        game.window.start();
        QCOMPARE(player.unexpected, QStringList());
        QCOMPARE(player.answered, 2);
    }
    QVERIFY(QTest::qWaitForWindowExposed(&game.window));
    QCOMPARE(game.caption("lblnome1"), QStringLiteral("Anna"));

    QList<BoxPlayer::Answer> answers{[this, key](QWidget *opened) {
        auto *box = qobject_cast<QMessageBox *>(opened);
        QVERIFY(box);
        QCOMPARE(box->windowTitle(), QStringLiteral("INIZIARE NUOVA GARA"));
        QCOMPARE(box->text(), QStringLiteral("INIZIAMO UNA NUOVA GARA  ?"));
        QCOMPARE(box->defaultButton(), box->button(QMessageBox::No));
        if (!key.isEmpty()) {
            QVERIFY(m_desktop.key(box->winId(), key));
            return;
        }
        QAbstractButton *yes = box->button(QMessageBox::Yes);
        QVERIFY(m_desktop.click(yes->mapToGlobal(yes->rect().center())));
    }};
    if (newGame)
        answers << typeName(QStringLiteral("Bea"), &game.window) << press(QStringLiteral("Return"));
    BoxPlayer player(answers);
    game.window.raiseEvent(&Tavola::Next_Click);
    QCOMPARE(player.unexpected, QStringList());
    QCOMPARE(player.answered, answers.size());

    QVERIFY(game.window.isVisible());
    QCOMPARE(game.caption("lblnome1"), newGame ? QStringLiteral("Bea") : QStringLiteral("Anna"));
    QVERIFY(!game.exit.status.has_value());
}

void TestXcbWindow::minimizing_data()
{
    QTest::addColumn<Qt::WindowState>("state");
    QTest::addColumn<QString>("title");

    QTest::newRow("minimized") << Qt::WindowMinimized << QStringLiteral("Dekamira");
    QTest::newRow("maximized") << Qt::WindowMaximized << QStringLiteral("Altro");
    QTest::newRow("full screen") << Qt::WindowFullScreen << QStringLiteral("Altro");
}

void TestXcbWindow::minimizing()
{
    QFETCH(Qt::WindowState, state);
    QFETCH(QString, title);

    test::Game game;
    game.start(QStringLiteral("Anna"));
    QVERIFY(QTest::qWaitForWindowExposed(game.window.get()));
    // A caption other than the title shows whether the window sets it.
    game.window->setWindowTitle(QStringLiteral("Altro"));
    game.window->setWindowState(state);
    QTRY_COMPARE_WITH_TIMEOUT(game.window->windowState(), state, kTimeoutMs);
    QTest::qWait(100);
    QCOMPARE(game.window->windowTitle(), title);
    // The X server has the title the window bar and the task list show.
    QString shown;
    QTRY_VERIFY_WITH_TIMEOUT(
        m_desktop.xdotool({QStringLiteral("getwindowname"), QString::number(game.window->winId())},
                          &shown) &&
            shown.startsWith(title),
        kTimeoutMs);
}

int main(int argc, char *argv[])
{
    return runOnVirtualDisplay<TestXcbWindow>(argc, argv, {});
}

#include "test_xcb_window.moc"
