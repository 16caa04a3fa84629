#pragma once

#include <QString>

#include <atomic>
#include <thread>

namespace dekamira::test {

// A FIFO that tells whether anybody opened it to read. A reader would wait
// for a writer for ever; a thread watching from the other end lets it through
// at once and closes again, so the reader meets the end of the file and
// nothing hangs, whatever the code under test does.
class WatchedFifo {
public:
    explicit WatchedFifo(QString path);
    ~WatchedFifo();
    WatchedFifo(const WatchedFifo &) = delete;
    WatchedFifo &operator=(const WatchedFifo &) = delete;

    bool isValid() const { return m_valid; }
    bool opened() const { return m_opened; }

private:
    void watch();

    QString m_path;
    bool m_valid = false;
    std::atomic<bool> m_opened{false};
    std::atomic<bool> m_done{false};
    std::thread m_watcher;
};

} // namespace dekamira::test
