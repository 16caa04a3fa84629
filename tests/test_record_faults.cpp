// The record under faults: a game killed at any instant while it saves,
// names no keyboard test would think of, and record files that hold no
// record at all. In every case the player gets a clear outcome and nothing
// already on disk is lost.
//
// DEKAMIRA_KILL_ROUNDS sets how many times the saving process is killed (a
// long run: 5000), DEKAMIRA_KILL_SEED the seed of the kill instants.
#include "app/Application.h"
#include "records/RecordStore.h"
#include "records/RecordText.h"
#include "tests/support/Fakes.h"
#include "tests/support/RecordHolder.h"
#include "tests/support/WatchedFifo.h"
#include "window/GameLabel.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <memory>

using namespace dekamira;
using namespace dekamira::records;
using namespace dekamira::test;

namespace {

const QString kKillerPrefix = QStringLiteral("Giocatore 🏆 ");
const QByteArray kFolder = QByteArrayLiteral("<folder>");

int environmentNumber(const char *name, int fallback)
{
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok && value > 0 ? value : fallback;
}

QStringList entriesOf(const QString &dir)
{
    return QDir(dir).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// A record file, or a folder in its place (with a file inside, so that a
// folder emptied or replaced would show).
void place(const QString &path, const QByteArray &contents)
{
    if (contents == kFolder) {
        QVERIFY(QDir().mkpath(path));
        writeBytes(path + QStringLiteral("/dentro.txt"), "resta qui");
    } else {
        writeBytes(path, contents);
    }
}

// The message the player reads about a record file that cannot be used.
bool namesFile(const QString &message, const QString &path)
{
    return message.startsWith(QStringLiteral("Il file dei record «%1» non si può usare: ")
                                  .arg(QDir::toNativeSeparators(QDir::cleanPath(path))));
}

QList<FakeDialogs::Box> warningsIn(const QList<FakeDialogs::Box> &boxes)
{
    QList<FakeDialogs::Box> warnings;
    for (const FakeDialogs::Box &box : boxes) {
        if (box.icon == Dialogs::Icon::Warning)
            warnings.append(box);
    }
    return warnings;
}

// One point scored, then Exit: the end of the game saves when the point
// beats the record.
void scoreOnePointAndExit(Game &game)
{
    game.window->raiseEvent(&Tavola::paricmd_Click);
    QCOMPARE(game.caption("Punteggio"), QStringLiteral(" 1"));
    game.window->raiseEvent(&Tavola::cmdExit_Click);
}

// Counts the paint events of a widget.
class PaintCounter final : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return QObject::eventFilter(watched, event);
    }
};

// What can stand at one of the names the game keeps for itself beside the
// record files.
enum class Stranger { Fifo, LinkToZero, DanglingLink, Folder };

} // namespace

Q_DECLARE_METATYPE(Stranger)

class TestRecordFaults : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { setUpApplication(*qApp); }

    void killedWhileSavingLeavesAWholeRecord();
    void unusualNamesAreKeptWhole_data();
    void unusualNamesAreKeptWhole();
    void nameTooLargeForARecordFile();
    void recordFilesThatHoldNoRecord_data();
    void recordFilesThatHoldNoRecord();
    void strangerBesideTheRecord_data();
    void strangerBesideTheRecord();
    void anotherGameHoldsTheRecord_data();
    void anotherGameHoldsTheRecord();
};

// A process saves ever better records in a loop and is killed at a random
// instant, over and over. Each time the record the game then reads is one
// the process saved, score and holder of the same save, and no older than
// the last save the process saw completed.
void TestRecordFaults::killedWhileSavingLeavesAWholeRecord()
{
    const int rounds = environmentNumber("DEKAMIRA_KILL_ROUNDS", 200);
    const auto seed = quint32(environmentNumber("DEKAMIRA_KILL_SEED", 20240610));
    QRandomGenerator random(seed);
    QTemporaryDir root;
    QVERIFY(root.isValid());
    const QString dir = GetSystemDir(PathRecordFolder(root.filePath(QStringLiteral("dekamira"))));
    EnsureRecordFiles(dir);
    QCOMPARE(SaveRecord(dir, QStringLiteral(" 1"), kKillerPrefix + QStringLiteral("1")),
             SaveOutcome::Saved);

    qint64 completed = 1;
    int savesSeen = 0;
    int newerThanSeen = 0;
    int interruptedSaves = 0;
    int locksLeft = 0;
    int emptyLocks = 0;
    qint64 slowestRepairMs = 0;
    QElapsedTimer elapsed;
    elapsed.start();
    for (int round = 0; round < rounds; ++round) {
        QProcess killer;
        killer.start(QStringLiteral(DEKAMIRA_RECORD_KILLER), {dir, kKillerPrefix});
        QVERIFY(killer.waitForStarted());
        if (random.bounded(4) == 0) {
            // Any instant from its start on, while it may be completing the
            // save that the previous process left half done.
            QThread::usleep(random.bounded(30000));
        } else {
            while (!killer.canReadLine())
                QVERIFY2(killer.waitForReadyRead(10000), killer.readAllStandardError().constData());
            QThread::usleep(random.bounded(40000));
        }
        killer.kill();
        QVERIFY(killer.waitForFinished(10000));
        QVERIFY2(killer.exitStatus() == QProcess::CrashExit,
                 killer.readAllStandardError().constData());
        for (const QByteArray &line : killer.readAllStandardOutput().split('\n')) {
            bool number = false;
            const qint64 saved = line.toLongLong(&number);
            if (!number)
                continue;
            QCOMPARE(saved, completed + 1);
            completed = saved;
            ++savesSeen;
        }

        const QStringList left = entriesOf(dir);
        if (left.contains(kJournalFile) ||
            std::any_of(left.begin(), left.end(),
                        [](const QString &name) { return name.endsWith(kPendingSuffix); }))
            ++interruptedSaves;
        if (left.contains(kLockFile))
            ++locksLeft;
        // Killed between creating the lock and writing its owner into it:
        // only the lock's age can show it is stale.
        if (left.contains(kLockFile) && QFileInfo(dir + kLockFile).size() == 0)
            ++emptyLocks;

        QElapsedTimer repair;
        repair.start();
        EnsureRecordFiles(dir);
        slowestRepairMs = std::max(slowestRepairMs, repair.elapsed());
        const QString scoreText = Leggifiletxt(dir + kScoreFile);
        const auto value = qint64(recordValue(scoreText));
        QCOMPARE(scoreText, QStringLiteral(" %1\r\n").arg(value));
        QCOMPARE(Leggifiletxt(dir + kHolderFile),
                 kKillerPrefix + QStringLiteral("%1\r\n").arg(value));
        // At most the one save under way when the kill came may have made it.
        QVERIFY2(value == completed || value == completed + 1,
                 qPrintable(QStringLiteral("record %1 after save %2").arg(value).arg(completed)));
        if (value > completed)
            ++newerThanSeen;
        completed = value;
        QCOMPARE(entriesOf(dir), QStringList({"pemrusta.txt", "vuvezeved.txt"}));
    }
    qInfo("%d kills in %lld ms: %d saves completed, %d kills found a save half done, %d a lock "
          "left (%d of them empty), %d records newer than the last save seen; the slowest "
          "repair took %lld ms",
          rounds, static_cast<long long>(elapsed.elapsed()), savesSeen, interruptedSaves, locksLeft,
          emptyLocks, newerThanSeen, static_cast<long long>(slowestRepairMs));
}

void TestRecordFaults::unusualNamesAreKeptWhole_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("holderBytes");
    QTest::addColumn<QString>("readBack");

    const QString controls =
        QString(QStringLiteral("a") + QChar(0) + QStringLiteral("b\rc\nd\te\a"));
    const QString emoji =
        QStringLiteral("😀👍🏽👨‍👩‍👧‍👦🇮🇹 Anna ✨🎯");
    const QString rightToLeft = QStringLiteral("مريم ‏שָׁלוֹם‎ 123 علي");
    QString tenThousand;
    while (tenThousand.size() < 10000)
        tenThousand += QStringLiteral("Niccolò è già qui ");
    tenThousand.truncate(10000);
    QString emojiThousands;
    for (int k = 0; k < 2500; ++k)
        emojiThousands += QStringLiteral("🎯🙂");

    QTest::newRow("empty") << QString() << QByteArray("\r\n") << QString();
    QTest::newRow("10,000 characters")
        << tenThousand << QByteArray(tenThousand.toLatin1() + "\r\n") << tenThousand;
    QTest::newRow("10,000 characters of emoji")
        << emojiThousands << QByteArray(emojiThousands.toUtf8() + "\r\n") << emojiThousands;
    QTest::newRow("emoji") << emoji << QByteArray(emoji.toUtf8() + "\r\n") << emoji;
    QTest::newRow("right-to-left")
        << rightToLeft << QByteArray(rightToLeft.toUtf8() + "\r\n") << rightToLeft;
    QTest::newRow("control characters")
        << controls << QByteArray("a\0b\rc\nd\te\a\r\n", 12) << controls;
    QTest::newRow("control characters and emoji")
        << controls + emoji << QByteArray(controls.toLatin1() + emoji.toUtf8() + "\r\n")
        << controls + emoji;
    // A lone surrogate is half of a character, which no keyboard gives: it
    // has no bytes of its own and is stored as a question mark.
    QTest::newRow("lone surrogate")
        << QString(QStringLiteral("x") + QChar(0xD800) + QStringLiteral("y"))
        << QByteArray("x?y\r\n") << QStringLiteral("x?y");
}

// The name typed at start-up is the holder of the record the game saves, and
// the next start-up shows it again, unchanged.
void TestRecordFaults::unusualNamesAreKeptWhole()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, holderBytes);
    QFETCH(QString, readBack);

    Game game;
    game.start(name);
    QCOMPARE(game.caption("lblnome1"), name);
    scoreOnePointAndExit(game);
    QCOMPARE(game.exit.status, std::optional<int>(0));
    QCOMPARE(readBytes(game.folder.scoreFile()), QByteArray(" 1\r\n"));
    QCOMPARE(readBytes(game.folder.holderFile()), holderBytes);

    game.exit.status.reset();
    game.useRecordFolder(game.folder);
    game.start(QStringLiteral("Carla"));
    QCOMPARE(game.caption("lblnome"), readBack + QStringLiteral("\r\n"));
    QCOMPARE(game.caption("lblpunti"), QStringLiteral(" 1\r\n"));
    QVERIFY(warningsIn(game.dialogs.boxes).isEmpty());
}

// A holder file over 64 KiB is no record file to start-up, so such a record
// would be lost at the next start. The name box takes no name that long; one
// that comes by another way is refused at the save and the old record stays.
void TestRecordFaults::nameTooLargeForARecordFile()
{
    Game game;
    QVERIFY(QDir().mkpath(game.folder.location()));
    writeBytes(game.folder.scoreFile(), "0\r\n");
    writeBytes(game.folder.holderFile(), "Eva\r\n");
    const auto before = snapshotTree(game.folder.location());
    // Three bytes each in UTF-8: 66,000 bytes.
    game.start(QString(22000, QChar(0x674E)));
    scoreOnePointAndExit(game);

    QCOMPARE(game.exit.status, std::optional<int>(1));
    const QList<FakeDialogs::Box> warnings = warningsIn(game.dialogs.boxes);
    QCOMPARE(warnings.size(), 1);
    QVERIFY2(namesFile(warnings[0].text, game.folder.holderFile()), qPrintable(warnings[0].text));
    QVERIFY2(warnings[0].text.contains(QStringLiteral("64 KiB")), qPrintable(warnings[0].text));
    QCOMPARE(snapshotTree(game.folder.location()), before);
}

void TestRecordFaults::recordFilesThatHoldNoRecord_data()
{
    QTest::addColumn<QByteArray>("scoreFile");
    QTest::addColumn<QByteArray>("holderFile");
    // The record file the player is told about, or none.
    QTest::addColumn<QString>("unusable");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<double>("value");
    QTest::addColumn<bool>("onePointSaved");

    QByteArray binary("\x89PNG\r\n\x1A\n", 8);
    for (int byte = 255; byte >= 0; --byte)
        binary.append(char(byte));
    const QByteArray huge(70 * 1024, '9');
    const QByteArray exactly64KiB(64 * 1024, '0');
    const QString score = QStringLiteral("vuvezeved.txt");
    const QString holder = QStringLiteral("pemrusta.txt");
    const QString tooLarge = QStringLiteral("è più grande di 64 KiB");
    const QString isFolder = QStringLiteral("è una cartella");

    QTest::newRow("both empty") << QByteArray() << QByteArray() << QString() << QString() << 0.0
                                << true;
    QTest::newRow("only line ends")
        << QByteArray("\r\n\r\n") << QByteArray("\n") << QString() << QString() << 0.0 << true;
    QTest::newRow("binary score") << binary << QByteArray("Eva\r\n") << QString() << QString()
                                  << 0.0 << true;
    QTest::newRow("binary holder")
        << QByteArray(" 7\r\n") << binary << QString() << QString() << 7.0 << false;
    QTest::newRow("words") << QByteArray("dieci punti\r\n") << QByteArray("Eva\r\n") << QString()
                           << QString() << 0.0 << true;
    QTest::newRow("number then words") << QByteArray("12 punti\r\n") << QByteArray("Eva\r\n")
                                       << QString() << QString() << 12.0 << false;
    QTest::newRow("negative record") << QByteArray("-40\r\n") << QByteArray("Eva\r\n") << QString()
                                     << QString() << -40.0 << true;
    QTest::newRow("exactly 64 KiB is still a record file")
        << exactly64KiB << QByteArray("Eva\r\n") << QString() << QString() << 0.0 << true;
    QTest::newRow("huge score") << huge << QByteArray("Eva\r\n") << score << tooLarge << 0.0
                                << false;
    QTest::newRow("huge holder") << QByteArray() << huge << holder << tooLarge << 0.0 << false;
    QTest::newRow("score is a folder")
        << kFolder << QByteArray("Eva\r\n") << score << isFolder << 0.0 << false;
    QTest::newRow("holder is a folder")
        << QByteArray() << kFolder << holder << isFolder << 0.0 << false;
}

// What start-up shows for each, and what the end of a game with one point
// does with it. A file that is no record file is named to the player, at
// start-up and again when the record cannot be saved, and is never touched.
void TestRecordFaults::recordFilesThatHoldNoRecord()
{
    QFETCH(QByteArray, scoreFile);
    QFETCH(QByteArray, holderFile);
    QFETCH(QString, unusable);
    QFETCH(QString, reason);
    QFETCH(double, value);
    QFETCH(bool, onePointSaved);

    Game game;
    const QString dir = game.folder.location();
    QVERIFY(QDir().mkpath(dir));
    place(game.folder.scoreFile(), scoreFile);
    place(game.folder.holderFile(), holderFile);
    const auto before = snapshotTree(dir);

    game.start(QStringLiteral("Anna"));
    QCOMPARE(snapshotTree(dir), before);
    QVERIFY(!game.exit.status);
    const QList<FakeDialogs::Box> atStart = warningsIn(game.dialogs.boxes);
    if (unusable.isEmpty()) {
        QVERIFY(atStart.isEmpty());
        // The texts shown are the files' whole contents: written back they
        // give the very same bytes.
        QCOMPARE(encodeRecordText(game.caption("lblpunti")), scoreFile);
        QCOMPARE(encodeRecordText(game.caption("lblnome")), holderFile);
        QCOMPARE(recordValue(game.caption("lblpunti")), value);
    } else {
        QCOMPARE(atStart.size(), 1);
        QVERIFY2(namesFile(atStart[0].text, dir + QLatin1Char('/') + unusable),
                 qPrintable(atStart[0].text));
        QVERIFY2(atStart[0].text.contains(reason), qPrintable(atStart[0].text));
        QCOMPARE(game.caption("lblpunti"), QString());
        QCOMPARE(game.caption("lblnome"), QString());
    }

    const qsizetype boxesBefore = game.dialogs.boxes.size();
    scoreOnePointAndExit(game);
    const QList<FakeDialogs::Box> atEnd = warningsIn(game.dialogs.boxes.mid(boxesBefore));
    if (onePointSaved) {
        QCOMPARE(game.exit.status, std::optional<int>(0));
        QVERIFY(atEnd.isEmpty());
        QCOMPARE(readBytes(game.folder.scoreFile()), QByteArray(" 1\r\n"));
        QCOMPARE(readBytes(game.folder.holderFile()), QByteArray("Anna\r\n"));
        return;
    }
    if (unusable.isEmpty()) {
        QCOMPARE(game.exit.status, std::optional<int>(0));
        QVERIFY(atEnd.isEmpty());
    } else {
        QCOMPARE(game.exit.status, std::optional<int>(1));
        QCOMPARE(atEnd.size(), 1);
        QVERIFY2(namesFile(atEnd[0].text, dir + QLatin1Char('/') + unusable),
                 qPrintable(atEnd[0].text));
    }
    QCOMPARE(snapshotTree(dir), before);
}

void TestRecordFaults::strangerBesideTheRecord_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<Stranger>("stranger");
    QTest::addColumn<QString>("kind");

    const QString lock = kLockFile;
    const QString journal = kJournalFile;
    const QString pending = QStringLiteral("vuvezeved.txt") + kPendingSuffix;
    const QString fifo = QStringLiteral("FIFO");
    const QString link = QStringLiteral("collegamento simbolico");
    QTest::newRow("FIFO for a lock") << lock << Stranger::Fifo << fifo;
    QTest::newRow("lock linked to /dev/zero") << lock << Stranger::LinkToZero << link;
    QTest::newRow("lock linked to nothing") << lock << Stranger::DanglingLink << link;
    QTest::newRow("folder for a lock") << lock << Stranger::Folder << QStringLiteral("cartella");
    QTest::newRow("FIFO for a journal") << journal << Stranger::Fifo << fifo;
    QTest::newRow("journal linked outside the folder") << journal << Stranger::DanglingLink << link;
    QTest::newRow("new score linked outside the folder")
        << pending << Stranger::DanglingLink << link;
}

// Something that is not a regular file stands where the game keeps its lock,
// its journal or a new record file. The game never opens it nor follows it:
// the record is shown, the player is told what stands where, and a better
// score ends with the record not saved, nothing written anywhere.
void TestRecordFaults::strangerBesideTheRecord()
{
    QFETCH(QString, name);
    QFETCH(Stranger, stranger);
    QFETCH(QString, kind);

    Game game;
    const QString dir = game.folder.location();
    QVERIFY(QDir().mkpath(dir));
    writeBytes(game.folder.scoreFile(), " 3\r\n");
    writeBytes(game.folder.holderFile(), "Bruno\r\n");
    const QString path = dir + QLatin1Char('/') + name;
    const QString outside = game.folder.root() + QStringLiteral("/fuori/scritto.txt");
    QVERIFY(QDir().mkpath(game.folder.root() + QStringLiteral("/fuori")));
    std::unique_ptr<WatchedFifo> fifo;
    switch (stranger) {
    case Stranger::Fifo:
        fifo = std::make_unique<WatchedFifo>(path);
        QVERIFY(fifo->isValid());
        break;
    case Stranger::LinkToZero:
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
        break;
    case Stranger::DanglingLink:
        QVERIFY(QFile::link(outside, path));
        break;
    case Stranger::Folder:
        place(path, kFolder);
        break;
    }
    const auto before = snapshotTree(game.folder.root());
    const QString named = QStringLiteral("«%1»").arg(QDir::toNativeSeparators(path));

    game.start(QStringLiteral("Anna"));
    QCOMPARE(game.caption("lblpunti"), QStringLiteral(" 3\r\n"));
    QCOMPARE(game.caption("lblnome"), QStringLiteral("Bruno\r\n"));
    const QList<FakeDialogs::Box> atStart = warningsIn(game.dialogs.boxes);
    QCOMPARE(atStart.size(), 1);
    QVERIFY2(atStart[0].text.contains(named), qPrintable(atStart[0].text));
    QVERIFY2(atStart[0].text.contains(kind), qPrintable(atStart[0].text));
    QVERIFY(!game.exit.status);

    const qsizetype boxesBefore = game.dialogs.boxes.size();
    game.control<GameLabel>("Punteggio")->setCaption(QStringLiteral(" 9"));
    game.window->raiseEvent(&Tavola::cmdExit_Click);
    const QList<FakeDialogs::Box> atEnd = warningsIn(game.dialogs.boxes.mid(boxesBefore));
    QCOMPARE(atEnd.size(), 1);
    QVERIFY2(atEnd[0].text.contains(named), qPrintable(atEnd[0].text));
    QCOMPARE(game.exit.status, std::optional<int>(1));
    QCOMPARE(snapshotTree(game.folder.root()), before);
    QVERIFY(!QFileInfo::exists(outside));
    if (fifo)
        QVERIFY(!fifo->opened());
}

void TestRecordFaults::anotherGameHoldsTheRecord_data()
{
    QTest::addColumn<bool>("atTheEnd");
    QTest::newRow("at start-up") << false;
    QTest::newRow("at the end") << true;
}

// Another game holds the record for a while. The game waits for it with
// events handled: the window is painted, and meanwhile neither the clock nor
// the targets move. Then it carries on as if it had never waited.
void TestRecordFaults::anotherGameHoldsTheRecord()
{
    QFETCH(bool, atTheEnd);

    Game game;
    QVERIFY(QDir().mkpath(game.folder.location()));
    const QString dir = game.folder.location() + QLatin1Char('/');
    if (atTheEnd) {
        game.start(QStringLiteral("Anna"));
        // The first laser shot sets the targets moving.
        game.window->raiseEvent(&Tavola::Form_Click);
        QVERIFY(game.control<QTimer>("Timer2")->isActive());
        game.control<GameLabel>("Punteggio")->setCaption(QStringLiteral(" 9"));
    }
    QProcess other;
    startRecordHolder(other, {dir, QStringLiteral("1500")});

    // The window is shown only at the end; at start-up it is not yet there
    // to paint, but the program's events are handled all the same.
    PaintCounter counter;
    if (atTheEnd)
        game.window->centralWidget()->installEventFilter(&counter);
    int looks = 0;
    bool timersStill = true;
    QTimer look;
    look.setInterval(20);
    connect(&look, &QTimer::timeout, &look, [&] {
        ++looks;
        game.window->update();
        for (const char *name : {"Timer1", "Timer2"}) {
            const auto *timer = game.control<QTimer>(name);
            timersStill = timersStill && timer && !timer->isActive();
        }
    });
    look.start();
    if (atTheEnd)
        game.window->raiseEvent(&Tavola::cmdExit_Click);
    else
        game.start(QStringLiteral("Anna"));
    look.stop();

    // The holder let the record go while the game waited; its process may
    // take a moment more to end.
    if (other.state() != QProcess::NotRunning)
        QVERIFY(other.waitForFinished());
    QCOMPARE(other.exitStatus(), QProcess::NormalExit);
    QCOMPARE(other.exitCode(), 0);
    QVERIFY(looks > 0);
    QVERIFY(timersStill);
    if (atTheEnd) {
        QVERIFY(counter.paints > 0);
        QCOMPARE(game.dialogs.texts().last(),
                 QStringLiteral("Ok ho registrato il tuo record, C A M P I O N E\""));
        QCOMPARE(game.exit.status, std::optional<int>(0));
        QCOMPARE(readBytes(game.folder.scoreFile()), QByteArray(" 9\r\n"));
    } else {
        QVERIFY(warningsIn(game.dialogs.boxes).isEmpty());
        QCOMPARE(game.caption("lblconto"), QStringLiteral("00:05:00"));
        QVERIFY(game.control<QTimer>("Timer1")->isActive());
        QVERIFY(!game.exit.status);
    }
}

QTEST_MAIN(TestRecordFaults)
#include "test_record_faults.moc"
