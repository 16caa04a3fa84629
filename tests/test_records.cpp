/*
 * Tests record-file handling with Qt Test. init() gives each test a fresh temporary folder through
 * GetSystemDir, and each test drives EnsureRecordFiles, Leggifiletxt and SaveRecord against
 * hand-written file contents, then compares the exact bytes on disk. Data-driven tests pair a
 * _data slot that builds rows with a slot that fetches them. Locking tests use another process
 * started by startRecordHolder, or a thread holding a QLockFile, plus a CountingWait handed to
 * SaveRecord to count or fake the time spent waiting. Errors arrive as RecordError exceptions,
 * which failureOf catches so their path and message can be checked.
 */
#include "records/RecordFolder.h"
#include "records/RecordStore.h"
#include "records/RecordText.h"
#include "tests/support/RecordHolder.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <functional>
#include <memory>
#include <thread>
#include <utility>

using namespace dekamira::records;
using dekamira::test::startRecordHolder;

namespace {

// RecordFolder that reports the path it was built with, so GetSystemDir can be pointed at a folder
// inside the test's temporary directory.
class FixedFolder final : public dekamira::RecordFolder {
public:
    explicit FixedFolder(QString path) : m_path(std::move(path)) {}
    QString location() const override { return m_path; }

private:
    QString m_path;
};

// Returns the whole file, or the marker "<missing>" when it cannot be opened, so comparisons also
// cover a file's absence; saveOnlyWhenBeaten relies on this marker when no files were ever
// written.
QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// QVERIFY and QCOMPARE in a void helper only return from this helper, so a failed write marks the
// test failed while the caller carries on.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Counts the pauses of a record operation while it waits for the lock; a
// wait that sleeps lets the time really pass, one that does not makes a
// minute go by at once.
class CountingWait final : public LockWait {
public:
    // With sleeps false no real time passes, so a one-minute give-up is reached at once while
    // pausedMs still adds up to it.
    explicit CountingWait(bool sleeps = false) : m_sleeps(sleeps) {}
    void pause(int ms) override
    {
        // Every call is counted and its milliseconds summed, sleeping or not; tests read pauses to
        // see whether a save waited at all and pausedMs to see how long it would have waited.
        ++pauses;
        pausedMs += ms;
        if (m_sleeps)
            QThread::msleep(static_cast<unsigned long>(ms));
    }
    int pauses = 0;
    qint64 pausedMs = 0;

private:
    bool m_sleeps;
};

// Runs an operation that must fail and returns its error.
RecordError failureOf(const std::function<void()> &operation)
{
    try {
        operation();
    } catch (const RecordError &error) {
        return error;
    }
    // An operation that returned normally yields an empty path and the message "<no error>", so
    // the caller's path or message comparison fails.
    return RecordError(QString(), QStringLiteral("<no error>"));
}

} // namespace

// Qt Test runs these slots in declaration order, calling init() before each one; every _data slot
// supplies the rows for the slot named without the suffix.
class TestRecords : public QObject {
    Q_OBJECT

private slots:
    void init();

    void getSystemDirCreatesTheFolder();
    void firstRunCreatesEmptyFiles();
    void existingFilesStayByteIdentical_data();
    void existingFilesStayByteIdentical();
    void savedBytes_data();
    void savedBytes();
    void saveOnlyWhenBeaten_data();
    void saveOnlyWhenBeaten();
    void recordRaisedByAnotherGameIsKept();

    void recordFileThatIsAFolder_data();
    void recordFileThatIsAFolder();
    void folderUnderARegularFile();
    void oversizedRecordFile();

    void interruptedSaveIsWholeAfterwards_data();
    void interruptedSaveIsWholeAfterwards();
    void lockLeftByADeadGame_data();
    void lockLeftByADeadGame();
    void liveHolderIsWaitedFor();
    void liveHolderKeepsItsLock_data();
    void liveHolderKeepsItsLock();
    void saveWaitsForAnotherGameSaving();

private:
    // Both paths depend on m_dir ending in a separator, as GetSystemDir returns it.
    QString score() const { return m_dir + kScoreFile; }
    QString holder() const { return m_dir + kHolderFile; }
    QStringList folderEntries() const
    {
        // Hidden entries are listed too and sorted by name, so a leftover pending, journal or lock
        // file makes any comparison with just the two record files fail.
        return QDir(m_dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                                     QDir::Name);
    }
    // Compares exact bytes, line ends included; an unreadable file shows up as "<missing>".
    void expectRecord(const QByteArray &scoreBytes, const QByteArray &holderBytes) const
    {
        QCOMPARE(bytesOf(score()), scoreBytes);
        QCOMPARE(bytesOf(holder()), holderBytes);
    }

    // Held by pointer so init() can make a new temporary folder for every test; replacing it
    // removes the previous one, as QTemporaryDir deletes its folder by default.
    std::unique_ptr<QTemporaryDir> m_tmp;
    QString m_dir; // the record folder, with its trailing separator
};

void TestRecords::init()
{
    m_tmp = std::make_unique<QTemporaryDir>();
    QVERIFY(m_tmp->isValid());
    // The record folder sits one level below the temporary directory, so GetSystemDir has to
    // create it.
    m_dir = GetSystemDir(FixedFolder(m_tmp->filePath(QStringLiteral("dekamira"))));
}

void TestRecords::getSystemDirCreatesTheFolder()
{
    // Three levels that do not exist yet, so GetSystemDir must create the intermediate folders as
    // well.
    const QString location = m_tmp->filePath(QStringLiteral("share/deep/dekamira"));
    QVERIFY(!QFileInfo::exists(location));
    QCOMPARE(GetSystemDir(FixedFolder(location)), location + QLatin1Char('/'));
    QVERIFY(QFileInfo(location).isDir());
    // A second call on the now existing folder gives the same path, so resolving it is repeatable.
    QCOMPARE(GetSystemDir(FixedFolder(location)), location + QLatin1Char('/'));
}

void TestRecords::firstRunCreatesEmptyFiles()
{
    QVERIFY(folderEntries().isEmpty());
    EnsureRecordFiles(m_dir);
    // Only the two record files exist afterwards: no pending, journal or lock file is left.
    QCOMPARE(folderEntries(), QStringList({"pemrusta.txt", "vuvezeved.txt"}));
    expectRecord("", "");
    QCOMPARE(Leggifiletxt(score()), QString());
    QCOMPARE(Leggifiletxt(holder()), QString());
}

// Each row gives bytes already on disk and the text Leggifiletxt must return for them: line ends
// come back unchanged, a name saved in the 1252 encoding without a line end and a UTF-8 name both
// read as the matching text, and a file of exactly kMaxRecordFileSize bytes is still accepted.
void TestRecords::existingFilesStayByteIdentical_data()
{
    QTest::addColumn<QByteArray>("scoreBytes");
    QTest::addColumn<QByteArray>("holderBytes");
    QTest::addColumn<QString>("scoreText");
    QTest::addColumn<QString>("holderText");

    QTest::newRow("saved record") << QByteArray(" 15\r\n") << QByteArray("Mario\r\n")
                                  << QStringLiteral(" 15\r\n") << QStringLiteral("Mario\r\n");
    QTest::newRow("1252 name, no line end") << QByteArray("7") << QByteArray("Nicol\xF2")
                                            << QStringLiteral("7") << QStringLiteral("Nicolò");
    QTest::newRow("utf-8 name") << QByteArray("3\r\n") << QByteArray("\xC5\x81ukasz\r\n")
                                << QStringLiteral("3\r\n") << QStringLiteral("Łukasz\r\n");
    QTest::newRow("hand-edited text") << QByteArray("tanti\n\n") << QByteArray("\r\n\r\n")
                                      << QStringLiteral("tanti\n\n") << QStringLiteral("\r\n\r\n");
    // The largest accepted size; oversizedRecordFile shows a larger file being refused.
    QTest::newRow("exactly 64 KiB")
        << QByteArray(kMaxRecordFileSize, '9') << QByteArray("x")
        << QString(kMaxRecordFileSize, QLatin1Char('9')) << QStringLiteral("x");
}

void TestRecords::existingFilesStayByteIdentical()
{
    QFETCH(QByteArray, scoreBytes);
    QFETCH(QByteArray, holderBytes);
    QFETCH(QString, scoreText);
    QFETCH(QString, holderText);
    writeBytes(score(), scoreBytes);
    writeBytes(holder(), holderBytes);

    // EnsureRecordFiles must leave existing files alone, byte for byte, however odd their text.
    EnsureRecordFiles(m_dir);
    QCOMPARE(Leggifiletxt(score()), scoreText);
    QCOMPARE(Leggifiletxt(holder()), holderText);
    expectRecord(scoreBytes, holderBytes);
    QCOMPARE(folderEntries(), QStringList({"pemrusta.txt", "vuvezeved.txt"}));
}

// Rows pair the score and name given to SaveRecord with the exact bytes expected on disk: each
// text is followed by CRLF, a score's leading space is kept, an empty name leaves only the line
// end, a name the 1252 encoding can hold is written in it, and one it cannot hold is written as
// UTF-8.
void TestRecords::savedBytes_data()
{
    QTest::addColumn<QString>("scoreText");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("scoreBytes");
    QTest::addColumn<QByteArray>("holderBytes");

    QTest::newRow("score after a hit")
        << QStringLiteral(" 15") << QStringLiteral("Mario") << QByteArray("\x20\x31\x35\x0D\x0A")
        << QByteArray("Mario\r\n");
    QTest::newRow("score after a miss")
        << QStringLiteral("15") << QStringLiteral("Mario") << QByteArray("\x31\x35\x0D\x0A")
        << QByteArray("Mario\r\n");
    QTest::newRow("empty name") << QStringLiteral(" 1") << QString() << QByteArray(" 1\r\n")
                                << QByteArray("\x0D\x0A");
    QTest::newRow("e grave") << QStringLiteral(" 2") << QStringLiteral("è") << QByteArray(" 2\r\n")
                             << QByteArray("\xE8\r\n");
    QTest::newRow("name outside 1252")
        << QStringLiteral("9") << QStringLiteral("Łukasz 😀") << QByteArray("9\r\n")
        << QByteArray("\xC5\x81ukasz \xF0\x9F\x98\x80\r\n");
}

void TestRecords::savedBytes()
{
    QFETCH(QString, scoreText);
    QFETCH(QString, name);
    QFETCH(QByteArray, scoreBytes);
    QFETCH(QByteArray, holderBytes);
    EnsureRecordFiles(m_dir);

    // Every row's score is positive, so it beats the empty record, which counts as 0.
    QCOMPARE(SaveRecord(m_dir, scoreText, name), SaveOutcome::Saved);
    expectRecord(scoreBytes, holderBytes);
    QCOMPARE(folderEntries(), QStringList({"pemrusta.txt", "vuvezeved.txt"}));

    // The next start-up shows both texts whole, line ends included.
    EnsureRecordFiles(m_dir);
    QCOMPARE(Leggifiletxt(score()), scoreText + QStringLiteral("\r\n"));
    QCOMPARE(Leggifiletxt(holder()), name + QStringLiteral("\r\n"));
    // recordValue must give the same number with or without the CRLF added on save, e.g. for "
    // 15\r\n" and " 15".
    QCOMPARE(recordValue(Leggifiletxt(score())), recordValue(scoreText));
}

// filesExist false leaves both files missing; otherwise storedScore is the score file's bytes. The
// comparison is strict: 15 does not beat a stored " 15". An empty record counts as 0, so neither
// -4 nor 0 beats it but 1 does. Stored words that are not a number are beaten by 1, and -4 beats a
// stored -8.
void TestRecords::saveOnlyWhenBeaten_data()
{
    QTest::addColumn<bool>("filesExist");
    QTest::addColumn<QByteArray>("storedScore");
    QTest::addColumn<QString>("scoreText");
    QTest::addColumn<bool>("saved");

    QTest::newRow("equal score") << true << QByteArray(" 15\r\n") << QStringLiteral("15") << false;
    QTest::newRow("lower score") << true << QByteArray("15\r\n") << QStringLiteral(" 14") << false;
    QTest::newRow("higher score") << true << QByteArray("15\r\n") << QStringLiteral(" 16") << true;
    QTest::newRow("negative over empty") << true << QByteArray() << QStringLiteral("-4") << false;
    QTest::newRow("zero over empty") << true << QByteArray() << QStringLiteral("0") << false;
    QTest::newRow("first positive over empty")
        << true << QByteArray() << QStringLiteral(" 1") << true;
    QTest::newRow("first save, no files yet")
        << false << QByteArray() << QStringLiteral("3") << true;
    QTest::newRow("hand-edited words")
        << true << QByteArray("record!\r\n") << QStringLiteral("1") << true;
    QTest::newRow("negative over negative")
        << true << QByteArray("-8\r\n") << QStringLiteral("-4") << true;
}

void TestRecords::saveOnlyWhenBeaten()
{
    QFETCH(bool, filesExist);
    QFETCH(QByteArray, storedScore);
    QFETCH(QString, scoreText);
    QFETCH(bool, saved);
    // With no files, the holder is expected to stay missing, which bytesOf reports as this marker.
    const QByteArray oldHolder = filesExist ? QByteArray("Old\r\n") : QByteArray("<missing>");
    if (filesExist) {
        writeBytes(score(), storedScore);
        writeBytes(holder(), oldHolder);
    }
    const QByteArray oldScore = bytesOf(score());

    QCOMPARE(SaveRecord(m_dir, scoreText, QStringLiteral("New")),
             saved ? SaveOutcome::Saved : SaveOutcome::NotBeaten);
    if (saved)
        expectRecord(scoreText.toLatin1() + "\r\n", "New\r\n");
    else
        expectRecord(oldScore, oldHolder);
}

void TestRecords::recordRaisedByAnotherGameIsKept()
{
    // Both games start on an empty record, so each sees 0 to beat.
    EnsureRecordFiles(m_dir);
    const QString seenAtStart = Leggifiletxt(score());
    QCOMPARE(recordValue(seenAtStart), 0.0);

    // The first save replaces the empty record. The second, 12, is above the 0 both games saw at
    // start but below 20, so it must compare with the file as it is now and be refused.
    QCOMPARE(SaveRecord(m_dir, QStringLiteral(" 20"), QStringLiteral("Bea")), SaveOutcome::Saved);
    QCOMPARE(SaveRecord(m_dir, QStringLiteral(" 12"), QStringLiteral("Ugo")),
             SaveOutcome::NotBeaten);
    expectRecord(" 20\r\n", "Bea\r\n");
}

void TestRecords::recordFileThatIsAFolder_data()
{
    // Runs the check once with the score file and once with the holder file replaced by a folder.
    QTest::addColumn<bool>("scoreIsFolder");
    QTest::newRow("score file") << true;
    QTest::newRow("holder file") << false;
}

void TestRecords::recordFileThatIsAFolder()
{
    QFETCH(bool, scoreIsFolder);
    const QString folder = scoreIsFolder ? score() : holder();
    const QString other = scoreIsFolder ? holder() : score();
    QVERIFY(QDir().mkpath(folder));
    // Both sides go through cleanPath, so the comparison does not depend on how the error spells
    // the path.
    const QString expectedPath = QDir::cleanPath(folder);

    // Checked before the other file is created: nothing changes.
    const RecordError atStart = failureOf([&] { EnsureRecordFiles(m_dir); });
    QCOMPARE(QDir::cleanPath(atStart.path()), expectedPath);
    // The message must show the path with native separators.
    QCOMPARE(atStart.message(), QStringLiteral("Il file dei record «%1» non si può usare: è una "
                                               "cartella.")
                                    .arg(QDir::toNativeSeparators(expectedPath)));
    QVERIFY(!QFileInfo::exists(other));

    // Reading the folder as a record file fails and reports the same path.
    QCOMPARE(QDir::cleanPath(failureOf([&] { Leggifiletxt(folder); }).path()), expectedPath);

    // The other file is given content so the failed save can be shown to leave it untouched.
    writeBytes(other, scoreIsFolder ? "Old\r\n" : "");
    const QByteArray before = bytesOf(other);
    const RecordError atSave =
        failureOf([&] { SaveRecord(m_dir, QStringLiteral(" 5"), QStringLiteral("Eva")); });
    QCOMPARE(QDir::cleanPath(atSave.path()), expectedPath);
    QCOMPARE(bytesOf(other), before);
    QVERIFY(QFileInfo(folder).isDir());
    // The listing still holds only the two names, one of them the folder, so the failed save left
    // no pending, journal or lock entry.
    QCOMPARE(folderEntries(), QStringList({"pemrusta.txt", "vuvezeved.txt"}));
}

void TestRecords::folderUnderARegularFile()
{
    const QString plainFile = m_tmp->filePath(QStringLiteral("data"));
    writeBytes(plainFile, "not a folder");
    // GetSystemDir still returns the path with its separator although a regular file stands where
    // a parent folder should be; the failure only shows once the record files are used.
    const QString dir = GetSystemDir(FixedFolder(plainFile + QStringLiteral("/dekamira")));
    QCOMPARE(dir, plainFile + QStringLiteral("/dekamira/"));

    for (const RecordError &error :
         {failureOf([&] { EnsureRecordFiles(dir); }),
          failureOf([&] { SaveRecord(dir, QStringLiteral("9"), QStringLiteral("Eva")); })}) {
        // Both the first-run check and a save must fail on the score file, name its path and
        // mention cartella.
        QCOMPARE(error.path(), dir + kScoreFile);
        QVERIFY2(error.message().contains(QDir::toNativeSeparators(plainFile) +
                                          QStringLiteral("/dekamira/vuvezeved.txt»")),
                 qPrintable(error.message()));
        QVERIFY2(error.message().contains(QStringLiteral("cartella")), qPrintable(error.message()));
    }
    // The regular file in the way is neither overwritten nor removed.
    QCOMPARE(bytesOf(plainFile), QByteArray("not a folder"));
}

void TestRecords::oversizedRecordFile()
{
    // 70 KiB, above the size that existingFilesStayByteIdentical shows is still accepted.
    const QByteArray big(70 * 1024, '1');
    writeBytes(score(), big);
    writeBytes(holder(), "Max\r\n");

    // EnsureRecordFiles is not expected to fail here; only reading the oversized content is.
    EnsureRecordFiles(m_dir);
    const RecordError reading = failureOf([&] { Leggifiletxt(score()); });
    QCOMPARE(reading.path(), score());
    QVERIFY2(reading.message().contains(QStringLiteral("64 KiB")), qPrintable(reading.message()));

    // The save fails too, reporting the score file, and leaves both files and the folder listing
    // as they were.
    const RecordError saving =
        failureOf([&] { SaveRecord(m_dir, QStringLiteral(" 99"), QStringLiteral("Eva")); });
    QCOMPARE(saving.path(), score());
    expectRecord(big, "Max\r\n");
    QCOMPARE(folderEntries(), QStringList({"pemrusta.txt", "vuvezeved.txt"}));
}

// Each row is the folder as a save leaves it when the game is killed at some
// instant; afterwards the record must be wholly the old or wholly the new one.
void TestRecords::interruptedSaveIsWholeAfterwards_data()
{
    // The flags say what a save had done when it stopped: pending copies (kPendingSuffix) of the
    // new score and holder, the journal file, and which final files already hold the new values.
    // Rows follow a save's order of steps. From the row with the journal onward the new record
    // must be completed; before it, the pending files are discarded.
    QTest::addColumn<bool>("scorePending");
    QTest::addColumn<bool>("holderPending");
    QTest::addColumn<bool>("journal");
    QTest::addColumn<bool>("scoreReplaced");
    QTest::addColumn<bool>("holderReplaced");
    QTest::addColumn<bool>("expectNew");

    QTest::newRow("score written") << true << false << false << false << false << false;
    QTest::newRow("both written") << true << true << false << false << false << false;
    QTest::newRow("journal written") << true << true << true << false << false << true;
    QTest::newRow("score replaced") << false << true << true << true << false << true;
    QTest::newRow("both replaced") << false << false << true << true << true << true;
}

void TestRecords::interruptedSaveIsWholeAfterwards()
{
    QFETCH(bool, scorePending);
    QFETCH(bool, holderPending);
    QFETCH(bool, journal);
    QFETCH(bool, scoreReplaced);
    QFETCH(bool, holderReplaced);
    QFETCH(bool, expectNew);
    // The old record is 10 by Old and the new one 20 by New; a final file already replaced holds
    // the new value.
    writeBytes(score(), scoreReplaced ? "20\r\n" : "10\r\n");
    writeBytes(holder(), holderReplaced ? "New\r\n" : "Old\r\n");
    if (scorePending)
        writeBytes(score() + kPendingSuffix, "20\r\n");
    if (holderPending)
        writeBytes(holder() + kPendingSuffix, "New\r\n");
    if (journal)
        writeBytes(m_dir + kJournalFile, "");

    // Start-up has to complete or drop the interrupted save and remove every pending and journal
    // file.
    EnsureRecordFiles(m_dir);
    if (expectNew)
        expectRecord("20\r\n", "New\r\n");
    else
        expectRecord("10\r\n", "Old\r\n");
    QCOMPARE(folderEntries(), QStringList({"pemrusta.txt", "vuvezeved.txt"}));

    // A save compares with the completed record, never with a half of it.
    QCOMPARE(SaveRecord(m_dir, QStringLiteral("15"), QStringLiteral("Eva")),
             expectNew ? SaveOutcome::NotBeaten : SaveOutcome::Saved);
}

// How a game left the lock behind when it stopped holding the record.
enum class LeftLock { QLockFileOfADeadProcess, EmptyForAWhile, HolderKilled };
// Registers the enum with Qt's meta-type system so it can serve as a QTest column type.
Q_DECLARE_METATYPE(LeftLock)

void TestRecords::lockLeftByADeadGame_data()
{
    QTest::addColumn<LeftLock>("left");
    QTest::newRow("an older game died while saving") << LeftLock::QLockFileOfADeadProcess;
    QTest::newRow("game killed while creating the lock, 2 s ago") << LeftLock::EmptyForAWhile;
    QTest::newRow("game killed while holding the lock") << LeftLock::HolderKilled;
}

// A lock whose holder is gone is taken over at once: the save does not wait.
void TestRecords::lockLeftByADeadGame()
{
    QFETCH(LeftLock, left);
    const QString lockPath = m_dir + kLockFile;
    switch (left) {
    case LeftLock::QLockFileOfADeadProcess: {
        // Starts a short-lived process only to obtain the id of a process that is no longer
        // running.
        QProcess finished;
        finished.start(QStringLiteral("true"));
        QVERIFY(finished.waitForStarted());
        const QByteArray deadPid = QByteArray::number(finished.processId());
        QVERIFY(finished.waitForFinished());
        // A lock file exactly as QLockFile writes it, but naming the dead process.
        QByteArray contents;
        {
            // A real QLockFile supplies the exact file layout; leaving this scope unlocks and
            // removes it, and the captured contents are then written back with the dead id.
            QLockFile lock(lockPath);
            QVERIFY(lock.tryLock(0));
            contents = bytesOf(lockPath);
        }
        QVERIFY(contents.contains('\n'));
        // Only the text before the first newline, the process id, is replaced; the rest is kept as
        // QLockFile wrote it.
        writeBytes(lockPath, deadPid + contents.mid(contents.indexOf('\n')));
        break;
    }
    case LeftLock::EmptyForAWhile: {
        // An empty lock file, backdated two seconds, means a lock whose creator died before
        // writing anything into it.
        writeBytes(lockPath, "");
        QFile lockFile(lockPath);
        QVERIFY(lockFile.open(QIODevice::ReadWrite));
        QVERIFY(lockFile.setFileTime(QDateTime::currentDateTime().addSecs(-2),
                                     QFileDevice::FileModificationTime));
        break;
    }
    case LeftLock::HolderKilled: {
        QProcess holder;
        startRecordHolder(holder, {m_dir, QStringLiteral("60000")});
        // The holder is killed at once, so it never releases its lock and the lock file stays
        // behind.
        holder.kill();
        QVERIFY(holder.waitForFinished());
        break;
    }
    }
    // Each case must have left a lock file for the save to deal with.
    QVERIFY(QFileInfo::exists(lockPath));

    CountingWait wait;
    QCOMPARE(SaveRecord(m_dir, QStringLiteral(" 4"), QStringLiteral("Eva"), wait),
             SaveOutcome::Saved);
    QCOMPARE(wait.pauses, 0);
    expectRecord(" 4\r\n", "Eva\r\n");
    // Once saved, the save releases its own lock and the file is gone.
    QVERIFY(!QFileInfo::exists(lockPath));
}

// Another game saving on a slow disk holds the lock for longer than a save
// usually takes; this game waits for it, then compares with what it saved.
void TestRecords::liveHolderIsWaitedFor()
{
    EnsureRecordFiles(m_dir);
    QProcess other;
    // The other process takes the lock and, by the end of its run, saves 20 by Bea.
    startRecordHolder(
        other, {m_dir, QStringLiteral("6000"), QStringLiteral(" 20"), QStringLiteral("Bea")});

    // A sleeping wait, so real time passes until the other process lets go of the lock.
    CountingWait wait(true);
    QCOMPARE(SaveRecord(m_dir, QStringLiteral(" 25"), QStringLiteral("Ugo"), wait),
             SaveOutcome::Saved);
    QVERIFY(other.waitForFinished());
    QCOMPARE(other.exitCode(), 0);
    // At least one pause shows the save really waited, and the final bytes show it saved after the
    // other process, not before.
    QVERIFY(wait.pauses > 0);
    expectRecord(" 25\r\n", "Ugo\r\n");
}

void TestRecords::liveHolderKeepsItsLock_data()
{
    // A lock just taken and one made to look an hour old must both be respected while the holder
    // runs.
    QTest::addColumn<int>("lockAgeSeconds");
    QTest::newRow("lock just taken") << 0;
    QTest::newRow("lock an hour old") << 3600;
}

// However old its lock, a holder that is alive keeps it: the game gives up
// only after waiting for it a minute, and says why.
void TestRecords::liveHolderKeepsItsLock()
{
    QFETCH(int, lockAgeSeconds);
    writeBytes(score(), "10\r\n");
    writeBytes(holder(), "Old\r\n");
    QProcess other;
    startRecordHolder(other, {m_dir, QStringLiteral("120000")});
    const QString lockPath = m_dir + kLockFile;
    // Backdating the lock's modification time shows that age alone does not make a live holder's
    // lock stale.
    if (lockAgeSeconds > 0) {
        QFile lockFile(lockPath);
        QVERIFY(lockFile.open(QIODevice::ReadOnly));
        QVERIFY(lockFile.setFileTime(QDateTime::currentDateTime().addSecs(-lockAgeSeconds),
                                     QFileDevice::FileModificationTime));
    }
    const QByteArray lockBytes = bytesOf(lockPath);

    // A non-sleeping wait lets the whole wait pass in no real time.
    CountingWait wait;
    const RecordError error =
        failureOf([&] { SaveRecord(m_dir, QStringLiteral(" 15"), QStringLiteral("Eva"), wait); });
    QCOMPARE(error.path(), score());
    QVERIFY2(error.message().contains(QStringLiteral("un'altra partita di Dekamira lo tiene "
                                                     "occupato")),
             qPrintable(error.message()));
    QVERIFY(wait.pausedMs >= 60000);
    // The holder is still running and its lock file is byte for byte unchanged, so the save
    // neither removed nor rewrote it.
    QCOMPARE(other.state(), QProcess::Running);
    QCOMPARE(bytesOf(lockPath), lockBytes);
    expectRecord("10\r\n", "Old\r\n");
    // Killed only after the checks, since otherwise it would hold the lock for the rest of its
    // run.
    other.kill();
    QVERIFY(other.waitForFinished());
}

void TestRecords::saveWaitsForAnotherGameSaving()
{
    EnsureRecordFiles(m_dir);
    QSemaphore locked;
    bool otherSaved = false;
    // A thread plays the other game: it takes the lock, signals through the semaphore, then after
    // 300 ms writes 30 by Bea directly, without pending files.
    std::thread otherGame([&] {
        QLockFile lock(m_dir + kLockFile);
        // tryLock(0) does not wait; if the lock is busy the thread returns, otherSaved stays false
        // and the test fails.
        const bool holding = lock.tryLock(0);
        // Released whether or not the lock was taken, so the acquire below cannot hang.
        locked.release();
        if (!holding)
            return;
        QThread::msleep(300);
        QFile scoreFile(score());
        QFile holderFile(holder());
        // Locals are destroyed in reverse order, so both files are closed before the QLockFile
        // releases the lock.
        otherSaved = scoreFile.open(QIODevice::WriteOnly) && scoreFile.write(" 30\r\n") == 5 &&
                     holderFile.open(QIODevice::WriteOnly) && holderFile.write("Bea\r\n") == 5;
    });
    // Waits until the thread holds the lock, so SaveRecord starts while the lock is busy.
    locked.acquire();
    const SaveOutcome outcome = SaveRecord(m_dir, QStringLiteral(" 20"), QStringLiteral("Ugo"));
    otherGame.join();
    QVERIFY(otherSaved);
    // SaveRecord waited for the lock, then compared 20 with the 30 written meanwhile, so nothing
    // is saved.
    QCOMPARE(outcome, SaveOutcome::NotBeaten);
    expectRecord(" 30\r\n", "Bea\r\n");
}

// Builds main() for the test class with a non-GUI application object.
QTEST_GUILESS_MAIN(TestRecords)
#include "test_records.moc"
