#include "tests/support/WatchedFifo.h"

#include <QFile>
#include <QThread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace dekamira::test {

WatchedFifo::WatchedFifo(QString path) : m_path(std::move(path))
{
    m_valid = ::mkfifo(QFile::encodeName(m_path).constData(), 0666) == 0;
    if (m_valid)
        m_watcher = std::thread([this] { watch(); });
}

WatchedFifo::~WatchedFifo()
{
    m_done = true;
    if (m_watcher.joinable())
        m_watcher.join();
}

void WatchedFifo::watch()
{
    // Opening the writing end without waiting succeeds only while somebody
    // has the reading end open, or is waiting to.
    const QByteArray name = QFile::encodeName(m_path);
    while (!m_done) {
        const int fd = ::open(name.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) {
            m_opened = true;
            ::close(fd);
        }
        QThread::usleep(500);
    }
}

} // namespace dekamira::test
