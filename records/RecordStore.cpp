#include "records/RecordStore.h"

#include "records/RecordDisk.h"
#include "records/RecordFolder.h"
#include "records/RecordText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <utility>

namespace dekamira::records {

namespace {

QString scorePath(const QString &dir)
{
    return dir + kScoreFile;
}

QString holderPath(const QString &dir)
{
    return dir + kHolderFile;
}

QString pendingPath(const QString &file)
{
    return file + kPendingSuffix;
}

// The folder is there, or made again (a player may delete it while a game
// runs).
void makeFolder(const QString &dir)
{
    if (const int error = disk::makeFolder(dir); error != 0)
        throw RecordError(
            scorePath(dir),
            QStringLiteral("la sua cartella non esiste e non si può creare, perché %1")
                .arg(disk::causeOf(error)));
}

// Whether a record file is there; anything in its place that is not a
// regular file is an error.
bool recordFileExists(const QString &path)
{
    const QFileInfo info(path);
    if (info.isDir())
        throw RecordError(path, QStringLiteral("è una cartella"));
    if (!info.exists())
        return false;
    if (!info.isFile())
        throw RecordError(path, QStringLiteral("non è un file normale"));
    return true;
}

QString readRecordFile(const QString &path)
{
    if (!recordFileExists(path))
        throw RecordError(path, QStringLiteral("non esiste"));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw RecordError(path, QStringLiteral("il sistema non ne permette la lettura"));
    const QByteArray bytes = file.read(kMaxRecordFileSize + 1);
    if (file.error() != QFileDevice::NoError)
        throw RecordError(path, QStringLiteral("la lettura non è riuscita"));
    if (bytes.size() > kMaxRecordFileSize)
        throw RecordError(
            path, QStringLiteral("è più grande di 64 KiB, quindi non è un file dei record"));
    return decodeRecordText(bytes);
}

// A file larger than kMaxRecordFileSize is no record file when read, so a
// record that long would be saved only to be lost at the next start-up.
QByteArray recordBytes(const QString &file, const QString &text)
{
    QByteArray bytes = encodeRecordText(text) + "\r\n";
    if (bytes.size() > kMaxRecordFileSize)
        throw RecordError(file, QStringLiteral("il nuovo record supera i 64 KiB e non si potrebbe "
                                               "più leggere"));
    return bytes;
}

// The old record stays whole whenever a save fails before the journal is
// written, and the player is told so.
[[noreturn]] void saveFailed(const QString &file, const QString &step, int error)
{
    throw RecordError(file, QStringLiteral("%1 non è riuscita, perché %2; il record di prima resta "
                                           "com'era")
                                .arg(step, disk::causeOf(error)));
}

// One of the names the game keeps for itself beside the record files: only
// a regular file there is the game's own.
bool ownFileThere(const QString &path)
{
    const disk::Kind kind = disk::lookAt(path);
    if (kind != disk::Kind::Nothing && kind != disk::Kind::RegularFile)
        throw RecordError(path, disk::reservedNameTaken(kind));
    return kind == disk::Kind::RegularFile;
}

// A save writes both new contents beside the old files and waits until they
// are on the disk, then writes the journal, then renames each new file over
// its old one. Each rename is atomic, but two renames are not one step: a
// game killed between them would leave the new score with the old holder.
// Hence the journal, written only once both new contents are complete: while
// it exists the record is the new pair, and whoever holds the lock next
// completes the renames it still needs. New contents without a journal come
// from a save that stopped before it was complete (killed, or the disk
// full): the old pair is still whole, and they are dropped.
void completePendingSave(const QString &dir)
{
    const QString journal = dir + kJournalFile;
    const bool committed = ownFileThere(journal);
    for (const QString &file : {scorePath(dir), holderPath(dir)}) {
        const QString pending = pendingPath(file);
        if (!ownFileThere(pending))
            continue;
        if (committed) {
            if (const int error = disk::replace(pending, file); error != 0)
                throw RecordError(file, QStringLiteral("la sostituzione con il nuovo record non è "
                                                       "riuscita, perché %1")
                                            .arg(disk::causeOf(error)));
        } else if (const int error = disk::remove(pending); error != 0) {
            throw RecordError(file, QStringLiteral("non si riesce a togliere «%1», rimasto da un "
                                                   "salvataggio interrotto, perché %2")
                                        .arg(QFileInfo(pending).fileName(), disk::causeOf(error)));
        }
    }
    if (!committed)
        return;
    // The renames must be on the disk before the journal that calls for
    // them is gone.
    int error = disk::syncFolder(dir);
    if (error == 0)
        error = disk::remove(journal);
    if (error != 0)
        throw RecordError(
            scorePath(dir),
            QStringLiteral("non si riesce a togliere il giornale di salvataggio «%1», "
                           "perché %2")
                .arg(kJournalFile, disk::causeOf(error)));
}

void writeNewRecord(const QString &dir, const QByteArray &scoreBytes, const QByteArray &holderBytes)
{
    const QString newScore = pendingPath(scorePath(dir));
    const QString newHolder = pendingPath(holderPath(dir));
    const QString step = QStringLiteral("la scrittura del nuovo record");
    if (const int error = disk::writeNewFile(newScore, scoreBytes); error != 0)
        saveFailed(scorePath(dir), step, error);
    if (const int error = disk::writeNewFile(newHolder, holderBytes); error != 0) {
        disk::remove(newScore);
        saveFailed(holderPath(dir), step, error);
    }
    // Only once both new files are wholly on the disk, their entries in the
    // folder included, may the journal say they are the record.
    int error = disk::syncFolder(dir);
    if (error == 0)
        error = disk::writeNewFile(dir + kJournalFile, QByteArray());
    if (error == 0)
        error = disk::syncFolder(dir);
    if (error != 0) {
        disk::remove(dir + kJournalFile);
        disk::remove(newScore);
        disk::remove(newHolder);
        saveFailed(
            scorePath(dir),
            QStringLiteral("la scrittura del giornale di salvataggio «%1»").arg(kJournalFile),
            error);
    }
}

} // namespace

RecordError::RecordError(QString path, QString reason)
    : m_path(std::move(path)), m_reason(std::move(reason))
{
}

QString RecordError::message() const
{
    return QStringLiteral("Il file dei record «%1» non si può usare: %2.")
        .arg(QDir::toNativeSeparators(QDir::cleanPath(m_path)), m_reason);
}

QString GetSystemDir(const RecordFolder &folder)
{
    const QString location = folder.location();
    QDir().mkpath(location);
    return location.endsWith(QLatin1Char('/')) ? location : location + QLatin1Char('/');
}

void EnsureRecordFiles(const QString &windowsDir, LockWait &wait)
{
    makeFolder(windowsDir);
    RecordLock lock(windowsDir + kLockFile, scorePath(windowsDir));
    lock.acquire(wait);
    completePendingSave(windowsDir);

    const QString files[] = {scorePath(windowsDir), holderPath(windowsDir)};
    bool exists[2] = {};
    for (int k = 0; k < 2; ++k) {
        exists[k] = recordFileExists(files[k]);
        if (exists[k] && !QFile(files[k]).open(QIODevice::ReadOnly))
            throw RecordError(files[k], QStringLiteral("il sistema non ne permette la lettura"));
    }
    for (int k = 0; k < 2; ++k) {
        if (exists[k])
            continue;
        const int error = disk::writeNewFile(files[k], QByteArray());
        if (error == 0)
            continue;
        // Undo the score file just created, so a failure leaves the folder as it was.
        if (k == 1 && !exists[0])
            disk::remove(files[0]);
        throw RecordError(
            files[k],
            QStringLiteral("la creazione non è riuscita, perché %1").arg(disk::causeOf(error)));
    }
}

QString Leggifiletxt(const QString &nomefile)
{
    return readRecordFile(nomefile);
}

SaveOutcome SaveRecord(const QString &windowsDir, const QString &scoreText, const QString &name,
                       LockWait &wait)
{
    makeFolder(windowsDir);
    RecordLock lock(windowsDir + kLockFile, scorePath(windowsDir));
    lock.acquire(wait);
    completePendingSave(windowsDir);

    const QString score = scorePath(windowsDir);
    const QString holder = holderPath(windowsDir);
    const bool scoreExists = recordFileExists(score);
    const QString stored = scoreExists ? readRecordFile(score) : QString();
    if (recordValue(stored) >= recordValue(scoreText))
        return SaveOutcome::NotBeaten;
    // A holder that is no record file (a folder, a file too large to be one)
    // is not the game's to replace, and neither is a record file the player
    // may not change: the save stops before anything is written.
    const bool holderExists = recordFileExists(holder);
    if (holderExists)
        readRecordFile(holder);
    for (const auto &[file, exists] :
         {std::pair(score, scoreExists), std::pair(holder, holderExists)}) {
        if (exists && disk::mayWrite(file) != 0)
            throw RecordError(file,
                              QStringLiteral("è protetto contro la scrittura (per esempio è "
                                             "di sola lettura), e il gioco non lo sostituisce"));
    }
    const QByteArray scoreBytes = recordBytes(score, scoreText);
    const QByteArray holderBytes = recordBytes(holder, name);
    writeNewRecord(windowsDir, scoreBytes, holderBytes);
    completePendingSave(windowsDir);
    return SaveOutcome::Saved;
}

} // namespace dekamira::records
