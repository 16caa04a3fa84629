// A monkey plays the real window: clicks anywhere on the client area, ticks
// of both timers (also while a box is open), random answers to every box, new
// games, minimizing and restoring. After every event the game must still
// keep its own rules; when a game ends, the record it leaves must be the best
// score so far, and the program is started again for the next round.
//
// DEKAMIRA_MONKEY_EVENTS sets how many events to play (a long run: 200000),
// DEKAMIRA_MONKEY_SEED the seed that makes a run repeat exactly.
#include "app/Application.h"
#include "records/RecordText.h"
#include "tests/support/Fakes.h"
#include "window/FaceButton.h"
#include "window/GameLabel.h"
#include "window/Surface.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <iterator>

using namespace dekamira;
using namespace dekamira::test;

namespace {

const QString kFarewell = QStringLiteral("              Ciao a presto.");
const QString kCongratulation = QStringLiteral("Ok ho registrato il tuo record, C A M P I O N E\"");
const QString kTimeUp = QStringLiteral("00:00:00");
constexpr int kGameSeconds = 5 * 60;

const char *const kScoringTargets[] = {"paricmd", "paricmd1", "paricmd2"};
const char *const kPenaltyTargets[] = {"disparicmd", "disparicmd1", "disparicmd2"};

int environmentNumber(const char *name, int fallback)
{
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok && value > 0 ? value : fallback;
}

// Seconds left on the clock, or -1 when its text is not well formed: two
// digits each for hours, minutes and seconds, minutes and seconds below 60.
int clockSeconds(const QString &text)
{
    static const QRegularExpression format(QStringLiteral("^(\\d\\d):([0-5]\\d):([0-5]\\d)$"));
    const QRegularExpressionMatch match = format.match(text);
    if (!match.hasMatch())
        return -1;
    return match.captured(1).toInt() * 3600 + match.captured(2).toInt() * 60 +
           match.captured(3).toInt();
}

struct Counts {
    int events = 0;
    int hits = 0;
    int misses = 0;
    int otherClicks = 0;
    int clockTicks = 0;
    int movementTicks = 0;
    int ticksInBoxes = 0;
    int newGames = 0;
    int newGamesDeclined = 0;
    int minimized = 0;
    int endedByClock = 0;
    int endedByExit = 0;
    int recordsSaved = 0;
};

class Monkey {
public:
    explicit Monkey(quint32 seed) : m_random(seed)
    {
        m_game.dialogs.whileOpen = [this](const FakeDialogs::Box &box) { boxOpen(box); };
    }

    // Plays the events, stopping at the first broken rule.
    void play(int events)
    {
        startRound();
        for (m_counts.events = 0; m_counts.events < events && !QTest::currentTestFailed();
             ++m_counts.events) {
            playOneEvent();
            if (QTest::currentTestFailed())
                return;
            QCoreApplication::sendPostedEvents();
            if (m_game.exit.status)
                endRound();
            else
                checkRules();
        }
    }

    const Counts &counts() const { return m_counts; }

private:
    Tavola &window() { return *m_game.window; }

    QString randomName()
    {
        static const QString names[] = {
            QStringLiteral("Anna"),
            QString(),
            QStringLiteral("Niccolò"),
            QStringLiteral("Łukasz 😀"),
            QStringLiteral("مريم"),
            QString(QStringLiteral("a\tb") + QChar(0) + QStringLiteral("\r\n")),
            QString(300, QChar(0x05D0)),
        };
        return names[m_random.bounded(int(std::size(names)))];
    }

    void startRound()
    {
        m_game.dialogs.names.clear();
        const QString name = randomName();
        // Now and then the player presses Cancel at the name prompt.
        if (m_random.bounded(5) != 0)
            m_game.dialogs.names.append(name);
        m_roundBoxes = m_game.dialogs.boxes.size();
        static const int skills[] = {50, 80, 95};
        m_skill = skills[m_random.bounded(int(std::size(skills)))];
        m_endAllowed = false;
        window().start();
        QVERIFY(!m_game.exit.status);
        m_game.dialogs.names.clear();

        QCOMPARE(m_game.caption("lblpunti"),
                 m_bestScore.isNull() ? QString() : m_bestScore + QStringLiteral("\r\n"));
        QCOMPARE(m_game.caption("lblnome"),
                 m_bestScore.isNull() ? QString() : m_bestName + QStringLiteral("\r\n"));
        QCOMPARE(m_game.caption("lblconto"), QStringLiteral("00:05:00"));
        QCOMPARE(m_game.caption("Punteggio"), QStringLiteral("0"));
        checkRules();
    }

    void playOneEvent()
    {
        // A random answer waits for whichever box the event opens.
        m_game.dialogs.names = {randomName()};
        m_game.dialogs.answers = {m_random.bounded(2) == 0};
        const int kind = m_random.bounded(1000);
        if (window().isMinimized() && kind < 900)
            toggleMinimized();
        else if (kind < 400)
            click();
        else if (kind < 750)
            tick(Clock::Countdown);
        else if (kind < 977)
            tick(Clock::Movement);
        else if (kind < 980)
            newGame();
        else
            toggleMinimized();
        m_game.dialogs.names.clear();
        m_game.dialogs.answers.clear();
    }

    // A point anywhere on the client area, or, when the monkey aims, inside
    // a visible target: a scoring one as often as the round's player is
    // good at the game.
    QPoint clickPoint(const Surface &area)
    {
        const QRect whole = area.rect();
        const auto anywhere = [&] {
            return QPoint(m_random.bounded(whole.width()), m_random.bounded(whole.height()));
        };
        if (m_random.bounded(2) == 0)
            return anywhere();
        const bool scoring = m_random.bounded(100) < m_skill;
        QList<QRect> visible;
        for (const char *name : scoring ? kScoringTargets : kPenaltyTargets) {
            const auto *target = m_game.control<FaceButton>(name);
            const QRect inside = target->geometry() & whole;
            if (target->isVisible() && !inside.isEmpty())
                visible.append(inside);
        }
        if (visible.isEmpty())
            return anywhere();
        const QRect aim = visible[m_random.bounded(int(visible.size()))];
        return aim.topLeft() +
               QPoint(m_random.bounded(aim.width()), m_random.bounded(aim.height()));
    }

    void click()
    {
        auto *area = m_game.control<Surface>("clientArea");
        QWidget *target = nullptr;
        QPoint point;
        // The monkey seldom presses Exit, or games would hardly ever run
        // long enough for the clock to end them.
        do {
            point = clickPoint(*area);
            target = area->childAt(point);
        } while (target && target->objectName() == QLatin1String("cmdExit") &&
                 m_random.bounded(20) != 0);
        if (!target)
            target = area;

        const QString name = target->objectName();
        const bool enabled = target->isEnabled();
        const auto isOne = [&name](const char *const(&names)[3]) {
            return std::any_of(std::begin(names), std::end(names),
                               [&name](const char *one) { return name == QLatin1String(one); });
        };
        const bool scoring = enabled && isOne(kScoringTargets);
        const bool penalty = enabled && isOne(kPenaltyTargets);
        if (enabled && name == QLatin1String("cmdExit"))
            m_endAllowed = true;
        const int scoreBefore = window().state().score;

        QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(area, point));

        if (m_game.exit.status)
            return;
        const QString shown = m_game.caption("Punteggio");
        const int score = window().state().score;
        if (scoring) {
            ++m_counts.hits;
            QCOMPARE(score, scoreBefore + 1);
            QCOMPARE(shown, QLatin1Char(' ') + QString::number(score));
        } else if (penalty) {
            ++m_counts.misses;
            QCOMPARE(score, scoreBefore - 4);
            QCOMPARE(shown, QString::number(score));
        } else {
            ++m_counts.otherClicks;
            QCOMPARE(score, scoreBefore);
        }
    }

    enum class Clock { Countdown, Movement };

    // A tick comes only from a running timer, as in the real event loop.
    void tick(Clock clock)
    {
        const bool countdown = clock == Clock::Countdown;
        auto *timer = m_game.control<QTimer>(countdown ? "Timer1" : "Timer2");
        if (!timer || !timer->isActive())
            return;
        if (!countdown) {
            ++m_counts.movementTicks;
            window().raiseEvent(&Tavola::Timer2_Timer);
            return;
        }
        ++m_counts.clockTicks;
        const QString before = m_game.caption("lblconto");
        if (before == kTimeUp)
            m_endAllowed = true;
        window().raiseEvent(&Tavola::Timer1_Timer);
        if (m_game.exit.status)
            return;
        const QString after = m_game.caption("lblconto");
        // "00:00:00" stays while the end of the game runs; any other time
        // goes down by exactly one second.
        if (before == kTimeUp)
            QCOMPARE(after, kTimeUp);
        else
            QCOMPARE(clockSeconds(after), clockSeconds(before) - 1);
    }

    // Ticks keep coming while a box is open; the ticks such a tick may open a
    // box for are left out, so a box never nests more than one deep.
    void boxOpen(const FakeDialogs::Box &box)
    {
        if (box.icon == Dialogs::Icon::Critical)
            QFAIL(qPrintable(QStringLiteral("run-time error: ") + box.text));
        if (m_inBox)
            return;
        m_inBox = true;
        for (int k = m_random.bounded(4); k > 0 && !m_game.exit.status; --k) {
            ++m_counts.ticksInBoxes;
            tick(m_random.bounded(2) == 0 ? Clock::Countdown : Clock::Movement);
        }
        if (box.kind == FakeDialogs::Kind::Question)
            m_keptAtQuestion = keptNumbers();
        m_inBox = false;
    }

    void newGame()
    {
        const bool yes = m_game.dialogs.answers.first();
        const QString name = m_game.dialogs.names.value(0);
        const int scoreBefore = window().state().score;
        window().findChild<QAction *>(QStringLiteral("Next"))->trigger();
        if (m_game.exit.status)
            return;
        if (!yes) {
            ++m_counts.newGamesDeclined;
            QCOMPARE(int(window().state().score), scoreBefore);
            QCOMPARE(m_game.dialogs.names, QStringList{name});
            return;
        }
        ++m_counts.newGames;
        QCOMPARE(m_game.caption("lblnome1"), name);
        QCOMPARE(m_game.caption("Punteggio"), QStringLiteral("0"));
        QCOMPARE(window().state().score, Int16(0));
        QCOMPARE(m_game.caption("lblconto"), QStringLiteral("00:05:00"));
        // The numbers kept for the next draws carry over from the moment the
        // player said yes.
        QCOMPARE(keptNumbers(), m_keptAtQuestion);
    }

    QList<Int16> keptNumbers()
    {
        const GameState &state = window().state();
        return {state.paricmd2Number, state.disparicmdNumber, state.disparicmd1Number,
                state.disparicmd2Number};
    }

    void toggleMinimized()
    {
        if (window().isMinimized()) {
            window().showNormal();
            return;
        }
        ++m_counts.minimized;
        window().showMinimized();
        QVERIFY(window().isMinimized());
        QCOMPARE(window().windowTitle(), QStringLiteral("Dekamira"));
    }

    void checkRules()
    {
        for (const char *name : kScoringTargets) {
            bool ok = false;
            const int number = m_game.caption(name).toInt(&ok);
            QVERIFY2(ok && number % 10 == 0, name);
        }
        for (const char *name : kPenaltyTargets) {
            bool ok = false;
            const int number = m_game.caption(name).toInt(&ok);
            QVERIFY2(ok && number % 10 != 0, name);
        }
        const QString score = QString::number(window().state().score);
        const QString shown = m_game.caption("Punteggio");
        QVERIFY2(shown == score || shown == QLatin1Char(' ') + score, qPrintable(shown));
        const int left = clockSeconds(m_game.caption("lblconto"));
        QVERIFY2(left >= 0 && left <= kGameSeconds, qPrintable(m_game.caption("lblconto")));
    }

    // The program ended: only the end of a game may end it, once, with
    // status 0, and the record is the best score of all the games so far.
    void endRound()
    {
        QCOMPARE(*m_game.exit.status, 0);
        QVERIFY2(m_endAllowed, "the program ended without Exit or the clock running out");
        if (m_game.caption("lblconto") == kTimeUp)
            ++m_counts.endedByClock;
        else
            ++m_counts.endedByExit;

        const QStringList texts = m_game.dialogs.texts().mid(m_roundBoxes);
        QCOMPARE(texts.count(kFarewell), 1);
        const QString scoreText = m_game.caption("Punteggio");
        const double score = records::recordValue(scoreText);
        const bool beaten = score > records::recordValue(m_bestScore);
        QCOMPARE(texts.count(kCongratulation), beaten ? 1 : 0);
        QCOMPARE(texts.last(), beaten ? kCongratulation : kFarewell);
        if (beaten) {
            ++m_counts.recordsSaved;
            m_bestScore = scoreText;
            m_bestName = m_game.caption("lblnome1");
        }

        // The program is started again on the same record folder.
        m_game.exit.status.reset();
        m_game.useRecordFolder(m_game.folder);
        startRound();
    }

    Game m_game;
    QRandomGenerator m_random;
    Counts m_counts;
    // The record so far: a null score while there is none.
    QString m_bestScore;
    QString m_bestName;
    qsizetype m_roundBoxes = 0;
    bool m_endAllowed = false;
    bool m_inBox = false;
    QList<Int16> m_keptAtQuestion;
    // How often, in percent, an aimed click goes for a scoring target.
    int m_skill = 80;
};

} // namespace

class TestMonkey : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { setUpApplication(*qApp); }
    void randomPlayKeepsTheRules();
};

void TestMonkey::randomPlayKeepsTheRules()
{
    const int events = environmentNumber("DEKAMIRA_MONKEY_EVENTS", 10000);
    const auto seed = quint32(environmentNumber("DEKAMIRA_MONKEY_SEED", 20240610));
    Monkey monkey(seed);
    QElapsedTimer elapsed;
    elapsed.start();
    monkey.play(events);
    const Counts &c = monkey.counts();
    qInfo("seed %u: %d events in %lld ms: %d hits, %d misses, %d other clicks, %d clock ticks, "
          "%d movement ticks (%d while a box was open), %d new games (%d declined), "
          "%d minimized, games ended by the clock %d and by Exit %d, %d records saved",
          seed, c.events, static_cast<long long>(elapsed.elapsed()), c.hits, c.misses,
          c.otherClicks, c.clockTicks, c.movementTicks, c.ticksInBoxes, c.newGames,
          c.newGamesDeclined, c.minimized, c.endedByClock, c.endedByExit, c.recordsSaved);
}

QTEST_MAIN(TestMonkey)
#include "test_monkey.moc"
