// The five-minute countdown, tick by tick, and its end.
#include "app/Application.h"
#include "tests/support/Fakes.h"
#include "window/GameLabel.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

using namespace dekamira;
using namespace dekamira::test;

namespace {

// The text of the box that ends every game; its leading blanks are part of it and are compared
// exactly.
const QString kFarewell = QStringLiteral("              Ciao a presto.");

// Raises the timer's handler directly, once for each second the test wants to pass, so no real
// time goes by; times 0 raises nothing.
void tick(Game &game, int times = 1)
{
    for (int k = 0; k < times; ++k)
        game.window->raiseEvent(&Tavola::Timer1_Timer);
}

} // namespace

class TestClock : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    void course_data();
    void course();
    void countsDownOneSecondPerTickToTheEnd();
    void realTimerTicksEverySecond();
};

void TestClock::initTestCase()
{
    setUpApplication(*qApp);
}

void TestClock::course_data()
{
    QTest::addColumn<int>("ticks");
    QTest::addColumn<QString>("shown");

    // Rows sit on both sides of a minute boundary: 59 ticks leave 241 seconds, shown as 4:01; 60
    // leave 240, shown as 4:00; 61 leave 239, shown as 3:59.
    QTest::newRow("start") << 0 << "00:05:00";
    QTest::newRow("tick 1") << 1 << "00:04:59";
    QTest::newRow("tick 59") << 59 << "00:04:01";
    QTest::newRow("tick 60") << 60 << "00:04:00";
    QTest::newRow("tick 61") << 61 << "00:03:59";
    QTest::newRow("tick 299") << 299 << "00:00:01";
    QTest::newRow("tick 300") << 300 << "00:00:00";
}

void TestClock::course()
{
    QFETCH(int, ticks);
    QFETCH(QString, shown);

    Game game;
    game.start();
    tick(game, ticks);

    QCOMPARE(game.caption("lblconto"), shown);
    // Still playing: no box beyond the name prompt and the greeting.
    QCOMPARE(game.dialogs.boxes.size(), 2);
    QVERIFY(!game.exit.status);
}

void TestClock::countsDownOneSecondPerTickToTheEnd()
{
    Game game;
    game.start();
    // Hours must read 00, minutes 0 to 5 and seconds 00 to 59, so a malformed caption fails the
    // match instead of reading as a wrong number.
    const QRegularExpression clockText(QStringLiteral("^00:0([0-5]):([0-5][0-9])$"));

    for (int ticks = 0; ticks <= 300; ++ticks) {
        if (ticks > 0)
            tick(game);
        const QString shown = game.caption("lblconto");
        const QRegularExpressionMatch parts = clockText.match(shown);
        QVERIFY2(parts.hasMatch(), qPrintable(QStringLiteral("tick %1: %2").arg(ticks).arg(shown)));
        // Seconds left, taken from the caption: 00:03:59 gives 3*60+59 = 239, which must equal 300
        // - 61.
        const int left = parts.captured(1).toInt() * 60 + parts.captured(2).toInt();
        QCOMPARE(left, 300 - ticks);
    }

    // "00:00:00" has stood one whole tick; the next one ends the game.
    QCOMPARE(game.dialogs.boxes.size(), 2);
    // The 301st tick is the one that ends the game; the clock stays at 00:00:00.
    tick(game);
    QCOMPARE(game.dialogs.texts().mid(2), QStringList{kFarewell});
    QCOMPARE(game.exit.status, std::optional<int>(0));
    QCOMPARE(game.caption("lblconto"), QStringLiteral("00:00:00"));
}

void TestClock::realTimerTicksEverySecond()
{
    Game game;
    game.start();
    QElapsedTimer elapsed;
    elapsed.start();

    // Polls with events running, for up to five seconds, until the real timer's first timeout has
    // changed the caption.
    QTRY_COMPARE_WITH_TIMEOUT(game.caption("lblconto"), QStringLiteral("00:04:59"), 5000);
    QVERIFY2(elapsed.elapsed() >= 900, "the first tick came before a second had passed");
}

QTEST_MAIN(TestClock)
#include "test_clock.moc"
