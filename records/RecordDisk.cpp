/*
 * Carries out the record store's disk steps with POSIX calls and puts what they find into Italian.
 * The step functions answer 0 or the errno of the call that stopped them, read right after that
 * call, so a caller can hand any non-zero answer to causeOf. What lookAt finds is what describe
 * and reservedNameTaken put into words.
 */
#include "records/RecordDisk.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace dekamira::records::disk {

namespace {

// The local 8-bit form of the path, which the POSIX calls below take.
QByteArray systemName(const QString &path)
{
    return QFile::encodeName(path);
}

} // namespace

Kind lookAt(const QString &path)
{
    struct stat info {};
    if (::lstat(systemName(path).constData(), &info) != 0)
        return errno == ENOENT || errno == ENOTDIR ? Kind::Nothing : Kind::Unreadable;
    if (S_ISREG(info.st_mode))
        return Kind::RegularFile;
    if (S_ISDIR(info.st_mode))
        return Kind::Folder;
    if (S_ISLNK(info.st_mode))
        return Kind::Link;
    if (S_ISFIFO(info.st_mode))
        return Kind::Fifo;
    if (S_ISSOCK(info.st_mode))
        return Kind::Socket;
    // Whatever file type is left, such as a character or block device.
    return Kind::Device;
}

QString describe(Kind kind)
{
    switch (kind) {
    case Kind::Folder:
        return QStringLiteral("non è un file normale ma una cartella");
    case Kind::Link:
        return QStringLiteral("non è un file normale ma un collegamento simbolico, che il gioco "
                              "non segue");
    case Kind::Fifo:
        return QStringLiteral("non è un file normale ma una FIFO (una pipe con nome)");
    case Kind::Socket:
        return QStringLiteral("non è un file normale ma un socket");
    case Kind::Device:
        return QStringLiteral("non è un file normale ma un dispositivo");
    case Kind::Unreadable:
        return QStringLiteral("il sistema non permette di vedere che cosa sia");
    // These two have no reason of their own and get the plain phrase below.
    case Kind::Nothing:
    case Kind::RegularFile:
        break;
    }
    return QStringLiteral("non è un file normale");
}

QString reservedNameTaken(Kind kind)
{
    return describe(kind) +
           QStringLiteral("; il gioco usa questo nome mentre legge o salva il record, quindi va "
                          "tolto a gioco chiuso");
}

QString causeOf(int error)
{
    switch (error) {
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("sul disco non c'è più spazio");
    case EROFS:
        return QStringLiteral("il disco è in sola lettura");
    case EACCES:
    case EPERM:
        return QStringLiteral("il sistema non ne dà il permesso");
    case EIO:
        return QStringLiteral("il disco ha dato un errore di lettura o scrittura");
    case ENOTDIR:
        return QStringLiteral("una parte del percorso non è una cartella");
    case ENOENT:
        return QStringLiteral("una cartella del percorso non c'è");
    case ENAMETOOLONG:
        return QStringLiteral("il percorso è troppo lungo");
    case EEXIST:
    case ELOOP:
        return QStringLiteral("al suo posto c'è già qualcos'altro, per esempio un collegamento "
                              "simbolico");
    default:
        break;
    }
    // A number not listed above is shown with the system's own text for it, in the local language.
    return QStringLiteral("il sistema ha risposto con l'errore %1 (%2)")
        .arg(error)
        .arg(QString::fromLocal8Bit(std::strerror(error)));
}

int writeNewFile(const QString &path, const QByteArray &bytes)
{
    const QByteArray name = systemName(path);
    // O_EXCL with O_CREAT makes the call fail when anything, a link included, already has the
    // name, so an existing file is never written over.
    const int fd =
        ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0)
        return errno;
    int error = 0;
    // Short writes go on from where they stopped and EINTR is retried; empty bytes still leave an
    // empty file, which is then synced.
    for (qsizetype done = 0; done < bytes.size() && error == 0;) {
        const ssize_t written =
            ::write(fd, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
        // A write of 0 bytes with data still left is taken as a full disk, so the loop cannot
        // spin.
        if (written > 0)
            done += written;
        else if (written == 0)
            error = ENOSPC;
        else if (errno != EINTR)
            error = errno;
    }
    // A full disk may show only here: the data is on the disk once fsync
    // has returned without an error, and not before.
    if (error == 0 && ::fsync(fd) != 0)
        error = errno;
    // A close error counts only when nothing failed before, so the first cause is the one
    // reported.
    if (::close(fd) != 0 && error == 0 && errno != EINTR)
        error = errno;
    if (error != 0)
        ::unlink(name.constData());
    return error;
}

int syncFolder(const QString &folder)
{
    const int fd = ::open(systemName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    // Some file systems cannot sync a folder and say so with EINVAL; they
    // keep their entries as well as they can.
    const int error = ::fsync(fd) == 0 || errno == EINVAL ? 0 : errno;
    ::close(fd);
    return error;
}

int replace(const QString &from, const QString &to)
{
    // rename puts from in place of an existing to in one step, but only within a single file
    // system.
    return ::rename(systemName(from).constData(), systemName(to).constData()) == 0 ? 0 : errno;
}

int remove(const QString &path)
{
    return ::unlink(systemName(path).constData()) == 0 ? 0 : errno;
}

int mayWrite(const QString &path)
{
    // AT_EACCESS checks with the effective user and group; a missing file answers ENOENT.
    return ::faccessat(AT_FDCWD, systemName(path).constData(), W_OK, AT_EACCESS) == 0 ? 0 : errno;
}

int makeFolder(const QString &folder)
{
    if (QDir().mkpath(folder))
        return 0;
    // mkpath does not say why it failed: the first missing folder on the way
    // does, when it is made alone.
    const QString up = QStringLiteral("/..");
    // Walks up while nothing stands at the path, keeping the highest missing folder: for /h/u/a/b
    // with only /h/u present, missing ends as /h/u/a.
    QString existing = QDir::cleanPath(folder);
    QString missing;
    while (lookAt(existing) == Kind::Nothing && existing != QDir::cleanPath(existing + up)) {
        missing = existing;
        existing = QDir::cleanPath(existing + up);
    }
    // Something already stands at the folder's own path, so there is no single folder to make
    // again to learn the cause.
    if (missing.isEmpty())
        return ENOTDIR;
    // Making that one folder alone gives the real errno, such as EACCES on its parent.
    if (::mkdir(systemName(missing).constData(), 0777) != 0)
        return errno;
    return QDir().mkpath(folder) ? 0 : ENOTDIR;
}

} // namespace dekamira::records::disk
