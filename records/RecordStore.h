#pragma once

#include "records/RecordLock.h"

#include <QString>

namespace dekamira {
class RecordFolder;
}

namespace dekamira::records {

// The file names stay those of the first releases, so records carry over.
// Each path is the record folder (which ends with a separator) followed by
// one of these, hence the doubled separator; the file system reads it as one.
inline const QString kScoreFile = QStringLiteral("/vuvezeved.txt");
inline const QString kHolderFile = QStringLiteral("/pemrusta.txt");
// While the record is read or saved the folder also holds the lock that
// keeps two games from using the record at once (see RecordLock); during a
// save, each record file's new contents (its path followed by
// kPendingSuffix) and the journal saying that both new contents are
// complete. These names follow the folder's separator directly. Whatever
// stands at one of them is looked at before it is used: only a regular file
// is the game's own.
inline const QString kLockFile = QStringLiteral("dekamira.lock");
inline const QString kJournalFile = QStringLiteral("dekamira.journal");
inline const QString kPendingSuffix = QStringLiteral(".new");

// A record file or folder that cannot be used, with an Italian message for
// the player that names the file and the reason.
class RecordError {
public:
    RecordError(QString path, QString reason);
    QString path() const { return m_path; }
    QString reason() const { return m_reason; }
    QString message() const;

private:
    QString m_path;
    QString m_reason;
};

// The record folder with a trailing separator. It is created when missing;
// a folder that cannot be created is reported by EnsureRecordFiles.
QString GetSystemDir(const RecordFolder &folder);

// Creates each missing record file empty and leaves existing ones untouched.
// Checks both before creating either, so a failure changes nothing. First it
// completes a save that a game left half done (killed, say), so the record
// read next is whole. Waits through `wait` while another game holds the
// record. Throws RecordError; the record files may still be readable then.
void EnsureRecordFiles(const QString &windowsDir, LockWait &wait = sleepingWait());

// The whole text of a record file, line ends included. A directory, an
// unreadable file or one larger than kMaxRecordFileSize is no record file.
// Throws RecordError.
QString Leggifiletxt(const QString &nomefile);
inline constexpr qint64 kMaxRecordFileSize = 64 * 1024;
// The longest name, in UTF-16 units, that a holder file can keep: a unit
// takes at most three bytes (a character of two units takes four in UTF-8),
// and the line end two more.
inline constexpr int kMaxNameLength = int((kMaxRecordFileSize - 2) / 3);

enum class SaveOutcome { Saved, NotBeaten };

// Stores scoreText and name, each followed by CR LF, as the new record, if
// scoreText's value beats the record stored now: under a lock in the record
// folder the stored score is read again, so a game never overwrites a better
// record another game saved meanwhile. Both files change together: the pair
// on disk is always the old record or the new one, and the new one replaces
// it only once every byte of both is on the disk, so a full disk leaves the
// old pair as it was. A record whose files would be larger than
// kMaxRecordFileSize, which start-up could not read, is refused, and so is a
// save over a holder file that is no record file or over a record file the
// player may not change. A record folder that has gone is made again.
// Throws RecordError.
SaveOutcome SaveRecord(const QString &windowsDir, const QString &scoreText, const QString &name,
                       LockWait &wait = sleepingWait());

} // namespace dekamira::records
