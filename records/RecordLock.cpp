#include "records/RecordLock.h"

#include "records/RecordDisk.h"
#include "records/RecordStore.h"

#include <QFile>
#include <QThread>

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace dekamira::records {

namespace {

class SleepingWait final : public LockWait {
public:
    void pause(int ms) override { QThread::msleep(static_cast<unsigned long>(ms)); }
};

// A few file systems cannot flock(); there a lock's age is all there is to
// go by.
bool flockUnsupported(int error)
{
    return error == ENOLCK || error == EINVAL || error == EOPNOTSUPP || error == ENOSYS;
}

// How long ago the file was last changed, either way, so that a clock set
// back cannot keep a lock young for ever.
qint64 ageMs(const struct stat &info)
{
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return std::llabs((qint64(now.tv_sec) - info.st_mtim.tv_sec) * 1000 +
                      (qint64(now.tv_nsec) - info.st_mtim.tv_nsec) / 1000000);
}

bool sameFile(const struct stat &one, const struct stat &other)
{
    return one.st_dev == other.st_dev && one.st_ino == other.st_ino;
}

} // namespace

LockWait &sleepingWait()
{
    static SleepingWait wait;
    return wait;
}

RecordLock::RecordLock(QString lockPath, QString subjectPath)
    : m_path(std::move(lockPath)), m_subject(std::move(subjectPath))
{
}

RecordLock::~RecordLock()
{
    if (m_fd < 0)
        return;
    // Removed while still locked: no other game removes a lock it cannot
    // lock, so the file removed is this one.
    if (stillNamedBy(m_fd))
        disk::remove(m_path);
    ::close(m_fd);
}

void RecordLock::acquire(LockWait &wait)
{
    int waited = 0;
    // A lock that vanishes, or is taken over, between two looks is tried
    // again at once, but not for ever.
    int quickTries = 0;
    for (;;) {
        const Attempt attempt = create();
        if (attempt == Attempt::Taken)
            return;
        if (attempt == Attempt::Again && ++quickTries < 100)
            continue;
        quickTries = 0;
        if (waited >= kPatienceMs)
            throw RecordError(m_subject,
                              QStringLiteral("un'altra partita di Dekamira lo tiene occupato da "
                                             "più di un minuto"));
        wait.pause(kPollMs);
        waited += kPollMs;
    }
}

RecordLock::Attempt RecordLock::create()
{
    const QByteArray name = QFile::encodeName(m_path);
    const int fd =
        ::open(name.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) {
        const int error = errno;
        if (error == EEXIST)
            return examineHolder();
        throw RecordError(m_subject,
                          QStringLiteral("nella sua cartella non si può scrivere, perché %1")
                              .arg(disk::causeOf(error)));
    }
    // Until it is locked the new file is empty and young, and whoever looks
    // at it meanwhile leaves it alone; so this wait is at most that look.
    while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
    }
    if (!stillNamedBy(fd)) {
        ::close(fd);
        return Attempt::Again;
    }
    // The holder's process number, for a person looking at the folder; and
    // a lock with contents that nobody holds is known at once to be left by
    // a game that died. On a full disk the lock stays empty, held all the
    // same.
    const QByteArray holder = QByteArray::number(qint64(::getpid())) + '\n';
    [[maybe_unused]] const ssize_t written =
        ::write(fd, holder.constData(), static_cast<size_t>(holder.size()));
    m_fd = fd;
    return Attempt::Taken;
}

RecordLock::Attempt RecordLock::examineHolder()
{
    const disk::Kind kind = disk::lookAt(m_path);
    if (kind == disk::Kind::Nothing)
        return Attempt::Again;
    if (kind != disk::Kind::RegularFile)
        throw RecordError(m_path, disk::reservedNameTaken(kind));
    const int fd = ::open(QFile::encodeName(m_path).constData(),
                          O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT ? Attempt::Again : Attempt::Held;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return Attempt::Again;
    }
    bool gone = false;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        // Nobody holds it. Every game locks its lock file right after
        // creating it and before writing anything into it, so one with
        // contents, or one that has been empty for more than a moment, was
        // left by a game that died.
        gone = info.st_size > 0 || ageMs(info) >= kCreatingMs;
    } else if (flockUnsupported(errno)) {
        gone = ageMs(info) >= kPatienceMs;
    }
    // Taken over only while locked here and still the file at the path, so
    // that two games never both take over the same lock.
    const int removal = gone && stillNamedBy(fd) ? disk::remove(m_path) : 0;
    ::close(fd);
    if (removal != 0)
        throw RecordError(m_path, QStringLiteral("è rimasto da una partita interrotta e non si può "
                                                 "togliere, perché %1")
                                      .arg(disk::causeOf(removal)));
    return gone ? Attempt::Again : Attempt::Held;
}

bool RecordLock::stillNamedBy(int fd) const
{
    struct stat opened {};
    struct stat named {};
    return ::fstat(fd, &opened) == 0 &&
           ::lstat(QFile::encodeName(m_path).constData(), &named) == 0 && sameFile(opened, named);
}

} // namespace dekamira::records
