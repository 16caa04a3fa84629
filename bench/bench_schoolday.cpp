// A school day of play in one process, as fast as the machine goes: every
// clock tick and every movement tick of eight hours, a child's clicks on the
// targets it sees and on the background, and a new game each time the five
// minutes are up. Prints the memory held after ten minutes, after each hour
// and at the end, what was played, and the growth.
//
// Usage: bench_schoolday [HOURS]   (8 by default)
#include "app/Application.h"
#include "tests/support/Fakes.h"
#include "window/FaceButton.h"
#include "window/GameLabel.h"
#include "window/Surface.h"
#include "window/Tavola.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTest>
#include <QTimer>

#include <malloc.h>

#include <cstdio>
#include <cstdlib>

using dekamira::FaceButton;
using dekamira::Tavola;
using dekamira::test::Game;

namespace {

constexpr qint64 kClockMs = 1000;
constexpr qint64 kMovementMs = 1300;
// A child clicks every one to three seconds, at a target seven times in ten.
constexpr qint64 kFastestClickMs = 1000;
constexpr qint64 kSlowestClickMs = 3000;
constexpr int kTargetChancePercent = 70;
constexpr qint64 kHourMs = 60 * 60 * 1000;
// Memory is read after the first two games and again after the first hour,
// once what the first games set up (caches, the allocator's pools) is in
// place; the growth is given from both readings.
constexpr qint64 kEarlyMs = 10 * 60 * 1000;
constexpr qint64 kWarmUpMs = kHourMs;

const char *const kTargets[] = {"paricmd",    "paricmd1",    "paricmd2",
                                "disparicmd", "disparicmd1", "disparicmd2"};

struct Memory {
    long rssKiB = 0;
    // Of the resident memory: the process's own pages, and pages of mapped
    // files (libraries, fonts) that are shared with every other program.
    long anonKiB = 0;
    long fileKiB = 0;
    long peakKiB = 0;
    long long heapBytes = 0;
};

long statusField(const QByteArray &status, const char *field)
{
    for (const QByteArray &line : status.split('\n'))
        if (line.startsWith(field))
            return line.mid(int(qstrlen(field))).trimmed().split(' ').first().toLong();
    return -1;
}

Memory memoryNow()
{
    // What waits for the event loop (repaints, deferred deletions) is done
    // first: it belongs to the state being measured.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    QFile file(QStringLiteral("/proc/self/status"));
    const QByteArray status = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    const struct mallinfo2 heap = mallinfo2();
    return {statusField(status, "VmRSS:"), statusField(status, "RssAnon:"),
            statusField(status, "RssFile:"), statusField(status, "VmHWM:"),
            static_cast<long long>(heap.uordblks + heap.hblkhd)};
}

struct Counts {
    qint64 clockTicks = 0;
    qint64 movementTicks = 0;
    qint64 hits = 0;
    qint64 misses = 0;
    qint64 laserShots = 0;
    qint64 otherClicks = 0;
    qint64 games = 1;
};

class SchoolDay {
public:
    explicit SchoolDay(Game &game) : m_game(game) {}

    void run(qint64 durationMs);
    const Counts &counts() const { return m_counts; }

private:
    void tick();
    void click();
    void clickBackground();
    void newGameIfTimeIsUp();
    void forget();
    template <typename T> T *control(const char *name) const { return m_game.control<T>(name); }

    Game &m_game;
    QRandomGenerator m_child{20240901};
    Counts m_counts;
    qint64 m_nextMovement = kMovementMs;
    qint64 m_nextClick = 0;
    qint64 m_now = 0;
};

void SchoolDay::forget()
{
    // The fakes keep a log of every call; the real services keep nothing.
    m_game.random.calls.clear();
    m_game.sound.played.clear();
    m_game.dialogs.boxes.clear();
}

void SchoolDay::newGameIfTimeIsUp()
{
    // One more tick on "00:00:00" would end the program: the child asks for
    // a new game instead and, once it shows, fires the laser to start it.
    if (control<dekamira::GameLabel>("lblconto")->caption() != QStringLiteral("00:00:00"))
        return;
    m_game.dialogs.answers.append(true);
    m_game.dialogs.names.append(QStringLiteral("Anna"));
    m_game.window->raiseEvent(&Tavola::Next_Click);
    ++m_counts.games;
    clickBackground();
}

void SchoolDay::clickBackground()
{
    auto *surface = control<dekamira::Surface>("clientArea");
    QPoint place;
    do {
        place = QPoint(m_child.bounded(surface->width()), m_child.bounded(surface->height()));
    } while (surface->childAt(place));
    QTest::mouseClick(surface, Qt::LeftButton, {}, place);
    ++m_counts.laserShots;
}

void SchoolDay::click()
{
    QList<FaceButton *> visible;
    for (const char *name : kTargets)
        if (auto *target = control<FaceButton>(name); target->isVisible())
            visible.append(target);
    if (visible.isEmpty() || m_child.bounded(100) >= kTargetChancePercent) {
        clickBackground();
        return;
    }
    // The click lands where the child aims; another target lying over it
    // takes it, as it would on the screen.
    const int scoreBefore = m_game.window->state().score;
    QTest::mouseClick(visible.at(m_child.bounded(int(visible.size()))), Qt::LeftButton);
    const int scoreAfter = m_game.window->state().score;
    if (scoreAfter > scoreBefore)
        ++m_counts.hits;
    else if (scoreAfter < scoreBefore)
        ++m_counts.misses;
    else
        ++m_counts.otherClicks;
}

void SchoolDay::tick()
{
    m_game.window->raiseEvent(&Tavola::Timer1_Timer);
    ++m_counts.clockTicks;
    while (m_nextMovement <= m_now) {
        if (control<QTimer>("Timer2")->isActive()) {
            m_game.window->raiseEvent(&Tavola::Timer2_Timer);
            ++m_counts.movementTicks;
        }
        m_nextMovement += kMovementMs;
    }
    while (m_nextClick <= m_now) {
        click();
        m_nextClick += m_child.bounded(kFastestClickMs, kSlowestClickMs + 1);
    }
}

void SchoolDay::run(qint64 durationMs)
{
    const qint64 end = m_now + durationMs;
    for (; m_now < end; m_now += kClockMs) {
        newGameIfTimeIsUp();
        tick();
        newGameIfTimeIsUp();
        forget();
        // Repaints and the real timers get their turn once a simulated
        // second; a real tick never finds "00:00:00" on the clock.
        QCoreApplication::processEvents();
    }
}

void report(const char *when, const Memory &memory)
{
    std::printf("%s rss_kib=%ld anon_kib=%ld file_kib=%ld peak_kib=%ld heap_bytes=%lld\n", when,
                memory.rssKiB, memory.anonKiB, memory.fileKiB, memory.peakKiB, memory.heapBytes);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    dekamira::setUpApplication(app);
    const double hours = argc > 1 ? std::atof(argv[1]) : 8.0;
    const auto durationMs = static_cast<qint64>(hours * double(kHourMs));

    QElapsedTimer elapsed;
    elapsed.start();
    Game game;
    game.start(QStringLiteral("Anna"));
    SchoolDay day(game);

    day.run(qMin(kEarlyMs, durationMs));
    const Memory early = memoryNow();
    report("early", early);
    qint64 done = qMin(kEarlyMs, durationMs);
    day.run(qMin(kWarmUpMs, durationMs) - done);
    done = qMin(kWarmUpMs, durationMs);
    const Memory warm = memoryNow();
    report("warm", warm);
    while (done < durationMs) {
        const qint64 chunk = qMin(kHourMs, durationMs - done);
        day.run(chunk);
        done += chunk;
        report(QStringLiteral("after_%1_min").arg(done / 60000).toLatin1().constData(),
               memoryNow());
    }
    const Memory end = memoryNow();
    report("end", end);

    const Counts &counts = day.counts();
    std::printf("clock_ticks=%lld movement_ticks=%lld hits=%lld misses=%lld laser_shots=%lld "
                "other_clicks=%lld games=%lld ended=%s seconds=%.1f\n",
                counts.clockTicks, counts.movementTicks, counts.hits, counts.misses,
                counts.laserShots, counts.otherClicks, counts.games,
                game.exit.status ? "yes" : "no", double(elapsed.elapsed()) / 1000.0);
    const auto growth = [&end](const char *since, const Memory &from) {
        std::printf("%s rss_kib=%ld anon_kib=%ld file_kib=%ld heap_bytes=%lld\n", since,
                    end.rssKiB - from.rssKiB, end.anonKiB - from.anonKiB,
                    end.fileKiB - from.fileKiB, end.heapBytes - from.heapBytes);
    };
    growth("growth", warm);
    growth("growth_since_early", early);
    return game.exit.status ? 1 : 0;
}
