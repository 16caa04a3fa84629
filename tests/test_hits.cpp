// Hits and misses: a click on each of the six targets, what it does to the
// score, the button, its number and the sounds, and how the 16-bit score ends
// the program at its edges.
#include "app/Application.h"
#include "sound/ModuleSoundPlayer.h"
#include "tests/support/Fakes.h"
#include "window/FaceButton.h"
#include "window/GameLabel.h"

#include <QApplication>
#include <QHash>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

using dekamira::FaceButton;
using dekamira::Tavola;
using dekamira::test::FakeDialogs;
using dekamira::test::Game;

namespace {

// The largest float below 1.0, used in the "largest r" rows as the top end of a draw that starts
// at 0; a draw of exactly 1.0 is never fed in.
const float kBelowOne = std::nextafter(1.0F, 0.0F);
// Game gives the window this program folder.
const QString kFolder = QStringLiteral("/giochi/dekamira");
// The fake sound player records these full paths in play order, so the expected lists below
// compare whole paths built on kFolder.
const QString kGunshot = kFolder + QStringLiteral("/suoni/sparo.wav");
const QString kExplosion = kFolder + QStringLiteral("/suoni/esplosi.wav");
const QString kLaser = kFolder + QStringLiteral("/suoni/laser.wav");
// Cyan is the colour a target is left with once its shot has been handled; green is a hit's flash
// colour and red a miss's, as the overflow and warning tests check while the flash is still
// showing.
const QColor kCyan(0, 255, 255);
const QColor kGreen(0, 255, 0);
const QColor kRed(255, 0, 0);

// Maps a target's control name to the Tavola member the window raises for it; "laser" maps to
// Form_Click, a click on the window itself, which plays the laser sound.
Tavola::Handler handlerFor(const QString &name)
{
    // Static, so the table is built on the first call and shared by every later one.
    static const QHash<QString, Tavola::Handler> handlers{
        {QStringLiteral("paricmd"), &Tavola::paricmd_Click},
        {QStringLiteral("paricmd1"), &Tavola::paricmd1_Click},
        {QStringLiteral("paricmd2"), &Tavola::paricmd2_Click},
        {QStringLiteral("disparicmd"), &Tavola::disparicmd_Click},
        {QStringLiteral("disparicmd1"), &Tavola::disparicmd1_Click},
        {QStringLiteral("disparicmd2"), &Tavola::disparicmd2_Click},
        {QStringLiteral("laser"), &Tavola::Form_Click},
    };
    // QHash::value gives a default-constructed Handler for a name not in the table, so every name
    // passed in must be one of the seven keys.
    return handlers.value(name);
}

FaceButton *button(const Game &game, const QString &name)
{
    // Controls are looked up by their object name as a Latin-1 C string, so the names here must be
    // plain ASCII.
    return game.control<FaceButton>(name.toLatin1().constData());
}

// A click as the player makes it, or the event raised straight away: both
// must end in the same handler.
void shoot(Game &game, const QString &name, bool realClick)
{
    // Rows pass realClick to check that a mouse click on the button and a raised event give the
    // same result.
    if (realClick)
        QTest::mouseClick(button(game, name), Qt::LeftButton);
    else
        game.window->raiseEvent(handlerFor(name));
}

// A started game whose log of draws, sounds and boxes begins now.
void forget(Game &game)
{
    // Only the logs are cleared; the game's state, captions and button numbers from start() stay
    // as they were.
    game.random.calls.clear();
    game.sound.played.clear();
    game.dialogs.boxes.clear();
}

// Activation again, with the first numbers drawn from the given values in
// its order: disparicmd, disparicmd1, disparicmd2, paricmd, paricmd1,
// paricmd2; then the refresh's two digits.
void activateWith(Game &game, const QList<float> &firstNumbers)
{
    // The script replaces any values not yet drawn, so the six first numbers and then the two
    // refresh digits are drawn in exactly this order.
    game.random.script = firstNumbers;
    game.random.script << 0.55F << 0.55F;
    // Activation is raised again on a game that has already started, so the values above replace
    // the numbers the targets showed after start().
    game.window->raiseEvent(&Tavola::Form_Activate);
}

// Counts the paints and style changes a widget receives.
class PaintCounter : public QObject {
public:
    // Paint events seen since the filter was installed.
    int paints = 0;
    // StyleChange events seen since the filter was installed; a colour change done through the
    // stylesheet would show up here.
    int styleChanges = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        else if (event->type() == QEvent::StyleChange)
            ++styleChanges;
        // Returning false lets every event go on to the widget, so counting does not change what
        // is painted.
        return false;
    }
};

// The calls every turn refresh makes after a shot: one clock read, then one draw for each of the
// two digits.
QStringList refreshCalls()
{
    return {QStringLiteral("clock"), QStringLiteral("next"), QStringLiteral("next")};
}

} // namespace

// Each slot is one behaviour; a slot with a _data partner runs once for each row its partner adds.
class TestHits : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    void hitScoresAndRenumbers_data();
    void hitScoresAndRenumbers();
    void threeHitsAddThree();
    void missWarnsAndCostsFour_data();
    void missWarnsAndCostsFour();
    void explosionPlaysWhileWarningIsOpen();
    void scoreTextsAcrossMissesAndHit();
    void missOnDisparicmd1AlwaysLeaves4001();
    void missNeverGivesMultipleOfTen_data();
    void missNeverGivesMultipleOfTen();
    void scoreEdgesStayInRange_data();
    void scoreEdgesStayInRange();
    void overflowEndsProgramAfterFlash_data();
    void overflowEndsProgramAfterFlash();
    void soundsInOrder_data();
    void soundsInOrder();
    void unusableSoundModuleEndsTheProgram_data();
    void unusableSoundModuleEndsTheProgram();
    void flashRepaintsButtonOnce();
};

void TestHits::initTestCase()
{
    // The application-wide setup runs once here, before the first test, and is not repeated for
    // each row.
    dekamira::setUpApplication(*qApp);
}

void TestHits::hitScoresAndRenumbers_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("realClick");
    QTest::addColumn<int>("kept");
    // The draw fed to the renumbering; kept is the paricmd2Number in place before the shot, which
    // every target is reseeded with.
    QTest::addColumn<float>("r");
    QTest::addColumn<int>("number");
    // Whether the new number is written back to paricmd2Number; only paricmd2 does this.
    QTest::addColumn<bool>("stored");

    // paricmd's range runs from 10 at r=0 up to 9000 at the largest r.
    QTest::newRow("paricmd clicked, r=0") << "paricmd" << true << 0 << 0.0F << 10 << false;
    QTest::newRow("paricmd raised, largest r")
        << "paricmd" << false << 0 << kBelowOne << 9000 << false;
    QTest::newRow("paricmd1 clicked, r=0 gives 20, never 10")
        << "paricmd1" << true << 0 << 0.0F << 20 << false;
    QTest::newRow("paricmd1 raised, largest r")
        << "paricmd1" << false << 0 << kBelowOne << 1010 << false;
    // Seeded with 370, the draw 0.5 gives 210, which then becomes the next seed.
    QTest::newRow("paricmd2 clicked, reseeded with its last number")
        << "paricmd2" << true << 370 << 0.5F << 210 << true;
    QTest::newRow("paricmd2 raised, largest r stays at 400")
        << "paricmd2" << false << 0 << kBelowOne << 400 << true;
}

void TestHits::hitScoresAndRenumbers()
{
    QFETCH(QString, target);
    QFETCH(bool, realClick);
    QFETCH(int, kept);
    QFETCH(float, r);
    QFETCH(int, number);
    QFETCH(bool, stored);

    Game game;
    game.start();
    FaceButton *b = button(game, target);
    // Only a movement step shows a target; the test shows it itself.
    b->show();
    game.window->state().paricmd2Number = dekamira::Int16(kept);
    forget(game);
    // The first value is the draw for the target's new number; 0.35 and 0.72 are the refresh's two
    // digits.
    game.random.script = {r, 0.35F, 0.72F};

    shoot(game, target, realClick);

    // The score starts this test at 0, so one hit leaves 1.
    QCOMPARE(game.window->state().score, 1);
    // A hit's caption has a leading space, even for a negative score, as " -7" below shows; a
    // miss's caption has none.
    QCOMPARE(game.caption("Punteggio"), QStringLiteral(" 1"));
    // The flash loop's counter ends one past its last pass: 20001 for a hit, against 10001 for a
    // miss.
    QCOMPARE(game.window->state().flashLoop, 20001);
    QCOMPARE(game.sound.played, QStringList{kGunshot});
    QVERIFY(game.dialogs.boxes.isEmpty());
    QVERIFY(b->isHidden());
    QCOMPARE(b->backColor(), kCyan);
    QCOMPARE(b->text(), QString::number(number));
    // For the targets other than paricmd2 the stored number is left at kept.
    QCOMPARE(game.window->state().paricmd2Number, stored ? number : kept);
    // The reseed and draw of the new number, then the turn refresh.
    QCOMPARE(game.random.calls,
             QStringList({QStringLiteral("seed %1").arg(kept), QStringLiteral("next")}) +
                 refreshCalls());
    // The scripted digits 0.35 and 0.72 become 3 and 7, on the window's state and on both labels.
    QCOMPARE(game.window->state().num1, 3);
    QCOMPARE(game.window->state().num2, 7);
    QCOMPARE(game.caption("lblNum1"), QStringLiteral("3"));
    QCOMPARE(game.caption("lblNum2"), QStringLiteral("7"));
    // A normal hit leaves no exit status set; only an overflow or an error sets one.
    QVERIFY(!game.exit.status);
}

// Every hit adds one point, whichever of the three even targets it is: 10 + 3 = 13, with one
// gunshot each.
void TestHits::threeHitsAddThree()
{
    Game game;
    game.start();
    game.window->state().score = 10;
    for (const char *name : {"paricmd", "paricmd1", "paricmd2"}) {
        // Each target is shown just before its own click, since a click on a hidden button would
        // not reach it.
        button(game, QLatin1String(name))->show();
        shoot(game, QLatin1String(name), true);
    }
    QCOMPARE(game.window->state().score, 13);
    QCOMPARE(game.caption("Punteggio"), QStringLiteral(" 13"));
    QCOMPARE(game.sound.played, QStringList({kGunshot, kGunshot, kGunshot}));
}

void TestHits::missWarnsAndCostsFour_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("realClick");
    // The activation values that give the button the number it shows.
    QTest::addColumn<QList<float>>("firstNumbers");
    // The three targets word their warnings differently, down to the spacing around the number, so
    // the texts are compared whole.
    QTest::addColumn<QString>("warning");
    // kept is the disparicmd2Number in place before the shot, which each odd target is reseeded
    // with.
    QTest::addColumn<int>("kept");
    QTest::addColumn<QList<float>>("draws");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QStringList>("renumberCalls");

    QTest::newRow("disparicmd clicked showing 21")
        << "disparicmd" << true << QList<float>{0.015F, 0.5F, 0.5F, 0.5F, 0.5F, 0.5F}
        << "Attenzione!  21  non è  un numero divisibile per 10" << 0 << QList<float>{0.5F} << "52"
        << QStringList{"seed 0", "next"};
    // disparicmd1 draws nothing: it is reseeded with 0 and always shows 4001 afterwards.
    QTest::newRow("disparicmd1 raised showing 1007")
        << "disparicmd1" << false << QList<float>{0.5F, 0.995F, 0.5F, 0.5F, 0.5F, 0.5F}
        << "Attenzione! Hai sbagliato:  1007  non è  un numero divisibile per 10" << 0
        << QList<float>{} << "4001" << QStringList{"seed 0"};
    // Seeded with 523, the draw 0.5 gives 503, which disparicmd2 then keeps as its stored number.
    QTest::newRow("disparicmd2 clicked showing 15")
        << "disparicmd2" << true << QList<float>{0.5F, 0.5F, 0.005F, 0.5F, 0.5F, 0.5F}
        << "Attenzione!  15 non è  un numero divisibile per 10" << 523 << QList<float>{0.5F}
        << "503" << QStringList{"seed 523", "next"};
}

void TestHits::missWarnsAndCostsFour()
{
    QFETCH(QString, target);
    QFETCH(bool, realClick);
    QFETCH(QList<float>, firstNumbers);
    QFETCH(QString, warning);
    QFETCH(int, kept);
    QFETCH(QList<float>, draws);
    QFETCH(QString, number);
    QFETCH(QStringList, renumberCalls);

    Game game;
    game.start();
    // The first numbers are scripted here so the target shows a known odd number that the warning
    // must quote.
    activateWith(game, firstNumbers);
    FaceButton *b = button(game, target);
    b->show();
    game.window->state().disparicmd2Number = dekamira::Int16(kept);
    forget(game);
    game.random.script = draws;
    // The refresh digits go after the target's own draws, so the first draw goes to the
    // renumbering.
    game.random.script << 0.35F << 0.72F;

    shoot(game, target, realClick);

    // A miss opens exactly one box: a plain message with no icon.
    QCOMPARE(game.dialogs.boxes.size(), 1);
    const FakeDialogs::Box box = game.dialogs.boxes.first();
    QCOMPARE(box.kind, FakeDialogs::Kind::Message);
    QCOMPARE(box.text, warning);
    QCOMPARE(box.title, QStringLiteral("Dekamira"));
    QCOMPARE(box.icon, dekamira::Dialogs::Icon::None);
    // Starting from 0, a miss costs 4 points, so the score becomes -4 and the caption "-4", with
    // no leading space.
    QCOMPARE(game.window->state().score, -4);
    QCOMPARE(game.caption("Punteggio"), QStringLiteral("-4"));
    QCOMPARE(game.window->state().flashLoop, 10001);
    QCOMPARE(game.sound.played, QStringList{kExplosion});
    QVERIFY(b->isHidden());
    QCOMPARE(b->backColor(), kCyan);
    QCOMPARE(b->text(), number);
    const bool keeps = target == QLatin1String("disparicmd2");
    // Only disparicmd2 stores its new number; the others leave kept in place.
    QCOMPARE(game.window->state().disparicmd2Number, keeps ? number.toInt() : kept);
    // The renumbering's seed and draws come first, then the refresh.
    QCOMPARE(game.random.calls, renumberCalls + refreshCalls());
    QCOMPARE(game.window->state().num1, 3);
    QCOMPARE(game.window->state().num2, 7);
    QVERIFY(!game.exit.status);
}

void TestHits::explosionPlaysWhileWarningIsOpen()
{
    Game game;
    game.start();
    FaceButton *b = button(game, QStringLiteral("disparicmd2"));
    b->show();
    const QString shown = b->text();
    forget(game);

    QStringList soundsWhileOpen;
    QColor colourWhileOpen;
    QString numberWhileOpen;
    // Starts at 1 so that a 0 here shows the callback ran and the penalty was not yet applied
    // while the box was open.
    dekamira::Int16 scoreWhileOpen = 1;
    // The fake dialog calls this while its box is open, so the captured values show the order of a
    // miss's steps.
    game.dialogs.whileOpen = [&](const FakeDialogs::Box &) {
        soundsWhileOpen = game.sound.played;
        colourWhileOpen = b->backColor();
        numberWhileOpen = b->text();
        scoreWhileOpen = game.window->state().score;
    };
    QTest::mouseClick(b, Qt::LeftButton);

    // The explosion has already played when the box appears, and no other sound follows once it
    // closes.
    QCOMPARE(soundsWhileOpen, QStringList{kExplosion});
    // The box comes after the red flash and before anything else of the miss.
    QCOMPARE(colourWhileOpen, kRed);
    // The number shown while the box is open is still the one that was missed; renumbering comes
    // later.
    QCOMPARE(numberWhileOpen, shown);
    QCOMPARE(scoreWhileOpen, 0);
    QCOMPARE(game.sound.played, QStringList{kExplosion});
}

// Scores fall 0, -4, -8, then a hit brings them to -7, whose caption " -7" keeps the hit's leading
// space.
void TestHits::scoreTextsAcrossMissesAndHit()
{
    Game game;
    game.start();
    QCOMPARE(game.caption("Punteggio"), QStringLiteral("0"));
    game.window->raiseEvent(&Tavola::disparicmd_Click);
    QCOMPARE(game.caption("Punteggio"), QStringLiteral("-4"));
    game.window->raiseEvent(&Tavola::disparicmd2_Click);
    QCOMPARE(game.caption("Punteggio"), QStringLiteral("-8"));
    game.window->raiseEvent(&Tavola::paricmd1_Click);
    QCOMPARE(game.caption("Punteggio"), QStringLiteral(" -7"));
    QCOMPARE(game.window->state().score, -7);
}

void TestHits::missOnDisparicmd1AlwaysLeaves4001()
{
    Game game;
    game.start();
    // The number disparicmd1 showed after start(), which only the first warning quotes.
    const QString first = game.caption("disparicmd1");
    forget(game);
    for (int miss = 0; miss < 3; ++miss)
        game.window->raiseEvent(&Tavola::disparicmd1_Click);

    const QString before = QStringLiteral("Attenzione! Hai sbagliato:  ");
    const QString after = QStringLiteral("  non è  un numero divisibile per 10");
    QCOMPARE(game.dialogs.texts(),
             QStringList({before + first + after, before + QStringLiteral("4001") + after,
                          before + QStringLiteral("4001") + after}));
    QCOMPARE(game.caption("disparicmd1"), QStringLiteral("4001"));
    // The constant is not drawn, but the generator is still reseeded for it.
    QCOMPARE(game.random.calls.count(QStringLiteral("seed 0")), 3);
    // disparicmd1 keeps no stored number: it stays 0 after every miss.
    QCOMPARE(game.window->state().disparicmd1Number, 0);
    // Three misses at 4 points each: 0 - 12 = -12.
    QCOMPARE(game.caption("Punteggio"), QStringLiteral("-12"));
}

void TestHits::missNeverGivesMultipleOfTen_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<int>("kept");
    QTest::addColumn<QList<float>>("draws");
    // The number the target must end up showing once every draw that gave a multiple of ten has
    // been thrown away.
    QTest::addColumn<int>("number");

    QTest::newRow("disparicmd lowest, r=0") << "disparicmd" << 0 << QList<float>{0.0F} << 2;
    // 0.085 gives 10, which is refused; the next draw 0.5 gives 52.
    QTest::newRow("disparicmd lands on 10, drawn again")
        << "disparicmd" << 0 << QList<float>{0.085F, 0.5F} << 52;
    QTest::newRow("disparicmd lands on 100, drawn again up to 101")
        << "disparicmd" << 0 << QList<float>{0.985F, kBelowOne} << 101;
    QTest::newRow("disparicmd2 lands on 10, drawn again down to 3")
        << "disparicmd2" << 523 << QList<float>{0.0075F, 0.0F} << 3;
    // Seeded with 77, 0.9975 and 0.9979 both give 1000 and are refused; the largest r then gives
    // 1002.
    QTest::newRow("disparicmd2 lands on 1000 twice, then 1002")
        << "disparicmd2" << 77 << QList<float>{0.9975F, 0.9979F, kBelowOne} << 1002;
}

void TestHits::missNeverGivesMultipleOfTen()
{
    QFETCH(QString, target);
    QFETCH(int, kept);
    QFETCH(QList<float>, draws);
    QFETCH(int, number);

    Game game;
    game.start();
    game.window->state().disparicmd2Number = dekamira::Int16(kept);
    forget(game);
    game.random.script = draws;

    game.window->raiseEvent(handlerFor(target));

    QCOMPARE(game.caption(target.toLatin1().constData()), QString::number(number));
    // One reseed, then as many draws as it takes.
    QStringList expected{QStringLiteral("seed %1").arg(kept)};
    for (qsizetype i = 0; i < draws.size(); ++i)
        expected << QStringLiteral("next");
    // Exactly one reseed and one draw for each scripted value, with nothing drawn in between.
    QCOMPARE(game.random.calls.mid(0, expected.size()), expected);
    // The next call is the refresh's clock read, which shows the target took no draw beyond the
    // script.
    QCOMPARE(game.random.calls.at(expected.size()), QStringLiteral("clock"));
    const bool keeps = target == QLatin1String("disparicmd2");
    // As in the hit test, only disparicmd2 writes the new number back.
    QCOMPARE(game.window->state().disparicmd2Number, keeps ? number : kept);
}

void TestHits::scoreEdgesStayInRange_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<int>("score");
    QTest::addColumn<QString>("shown");

    // 32766 + 1 = 32767 is the largest 16-bit score and still fits, shown with the hit's leading
    // space.
    QTest::newRow("hit at 32766") << "paricmd" << 32766 << " 32767";
    // -32764 - 4 = -32768 is the smallest 16-bit score and still fits.
    QTest::newRow("miss at -32764") << "disparicmd" << -32764 << "-32768";
}

void TestHits::scoreEdgesStayInRange()
{
    QFETCH(QString, target);
    QFETCH(int, score);
    QFETCH(QString, shown);

    Game game;
    game.start();
    game.window->state().score = dekamira::Int16(score);
    game.window->raiseEvent(handlerFor(target));
    QCOMPARE(game.caption("Punteggio"), shown);
    // Reaching an edge exactly does not end the program.
    QVERIFY(!game.exit.status);
}

void TestHits::overflowEndsProgramAfterFlash_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<int>("score");
    QTest::addColumn<QColor>("flash");
    QTest::addColumn<int>("flashLoop");
    // What the handler has done before the score overflows.
    QTest::addColumn<QStringList>("sounds");
    QTest::addColumn<int>("warnings");

    // 32767 + 1 no longer fits in 16 bits.
    QTest::newRow("hit on paricmd at 32767")
        << "paricmd" << 32767 << kGreen << 20001 << QStringList{} << 0;
    QTest::newRow("hit on paricmd2 at 32767")
        << "paricmd2" << 32767 << kGreen << 20001 << QStringList{} << 0;
    // -32765 - 4 = -32769 no longer fits in 16 bits.
    QTest::newRow("miss on disparicmd at -32765")
        << "disparicmd" << -32765 << kRed << 10001 << QStringList{kExplosion} << 1;
    QTest::newRow("miss on disparicmd1 at -32768")
        << "disparicmd1" << -32768 << kRed << 10001 << QStringList{kExplosion} << 1;
}

void TestHits::overflowEndsProgramAfterFlash()
{
    QFETCH(QString, target);
    QFETCH(int, score);
    QFETCH(QColor, flash);
    QFETCH(int, flashLoop);
    QFETCH(QStringList, sounds);
    QFETCH(int, warnings);

    Game game;
    game.start();
    FaceButton *b = button(game, target);
    b->show();
    const QString number = b->text();
    const QString shownScore = game.caption("Punteggio");
    const QString lblNum1 = game.caption("lblNum1");
    game.window->state().score = dekamira::Int16(score);
    forget(game);

    QTest::mouseClick(b, Qt::LeftButton);

    // The warnings a miss shows before it overflows, followed by the overflow error as the last
    // box.
    QCOMPARE(game.dialogs.boxes.size(), warnings + 1);
    const FakeDialogs::Box error = game.dialogs.boxes.last();
    QCOMPARE(error.icon, dekamira::Dialogs::Icon::Critical);
    QCOMPARE(error.title, QStringLiteral("Dekamira"));
    QVERIFY2(error.text.contains(QStringLiteral("Overflow")), qPrintable(error.text));
    // Exit status 1 records that the program ended on the error.
    QCOMPARE(game.exit.status, 1);
    QCOMPARE(game.window->state().flashLoop, flashLoop);
    QCOMPARE(game.sound.played, sounds);
    // Nothing after the score's update has happened.
    QCOMPARE(game.window->state().score, score);
    QCOMPARE(game.caption("Punteggio"), shownScore);
    // The button is still shown, in its flash colour and with the same number: the steps that
    // hide, recolour and renumber it never ran.
    QVERIFY(!b->isHidden());
    QCOMPARE(b->backColor(), flash);
    QCOMPARE(b->text(), number);
    // No reseed, draw or clock read took place, so the turn refresh never ran either.
    QVERIFY(game.random.calls.isEmpty());
    QCOMPARE(game.caption("lblNum1"), lblNum1);

    // The program has ended: no further event is handled.
    game.window->raiseEvent(&Tavola::Form_Click);
    QCOMPARE(game.sound.played, sounds);
}

void TestHits::soundsInOrder_data()
{
    QTest::addColumn<QStringList>("shots");
    QTest::addColumn<QStringList>("sounds");

    // "laser" is a click on the window, which plays the laser sound, not a target.
    QTest::newRow("hit, miss, laser") << QStringList{"paricmd1", "disparicmd", "laser"}
                                      << QStringList{kGunshot, kExplosion, kLaser};
    QTest::newRow("a hit right after a miss")
        << QStringList{"disparicmd2", "paricmd2"} << QStringList{kExplosion, kGunshot};
    QTest::newRow("laser, then a miss and a hit") << QStringList{"laser", "disparicmd1", "paricmd"}
                                                  << QStringList{kLaser, kExplosion, kGunshot};
}

void TestHits::soundsInOrder()
{
    QFETCH(QStringList, shots);
    QFETCH(QStringList, sounds);

    Game game;
    game.start();
    forget(game);
    // Events are raised directly, so these targets need not be shown first.
    for (const QString &shot : shots)
        game.window->raiseEvent(handlerFor(shot));
    QCOMPARE(game.sound.played, sounds);
}

void TestHits::unusableSoundModuleEndsTheProgram_data()
{
    QTest::addColumn<QString>("shot");
    // Only a hit has counted its point before its sound, and shows none yet;
    // a miss's warning and penalty come after its sound.
    QTest::addColumn<int>("score");

    QTest::newRow("laser shot") << "laser" << 0;
    QTest::newRow("hit") << "paricmd" << 1;
    QTest::newRow("miss") << "disparicmd2" << 0;
}

// A missing sound player is no missing sound file: the first shot that needs
// it reports the error, as any other, and the program ends.
void TestHits::unusableSoundModuleEndsTheProgram()
{
    QFETCH(QString, shot);
    QFETCH(int, score);

    // The module path points into a fresh empty directory, so no module file exists there for the
    // player to load.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString module = dir.filePath(QStringLiteral("libdekamira_sound_module.so"));
    dekamira::ModuleSoundPlayer sound(module);
    Game game;
    // The window is rebuilt with the real module player in place of the fake, keeping every other
    // fake service and the same folder.
    game.window = std::make_unique<Tavola>(
        dekamira::Services{game.dialogs, sound, game.random, game.folder, game.exit, kFolder});
    game.start();
    forget(game);
    // Both targets are shown so that the hit and the miss rows shoot at visible buttons.
    button(game, QStringLiteral("paricmd"))->show();
    button(game, QStringLiteral("disparicmd2"))->show();

    game.window->raiseEvent(handlerFor(shot));

    // The sound error is the only box: the miss's warning never appears, since it would come after
    // the sound.
    QCOMPARE(game.dialogs.boxes.size(), 1);
    const FakeDialogs::Box error = game.dialogs.boxes.first();
    QCOMPARE(error.icon, dekamira::Dialogs::Icon::Critical);
    QCOMPARE(error.title, QStringLiteral("Dekamira"));
    // The error is reported as run-time error 53 and names the module path that could not be used.
    QVERIFY2(error.text.startsWith(QStringLiteral("Errore di run-time '53':")),
             qPrintable(error.text));
    // The message names the module file itself, not the sound file the shot asked for.
    QVERIFY2(error.text.contains(module), qPrintable(error.text));
    QCOMPARE(game.exit.status, 1);
    QCOMPARE(game.window->state().score, score);
    // The caption stays "0" even for a hit, because it is updated only after the sound plays.
    QCOMPARE(game.caption("Punteggio"), QStringLiteral("0"));
}

// The flash sets the colour 20000 times; each setting only records it, and the
// button is painted once when events are next handled. A flash that ends in an
// overflow is the one that leaves the button on screen to look at.
void TestHits::flashRepaintsButtonOnce()
{
    Game game;
    game.start();
    FaceButton *b = button(game, QStringLiteral("paricmd"));
    b->show();
    // Waiting for the window to be exposed and then handling pending events lets the first paints
    // finish before the counter is installed.
    QVERIFY(QTest::qWaitForWindowExposed(game.window.get()));
    QCoreApplication::processEvents();
    PaintCounter counter;
    b->installEventFilter(&counter);
    // At 32767 the hit overflows and ends the program, so nothing after the flash puts the cyan
    // colour back before the paint.
    game.window->state().score = 32767;

    game.window->raiseEvent(&Tavola::paricmd_Click);
    // No paint and no style change while the handler runs, however many times the colour is set.
    QCOMPARE(counter.paints, 0);
    QCOMPARE(counter.styleChanges, 0);

    QCoreApplication::processEvents();
    // Handling the queued events gives exactly one paint, showing the green flash colour.
    QCOMPARE(counter.paints, 1);
    QCOMPARE(b->backColor(), kGreen);
    b->removeEventFilter(&counter);
}

QTEST_MAIN(TestHits)
#include "test_hits.moc"
