// The record on disks that fail the way real disks fail: a file system that
// runs out of space or is read-only, and a player who may not write the
// record folder or its files. The file systems are small tmpfs mounted by the
// test and the player is an ordinary user played with setpriv, so the test
// needs root; anywhere else it says so loudly and is reported skipped.
#include "records/RecordStore.h"
#include "tests/support/Fakes.h"
#include "tests/support/SmallDisk.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

using namespace dekamira;
using namespace dekamira::records;
using namespace dekamira::test;

namespace {

constexpr int kSkipStatus = 77;
constexpr int kGameTimeoutMs = 60000;
constexpr uid_t kNobody = 65534;

const QByteArray kOldScore = " 3\r\n";
const QByteArray kOldHolder = "Bruno\r\n";
const QString kFarewell = QStringLiteral("              Ciao a presto.");
const QString kCongratulation = QStringLiteral("Ok ho registrato il tuo record, C A M P I O N E\"");
const QString kNotSaved = QStringLiteral("Il nuovo record non è stato registrato.");

// A name long enough that its holder file needs two blocks of the disk.
QString longName()
{
    return QString(5000, QLatin1Char('n'));
}

void writeOldRecord(const QString &folder)
{
    QVERIFY(QDir().mkpath(folder));
    writeBytes(folder + QStringLiteral("/vuvezeved.txt"), kOldScore);
    writeBytes(folder + QStringLiteral("/pemrusta.txt"), kOldHolder);
    QCOMPARE(readBytes(folder + QStringLiteral("/pemrusta.txt")), kOldHolder);
}

// What a game in a process of its own showed, as record_game reports it.
struct PlayedGame {
    QString shownScore;
    QString shownHolder;
    QStringList atStart;
    QStringList atEnd;
    // The warnings among the boxes at the end.
    QStringList warnings;
    int exitStatus = -1;
};

bool chown(const QString &path, uid_t user)
{
    return ::chown(QFile::encodeName(path).constData(), user, user) == 0;
}

bool chmod(const QString &path, mode_t mode)
{
    return ::chmod(QFile::encodeName(path).constData(), mode) == 0;
}

} // namespace

class TestRecordDisks : public QObject {
    Q_OBJECT

public:
    bool skipped() const { return m_skipped; }

private slots:
    void initTestCase();

    void fullDiskKeepsTheOldRecord_data();
    void fullDiskKeepsTheOldRecord();
    void recordShownWhenItCannotBeChanged_data();
    void recordShownWhenItCannotBeChanged();

private:
    // Plays one game (the real window with fakes) in a process of its own,
    // as root or as an ordinary user, on the record folder given.
    PlayedGame play(const QString &folder, const QString &name, const QString &score,
                    bool ordinaryUser);
    void skipLoudly(const QString &reason);

    bool m_skipped = false;
    // A home for the ordinary user's runtime files.
    QTemporaryDir m_home;
};

#define SKIP_LOUDLY(reason)                                                                        \
    do {                                                                                           \
        skipLoudly(reason);                                                                        \
        QSKIP(qPrintable(reason));                                                                 \
    } while (false)

void TestRecordDisks::skipLoudly(const QString &reason)
{
    m_skipped = true;
    std::fprintf(stderr, "*** SKIPPED: %s ***\n", qPrintable(reason));
}

void TestRecordDisks::initTestCase()
{
    QVERIFY(m_home.isValid());
    if (::geteuid() == 0) {
        QVERIFY(chmod(m_home.path(), 0700));
        QVERIFY(chown(m_home.path(), kNobody));
    }
}

PlayedGame TestRecordDisks::play(const QString &folder, const QString &name, const QString &score,
                                 bool ordinaryUser)
{
    QProcess game;
    const QStringList arguments{folder, name, score};
    if (ordinaryUser) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), m_home.path());
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_home.path());
        game.setProcessEnvironment(environment);
        game.start(QStringLiteral("setpriv"), QStringList{QStringLiteral("--reuid=%1").arg(kNobody),
                                                          QStringLiteral("--regid=%1").arg(kNobody),
                                                          QStringLiteral("--clear-groups"),
                                                          QStringLiteral(DEKAMIRA_RECORD_GAME)} +
                                                  arguments);
    } else {
        game.start(QStringLiteral(DEKAMIRA_RECORD_GAME), arguments);
    }
    PlayedGame played;
    if (!game.waitForFinished(kGameTimeoutMs)) {
        game.kill();
        game.waitForFinished();
    }
    const QByteArray errors = game.readAllStandardError();
    const QJsonObject report = QJsonDocument::fromJson(game.readAllStandardOutput()).object();
    if (game.exitStatus() != QProcess::NormalExit || game.exitCode() != 0 || report.isEmpty()) {
        qWarning("record_game did not report: %s", errors.constData());
        return played;
    }
    played.shownScore = report.value(QStringLiteral("lblpunti")).toString();
    played.shownHolder = report.value(QStringLiteral("lblnome")).toString();
    for (const QJsonValue &box : report.value(QStringLiteral("atStart")).toArray())
        played.atStart.append(box.toObject().value(QStringLiteral("text")).toString());
    for (const QJsonValue &box : report.value(QStringLiteral("atEnd")).toArray()) {
        const QString text = box.toObject().value(QStringLiteral("text")).toString();
        played.atEnd.append(text);
        if (box.toObject().value(QStringLiteral("warning")).toBool())
            played.warnings.append(text);
    }
    played.exitStatus = report.value(QStringLiteral("exit")).toInt();
    return played;
}

void TestRecordDisks::fullDiskKeepsTheOldRecord_data()
{
    QTest::addColumn<int>("freeBlocks");
    QTest::addColumn<bool>("throughTheGame");
    QTest::addColumn<bool>("saved");

    for (const bool game : {false, true}) {
        const char *level = game ? "end of game" : "records";
        QTest::addRow("%s, no block free", level) << 0 << game << false;
        QTest::addRow("%s, one block free", level) << 1 << game << false;
        QTest::addRow("%s, two blocks free", level) << 2 << game << false;
        QTest::addRow("%s, room enough", level) << 16 << game << true;
    }
}

// The new record needs a block for the score and two for the name. Whenever
// the disk has less room, the save fails before anything is put in place:
// the old pair stays byte for byte, the player is told, and the game ends
// as after any failed save.
void TestRecordDisks::fullDiskKeepsTheOldRecord()
{
    QFETCH(int, freeBlocks);
    QFETCH(bool, throughTheGame);
    QFETCH(bool, saved);

    SmallDisk disk(256 * 1024);
    if (!disk.isMounted())
        SKIP_LOUDLY(disk.problem());
    const QString folder = disk.path() + QStringLiteral("/dekamira");
    writeOldRecord(folder);
    QVERIFY(disk.leaveFree(freeBlocks));
    const auto before = snapshotTree(folder);
    const QString dir = folder + QLatin1Char('/');

    QString problem;
    if (throughTheGame) {
        const PlayedGame game = play(folder, longName(), QStringLiteral(" 9"), false);
        QCOMPARE(game.shownScore, QString::fromLatin1(kOldScore));
        QCOMPARE(game.atStart, QStringList());
        QCOMPARE(game.atEnd.value(0), kFarewell);
        if (saved) {
            QCOMPARE(game.atEnd, (QStringList{kFarewell, kCongratulation}));
            QCOMPARE(game.exitStatus, 0);
        } else {
            QCOMPARE(game.atEnd.size(), 2);
            QCOMPARE(game.warnings.size(), 1);
            problem = game.warnings.first();
            QVERIFY2(problem.endsWith(kNotSaved), qPrintable(problem));
            QCOMPARE(game.exitStatus, 1);
        }
    } else {
        try {
            QCOMPARE(SaveRecord(dir, QStringLiteral(" 9"), longName()), SaveOutcome::Saved);
        } catch (const RecordError &error) {
            problem = error.message();
        }
        QCOMPARE(problem.isEmpty(), saved);
    }

    if (saved) {
        QCOMPARE(readBytes(dir + kScoreFile), QByteArray(" 9\r\n"));
        QCOMPARE(readBytes(dir + kHolderFile), longName().toLatin1() + "\r\n");
        return;
    }
    QVERIFY2(problem.contains(QStringLiteral("sul disco non c'è più spazio")), qPrintable(problem));
    QVERIFY2(problem.contains(QStringLiteral("il record di prima resta com'era")),
             qPrintable(problem));
    QCOMPARE(snapshotTree(folder), before);
    QCOMPARE(disk.freeBlocks(), freeBlocks);
}

enum class Refusal { ReadOnlyDisk, NoFileCanBeAdded, ReadOnlyFolder, ReadOnlyFiles };
Q_DECLARE_METATYPE(Refusal)

void TestRecordDisks::recordShownWhenItCannotBeChanged_data()
{
    QTest::addColumn<Refusal>("refusal");
    // What the warnings at start-up and at the end give as the cause; no
    // warning at start-up when it is empty.
    QTest::addColumn<QString>("causeAtStart");
    QTest::addColumn<QString>("causeAtEnd");

    const QString readOnly = QStringLiteral("il disco è in sola lettura");
    const QString noSpace = QStringLiteral("sul disco non c'è più spazio");
    const QString notAllowed = QStringLiteral("il sistema non ne dà il permesso");
    QTest::newRow("read-only file system") << Refusal::ReadOnlyDisk << readOnly << readOnly;
    QTest::newRow("no file can be added") << Refusal::NoFileCanBeAdded << noSpace << noSpace;
    QTest::newRow("folder the player may not write")
        << Refusal::ReadOnlyFolder << notAllowed << notAllowed;
    QTest::newRow("record files the player may not write")
        << Refusal::ReadOnlyFiles << QString() << QStringLiteral("è protetto contro la scrittura");
}

// Whatever keeps the record from being changed, the record that can be read
// is shown, and the player learns the real cause; a better score then ends
// with the record not saved, and the files are never touched.
void TestRecordDisks::recordShownWhenItCannotBeChanged()
{
    QFETCH(Refusal, refusal);
    QFETCH(QString, causeAtStart);
    QFETCH(QString, causeAtEnd);

    const bool ordinaryUser =
        refusal == Refusal::ReadOnlyFolder || refusal == Refusal::ReadOnlyFiles;
    if (ordinaryUser && (::geteuid() != 0 || QStandardPaths::findExecutable("setpriv").isEmpty()))
        SKIP_LOUDLY(QStringLiteral("an ordinary user is played with setpriv, as root"));
    SmallDisk disk(256 * 1024, refusal == Refusal::NoFileCanBeAdded ? 8 : 0);
    if (!disk.isMounted())
        SKIP_LOUDLY(disk.problem());
    const QString folder = disk.path() + QStringLiteral("/dekamira");
    writeOldRecord(folder);
    const QString score = folder + QStringLiteral("/vuvezeved.txt");
    const QString holder = folder + QStringLiteral("/pemrusta.txt");
    switch (refusal) {
    case Refusal::ReadOnlyDisk:
        QVERIFY(disk.makeReadOnly());
        break;
    case Refusal::NoFileCanBeAdded:
        for (int k = 0;
             QFile(disk.path() + QStringLiteral("/%1").arg(k)).open(QIODevice::WriteOnly); ++k)
            QVERIFY(k < 100);
        break;
    case Refusal::ReadOnlyFolder:
    case Refusal::ReadOnlyFiles:
        for (const QString &path : {folder, score, holder})
            QVERIFY(chown(path, kNobody));
        QVERIFY(chmod(folder, refusal == Refusal::ReadOnlyFolder ? 0555 : 0755));
        QVERIFY(chmod(score, 0444));
        QVERIFY(chmod(holder, 0444));
        break;
    }
    const auto before = snapshotTree(folder);
    const QFileDevice::Permissions permissions = QFileInfo(score).permissions();

    const PlayedGame game =
        play(folder, QStringLiteral("Anna"), QStringLiteral(" 9"), ordinaryUser);

    QCOMPARE(game.shownScore, QString::fromLatin1(kOldScore));
    QCOMPARE(game.shownHolder, QString::fromLatin1(kOldHolder));
    if (causeAtStart.isEmpty()) {
        QCOMPARE(game.atStart, QStringList());
    } else {
        QCOMPARE(game.atStart.size(), 1);
        QVERIFY2(game.atStart.first().contains(causeAtStart), qPrintable(game.atStart.first()));
        QVERIFY2(game.atStart.first().contains(folder), qPrintable(game.atStart.first()));
    }
    QCOMPARE(game.atEnd.size(), 2);
    QCOMPARE(game.atEnd.first(), kFarewell);
    QCOMPARE(game.warnings.size(), 1);
    QVERIFY2(game.warnings.first().contains(causeAtEnd), qPrintable(game.warnings.first()));
    QVERIFY2(game.warnings.first().endsWith(kNotSaved), qPrintable(game.warnings.first()));
    QCOMPARE(game.exitStatus, 1);
    QCOMPARE(snapshotTree(folder), before);
    QCOMPARE(QFileInfo(score).permissions(), permissions);
}

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    TestRecordDisks test;
    const int status = QTest::qExec(&test, argc, argv);
    return status == 0 && test.skipped() ? kSkipStatus : status;
}

#include "test_record_disks.moc"
