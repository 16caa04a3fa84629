// The targets' movement steps and the laser shot that sets them going, and the
// rule that holds through a whole game: scoring targets show multiples of 10,
// penalty targets never do.
#include "app/Application.h"
#include "tests/support/Fakes.h"
#include "window/FaceButton.h"
#include "window/GameLabel.h"
#include "window/Surface.h"

#include <QApplication>
#include <QHash>
#include <QRandomGenerator>
#include <QTest>
#include <QTimer>

#include <array>
#include <cmath>
#include <string_view>

using dekamira::FaceButton;
using dekamira::GameState;
using dekamira::Int16;
using dekamira::Surface;
using dekamira::Tavola;
using dekamira::test::Game;

namespace {

// The largest float below 1, the top of a draw's range: with it, floor(450 × r) comes out as 449,
// the highest coordinate a draw of n = 450 can give.
const float kBelowOne = std::nextafter(1.0F, 0.0F);
// The path the fake sound player records when a shot plays its effect; laserShot expects exactly
// this one entry.
const QString kLaser = QStringLiteral("/giochi/dekamira/suoni/laser.wav");
// In the order of the visibility columns.
const std::array<const char *, 6> kTargets{"paricmd",    "paricmd1",    "paricmd2",
                                           "disparicmd", "disparicmd1", "disparicmd2"};
// Integer division makes this 104: the left edge paricmd2 must keep through a whole game, as
// numbersKeepTheirKindThroughAGame checks after every step.
constexpr int kParicmd2DesignLeft = 1560 / 15;

// The value that makes the move draw c = Int(6r) + 1 come out as the move.
float moveDraw(int move)
{
    // The draw sits at the middle of its sixth, so float rounding cannot push Int(6r) across a
    // boundary: move 3 gives (3 − 0.5) / 6 ≈ 0.4167, 6r = 2.5, Int gives 2, plus 1 gives 3.
    return (float(move) - 0.5F) / 6.0F;
}

// Game::control takes a C string, so the name goes through Latin-1; every target name here is
// plain ASCII.
FaceButton *button(const Game &game, const QString &name)
{
    return game.control<FaceButton>(name.toLatin1().constData());
}

// A reference into the state, so a test can both read a penalty target's stored number and set it
// before a step; any name but the first two falls through to disparicmd2.
Int16 &penaltyNumber(GameState &state, const QString &name)
{
    if (name == QLatin1String("disparicmd"))
        return state.disparicmdNumber;
    if (name == QLatin1String("disparicmd1"))
        return state.disparicmd1Number;
    return state.disparicmd2Number;
}

// The fake generator logs one "next" per draw, so a run of draws is compared as this many entries.
QStringList draws(qsizetype count)
{
    QStringList calls;
    for (qsizetype i = 0; i < count; ++i)
        calls << QStringLiteral("next");
    return calls;
}

// A Top in the game's scale is a 512th of the client area's height.
int topPixels(const Game &game, int top)
{
    // The Top is scaled by the area's real height and rounded to the nearest pixel: at a height of
    // 768, Top 300 becomes 300 × 768 / 512 = 450.
    const int height = game.control<Surface>("clientArea")->height();
    return int(std::lround(double(top) * height / 512.0));
}

} // namespace

// Each test builds its own started Game from the fakes, scripts the fake generator's draws, raises
// the window's handlers directly and then compares the controls and the generator's call log.
class TestMovement : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    void moveShowsHidesAndPlaces_data();
    void moveShowsHidesAndPlaces();
    void moveRenumbersPenaltyTarget_data();
    void moveRenumbersPenaltyTarget();
    void laserShot_data();
    void laserShot();
    void secondShotKeepsTimerRunning();
    void numbersKeepTheirKindThroughAGame();
};

void TestMovement::initTestCase()
{
    // The application set-up runs once, before any test creates a Game.
    dekamira::setUpApplication(*qApp);
}

void TestMovement::moveShowsHidesAndPlaces_data()
{
    QTest::addColumn<int>("move");
    // paricmd, paricmd1, paricmd2, disparicmd, disparicmd1, disparicmd2:
    // S shown, H hidden, - as it was.
    QTest::addColumn<QString>("visibility");
    // "button Left|Top n [offset]": the coordinate is R(n) + offset, in the
    // order the move draws them.
    QTest::addColumn<QStringList>("writes");
    // The penalty target the move gives a new number, or empty when the move renumbers none.
    QTest::addColumn<QString>("renumbered");

    struct Move {
        int move;
        const char *visibility;
        QStringList writes;
        const char *renumbered;
    };
    // The order of writes is the order of the draws, so a row with the right coordinates in the
    // wrong order still fails; a fourth part adds to the coordinate, as move 4 does with 1.
    const QList<Move> moves{
        {1,
         "SHS-HH",
         {"disparicmd Left 450", "disparicmd Top 1100", "paricmd1 Left 300", "paricmd Top 600"},
         ""},
        {2,
         "SS--SS",
         {"paricmd Left 800", "paricmd Top 800", "paricmd1 Left 300", "paricmd1 Top 300"},
         "disparicmd1"},
        {3,
         "HH-HSS",
         {"paricmd2 Top 150", "paricmd1 Top 300", "disparicmd1 Top 300", "disparicmd2 Top 150",
          "disparicmd2 Left 50"},
         "disparicmd"},
        {4,
         "-SSSSH",
         {"disparicmd Left 300 1", "disparicmd Top 1000 1", "paricmd1 Top 500",
          "paricmd1 Left 300"},
         ""},
        {5,
         "HH-HSH",
         {"paricmd2 Top 200", "paricmd1 Top 300", "disparicmd1 Top 900", "disparicmd2 Top 500",
          "disparicmd Top 300"},
         ""},
        {6,
         "-H--HS",
         {"paricmd Top 200", "paricmd2 Top 30", "disparicmd Top 900", "disparicmd1 Top 70",
          "disparicmd2 Top 250", "disparicmd1 Left 300"},
         "disparicmd2"},
    };
    for (const Move &m : moves) {
        // Each row is named after its move, so a failure names the move at once.
        QTest::addRow("move %d", m.move) << m.move << QString::fromLatin1(m.visibility) << m.writes
                                         << QString::fromLatin1(m.renumbered);
    }
}

void TestMovement::moveShowsHidesAndPlaces()
{
    QFETCH(int, move);
    QFETCH(QString, visibility);
    QFETCH(QStringList, writes);
    QFETCH(QString, renumbered);

    Game game;
    game.start();
    // From all hidden and from all shown; every R at its lowest, at its
    // highest, and each at a value of its own, which shows the draws' order.
    for (const bool shownBefore : {false, true}) {
        for (const char *pass : {"lowest", "highest", "in turn"}) {
            QList<float> rs;
            for (qsizetype k = 0; k < writes.size(); ++k) {
                // Comparing through string_view compares the characters, not the pointers of the
                // two literals.
                if (pass == std::string_view("lowest"))
                    rs << 0.0F;
                else if (pass == std::string_view("highest"))
                    rs << kBelowOne;
                else
                    rs << float(k + 1) / float(writes.size() + 1);
            }
            const QString context =
                QStringLiteral("shown before: %1, R %2").arg(shownBefore).arg(QLatin1String(pass));
            QHash<QString, QPoint> expected;
            QHash<QString, QString> numbers;
            // Every target gets a spot of its own, (5 + 3i, 7 + 2i), and its text is saved, so
            // anything the move does not write must be found unchanged.
            for (int i = 0; i < int(kTargets.size()); ++i) {
                FaceButton *b = game.control<FaceButton>(kTargets[i]);
                b->setVisible(shownBefore);
                b->move(5 + 3 * i, 7 + 2 * i);
                expected.insert(QLatin1String(kTargets[i]), b->pos());
                numbers.insert(QLatin1String(kTargets[i]), b->text());
            }
            for (qsizetype k = 0; k < writes.size(); ++k) {
                const QStringList parts = writes[k].split(QLatin1Char(' '));
                // The coordinate is floor(n × R) plus any offset: "disparicmd Left 300 1" with R =
                // 0.2 gives floor(60) + 1 = 61, and with the highest R it gives 299 + 1 = 300.
                const int value = int(std::floor(parts[2].toDouble() * double(rs[k]))) +
                                  (parts.size() > 3 ? parts[3].toInt() : 0);
                QPoint &place = expected[parts[0]];
                // A Left is taken as pixels as it stands; a Top goes through the 512-step scale of
                // the area's height.
                if (parts[1] == QLatin1String("Left"))
                    place.setX(value);
                else
                    place.setY(topPixels(game, value));
            }
            GameState &state = game.window->state();
            // Read before the step, since the renumber overwrites the stored number; the call log
            // must show the seed with this old value.
            const Int16 reseed = renumbered.isEmpty() ? 0 : penaltyNumber(state, renumbered);
            game.random.calls.clear();
            // The move's own draw comes first, then one R for each coordinate in the order of
            // writes.
            game.random.script = QList<float>{moveDraw(move)} + rs;

            game.window->raiseEvent(&Tavola::Timer2_Timer);

            for (int i = 0; i < int(kTargets.size()); ++i) {
                const QString name = QLatin1String(kTargets[i]);
                const FaceButton *b = button(game, name);
                const QChar rule = visibility.at(i);
                // A '-' means the move leaves the target as it was before, shown or hidden.
                const bool shown =
                    rule == QLatin1Char('-') ? shownBefore : rule == QLatin1Char('S');
                QVERIFY2(b->isVisible() == shown,
                         qPrintable(name + QLatin1String(" visible, ") + context));
                QVERIFY2(b->pos() == expected.value(name),
                         qPrintable(QStringLiteral("%1 at (%2, %3), expected (%4, %5), %6")
                                        .arg(name)
                                        .arg(b->x())
                                        .arg(b->y())
                                        .arg(expected.value(name).x())
                                        .arg(expected.value(name).y())
                                        .arg(context)));
                // Only the renumbered target may change its text; every other one keeps the number
                // saved before the step.
                if (name != renumbered)
                    QCOMPARE(b->text(), numbers.value(name));
            }
            // One draw for the move, then one for each coordinate, in order.
            QStringList calls = QStringList{QStringLiteral("clock")} + draws(1 + writes.size());
            if (!renumbered.isEmpty()) {
                // After the coordinates, a renumber logs a seed with the old stored number and
                // then one more draw.
                calls << QStringLiteral("seed %1").arg(reseed) << QStringLiteral("next");
                QCOMPARE(button(game, renumbered)->text(),
                         QString::number(penaltyNumber(state, renumbered)));
            }
            // The whole list is compared, so an extra or a missing draw fails as much as a wrong
            // order.
            QCOMPARE(game.random.calls, calls);
        }
    }
}

void TestMovement::moveRenumbersPenaltyTarget_data()
{
    QTest::addColumn<int>("move");
    QTest::addColumn<QString>("target");
    QTest::addColumn<int>("kept");
    QTest::addColumn<float>("r");
    QTest::addColumn<int>("number");

    // kept is the stored number before the step and number the one it must show after; each
    // expected number, from 18 to 9006, is off the tens, as a penalty target's must be.
    QTest::newRow("move 2, disparicmd1, first reseed with 0, r=0")
        << 2 << "disparicmd1" << 0 << 0.0F << 18;
    QTest::newRow("move 2, disparicmd1, r=0.5") << 2 << "disparicmd1" << 58 << 0.5F << 1018;
    QTest::newRow("move 2, disparicmd1, largest r")
        << 2 << "disparicmd1" << 1228 << kBelowOne << 2008;
    QTest::newRow("move 3, disparicmd, r=0") << 3 << "disparicmd" << 0 << 0.0F << 16;
    QTest::newRow("move 3, disparicmd, r=0.5") << 3 << "disparicmd" << 2206 << 0.5F << 4516;
    QTest::newRow("move 3, disparicmd, largest r") << 3 << "disparicmd" << 96 << kBelowOne << 9006;
    QTest::newRow("move 6, disparicmd2, r=0") << 6 << "disparicmd2" << 0 << 0.0F << 13;
    QTest::newRow("move 6, disparicmd2 after a miss, r=0.5")
        << 6 << "disparicmd2" << 517 << 0.5F << 413;
    QTest::newRow("move 6, disparicmd2, largest r") << 6 << "disparicmd2" << 13 << kBelowOne << 803;
}

void TestMovement::moveRenumbersPenaltyTarget()
{
    QFETCH(int, move);
    QFETCH(QString, target);
    QFETCH(int, kept);
    QFETCH(float, r);
    QFETCH(int, number);

    Game game;
    game.start();
    GameState &state = game.window->state();
    // Distinct stored numbers, so a write to the wrong penalty target shows up in the check of the
    // others.
    state.disparicmdNumber = 111;
    state.disparicmd1Number = 222;
    state.disparicmd2Number = 333;
    penaltyNumber(state, target) = Int16(kept);
    // A copy of the state before the step, to compare the untouched penalty targets against.
    GameState before = state;
    // The coordinate draws each move makes, as many as its writes in the table above: 4 for move
    // 2, 5 for move 3, 6 for move 6.
    const int moveDraws = move == 2 ? 4 : move == 3 ? 5 : 6;
    game.random.calls.clear();
    game.random.script = {moveDraw(move)};
    for (int i = 0; i < moveDraws; ++i)
        game.random.script << 0.5F;
    // After the move draw and a 0.5 for each coordinate, r is the draw the renumber uses.
    game.random.script << r;

    game.window->raiseEvent(&Tavola::Timer2_Timer);

    QCOMPARE(game.caption(target.toLatin1().constData()), QString::number(number));
    QCOMPARE(penaltyNumber(state, target), number);
    for (const char *other : {"disparicmd", "disparicmd1", "disparicmd2"}) {
        if (target != QLatin1String(other))
            QCOMPARE(penaltyNumber(state, QLatin1String(other)),
                     penaltyNumber(before, QLatin1String(other)));
    }
    // Skips the "clock" entry, the move draw and the coordinate draws; what is left must be
    // exactly the seed with the kept number and one draw.
    QCOMPARE(game.random.calls.mid(2 + moveDraws),
             QStringList({QStringLiteral("seed %1").arg(kept), QStringLiteral("next")}));
}

void TestMovement::laserShot_data()
{
    QTest::addColumn<QString>("where");
    QTest::addColumn<bool>("laser");

    // A click on the background and one on the disabled start button are expected to fire a shot;
    // one on the score label is not.
    QTest::newRow("background") << "background" << true;
    QTest::newRow("disabled start button") << "cmdNext" << true;
    QTest::newRow("score label") << "Punteggio" << false;
}

void TestMovement::laserShot()
{
    QFETCH(QString, where);
    QFETCH(bool, laser);

    Game game;
    game.start();
    auto *surface = game.control<Surface>("clientArea");
    auto *timer2 = game.control<QTimer>("Timer2");
    // A refresh with known numbers, so the shot's can be told from them.
    game.random.script = {0.25F, 0.65F};
    // The refresh leaves num1 at 2 and num2 at 6, the values checked after the click.
    game.window->raiseEvent(&Tavola::cmdNext_Click);
    // A colour no refresh would leave on paricmd2: the shot must not touch it.
    button(game, QStringLiteral("paricmd2"))->setBackColor(QColor(0, 255, 0));
    QHash<QString, QString> numbers;
    for (const char *name : kTargets) {
        numbers.insert(QLatin1String(name), game.caption(name));
        // After the refresh every target is hidden, and Timer2 is not running.
        QVERIFY2(button(game, QLatin1String(name))->isHidden(), name);
    }
    QVERIFY(!timer2->isActive());
    game.random.calls.clear();
    game.sound.played.clear();
    // The first digit draws 0 and is drawn again; then move 4, which gives no
    // target a new number.
    game.random.script = {0.0F, 0.45F, 0.05F, moveDraw(4), 0.5F, 0.5F, 0.5F, 0.5F};

    if (where == QLatin1String("background")) {
        // A point chosen to fall on no child, checked before the click so the shot is sure to
        // start on the area itself.
        const QPoint empty(560, 640);
        QVERIFY(!surface->childAt(empty));
        QTest::mouseClick(surface, Qt::LeftButton, {}, empty);
    } else {
        QTest::mouseClick(game.control<QWidget>(where.toLatin1().constData()), Qt::LeftButton);
    }

    // A shot changes neither the score, nor the state's num1 and num2, nor the colour of paricmd2,
    // nor any target's number: only the labels show the shot's digits.
    QCOMPARE(game.window->state().score, 0);
    QCOMPARE(game.caption("Punteggio"), QStringLiteral("0"));
    QCOMPARE(game.window->state().num1, 2);
    QCOMPARE(game.window->state().num2, 6);
    QCOMPARE(button(game, QStringLiteral("paricmd2"))->backColor(), QColor(0, 255, 0));
    for (const char *name : kTargets)
        QCOMPARE(game.caption(name), numbers.value(QLatin1String(name)));
    // Without a shot: no draw, no sound, no movement timer, and lblNum1 still shows the refresh's
    // 2.
    if (!laser) {
        QVERIFY(game.random.calls.isEmpty());
        QVERIFY(game.sound.played.isEmpty());
        QVERIFY(!timer2->isActive());
        QCOMPARE(game.caption("lblNum1"), QStringLiteral("2"));
        return;
    }
    QCOMPARE(game.caption("lblNum1"), QStringLiteral("4"));
    QCOMPARE(game.caption("lblNum2"), QStringLiteral("0"));
    QCOMPARE(game.sound.played, QStringList{kLaser});
    // The gradient is painted with the shot's numbers: red 80, green 0.
    const QImage &layer = surface->backgroundLayer();
    // The top row of the layer has blue 0 and the bottom row blue 255, with red 80 and green 0
    // throughout.
    QCOMPARE(layer.pixelColor(10, 0), QColor(80, 0, 0));
    QCOMPARE(layer.pixelColor(10, layer.height() - 1), QColor(80, 0, 255));
    QVERIFY(timer2->isActive());
    // The shot's own movement step, at once: move 4 shows all but disparicmd2.
    QCOMPARE(game.random.calls, QStringList({"clock", "next", "next", "next", "clock", "next",
                                             "next", "next", "next", "next"}));
    for (const char *name : {"paricmd1", "paricmd2", "disparicmd", "disparicmd1"})
        QVERIFY2(button(game, QLatin1String(name))->isVisible(), name);
    QVERIFY(button(game, QStringLiteral("paricmd"))->isHidden());
    QVERIFY(button(game, QStringLiteral("disparicmd2"))->isHidden());
}

void TestMovement::secondShotKeepsTimerRunning()
{
    Game game;
    game.start();
    auto *timer2 = game.control<QTimer>("Timer2");
    game.window->raiseEvent(&Tavola::Form_Click);
    QVERIFY(timer2->isActive());
    // After 300 ms the timer must have less than 1200 ms left, so a restart by the second shot
    // would show as a larger remaining time.
    QTest::qWait(300);
    const int remaining = timer2->remainingTime();
    QVERIFY2(remaining < 1200, qPrintable(QString::number(remaining)));
    game.random.calls.clear();

    game.window->raiseEvent(&Tavola::Form_Click);

    QVERIFY(timer2->isActive());
    // Not more than before: the second shot leaves the running timer as it is rather than starting
    // it again.
    QVERIFY2(timer2->remainingTime() <= remaining,
             qPrintable(QStringLiteral("%1 > %2").arg(timer2->remainingTime()).arg(remaining)));
    // Still a movement step of its own.
    QCOMPARE(game.random.calls.count(QStringLiteral("clock")), 2);
}

// Thousands of steps, hits, misses, shots and activations with the game's own
// generator: no rule may ever give a scoring target a number off the tens or a
// penalty target one on them.
void TestMovement::numbersKeepTheirKindThroughAGame()
{
    Game game;
    game.start();
    // A fixed seed, so the sequence of hits and misses is the same on every run.
    QRandomGenerator pick(20240611);
    // Returns an empty string while every rule holds, otherwise a message naming the target, the
    // event and the round.
    const auto check = [&game](const char *after, int round) {
        for (int i = 0; i < int(kTargets.size()); ++i) {
            bool ok = false;
            const int number = game.caption(kTargets[i]).toInt(&ok);
            // The first three names in kTargets are the scoring ones; a zero or negative number
            // also fails the check.
            const bool scoring = i < 3;
            if (!ok || number <= 0 || (number % 10 == 0) != scoring)
                return QStringLiteral("%1 shows \"%2\" after %3 in round %4")
                    .arg(QLatin1String(kTargets[i]), game.caption(kTargets[i]),
                         QLatin1String(after))
                    .arg(round);
        }
        if (game.control<FaceButton>("paricmd2")->x() != kParicmd2DesignLeft)
            return QStringLiteral("paricmd2 left its place after %1").arg(QLatin1String(after));
        return QString();
    };
    const std::array<Tavola::Handler, 6> shots{
        &Tavola::paricmd_Click,    &Tavola::paricmd1_Click,    &Tavola::paricmd2_Click,
        &Tavola::disparicmd_Click, &Tavola::disparicmd1_Click, &Tavola::disparicmd2_Click};
    // 3000 rounds, each a movement step followed by a hit or a miss on a target picked at random.
    for (int round = 0; round < 3000; ++round) {
        game.window->raiseEvent(&Tavola::Timer2_Timer);
        QString fault = check("a movement step", round);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        game.window->raiseEvent(shots[pick.bounded(int(shots.size()))]);
        fault = check("a hit or a miss", round);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        // Every fiftieth round, from round 0, also a shot and an activation: 60 times in all.
        if (round % 50 == 0) {
            game.window->raiseEvent(&Tavola::Form_Click);
            game.window->raiseEvent(&Tavola::Form_Activate);
            fault = check("a shot and an activation", round);
            QVERIFY2(fault.isEmpty(), qPrintable(fault));
        }
    }
    // None of these events may end the program.
    QVERIFY(!game.exit.status);
}

QTEST_MAIN(TestMovement)
#include "test_movement.moc"
