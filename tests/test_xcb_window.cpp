// The game window on the real xcb platform, in a private X server: clicks
// routed by the window system and by the X server itself, the real modal
// boxes answered with keys and clicks through the X server, and minimizing.
#include "app/Application.h"
#include "tests/e2e/Desktop.h"
#include "tests/e2e/XTestMain.h"
#include "tests/e2e/XWindowInfo.h"
#include "tests/support/Fakes.h"
#include "window/FaceButton.h"
#include "window/GameLabel.h"
#include "window/Surface.h"

#include <QAbstractButton>
#include <QDir>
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

// What follows the greeting in a game whose boxes are read on the X server.
enum class Then { Farewell, RecordBeaten, Miss, NewGameQuestion, RecordUnreadable };

// A window as the task bar and the window manager see it.
struct Seen {
    QString title;
    QByteArray windowClass;
    QList<quint32> icon;
};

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
        // Two boxes one after the other may share an address, never a
        // window of the X server.
        if (box->winId() != m_current) {
            m_current = box->winId();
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
    WId m_current = 0;
    QElapsedTimer m_since;
};

} // namespace

Q_DECLARE_METATYPE(Route)
Q_DECLARE_METATYPE(Then)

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
    void titlesClassAndIcon_data();
    void titlesClassAndIcon();
    void minimizing_data();
    void minimizing();

private:
    void click(test::Game &game, QWidget *where, QPoint point, Route route) const;
    BoxPlayer::Answer typeName(const QString &name, QWidget *window) const;
    BoxPlayer::Answer press(const QString &keys) const;
    Seen seen(XWindow window) const;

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

Seen TestXcbWindow::seen(XWindow window) const
{
    const XWindowInfo info(m_display.name());
    return {QString::fromUtf8(info.bytes(window, "_NET_WM_NAME")), info.bytes(window, "WM_CLASS"),
            info.values(window, "_NET_WM_ICON")};
}

void TestXcbWindow::titlesClassAndIcon_data()
{
    QTest::addColumn<Then>("then");
    QTest::addColumn<QStringList>("titles");

    const QString title = QStringLiteral("Dekamira");
    // The name prompt and the greeting come first, before the window.
    QTest::newRow("farewell") << Then::Farewell << QStringList{title, title, title};
    QTest::newRow("congratulation")
        << Then::RecordBeaten << QStringList{title, title, title, title};
    QTest::newRow("miss warning") << Then::Miss << QStringList{title, title, title};
    QTest::newRow("new-game question")
        << Then::NewGameQuestion
        << QStringList{title, title, QStringLiteral("INIZIARE NUOVA GARA")};
    QTest::newRow("record warning") << Then::RecordUnreadable << QStringList{title, title, title};
}

void TestXcbWindow::titlesClassAndIcon()
{
    QFETCH(Then, then);
    QFETCH(QStringList, titles);

    if (!XWindowInfo(m_display.name()).isOpen())
        DEKAMIRA_SKIP(QStringLiteral("this build cannot read X window properties (no Xlib)"));
    test::RealBoxesGame game;
    if (then == Then::RecordUnreadable) {
        // A folder where the record score's file should be.
        QVERIFY(QDir().mkpath(game.folder.scoreFile()));
    }

    // Every box is read on the X server while it is open, then answered.
    QList<Seen> boxes;
    const auto reading = [this, &boxes](const BoxPlayer::Answer &answer) -> BoxPlayer::Answer {
        return [this, &boxes, answer](QWidget *box) {
            boxes.append(seen(box->winId()));
            answer(box);
        };
    };
    const BoxPlayer::Answer enter = reading(press(QStringLiteral("Return")));
    QList<BoxPlayer::Answer> answers{reading(typeName(QStringLiteral("Anna"), &game.window)),
                                     enter};
    for (qsizetype i = answers.size(); i < titles.size(); ++i)
        answers.append(enter);
    BoxPlayer player(answers);
    game.window.start();
    QVERIFY(QTest::qWaitForWindowExposed(&game.window));
    switch (then) {
    case Then::RecordBeaten:
        // A first run: any point beats the empty record.
        game.control<GameLabel>("Punteggio")->setCaption(QStringLiteral(" 1"));
        [[fallthrough]];
    case Then::Farewell:
        game.window.raiseEvent(&Tavola::cmdExit_Click);
        QVERIFY(game.exit.status.has_value());
        break;
    case Then::Miss:
        game.window.raiseEvent(&Tavola::disparicmd_Click);
        break;
    case Then::NewGameQuestion:
        game.window.raiseEvent(&Tavola::Next_Click);
        break;
    case Then::RecordUnreadable:
        break;
    }
    QCOMPARE(player.unexpected, QStringList());
    QCOMPARE(player.answered, titles.size());

    // The window's own title, class and icon, which every box shares but
    // for its title: no application name is added to any title.
    const Seen window = seen(game.window.winId());
    QCOMPARE(window.title, QStringLiteral("Dekamira"));
    QCOMPARE(window.windowClass.split('\0').value(1), QByteArray("dekamira"));
    QVERIFY(!window.icon.isEmpty());
    QStringList shown;
    for (const Seen &box : std::as_const(boxes))
        shown.append(box.title);
    QCOMPARE(shown, titles);
    for (const Seen &box : std::as_const(boxes)) {
        QCOMPARE(box.windowClass, window.windowClass);
        QVERIFY2(box.icon == window.icon, qPrintable(box.title));
    }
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
