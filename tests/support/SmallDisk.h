#pragma once

#include <QString>
#include <QTemporaryDir>

namespace dekamira::test {

// A small tmpfs that the test mounts (as root) and unmounts again: a real
// file system that runs out of space or turns read-only, for the record to
// meet as a player's disk would.
class SmallDisk {
public:
    // size in bytes; inodes 0 leaves the number of files free.
    explicit SmallDisk(qint64 size, int inodes = 0);
    ~SmallDisk();
    SmallDisk(const SmallDisk &) = delete;
    SmallDisk &operator=(const SmallDisk &) = delete;

    bool isMounted() const { return m_mounted; }
    // Why it is not mounted.
    QString problem() const { return m_problem; }
    QString path() const { return m_root.path(); }

    // Fills the disk with a file outside any record folder until exactly
    // `blocks` blocks are left free.
    bool leaveFree(int blocks);
    qint64 freeBlocks() const;
    bool makeReadOnly();

private:
    QTemporaryDir m_root;
    bool m_mounted = false;
    QString m_problem;
};

} // namespace dekamira::test
