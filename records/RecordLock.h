#pragma once

#include <QString>

namespace dekamira::records {

// How a record operation lets time go by while another game holds the
// record: a plain sleep, or an event loop that keeps a window painted.
class LockWait {
public:
    virtual ~LockWait() = default;
    // Lets about ms milliseconds go by.
    virtual void pause(int ms) = 0;
};

// Sleeps, for programs without a window.
LockWait &sleepingWait();

// The lock that keeps two games from using the record at once: a file in
// the record folder that its holder creates, keeps locked with flock() for
// as long as it runs, and then writes its process number into. The system
// drops the flock() when the holder dies, however it dies, so a lock file
// with contents that nobody keeps locked was left by a game that is gone,
// and is taken over at once; so is an empty one older than kCreatingMs (a
// game killed between creating it and locking it). A live holder is waited
// for, up to kPatienceMs: a save holds the lock for a moment, even on a
// slow disk far less than that.
class RecordLock {
public:
    // lockPath names the lock file; subjectPath is the record file that a
    // message about a busy record names.
    RecordLock(QString lockPath, QString subjectPath);
    ~RecordLock();
    RecordLock(const RecordLock &) = delete;
    RecordLock &operator=(const RecordLock &) = delete;

    // Takes the lock, waiting through `wait` while a live game holds it.
    // Whatever stands at the lock's path is only looked at: anything but a
    // regular file is reported, never opened. Throws RecordError.
    void acquire(LockWait &wait);

    // How long a live holder is waited for, and how often the lock is tried
    // meanwhile.
    static constexpr int kPatienceMs = 60000;
    static constexpr int kPollMs = 100;
    // A game locks its new lock file within microseconds of creating it; an
    // empty lock this old that nobody holds never will be.
    static constexpr int kCreatingMs = 1000;

private:
    enum class Attempt { Taken, Held, Again };
    Attempt create();
    Attempt examineHolder();
    bool stillNamedBy(int fd) const;

    QString m_path;
    QString m_subject;
    int m_fd = -1;
};

} // namespace dekamira::records
