/*
 * A tmpfs mounted on a temporary folder, of a chosen size and optionally a chosen inode count, so
 * that tests can fill the disk or make it read-only. The constructor records a problem text when
 * mounting fails. The destructor detaches the mount only when mounting succeeded.
 */
#include "tests/support/SmallDisk.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace dekamira::test {

SmallDisk::SmallDisk(qint64 size, int inodes)
{
    if (!m_root.isValid()) {
        m_problem = QStringLiteral("no temporary folder to mount on");
        return;
    }
    QByteArray options = "size=" + QByteArray::number(size) + ",mode=0755";
    // Zero or a negative count leaves the inode limit at tmpfs's default.
    if (inodes > 0)
        options += ",nr_inodes=" + QByteArray::number(inodes);
    m_mounted = ::mount("tmpfs", QFile::encodeName(path()).constData(), "tmpfs", 0,
                        options.constData()) == 0;
    if (!m_mounted)
        m_problem = QStringLiteral("cannot mount a tmpfs on %1 (%2): the test needs to run as "
                                   "root, with the right to mount")
                        .arg(path(), QString::fromLocal8Bit(std::strerror(errno)));
}

SmallDisk::~SmallDisk()
{
    // MNT_DETACH unmounts even while files on the disk are still open.
    if (m_mounted)
        ::umount2(QFile::encodeName(path()).constData(), MNT_DETACH);
}

qint64 SmallDisk::freeBlocks() const
{
    struct statvfs info {};
    if (::statvfs(QFile::encodeName(path()).constData(), &info) != 0)
        return -1;
    return qint64(info.f_bavail);
}

bool SmallDisk::leaveFree(int blocks)
{
    struct statvfs info {};
    if (::statvfs(QFile::encodeName(path()).constData(), &info) != 0)
        return false;
    const auto blockSize = qint64(info.f_bsize);
    const QByteArray name = QFile::encodeName(path() + QStringLiteral("/filler"));
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const QByteArray block(blockSize, 'f');
    qint64 size = 0;
    // Whole blocks are written until the disk refuses one. For example, with 4096-byte blocks and
    // 100 free, size ends at 409600. Asking for 3 free then truncates to 397312, which also drops
    // any partial last write.
    while (::write(fd, block.constData(), size_t(block.size())) == block.size())
        size += blockSize;
    const bool left = ::ftruncate(fd, size - blocks * blockSize) == 0;
    ::close(fd);
    // Succeeds only when the free count after truncating is exactly the number asked for.
    return left && freeBlocks() == blocks;
}

bool SmallDisk::makeReadOnly()
{
    // Remounting in place keeps the files and turns the whole disk read-only.
    return ::mount("tmpfs", QFile::encodeName(path()).constData(), "tmpfs", MS_REMOUNT | MS_RDONLY,
                   nullptr) == 0;
}

} // namespace dekamira::test
