// A new game from the menu: the question, and a fresh game on Yes.
#include "app/Application.h"
#include "tests/support/Fakes.h"
#include "window/FaceButton.h"
#include "window/GameLabel.h"
#include "window/Layout.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <cstring>

using namespace dekamira;
using namespace dekamira::test;

namespace {

// Expected title and text of the box the menu item opens; the double space before the question
// mark is part of the compared string.
const QString kQuestion = QStringLiteral("INIZIAMO UNA NUOVA GARA  ?");
const QString kQuestionTitle = QStringLiteral("INIZIARE NUOVA GARA");
// Expected farewell text, leading spaces included, compared exactly against the box the game shows
// when it ends.
const QString kFarewell = QStringLiteral("              Ciao a presto.");
// Expected text of the box that confirms a saved record; the trailing double quote is part of the
// string.
const QString kCongratulation = QStringLiteral("Ok ho registrato il tuo record, C A M P I O N E\"");

// The six target buttons, in the order gameInProgress lists them and acceptedStartsAFreshGame
// checks them.
const char *const kTargets[] = {"disparicmd", "disparicmd1", "disparicmd2",
                                "paricmd",    "paricmd1",    "paricmd2"};

// Raises the clock handler directly instead of waiting for Timer1, so each call is one tick. The
// tests read each tick as one second off the clock caption.
void tick(Game &game, int times = 1)
{
    for (int k = 0; k < times; ++k)
        game.window->raiseEvent(&Tavola::Timer1_Timer);
}

// Raises paricmd's click handler directly. The tests rely on each call raising the score, as the
// saved " 3" after three calls in recordAcrossANewGame shows.
void hits(Game &game, int times)
{
    for (int k = 0; k < times; ++k)
        game.window->raiseEvent(&Tavola::paricmd_Click);
}

// The menu item, as the player chooses it.
void chooseNewGame(Game &game)
{
    // Goes through the QAction named Next, not Next_Click, so the menu's own connection is covered
    // too; a missing action makes findChild return null here.
    game.window->findChild<QAction *>(QStringLiteral("Next"))->trigger();
}

// Looks a control up by name in designControls() and converts its twip position to pixels with
// integer division; a name with no row gives QPoint(0, 0).
QPoint designPosition(const char *name)
{
    for (const ControlSpec &row : designControls())
        if (std::strcmp(row.name, name) == 0)
            return {row.left / kTwipsPerPixel, row.top / kTwipsPerPixel};
    return {};
}

// What a player sees of a game in progress.
QStringList gameInProgress(const Game &game)
{
    // The clock, score, player name and record captions come first; index 0 is the clock, which
    // declinedChangesNothing overwrites in its expected list.
    QStringList seen{game.caption("lblconto"), game.caption("Punteggio"), game.caption("lblnome1"),
                     game.caption("lblpunti")};
    for (const char *target : kTargets) {
        // Each target adds one line with its name, text, visibility and position, so any change in
        // any of these breaks the comparison.
        const auto *button = game.control<FaceButton>(target);
        seen << QStringLiteral("%1 %2 %3 %4")
                    .arg(QLatin1String(target), button->text())
                    .arg(button->isVisible())
                    .arg(QDebug::toString(button->pos()));
    }
    // The last line records whether each of the two timers is running.
    seen << QStringLiteral("timers %1 %2")
                .arg(game.control<QTimer>("Timer1")->isActive())
                .arg(game.control<QTimer>("Timer2")->isActive());
    return seen;
}

// Picks which handler makes the first draw after the new game in targetNumberVariablesCarryOver.
enum class Draw {
    Paricmd2Hit,
    Disparicmd2Miss,
    MoveRenumberingDisparicmd1,
    MoveRenumberingDisparicmd,
    MoveRenumberingDisparicmd2
};

} // namespace

// Registers Draw with the meta-type system so a QTest data column can hold it.
Q_DECLARE_METATYPE(Draw)

class TestNewGame : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    void declinedChangesNothing_data();
    void declinedChangesNothing();
    void acceptedStartsAFreshGame();
    void recordAcrossANewGame();
    void targetNumberVariablesCarryOver_data();
    void targetNumberVariablesCarryOver();
    void timeRunningOutDuringTheQuestionEndsTheGame();
};

void TestNewGame::initTestCase()
{
    setUpApplication(*qApp);
}

void TestNewGame::declinedChangesNothing_data()
{
    QTest::addColumn<QList<bool>>("answers");

    // Two rows: an explicit No, and a row named Enter that gives the fake no answer at all.
    QTest::newRow("No") << QList<bool>{false};
    QTest::newRow("Enter") << QList<bool>{};
}

void TestNewGame::declinedChangesNothing()
{
    QFETCH(QList<bool>, answers);

    Game game;
    game.start();
    tick(game, 10);
    hits(game, 1);
    game.window->raiseEvent(&Tavola::Form_Click);
    // The game, its random calls and its record files are snapshotted before the menu item, so the
    // checks below can show that declining touched none of them.
    const QStringList before = gameInProgress(game);
    const QStringList calls = game.random.calls;
    const auto files = snapshotTree(game.folder.root());
    game.dialogs.answers = answers;
    // The clock goes on while the question is open.
    game.dialogs.whileOpen = [&game](const FakeDialogs::Box &) { tick(game, 2); };

    chooseNewGame(game);

    // The question is the third box of the test, after the two opened earlier while the game was
    // being played.
    QCOMPARE(game.dialogs.boxes.size(), 3);
    const FakeDialogs::Box &question = game.dialogs.boxes[2];
    QCOMPARE(question.kind, FakeDialogs::Kind::Question);
    QCOMPARE(question.text, kQuestion);
    QCOMPARE(question.title, kQuestionTitle);

    QStringList expected = before;
    // A fresh clock reads 00:05:00; 10 ticks before the question and 2 while it is open give 12
    // seconds, so 00:04:48 is the only expected change.
    expected[0] = QStringLiteral("00:04:48");
    QCOMPARE(gameInProgress(game), expected);
    QCOMPARE(game.random.calls, calls);
    QCOMPARE(snapshotTree(game.folder.root()), files);
    // One more tick takes the clock to 00:04:47, so the clock kept counting from where it was
    // instead of restarting.
    tick(game);
    QCOMPARE(game.caption("lblconto"), QStringLiteral("00:04:47"));
    QVERIFY(!game.exit.status);
}

void TestNewGame::acceptedStartsAFreshGame()
{
    Game game;
    game.start(QStringLiteral("Anna"));
    tick(game, 200);
    hits(game, 2);
    // The laser shot sets the targets moving.
    game.window->raiseEvent(&Tavola::Form_Click);
    // Timer2 is running before the new game, so its stop check further down means something.
    QVERIFY(game.control<QTimer>("Timer2")->isActive());
    // QPointer turns null once the old button is deleted, which tells a control built anew apart
    // from one that was reset.
    const QPointer<FaceButton> oldTarget = game.control<FaceButton>("paricmd");
    const qsizetype callsBefore = game.random.calls.size();

    game.dialogs.answers = {true};
    game.dialogs.names = {QStringLiteral("Carla")};
    QList<bool> windowShown;
    game.dialogs.whileOpen = [&](const FakeDialogs::Box &) {
        windowShown.append(game.window->isVisible());
    };
    chooseNewGame(game);

    // The boxes from index 2 on belong to the new game: the question, the name box, then the
    // greeting.
    const QList<FakeDialogs::Box> shown = game.dialogs.boxes.mid(2);
    QCOMPARE(shown.size(), 3);
    QCOMPARE(shown[0].text, kQuestion);
    QCOMPARE(shown[1].kind, FakeDialogs::Kind::Input);
    QCOMPARE(shown[1].text, QStringLiteral("Come ti chiami?"));
    // The typed name sits between U+2068 and U+2069, the Unicode first-strong-isolate and
    // pop-directional-isolate marks.
    QCOMPARE(shown[2].text, QStringLiteral(" \u2068Carla\u2069 vediamo se sei un vero campione  "));
    // The question stands over the game; the new game's boxes come before
    // its window.
    QCOMPARE(windowShown, (QList<bool>{true, false, false}));
    QVERIFY(game.window->isVisible());
    QVERIFY(!game.exit.status);

    // Every control is built anew in its design state.
    QVERIFY(oldTarget.isNull());
    for (const char *target : kTargets) {
        const auto *button = game.control<FaceButton>(target);
        QVERIFY2(button->isHidden(), target);
        QCOMPARE(button->pos(), designPosition(target));
    }
    QVERIFY(game.control<QTimer>("Timer1")->isActive());
    QVERIFY(!game.control<QTimer>("Timer2")->isActive());

    QCOMPARE(game.caption("lblnome1"), QStringLiteral("Carla"));
    QCOMPARE(game.caption("lblconto"), QStringLiteral("00:05:00"));
    QCOMPARE(game.caption("Punteggio"), QStringLiteral("0"));
    QCOMPARE(game.window->state().score, 0);

    // The load's refresh, then the activation's numbers and its refresh:
    // the creation's refresh does not run again.
    QStringList seeds;
    // Only the random calls made since the menu item was chosen are checked.
    const QStringList calls = game.random.calls.mid(callsBefore);
    for (const QString &call : calls)
        if (call.startsWith(QStringLiteral("seed")))
            seeds << call;
    QCOMPARE(calls.count(QStringLiteral("clock")), 2);
    // The last seed uses paricmd1's caption as it reads after the new game.
    QCOMPARE(seeds, (QStringList{"seed 0", "seed 0", "seed 0", "seed 0", "seed 0",
                                 QStringLiteral("seed ") + game.caption("paricmd1")}));

    tick(game);
    // One tick gives 00:04:59, so the new game's clock counts down from a full 00:05:00.
    QCOMPARE(game.caption("lblconto"), QStringLiteral("00:04:59"));
}

void TestNewGame::recordAcrossANewGame()
{
    Game game;
    game.start(QStringLiteral("Anna"));
    // Two hits give this game a score above the record of 1 that is written next.
    hits(game, 2);
    // Another game saves a record below this game's score meanwhile.
    writeBytes(game.folder.scoreFile(), " 1\r\n");
    writeBytes(game.folder.holderFile(), "Bruno\r\n");

    game.dialogs.answers = {true};
    game.dialogs.names = {QStringLiteral("Carla")};
    // Raises Next_Click directly; the menu action path is covered by chooseNewGame in the other
    // tests.
    game.window->raiseEvent(&Tavola::Next_Click);

    // The abandoned score is dropped; the record is read again.
    QCOMPARE(readBytes(game.folder.scoreFile()), QByteArray(" 1\r\n"));
    QCOMPARE(readBytes(game.folder.holderFile()), QByteArray("Bruno\r\n"));
    // The record captions keep the trailing CRLF read from the files.
    QCOMPARE(game.caption("lblpunti"), QStringLiteral(" 1\r\n"));
    QCOMPARE(game.caption("lblnome"), QStringLiteral("Bruno\r\n"));
    // The abandoned score of 2 beat the record of 1, yet no record was saved for it.
    QVERIFY(!game.dialogs.texts().contains(kCongratulation));

    // The new game's player is the one who holds its record.
    hits(game, 3);
    // After three more hits, leaving the game saves 3 over the record of 1 under the new player's
    // name.
    game.window->raiseEvent(&Tavola::cmdExit_Click);
    // The last two boxes must be the farewell, then the congratulation.
    QCOMPARE(game.dialogs.texts().mid(game.dialogs.boxes.size() - 2),
             (QStringList{kFarewell, kCongratulation}));
    QCOMPARE(readBytes(game.folder.scoreFile()), QByteArray(" 3\r\n"));
    QCOMPARE(readBytes(game.folder.holderFile()), QByteArray("Carla\r\n"));
}

void TestNewGame::targetNumberVariablesCarryOver_data()
{
    QTest::addColumn<Draw>("draw");
    QTest::addColumn<QString>("reseed");

    // Each row expects the value set below for the variable that its draw reads: paricmd2 40,
    // disparicmd 906, disparicmd1 208, disparicmd2 33.
    QTest::newRow("hit on paricmd2") << Draw::Paricmd2Hit << "seed 40";
    QTest::newRow("miss on disparicmd2") << Draw::Disparicmd2Miss << "seed 33";
    QTest::newRow("movement renumbering disparicmd1")
        << Draw::MoveRenumberingDisparicmd1 << "seed 208";
    QTest::newRow("movement renumbering disparicmd")
        << Draw::MoveRenumberingDisparicmd << "seed 906";
    QTest::newRow("movement renumbering disparicmd2")
        << Draw::MoveRenumberingDisparicmd2 << "seed 33";
}

void TestNewGame::targetNumberVariablesCarryOver()
{
    QFETCH(Draw, draw);
    QFETCH(QString, reseed);

    Game game;
    game.start();
    // This reference is read again after the new game, so the test relies on this state object
    // outliving the new game.
    GameState &state = game.window->state();
    // Distinct values make each reseed show which variable it came from.
    state.paricmd2Number = 40;
    state.disparicmdNumber = 906;
    state.disparicmd1Number = 208;
    state.disparicmd2Number = 33;

    game.dialogs.answers = {true};
    game.dialogs.names = {QStringLiteral("Carla")};
    game.window->raiseEvent(&Tavola::Next_Click);
    QCOMPARE(game.caption("lblnome1"), QStringLiteral("Carla"));
    // The new game leaves all four numbers as the old game set them.
    QCOMPARE(state.paricmd2Number, 40);
    QCOMPARE(state.disparicmdNumber, 906);
    QCOMPARE(state.disparicmd1Number, 208);
    QCOMPARE(state.disparicmd2Number, 33);

    // The next draw for the button reseeds with what the old game left.
    const qsizetype mark = game.random.calls.size();
    switch (draw) {
    case Draw::Paricmd2Hit:
        game.window->raiseEvent(&Tavola::paricmd2_Click);
        break;
    case Draw::Disparicmd2Miss:
        game.window->raiseEvent(&Tavola::disparicmd2_Click);
        break;
    case Draw::MoveRenumberingDisparicmd1:
        // The first scripted draw picks the movement that the row's name says renumbers
        // disparicmd1; the next two cases do the same for their buttons.
        game.random.script = {0.2f};
        game.window->raiseEvent(&Tavola::Timer2_Timer);
        break;
    case Draw::MoveRenumberingDisparicmd:
        game.random.script = {0.4f};
        game.window->raiseEvent(&Tavola::Timer2_Timer);
        break;
    case Draw::MoveRenumberingDisparicmd2:
        game.random.script = {0.9f};
        game.window->raiseEvent(&Tavola::Timer2_Timer);
        break;
    }
    QStringList seeds;
    for (const QString &call : game.random.calls.mid(mark))
        if (call.startsWith(QStringLiteral("seed")))
            seeds << call;
    QVERIFY(!seeds.isEmpty());
    // Only the first seed after the new game is compared.
    QCOMPARE(seeds.first(), reseed);
}

void TestNewGame::timeRunningOutDuringTheQuestionEndsTheGame()
{
    Game game;
    game.start();
    // 300 one-second ticks take 00:05:00 down to 00:00:00, but the game keeps running until the
    // next tick, which here arrives while the question is open.
    tick(game, 300);
    game.dialogs.answers = {true};
    game.dialogs.names = {QStringLiteral("Carla")};
    // The tick happens only while the question is open, not during any later box.
    game.dialogs.whileOpen = [&game](const FakeDialogs::Box &box) {
        if (box.kind == FakeDialogs::Kind::Question)
            tick(game);
    };

    chooseNewGame(game);

    // The question is followed directly by the farewell, with no name box, so no new game was
    // started.
    QCOMPARE(game.dialogs.texts().mid(2), (QStringList{kQuestion, kFarewell}));
    QCOMPARE(game.exit.status, std::optional<int>(0));
    // No new game was built after the end.
    QCOMPARE(game.caption("lblconto"), QStringLiteral("00:00:00"));
    // The old game's player name still shows.
    QCOMPARE(game.caption("lblnome1"), QStringLiteral("Anna"));
}

QTEST_MAIN(TestNewGame)
#include "test_newgame.moc"
