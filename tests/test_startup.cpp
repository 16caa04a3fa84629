// Start-up: the boxes before the window, the clock, the three turn
// refreshes, the targets' first numbers and the record shown.
#include "app/Application.h"
#include "tests/support/Fakes.h"
#include "window/FaceButton.h"
#include "window/GameLabel.h"
#include "window/Surface.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTest>
#include <QTimer>

using namespace dekamira;
using namespace dekamira::test;

namespace {

// These are the object names of the six target buttons, in the order the numbers columns list
// them.
const char *const kTargets[] = {"disparicmd", "disparicmd1", "disparicmd2",
                                "paricmd",    "paricmd1",    "paricmd2"};

// The folder's files that the record cannot use, each fixture naming the
// file its message must name.
enum class Unusable { ScoreIsAFolder, HolderIsAFolder, FolderUnderAFile, ScoreTooLarge };

} // namespace

// Lets Unusable serve as a QTest data column.
Q_DECLARE_METATYPE(Unusable)

class TestStartup : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    void boxesComeBeforeTheWindow_data();
    void boxesComeBeforeTheWindow();
    void windowIsBuiltAfterTheBoxes_data();
    void windowIsBuiltAfterTheBoxes();
    void gameIsReadyAfterStartUp();
    void refreshesAndActivationInOrder_data();
    void refreshesAndActivationInOrder();
    void recordIsShownAndFilesStayAsTheyWere_data();
    void recordIsShownAndFilesStayAsTheyWere();
    void unusableRecordWarnsAndTheGameGoesOn_data();
    void unusableRecordWarnsAndTheGameGoesOn();
    void closingTheWindowEndsAtOnceSavingNothing();
};

void TestStartup::initTestCase()
{
    // Sets up the application once for every test in this class.
    setUpApplication(*qApp);
}

void TestStartup::boxesComeBeforeTheWindow_data()
{
    QTest::addColumn<QStringList>("typed");
    QTest::addColumn<QString>("greeting");
    QTest::addColumn<QString>("shownName");

    // The name stands between two single spaces, set apart by invisible
    // marks from the game's words, whatever direction its own letters take.
    const QString greetingEnd = QStringLiteral("\u2069 vediamo se sei un vero campione  ");
    // An empty typed list cancels the prompt, while a list holding a null string accepts it empty;
    // only a non-empty name is wrapped in the U+2068 and U+2069 isolate marks, and with no name
    // the greeting starts with two spaces.
    QTest::newRow("name") << QStringList{QStringLiteral("Anna")}
                          << QStringLiteral(" \u2068Anna") + greetingEnd << QStringLiteral("Anna");
    QTest::newRow("empty name") << QStringList{QString()}
                                << QStringLiteral("  vediamo se sei un vero campione  ")
                                << QString();
    QTest::newRow("cancel") << QStringList{}
                            << QStringLiteral("  vediamo se sei un vero campione  ") << QString();
    // Spaces typed around the name reach both the greeting and the lblnome1 caption unchanged.
    QTest::newRow("spaces kept") << QStringList{QStringLiteral(" Anna ")}
                                 << QStringLiteral(" \u2068 Anna ") + greetingEnd
                                 << QStringLiteral(" Anna ");
}

void TestStartup::boxesComeBeforeTheWindow()
{
    QFETCH(QStringList, typed);
    QFETCH(QString, greeting);
    QFETCH(QString, shownName);

    Game game;
    game.dialogs.names = typed;
    QList<bool> windowShown;
    // Records, as each box opens, whether the window was already visible.
    game.dialogs.whileOpen = [&](const FakeDialogs::Box &) {
        windowShown.append(game.window->isVisible());
    };
    game.window->start();

    QCOMPARE(game.dialogs.boxes.size(), 2);
    const FakeDialogs::Box &prompt = game.dialogs.boxes[0];
    QCOMPARE(prompt.kind, FakeDialogs::Kind::Input);
    QCOMPARE(prompt.title, QStringLiteral("Dekamira"));
    QCOMPARE(prompt.text, QStringLiteral("Come ti chiami?"));
    const FakeDialogs::Box &greetingBox = game.dialogs.boxes[1];
    QCOMPARE(greetingBox.kind, FakeDialogs::Kind::Message);
    QCOMPARE(greetingBox.title, QStringLiteral("Dekamira"));
    QCOMPARE(greetingBox.icon, Dialogs::Icon::None);
    QCOMPARE(greetingBox.text, greeting);
    QCOMPARE(windowShown, (QList<bool>{false, false}));

    QVERIFY(game.window->isVisible());
    QCOMPARE(game.caption("lblnome1"), shownName);
    // An empty exit status means the program has not ended.
    QVERIFY(!game.exit.status);
}

void TestStartup::windowIsBuiltAfterTheBoxes_data()
{
    QTest::addColumn<bool>("newGame");
    QTest::newRow("start-up") << false;
    QTest::newRow("new game") << true;
}

void TestStartup::windowIsBuiltAfterTheBoxes()
{
    QFETCH(bool, newGame);

    Game game;
    // A new game starts from a game already running, and the single true answer says yes to the
    // question box the Next action shows.
    if (newGame) {
        game.start();
        game.dialogs.answers = {true};
    }
    game.dialogs.names.append(QStringLiteral("Carla"));
    // What of the window exists while each box of the load sequence is open:
    // the boxes come up without waiting for it, and no timer can tick.
    QStringList seen;
    game.dialogs.whileOpen = [&](const FakeDialogs::Box &box) {
        // Question boxes are skipped, so only the name prompt and the greeting are recorded.
        if (box.kind == FakeDialogs::Kind::Question)
            return;
        const bool controls = game.window->findChild<Surface *>() ||
                              game.control<QTimer>("Timer1") || game.control<QTimer>("Timer2");
        seen.append(QStringLiteral("controls %1, menus %2")
                        .arg(controls ? "yes" : "no", game.window->menuWidget() ? "yes" : "no"));
    };
    if (newGame)
        game.window->findChild<QAction *>(QStringLiteral("Next"))->trigger();
    else
        game.window->start();

    // During a new game the menus remain from the running game, but neither the surface nor either
    // timer exists until both boxes close.
    const QString during = newGame ? QStringLiteral("controls no, menus yes")
                                   : QStringLiteral("controls no, menus no");
    QCOMPARE(seen, (QStringList{during, during}));
    QVERIFY(game.window->isVisible());
    QVERIFY(game.window->menuWidget());
    // After the boxes the Surface is the central widget, Timer1 runs and Timer2 stays stopped.
    QCOMPARE(game.window->centralWidget(), game.window->findChild<Surface *>());
    QCOMPARE(game.caption("lblnome1"), QStringLiteral("Carla"));
    QVERIFY(game.control<QTimer>("Timer1")->isActive());
    QVERIFY(!game.control<QTimer>("Timer2")->isActive());
    QVERIFY(!game.exit.status);
}

void TestStartup::gameIsReadyAfterStartUp()
{
    Game game;
    game.start();

    // Every game starts with five minutes on the clock, held as hours, minutes and seconds.
    QCOMPARE(game.caption("lblconto"), QStringLiteral("00:05:00"));
    QCOMPARE(game.window->state().clockHours, 0);
    QCOMPARE(game.window->state().clockMinutes, 5);
    QCOMPARE(game.window->state().clockSeconds, 0.0f);
    auto *timer1 = game.control<QTimer>("Timer1");
    QVERIFY(timer1->isActive());
    QCOMPARE(timer1->interval(), 1000);
    QVERIFY(!game.control<QTimer>("Timer2")->isActive());

    QCOMPARE(game.window->state().score, 0);
    QCOMPARE(game.caption("Punteggio"), QStringLiteral("0"));
    // Every target starts hidden.
    for (const char *target : kTargets)
        QVERIFY2(game.control<FaceButton>(target)->isHidden(), target);
    // windowsDir is the record folder's location with a trailing slash.
    QCOMPARE(game.window->state().windowsDir, game.folder.location() + QLatin1Char('/'));
}

void TestStartup::refreshesAndActivationInOrder_data()
{
    // Each row gives the six target draws and the numbers they must show; the lowest and highest
    // rows mark each target's range, so the sixth, for instance, runs from 10 to 15000.
    QTest::addColumn<QList<float>>("draws");
    QTest::addColumn<QStringList>("numbers");

    QTest::newRow("lowest") << QList<float>{0, 0, 0, 0, 0, 0}
                            << QStringList{"11", "17", "15", "10", "10", "10"};
    QTest::newRow("highest") << QList<float>(6, 0.99999f)
                             << QStringList{"1001", "1007", "1005", "1000", "1500", "15000"};
    QTest::newRow("mixed") << QList<float>{0.25f, 0.5f, 0.125f, 0.75f, 0.3125f, 0.0625f}
                           << QStringList{"261", "517", "135", "760", "470", "940"};
}

void TestStartup::refreshesAndActivationInOrder()
{
    QFETCH(QList<float>, draws);
    QFETCH(QStringList, numbers);

    Game game;
    // Each refresh draws its two digits; the load's refresh comes first,
    // then the creation's, then the activation's numbers and its refresh.
    game.random.script = QList<float>{0.1f, 0.2f, 0.3f, 0.4f} + draws + QList<float>{0.95f, 0.05f};
    game.start();

    const QString paricmd1Number = numbers[4];
    // Each refresh logs clock, next, next. Each target draw is preceded by a seed: the first five
    // seed 0, and the sixth seeds with the number already shown on paricmd1, 470 in the mixed row.
    QStringList expected{"clock", "next", "next", "clock", "next", "next"};
    for (int k = 0; k < 5; ++k)
        expected << "seed 0"
                 << "next";
    expected << QStringLiteral("seed ") + paricmd1Number << "next";
    expected << "clock"
             << "next"
             << "next";
    QCOMPARE(game.random.calls, expected);

    QStringList shown;
    for (const char *target : kTargets)
        shown << game.caption(target);
    QCOMPARE(shown, numbers);
    // The window shows the last refresh's numbers.
    QCOMPARE(game.caption("lblNum1"), QStringLiteral("9"));
    QCOMPARE(game.caption("lblNum2"), QStringLiteral("0"));
}

void TestStartup::recordIsShownAndFilesStayAsTheyWere_data()
{
    // A null byte array is a file that is not there.
    QTest::addColumn<QByteArray>("scoreFile");
    // The captions show the files' text as it is, leading space and CR LF included; a single-byte
    // name and a UTF-8 name both come out right, and text that is no number is still shown.
    QTest::addColumn<QByteArray>("holderFile");
    QTest::addColumn<QString>("shownScore");
    QTest::addColumn<QString>("shownHolder");

    QTest::newRow("first run") << QByteArray() << QByteArray() << QString() << QString();
    QTest::newRow("saved record") << QByteArray(" 15\r\n") << QByteArray("Anna\r\n")
                                  << QStringLiteral(" 15\r\n") << QStringLiteral("Anna\r\n");
    QTest::newRow("windows-1252 name")
        << QByteArray("15\r\n") << QByteArray("Niccol\xF2 \x80\r\n") << QStringLiteral("15\r\n")
        << QStringLiteral("Niccolò €\r\n");
    QTest::newRow("utf-8 name") << QByteArray("3\r\n") << QByteArray("\xC5\x81ukasz\r\n")
                                << QStringLiteral("3\r\n") << QStringLiteral("Łukasz\r\n");
    QTest::newRow("edited by hand")
        << QByteArray("abc") << QByteArray("") << QStringLiteral("abc") << QString();
    QTest::newRow("holder missing")
        << QByteArray(" 7\r\n") << QByteArray() << QStringLiteral(" 7\r\n") << QString();
}

void TestStartup::recordIsShownAndFilesStayAsTheyWere()
{
    QFETCH(QByteArray, scoreFile);
    QFETCH(QByteArray, holderFile);
    QFETCH(QString, shownScore);
    QFETCH(QString, shownHolder);

    Game game;
    // The record folder is made only when a file is to be written, so the first run also checks
    // that start-up creates it.
    if (!scoreFile.isNull() || !holderFile.isNull())
        QVERIFY(QDir().mkpath(game.folder.location()));
    if (!scoreFile.isNull())
        writeBytes(game.folder.scoreFile(), scoreFile);
    if (!holderFile.isNull())
        writeBytes(game.folder.holderFile(), holderFile);

    game.start();

    // Existing files keep their bytes; missing ones are created empty.
    QVERIFY(QFileInfo(game.folder.scoreFile()).isFile());
    QVERIFY(QFileInfo(game.folder.holderFile()).isFile());
    // A null scoreFile compares as an empty array, since the created file holds no bytes.
    QCOMPARE(readBytes(game.folder.scoreFile()), scoreFile.isNull() ? QByteArray("") : scoreFile);
    QCOMPARE(readBytes(game.folder.holderFile()),
             holderFile.isNull() ? QByteArray("") : holderFile);
    QCOMPARE(game.caption("lblpunti"), shownScore);
    QCOMPARE(game.caption("lblnome"), shownHolder);
    // Nothing to warn about: only the name prompt and the greeting.
    QCOMPARE(game.dialogs.boxes.size(), 2);
}

void TestStartup::unusableRecordWarnsAndTheGameGoesOn_data()
{
    // named is the file name the warning must contain, joined to the record folder's location.
    QTest::addColumn<Unusable>("fixture");
    QTest::addColumn<QString>("named");

    QTest::newRow("score file is a folder") << Unusable::ScoreIsAFolder << "vuvezeved.txt";
    QTest::newRow("holder file is a folder") << Unusable::HolderIsAFolder << "pemrusta.txt";
    QTest::newRow("folder under a regular file") << Unusable::FolderUnderAFile << "vuvezeved.txt";
    QTest::newRow("score file over 64 KiB") << Unusable::ScoreTooLarge << "vuvezeved.txt";
}

void TestStartup::unusableRecordWarnsAndTheGameGoesOn()
{
    QFETCH(Unusable, fixture);
    QFETCH(QString, named);

    Game game;
    const QString root = game.folder.root();
    // This record folder lies below plain.txt, which the FolderUnderAFile case makes a regular
    // file, so the folder cannot be created.
    PathRecordFolder underAFile(root + QStringLiteral("/plain.txt/dekamira"));
    const QString location =
        fixture == Unusable::FolderUnderAFile ? underAFile.location() : game.folder.location();
    switch (fixture) {
    case Unusable::ScoreIsAFolder:
        QVERIFY(QDir().mkpath(game.folder.scoreFile()));
        writeBytes(game.folder.holderFile(), "Bruno\r\n");
        break;
    case Unusable::HolderIsAFolder:
        QVERIFY(QDir().mkpath(game.folder.holderFile()));
        break;
    case Unusable::FolderUnderAFile:
        writeBytes(root + QStringLiteral("/plain.txt"), "not a folder");
        game.useRecordFolder(underAFile);
        break;
    case Unusable::ScoreTooLarge:
        QVERIFY(QDir().mkpath(location));
        // 70000 bytes is over the 64 KiB given in the row name.
        writeBytes(game.folder.scoreFile(), QByteArray(70000, '7'));
        writeBytes(game.folder.holderFile(), "Bruno\r\n");
        break;
    }
    // The snapshot is taken after the fixture, so the final check shows that start-up changed
    // nothing on disk.
    const auto before = snapshotTree(root);

    // Ticks come in while a box is open, if the clock is running.
    QList<bool> clockRunningDuringWarning;
    game.dialogs.whileOpen = [&](const FakeDialogs::Box &box) {
        if (box.icon != Dialogs::Icon::Warning)
            return;
        // While the warning is open the window must still be hidden; had the clock been running,
        // the three ticks would move lblconto off 00:05:00 and the later check would fail.
        QVERIFY(!game.window->isVisible());
        const bool running = game.control<QTimer>("Timer1")->isActive();
        clockRunningDuringWarning.append(running);
        for (int tick = 0; running && tick < 3; ++tick)
            game.window->raiseEvent(&Tavola::Timer1_Timer);
    };
    game.start();

    // The prompt and the greeting come first, and the warning is the third box.
    QCOMPARE(game.dialogs.boxes.size(), 3);
    const FakeDialogs::Box &warning = game.dialogs.boxes[2];
    QCOMPARE(warning.kind, FakeDialogs::Kind::Message);
    QCOMPARE(warning.icon, Dialogs::Icon::Warning);
    QCOMPARE(warning.title, QStringLiteral("Dekamira"));
    // The warning names the file with native separators.
    const QString path = QDir::toNativeSeparators(location + QLatin1Char('/') + named);
    QVERIFY2(warning.text.contains(path), qPrintable(warning.text));
    QCOMPARE(clockRunningDuringWarning, QList<bool>{false});

    // The game goes on with an empty record and a full five minutes.
    QVERIFY(!game.exit.status);
    QVERIFY(game.window->isVisible());
    QCOMPARE(game.caption("lblpunti"), QString());
    QCOMPARE(game.caption("lblnome"), QString());
    QCOMPARE(game.caption("lblconto"), QStringLiteral("00:05:00"));
    QVERIFY(game.control<QTimer>("Timer1")->isActive());
    QCOMPARE(game.caption("Punteggio"), QStringLiteral("0"));
    QCOMPARE(snapshotTree(root), before);

    // One tick from 00:05:00 takes the clock to 00:04:59, so the clock works after the warning.
    game.window->raiseEvent(&Tavola::Timer1_Timer);
    QCOMPARE(game.caption("lblconto"), QStringLiteral("00:04:59"));
}

void TestStartup::closingTheWindowEndsAtOnceSavingNothing()
{
    Game game;
    game.start();
    // A changed score gives closing something it could save.
    game.control<GameLabel>("Punteggio")->setCaption(QStringLiteral(" 9"));
    const auto before = snapshotTree(game.folder.root());

    QVERIFY(game.window->close());

    // Closing ends the program at once with status 0, shows no further box and leaves the record
    // files untouched.
    QCOMPARE(game.exit.status, std::optional<int>(0));
    QCOMPARE(game.dialogs.boxes.size(), 2);
    QCOMPARE(snapshotTree(game.folder.root()), before);
    // Nothing of the window runs after the end.
    game.window->raiseEvent(&Tavola::Timer1_Timer);
    QCOMPARE(game.caption("lblconto"), QStringLiteral("00:05:00"));
}

// QTEST_MAIN gives these tests a QApplication, which the window and its widgets need.
QTEST_MAIN(TestStartup)
#include "test_startup.moc"
