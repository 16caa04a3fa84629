// The end of a game: the farewell, the comparison with the record, the
// saved bytes, the congratulation and the end of the program.
#include "app/Application.h"
#include "tests/support/Fakes.h"
#include "window/FaceButton.h"
#include "window/GameLabel.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTest>
#include <QTimer>

using namespace dekamira;
using namespace dekamira::test;

namespace {

const QString kFarewell = QStringLiteral("              Ciao a presto.");
// Shown after the farewell, and only when the score beats the record and is saved.
const QString kCongratulation = QStringLiteral("Ok ho registrato il tuo record, C A M P I O N E\"");

// Sets the score caption directly, so a test needs no play to reach a score; the saved score is
// this caption's text.
void setScore(Game &game, const QString &shown)
{
    game.control<GameLabel>("Punteggio")->setCaption(shown);
}

void tick(Game &game, int times = 1)
{
    for (int k = 0; k < times; ++k)
        game.window->raiseEvent(&Tavola::Timer1_Timer);
}

// What the end of a game shows, with and without a new record.
QStringList endingTexts(bool saved)
{
    // The farewell always comes first; the congratulation follows only when a record was saved.
    return saved ? QStringList{kFarewell, kCongratulation} : QStringList{kFarewell};
}

// The boxes shown after the name prompt and the greeting.
QStringList textsAfterStartUp(const Game &game)
{
    // Drops the first two boxes, the name prompt and the greeting, which every start shows.
    return game.dialogs.texts().mid(2);
}

// Makes the record folder first, because it may not exist yet, then writes both files byte for
// byte as given, line ending included.
void writeRecord(const Game &game, const QByteArray &score, const QByteArray &holder)
{
    QVERIFY(QDir().mkpath(game.folder.location()));
    writeBytes(game.folder.scoreFile(), score);
    writeBytes(game.folder.holderFile(), holder);
}

enum class Way { ExitHandler, ExitButtonClick, ExitAccessKey, ClockRunOut };
enum class Unsaveable { HolderBecameAFolder, ScoreIsAFolder, FolderUnderAFile };

} // namespace

// Lets these enums travel through QTest data columns and QFETCH.
Q_DECLARE_METATYPE(Way)
Q_DECLARE_METATYPE(Unsaveable)

class TestEndOfGame : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    void recordSavedOnlyWhenBeaten_data();
    void recordSavedOnlyWhenBeaten();
    void everyWayToTheEndRunsTheSameSteps_data();
    void everyWayToTheEndRunsTheSameSteps();
    void savedScoreIsTheScoreAsShown_data();
    void savedScoreIsTheScoreAsShown();
    void savedHolderAndNextStartUp_data();
    void savedHolderAndNextStartUp();
    void recordSavedMeanwhileByAnotherGame_data();
    void recordSavedMeanwhileByAnotherGame();
    void recordShownAtStartUpMustBeBeatenToo_data();
    void recordShownAtStartUpMustBeBeatenToo();
    void ticksDuringTheEndStartNoOtherFarewell_data();
    void ticksDuringTheEndStartNoOtherFarewell();
    void endReachedInsideAnOpenBoxStopsItsHandler();
    void unsaveableRecordIsReportedAndLeftAlone_data();
    void unsaveableRecordIsReportedAndLeftAlone();
    void recordFolderDeletedDuringTheGame();
};

void TestEndOfGame::initTestCase()
{
    setUpApplication(*qApp);
    // Pins the constant's length, so a change to its text, such as losing the closing double
    // quote, fails here and not in every comparison below.
    QCOMPARE(kCongratulation.size(), 48);
}

void TestEndOfGame::recordSavedOnlyWhenBeaten_data()
{
    // A null record is the first run: the files are created empty.
    QTest::addColumn<QByteArray>("record");
    QTest::addColumn<QString>("score");
    QTest::addColumn<bool>("saved");

    // With no record yet, the expectations treat the record as 0: a score of 1 is saved, while 0
    // and -4 are not.
    QTest::newRow("first run, 1") << QByteArray() << " 1" << true;
    QTest::newRow("first run, 0") << QByteArray() << "0" << false;
    QTest::newRow("first run, negative") << QByteArray() << "-4" << false;
    QTest::newRow("beaten") << QByteArray(" 15\r\n") << " 16" << true;
    QTest::newRow("equal") << QByteArray(" 15\r\n") << " 15" << false;
    // "15" without the leading blank still equals " 15": the comparison is by value, not by text.
    QTest::newRow("equal, after a miss") << QByteArray(" 15\r\n") << "15" << false;
    QTest::newRow("below") << QByteArray(" 15\r\n") << " 14" << false;
    QTest::newRow("negative under a record") << QByteArray(" 3\r\n") << "-3" << false;
    QTest::newRow("record text with no number") << QByteArray("abc\r\n") << " 1" << true;
    // The record 1.5E1 must read as 15, because a score of 15 does not beat it.
    QTest::newRow("record with exponent, equal") << QByteArray("1.5E1\r\n") << " 15" << false;
    QTest::newRow("record with blanks, beaten") << QByteArray(" 1 5\r\n") << " 16" << true;
    // An editor may put a byte-order mark first; it is no part of the record.
    QTest::newRow("record after a byte-order mark, below") << QByteArray("\xEF\xBB\xBF"
                                                                         "5\r\n")
                                                           << " 4" << false;
    QTest::newRow("record after a byte-order mark, beaten") << QByteArray("\xEF\xBB\xBF"
                                                                          "5\r\n")
                                                            << " 6" << true;
}

void TestEndOfGame::recordSavedOnlyWhenBeaten()
{
    QFETCH(QByteArray, record);
    QFETCH(QString, score);
    QFETCH(bool, saved);

    Game game;
    if (!record.isNull())
        writeRecord(game, record, "Bruno\r\n");
    game.start(QStringLiteral("Anna"));
    setScore(game, score);
    // Taken before the end, so a score that is not saved can be shown to leave every file and
    // folder as it was.
    const auto before = snapshotTree(game.folder.root());

    game.window->raiseEvent(&Tavola::cmdExit_Click);

    QCOMPARE(textsAfterStartUp(game), endingTexts(saved));
    // Each box of the ending is a plain message with the program's title and no icon.
    for (const FakeDialogs::Box &box : game.dialogs.boxes.mid(2)) {
        QCOMPARE(box.kind, FakeDialogs::Kind::Message);
        QCOMPARE(box.title, QStringLiteral("Dekamira"));
        QCOMPARE(box.icon, Dialogs::Icon::None);
    }
    QCOMPARE(game.exit.status, std::optional<int>(0));
    if (saved) {
        // The saved score is the caption's Latin-1 bytes followed by CR LF.
        QCOMPARE(readBytes(game.folder.scoreFile()), score.toLatin1() + "\r\n");
        QCOMPARE(readBytes(game.folder.holderFile()), QByteArray("Anna\r\n"));
    } else {
        QCOMPARE(snapshotTree(game.folder.root()), before);
    }
}

void TestEndOfGame::everyWayToTheEndRunsTheSameSteps_data()
{
    QTest::addColumn<Way>("way");

    QTest::newRow("exit handler") << Way::ExitHandler;
    QTest::newRow("exit button clicked") << Way::ExitButtonClick;
    QTest::newRow("exit button's access key") << Way::ExitAccessKey;
    QTest::newRow("clock run out") << Way::ClockRunOut;
}

void TestEndOfGame::everyWayToTheEndRunsTheSameSteps()
{
    QFETCH(Way, way);

    Game game;
    game.start(QStringLiteral("Anna"));
    setScore(game, QStringLiteral(" 3"));
    switch (way) {
    case Way::ExitHandler:
        game.window->raiseEvent(&Tavola::cmdExit_Click);
        break;
    case Way::ExitButtonClick:
        // A real mouse click on the widget, not a direct call to its handler.
        QTest::mouseClick(game.control<FaceButton>("cmdExit"), Qt::LeftButton);
        break;
    case Way::ExitAccessKey:
        // Key events reach only the active window, so it is activated first and Alt+X is sent once
        // it is.
        game.window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(game.window.get()));
        QTest::keyClick(game.window.get(), Qt::Key_X, Qt::AltModifier);
        // An access key clicks its button the way a mouse would, a moment later.
        QTRY_VERIFY(game.exit.status);
        break;
    case Way::ClockRunOut:
        // 300 ticks bring the clock to 00:00:00 and the 301st ends the game.
        tick(game, 301);
        break;
    }

    QCOMPARE(textsAfterStartUp(game), endingTexts(true));
    QCOMPARE(game.exit.status, std::optional<int>(0));
    QCOMPARE(readBytes(game.folder.scoreFile()), QByteArray(" 3\r\n"));
    QCOMPARE(readBytes(game.folder.holderFile()), QByteArray("Anna\r\n"));

    // Nothing of the window runs after the end.
    QVERIFY(!game.control<QTimer>("Timer1")->isActive());
    // With both timers stopped and every handler below raised again, the checks that follow find
    // no new box, no random draw, no change to the clock, the score or the files.
    QVERIFY(!game.control<QTimer>("Timer2")->isActive());
    const QStringList calls = game.random.calls;
    const QString clock = game.caption("lblconto");
    const auto files = snapshotTree(game.folder.root());
    for (Tavola::Handler handler :
         {&Tavola::Timer1_Timer, &Tavola::Timer2_Timer, &Tavola::cmdExit_Click, &Tavola::Next_Click,
          &Tavola::Form_Click, &Tavola::paricmd_Click})
        game.window->raiseEvent(handler);
    QTest::mouseClick(game.control<FaceButton>("cmdExit"), Qt::LeftButton);
    // Still four boxes: the name prompt, the greeting, the farewell and the congratulation.
    QCOMPARE(game.dialogs.boxes.size(), 4);
    QCOMPARE(game.random.calls, calls);
    QCOMPARE(game.caption("lblconto"), clock);
    QCOMPARE(game.caption("Punteggio"), QStringLiteral(" 3"));
    QCOMPARE(snapshotTree(game.folder.root()), files);
}

void TestEndOfGame::savedScoreIsTheScoreAsShown_data()
{
    QTest::addColumn<int>("hits");
    QTest::addColumn<int>("misses");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("last changed by a hit") << 15 << 0 << " 15" << QByteArray(" 15\r\n");
    // Equal values can be written two ways: a hit leaves a blank before the number and a miss does
    // not, and each way is saved as shown.
    QTest::newRow("last changed by a miss") << 19 << 1 << "15" << QByteArray("15\r\n");
}

void TestEndOfGame::savedScoreIsTheScoreAsShown()
{
    QFETCH(int, hits);
    QFETCH(int, misses);
    QFETCH(QString, shown);
    QFETCH(QByteArray, bytes);

    Game game;
    game.start();
    for (int k = 0; k < hits; ++k)
        game.window->raiseEvent(&Tavola::paricmd_Click);
    for (int k = 0; k < misses; ++k)
        game.window->raiseEvent(&Tavola::disparicmd_Click);
    QCOMPARE(game.caption("Punteggio"), shown);

    game.window->raiseEvent(&Tavola::cmdExit_Click);
    QCOMPARE(game.dialogs.texts().last(), kCongratulation);
    QCOMPARE(readBytes(game.folder.scoreFile()), bytes);

    // The next game reads the record as 15 whichever way it was written.
    PathRecordFolder sameFolder(game.folder.location());
    Game next;
    // Points the second game at the folder the first one wrote, so it starts from the record just
    // saved.
    next.useRecordFolder(sameFolder);
    next.start();
    // The caption shows the score line as read, its CR LF included.
    QCOMPARE(next.caption("lblpunti"), QString::fromLatin1(bytes));
    setScore(next, QStringLiteral(" 15"));
    next.window->raiseEvent(&Tavola::cmdExit_Click);
    QCOMPARE(textsAfterStartUp(next), endingTexts(false));
    // A score equal to the record does not beat it, so the file keeps the first game's bytes.
    QCOMPARE(readBytes(game.folder.scoreFile()), bytes);
}

void TestEndOfGame::savedHolderAndNextStartUp_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("plain") << QStringLiteral("Anna") << QByteArray("Anna\r\n");
    // An empty name still writes a line, just its CR LF.
    QTest::newRow("empty") << QString() << QByteArray("\r\n");
    // Names that fit windows-1252 are saved in that encoding, one byte per character.
    QTest::newRow("è in windows-1252") << QStringLiteral("Noè") << QByteArray("No\xE8\r\n");
    QTest::newRow("euro sign in windows-1252")
        << QStringLiteral("€ uro") << QByteArray("\x80 uro\r\n");
    QTest::newRow("outside windows-1252")
        << QStringLiteral("Łukasz 李") << QByteArray("\xC5\x81ukasz \xE6\x9D\x8E\r\n");
}

void TestEndOfGame::savedHolderAndNextStartUp()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);

    Game game;
    game.start(name);
    setScore(game, QStringLiteral(" 1"));
    game.window->raiseEvent(&Tavola::cmdExit_Click);
    QCOMPARE(readBytes(game.folder.holderFile()), bytes);

    PathRecordFolder sameFolder(game.folder.location());
    Game next;
    next.useRecordFolder(sameFolder);
    next.start(QStringLiteral("Carla"));
    // The next start reads the holder file back into the caption, line ending included, and
    // decodes it to the same name.
    QCOMPARE(next.caption("lblnome"), name + QStringLiteral("\r\n"));
    QCOMPARE(next.caption("lblpunti"), QStringLiteral(" 1\r\n"));
}

void TestEndOfGame::recordSavedMeanwhileByAnotherGame_data()
{
    QTest::addColumn<QString>("otherScore");
    QTest::addColumn<QString>("score");
    QTest::addColumn<bool>("saved");

    QTest::newRow("lower") << " 20"
                           << " 5" << false;
    QTest::newRow("equal") << " 20"
                           << "20" << false;
    QTest::newRow("higher") << " 20"
                            << " 25" << true;
}

void TestEndOfGame::recordSavedMeanwhileByAnotherGame()
{
    QFETCH(QString, otherScore);
    QFETCH(QString, score);
    QFETCH(bool, saved);

    Game game;
    // Both games use one folder; neither has a record when it starts, so the first game shows an
    // empty record.
    PathRecordFolder sameFolder(game.folder.location());
    Game other;
    other.useRecordFolder(sameFolder);
    game.start(QStringLiteral("Anna"));
    other.start(QStringLiteral("Bruno"));
    QCOMPARE(game.caption("lblpunti"), QString());

    setScore(other, otherScore);
    // The other game ends first and saves its score, so the file changes under the first game
    // while it runs.
    other.window->raiseEvent(&Tavola::cmdExit_Click);
    QCOMPARE(textsAfterStartUp(other), endingTexts(true));

    setScore(game, score);
    game.window->raiseEvent(&Tavola::cmdExit_Click);
    // The first game compares with the record in the file at its end, not with the empty one it
    // started with; "20" equals " 20" and is not saved.
    QCOMPARE(textsAfterStartUp(game), endingTexts(saved));
    QCOMPARE(game.exit.status, std::optional<int>(0));
    QCOMPARE(readBytes(game.folder.scoreFile()), (saved ? score : otherScore).toLatin1() + "\r\n");
    QCOMPARE(readBytes(game.folder.holderFile()), QByteArray(saved ? "Anna\r\n" : "Bruno\r\n"));
}

void TestEndOfGame::recordShownAtStartUpMustBeBeatenToo_data()
{
    QTest::addColumn<QString>("score");
    QTest::addColumn<bool>("saved");

    // The record shown at start is 15 and the file is later lowered to 5: a score must beat both,
    // so 10 beats the file alone and is not saved.
    QTest::newRow("between the two") << " 10" << false;
    QTest::newRow("equal to the one shown") << " 15" << false;
    QTest::newRow("above both") << " 16" << true;
}

void TestEndOfGame::recordShownAtStartUpMustBeBeatenToo()
{
    QFETCH(QString, score);
    QFETCH(bool, saved);

    Game game;
    writeRecord(game, " 15\r\n", "Bruno\r\n");
    game.start(QStringLiteral("Anna"));
    // The score file is lowered by hand while the game runs.
    writeBytes(game.folder.scoreFile(), " 5\r\n");
    setScore(game, score);

    game.window->raiseEvent(&Tavola::cmdExit_Click);

    QCOMPARE(textsAfterStartUp(game), endingTexts(saved));
    QCOMPARE(readBytes(game.folder.scoreFile()),
             saved ? score.toLatin1() + "\r\n" : QByteArray(" 5\r\n"));
}

void TestEndOfGame::ticksDuringTheEndStartNoOtherFarewell_data()
{
    QTest::addColumn<QString>("score");
    QTest::addColumn<bool>("saved");

    // "0" does not beat a first run, so the empty score file made at start-up stays empty.
    QTest::newRow("no record") << "0" << false;
    QTest::newRow("record") << " 3" << true;
}

void TestEndOfGame::ticksDuringTheEndStartNoOtherFarewell()
{
    QFETCH(QString, score);
    QFETCH(bool, saved);

    Game game;
    game.start(QStringLiteral("Anna"));
    setScore(game, score);
    tick(game, 300);
    QCOMPARE(game.caption("lblconto"), QStringLiteral("00:00:00"));
    // The clock keeps ticking while the farewell and the congratulation
    // are open. Only the first two boxes get ticks, so that stacked
    // farewells, if any, come to an end.
    int opened = 0;
    // Runs while each box is open, the way timer ticks would arrive from the event loop during a
    // modal box.
    game.dialogs.whileOpen = [&](const FakeDialogs::Box &) {
        if (opened++ < 2)
            tick(game, 3);
    };

    tick(game);

    // Exactly one farewell, even though ticks reached the game while its boxes were open.
    QCOMPARE(textsAfterStartUp(game), endingTexts(saved));
    QCOMPARE(game.exit.status, std::optional<int>(0));
    QCOMPARE(readBytes(game.folder.scoreFile()), saved ? QByteArray(" 3\r\n") : QByteArray(""));
}

void TestEndOfGame::endReachedInsideAnOpenBoxStopsItsHandler()
{
    Game game;
    game.start();
    tick(game, 300);
    // Stays -1 unless the farewell opens, so the comparison of draw counts below cannot pass by
    // chance.
    qsizetype callsAtTheEnd = -1;
    // While the farewell is open, counts the draws made so far; while the miss's warning is open,
    // gives the last tick, which ends the game.
    game.dialogs.whileOpen = [&](const FakeDialogs::Box &box) {
        if (box.text == kFarewell)
            callsAtTheEnd = game.random.calls.size();
        else if (box.text.startsWith(QStringLiteral("Attenzione!")))
            tick(game);
    };

    // The miss's warning is open when the time runs out.
    game.window->raiseEvent(&Tavola::disparicmd_Click);

    // Four boxes: the name prompt, the greeting, the miss's warning and the farewell; a score of 0
    // brings no congratulation.
    QCOMPARE(game.dialogs.boxes.size(), 4);
    QCOMPARE(textsAfterStartUp(game).last(), kFarewell);
    QCOMPARE(game.exit.status, std::optional<int>(0));
    // The rest of the miss never ran: no penalty, no new number, no refresh.
    QCOMPARE(game.caption("Punteggio"), QStringLiteral("0"));
    QCOMPARE(game.window->state().score, 0);
    // No number was drawn after the farewell opened.
    QCOMPARE(game.random.calls.size(), callsAtTheEnd);
    QCOMPARE(readBytes(game.folder.scoreFile()), QByteArray(""));
}

void TestEndOfGame::unsaveableRecordIsReportedAndLeftAlone_data()
{
    QTest::addColumn<Unsaveable>("fixture");
    QTest::addColumn<QString>("named");

    // named is the file name the warning must show in its full path.
    QTest::newRow("holder file became a folder")
        << Unsaveable::HolderBecameAFolder << "pemrusta.txt";
    QTest::newRow("score file is a folder") << Unsaveable::ScoreIsAFolder << "vuvezeved.txt";
    QTest::newRow("folder under a regular file") << Unsaveable::FolderUnderAFile << "vuvezeved.txt";
}

void TestEndOfGame::unsaveableRecordIsReportedAndLeftAlone()
{
    QFETCH(Unsaveable, fixture);
    QFETCH(QString, named);

    Game game;
    const QString root = game.folder.root();
    // Its location runs through a regular file, so no folder can be made there.
    PathRecordFolder underAFile(root + QStringLiteral("/plain.txt/dekamira"));
    QString location = game.folder.location();
    switch (fixture) {
    case Unsaveable::HolderBecameAFolder:
        writeRecord(game, " 3\r\n", "Bruno\r\n");
        // The holder file is read at start and replaced by a folder only afterwards, so the
        // failure comes at saving.
        game.start();
        QVERIFY(QFile::remove(game.folder.holderFile()));
        QVERIFY(QDir().mkpath(game.folder.holderFile()));
        break;
    case Unsaveable::ScoreIsAFolder:
        // The score's path is a folder before the game starts.
        QVERIFY(QDir().mkpath(game.folder.scoreFile()));
        writeBytes(game.folder.holderFile(), "Bruno\r\n");
        game.start();
        break;
    case Unsaveable::FolderUnderAFile:
        // A regular file where the record folder's parent should be.
        writeBytes(root + QStringLiteral("/plain.txt"), "not a folder");
        game.useRecordFolder(underAFile);
        location = underAFile.location();
        game.start();
        break;
    }
    // The number of start-up boxes differs between fixtures, so it is counted rather than assumed.
    const qsizetype startUpBoxes = game.dialogs.boxes.size();
    setScore(game, QStringLiteral(" 9"));
    const auto before = snapshotTree(root);

    game.window->raiseEvent(&Tavola::cmdExit_Click);

    const QList<FakeDialogs::Box> shown = game.dialogs.boxes.mid(startUpBoxes);
    // The farewell and the warning, with no congratulation, since nothing was saved.
    QCOMPARE(shown.size(), 2);
    QCOMPARE(shown[0].text, kFarewell);
    QCOMPARE(shown[1].icon, Dialogs::Icon::Warning);
    QCOMPARE(shown[1].title, QStringLiteral("Dekamira"));
    // The warning names the file with its full path, in the platform's separators.
    const QString path = QDir::toNativeSeparators(location + QLatin1Char('/') + named);
    QVERIFY2(shown[1].text.contains(path), qPrintable(shown[1].text));
    // A run-time failure, not a normal end.
    QCOMPARE(game.exit.status, std::optional<int>(1));
    // Nothing was written or created, not even in part.
    QCOMPARE(snapshotTree(root), before);
}

// The player (or a cleaning program) deletes the record folder while the
// game runs: the record saved at the end makes it again.
void TestEndOfGame::recordFolderDeletedDuringTheGame()
{
    Game game;
    writeRecord(game, " 3\r\n", "Bruno\r\n");
    game.start(QStringLiteral("Anna"));
    // The record is read at start, before the folder goes.
    QCOMPARE(game.caption("lblpunti"), QStringLiteral(" 3\r\n"));
    QVERIFY(QDir(game.folder.location()).removeRecursively());
    setScore(game, QStringLiteral(" 9"));

    game.window->raiseEvent(&Tavola::cmdExit_Click);

    QCOMPARE(textsAfterStartUp(game), endingTexts(true));
    QCOMPARE(game.exit.status, std::optional<int>(0));
    // The save makes the folder again and writes both files in full.
    QCOMPARE(readBytes(game.folder.scoreFile()), QByteArray(" 9\r\n"));
    QCOMPARE(readBytes(game.folder.holderFile()), QByteArray("Anna\r\n"));
}

QTEST_MAIN(TestEndOfGame)
#include "test_endgame.moc"
