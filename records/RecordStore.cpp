#include "records/RecordStore.h"

#include "records/RecordFolder.h"
#include "records/RecordText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>

#include <filesystem>
#include <system_error>
#include <utility>

namespace dekamira::records {

namespace {

// A lock left by a game that died is recognised at once by QLockFile from
// the process it names, but a game killed while creating the lock leaves an
// empty lock file that names none; only its age shows it is stale. A save
// holds the lock for a moment, so a lock this old is stale, and waiting a
// little longer than that means a dead game never stops a save.
constexpr int kLockStaleMs = 4000;
constexpr int kLockWaitMs = 5000;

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

void requireFolder(const QString &dir)
{
    if (!QFileInfo(dir).isDir())
        throw RecordError(scorePath(dir),
                          QStringLiteral("la sua cartella non esiste e non si può creare"));
}

void lockFolder(QLockFile &lock, const QString &dir)
{
    lock.setStaleLockTime(kLockStaleMs);
    if (lock.tryLock(kLockWaitMs))
        return;
    throw RecordError(scorePath(dir),
                      lock.error() == QLockFile::LockFailedError
                          ? QStringLiteral("un'altra partita di Dekamira lo tiene occupato")
                          : QStringLiteral("nella sua cartella non si riesce a creare il file "
                                           "di blocco «%1»")
                                .arg(kLockFile));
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

void writePending(const QString &file, const QByteArray &bytes)
{
    QSaveFile pending(pendingPath(file));
    if (!pending.open(QIODevice::WriteOnly) || pending.write(bytes) < 0 || !pending.commit())
        throw RecordError(file, QStringLiteral("la scrittura del nuovo record non è riuscita"));
}

// Only the journal's presence counts: QSaveFile makes it appear whole or not
// at all, after both new contents are safely on disk.
void writeJournal(const QString &dir)
{
    QSaveFile journal(dir + kJournalFile);
    if (!journal.open(QIODevice::WriteOnly) || !journal.commit())
        throw RecordError(scorePath(dir),
                          QStringLiteral("la scrittura del giornale di salvataggio «%1» non è "
                                         "riuscita")
                              .arg(kJournalFile));
}

bool replaceWith(const QString &pending, const QString &file)
{
    std::error_code error;
    std::filesystem::rename(std::filesystem::path(pending.toStdU16String()),
                            std::filesystem::path(file.toStdU16String()), error);
    return !error;
}

// A save writes both new contents beside the old files, then the journal,
// then renames each new file over its old one. Each rename is atomic, but two
// renames are not one step: a game killed between them would leave the new
// score with the old holder. Hence the journal, written atomically only once
// both new contents are complete: while it exists the record is the new
// pair, and whoever holds the lock next completes the renames it still needs.
// New contents without a journal come from a save that died before it was
// complete: the old pair is still whole, and they are dropped.
void completePendingSave(const QString &dir)
{
    const bool committed = QFileInfo::exists(dir + kJournalFile);
    for (const QString &file : {scorePath(dir), holderPath(dir)}) {
        const QString pending = pendingPath(file);
        if (!QFileInfo::exists(pending))
            continue;
        if (committed && !replaceWith(pending, file))
            throw RecordError(file,
                              QStringLiteral("la sostituzione con il nuovo record non è riuscita"));
        if (!committed && !QFile::remove(pending))
            throw RecordError(file, QStringLiteral("non si riesce a togliere «%1», rimasto da un "
                                                   "salvataggio interrotto")
                                        .arg(QFileInfo(pending).fileName()));
    }
    if (committed && !QFile::remove(dir + kJournalFile))
        throw RecordError(scorePath(dir),
                          QStringLiteral("non si riesce a togliere il giornale di salvataggio «%1»")
                              .arg(kJournalFile));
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

void EnsureRecordFiles(const QString &windowsDir)
{
    requireFolder(windowsDir);
    QLockFile lock(windowsDir + kLockFile);
    lockFolder(lock, windowsDir);
    completePendingSave(windowsDir);

    const QString files[] = {scorePath(windowsDir), holderPath(windowsDir)};
    bool exists[2] = {};
    for (int k = 0; k < 2; ++k) {
        exists[k] = recordFileExists(files[k]);
        if (exists[k] && !QFile(files[k]).open(QIODevice::ReadOnly))
            throw RecordError(files[k], QStringLiteral("il sistema non ne permette la lettura"));
    }
    for (int k = 0; k < 2; ++k) {
        if (exists[k] || QFile(files[k]).open(QIODevice::WriteOnly | QIODevice::NewOnly))
            continue;
        // Undo the score file just created, so a failure leaves the folder as it was.
        if (k == 1 && !exists[0])
            QFile::remove(files[0]);
        throw RecordError(files[k], QStringLiteral("la creazione non è riuscita"));
    }
}

QString Leggifiletxt(const QString &nomefile)
{
    return readRecordFile(nomefile);
}

SaveOutcome SaveRecord(const QString &windowsDir, const QString &scoreText, const QString &name)
{
    requireFolder(windowsDir);
    QLockFile lock(windowsDir + kLockFile);
    lockFolder(lock, windowsDir);
    completePendingSave(windowsDir);

    const QString score = scorePath(windowsDir);
    const QString holder = holderPath(windowsDir);
    const QString stored = recordFileExists(score) ? readRecordFile(score) : QString();
    if (recordValue(stored) >= recordValue(scoreText))
        return SaveOutcome::NotBeaten;
    // A holder that is no record file (a folder, a file too large to be one)
    // is not the game's to replace: the save stops before anything is written.
    if (recordFileExists(holder))
        readRecordFile(holder);
    const QByteArray scoreBytes = recordBytes(score, scoreText);
    const QByteArray holderBytes = recordBytes(holder, name);

    try {
        writePending(score, scoreBytes);
        writePending(holder, holderBytes);
        writeJournal(windowsDir);
    } catch (const RecordError &) {
        QFile::remove(pendingPath(score));
        QFile::remove(pendingPath(holder));
        throw;
    }
    completePendingSave(windowsDir);
    return SaveOutcome::Saved;
}

} // namespace dekamira::records
