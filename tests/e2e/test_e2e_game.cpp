// The real dekamira executable, started as a player starts it, in a real X
// server: the boxes, the window, the clock, the targets and the record files,
// seen and driven only from outside.
#include "app/Application.h"
#include "tests/e2e/Desktop.h"
#include "tests/e2e/TargetFaces.h"
#include "tests/e2e/XTestMain.h"
#include "window/FaceButton.h"
#include "window/GameLabel.h"
#include "window/Layout.h"
#include "window/Surface.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <algorithm>
#include <optional>

namespace dekamira::e2e {

namespace {

const QString kTitle = QStringLiteral("Dekamira");
// The client area below the menu bar, and places in it, in pixels.
constexpr QSize kClientSize(608, 672);
const QRect kClockArea(8, 160, 105, 33);
// The score's frame, and the score in it.
const QRect kScoreArea(40, 56, 81, 65);
const QPoint kEmptyBackground(300, 630);
// Targets have pure cyan faces; the gradient's red is never below 20, so no
// other pixel of the client area is pure cyan, and none is pure black but
// text.
constexpr QRgb kTargetFace = 0xFF00FFFF;
constexpr QRgb kText = 0xFF000000;
// A target's bevel around its face, with a pixel to spare.
constexpr int kBevel = 3;

constexpr int kWindowTimeoutMs = 20000;
constexpr int kExitTimeoutMs = 20000;
constexpr int kPollMs = 20;
// The clock ticks every second.
constexpr int kTickTimeoutMs = 3000;
// Targets jump every 1300 ms. A shot is fired at most this long after the
// last picture taken before a jump, so it lands well before the next one.
constexpr qint64 kLatestShotMs = 800;
constexpr int kJumpTimeoutMs = 15000;
constexpr int kOutcomeTimeoutMs = 2000;
constexpr qint64 kSettleMs = 300;
// Long enough for the game to have handled a click.
constexpr qint64 kHandledMs = 700;
constexpr int kMaxShots = 30;

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

// Which pixels of `image` have the colour `rgb`, as one byte per pixel.
QByteArray pixelsOf(const QImage &image, QRgb rgb)
{
    QByteArray mask(qsizetype(image.width()) * image.height(), '\0');
    for (int y = 0; y < image.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            mask[qsizetype(y) * image.width() + x] = line[x] == rgb ? '\1' : '\0';
    }
    return mask;
}

// The score's own pixels, or an empty array while a target covers part of
// the score and its text cannot be told from the target's number.
QByteArray scoreText(const QImage &client)
{
    QList<QRect> targets;
    for (const TargetFace &face : findTargetFaces(client))
        targets.append(face.box.adjusted(-kBevel, -kBevel, kBevel, kBevel));
    const auto covered = [&targets](const QRect &area) {
        return std::any_of(targets.cbegin(), targets.cend(),
                           [&area](const QRect &target) { return target.intersects(area); });
    };
    QByteArray text(qsizetype(kScoreArea.width()) * kScoreArea.height(), '\0');
    QRect drawn;
    for (int y = kScoreArea.top(); y <= kScoreArea.bottom(); ++y) {
        for (int x = kScoreArea.left(); x <= kScoreArea.right(); ++x) {
            if (client.pixel(x, y) != kText || covered(QRect(x, y, 1, 1)))
                continue;
            text[qsizetype(y - kScoreArea.top()) * kScoreArea.width() + x - kScoreArea.left()] =
                '\1';
            drawn |= QRect(x, y, 1, 1);
        }
    }
    if (drawn.isEmpty() || covered(drawn.adjusted(-kBevel, -kBevel, kBevel, kBevel)))
        return {};
    return text;
}

// One run of the game, with a data folder of its own.
class GameProcess {
public:
    explicit GameProcess(const QString &display, const QString &dataHome)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), display);
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), dataHome);
        environment.remove(QStringLiteral("QT_SCALE_FACTOR"));
        m_process.setProcessEnvironment(environment);
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        m_process.setProgram(QStringLiteral(DEKAMIRA_GAME));
    }
    ~GameProcess()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }
    GameProcess(const GameProcess &) = delete;
    GameProcess &operator=(const GameProcess &) = delete;

    bool start()
    {
        m_process.start();
        return m_process.waitForStarted();
    }
    bool waitForExit(int timeoutMs) { return m_process.waitForFinished(timeoutMs); }
    QProcess::ExitStatus exitStatus() const { return m_process.exitStatus(); }
    int exitCode() const { return m_process.exitCode(); }
    QString output() { return QString::fromLocal8Bit(m_process.readAll()); }

private:
    QProcess m_process;
};

enum class Outcome { Hit, Miss, NoTarget };

// What the test wants from its next shot.
enum class Wanted { Any, Hit, Miss };

struct Shot {
    Outcome outcome = Outcome::NoTarget;
    // What the number on the target said, when it could be read.
    std::optional<bool> endsInZero;
};

struct Aim {
    bool found = false;
    QPoint point;
    std::optional<bool> endsInZero;
};

// Aims at a target whose number can be read and promises what is wanted,
// when one is in sight, and at any target otherwise. Labels stand over the
// targets and take their own clicks, even where a target shows through.
Aim chooseAim(const QList<TargetFace> &faces, const QList<QRect> &labels, Wanted wanted)
{
    struct Candidate {
        QList<QPoint> aims;
        std::optional<bool> endsInZero;
    };
    QList<Candidate> promising;
    QList<Candidate> others;
    for (const TargetFace &face : faces) {
        Candidate candidate;
        for (const QPoint &aim : face.aims) {
            if (std::none_of(labels.cbegin(), labels.cend(),
                             [&aim](const QRect &label) { return label.contains(aim); }))
                candidate.aims.append(aim);
        }
        if (candidate.aims.isEmpty())
            continue;
        if (std::none_of(labels.cbegin(), labels.cend(),
                         [&face](const QRect &label) { return label.intersects(face.box); }))
            candidate.endsInZero = face.endsInZero;
        const bool wantedNumber =
            candidate.endsInZero.has_value() &&
            (wanted == Wanted::Any || *candidate.endsInZero == (wanted == Wanted::Hit));
        (wantedNumber ? promising : others).append(candidate);
    }
    const QList<Candidate> &pool = promising.isEmpty() ? others : promising;
    if (pool.isEmpty())
        return {};
    auto *random = QRandomGenerator::global();
    const Candidate &chosen = pool.at(random->bounded(int(pool.size())));
    return {true, chosen.aims.at(random->bounded(int(chosen.aims.size()))), chosen.endsInZero};
}

// Where the window's visible labels stand, with their captions at their
// widest in this test.
QList<QRect> labelAreas(const QHash<QString, QString> &captions)
{
    Surface surface;
    buildControls(surface);
    QList<QRect> areas;
    for (GameLabel *label : surface.findChildren<GameLabel *>()) {
        if (label->isHidden())
            continue;
        if (captions.contains(label->objectName()))
            label->setCaption(captions.value(label->objectName()));
        areas.append(label->geometry().adjusted(-2, -2, 2, 2));
    }
    return areas;
}

} // namespace

class TestRealGame : public QObject {
    Q_OBJECT

public:
    explicit TestRealGame(const VirtualDisplay &display)
        : m_display(display), m_desktop(display.name())
    {
    }

private slots:
    void initTestCase();
    void init();
    void readsTheNumbersOnTargets_data();
    void readsTheNumbersOnTargets();
    void startUpClockAndFarewell_data();
    void startUpClockAndFarewell();
    void wholeGameSavesTheRecordTheClicksEarned();

private:
    // The only window of the game on the screen, when it is not `other`.
    XWindow onlyWindowBut(XWindow other) const;
    XWindow newWindow(XWindow main) const;
    bool isGameWindow(XWindow window) const;
    QRect clientArea(XWindow main) const;
    bool painted(const QRect &client) const;

    // Waits for the targets to jump, then clicks one.
    Shot shoot(const QRect &client, XWindow main, Wanted wanted, XWindow *box, QString *problem);

    const VirtualDisplay &m_display;
    Desktop m_desktop;
    QList<QRect> m_labels;
};

void TestRealGame::initTestCase()
{
    // The game's fonts and style, for the targets and labels laid out here.
    setUpApplication(*qApp);
    m_labels = labelAreas({{QStringLiteral("lblnome1"), QStringLiteral("Bea")},
                           {QStringLiteral("lblnome"), QStringLiteral("Zorro")},
                           {QStringLiteral("lblpunti"), QStringLiteral(" -1000")},
                           {QStringLiteral("Punteggio"), QStringLiteral(" -888")}});
}

void TestRealGame::init()
{
    if (!m_display.isRunning())
        DEKAMIRA_SKIP(m_display.problem());
    const QStringList missing = missingPrograms({QStringLiteral("xdotool")});
    if (!missing.isEmpty())
        DEKAMIRA_SKIP(QStringLiteral("%1 is not installed: the real game cannot be driven")
                          .arg(missing.join(QLatin1Char(' '))));
}

void TestRealGame::readsTheNumbersOnTargets_data()
{
    QTest::addColumn<QString>("number");
    for (const char *number : {"10", "20", "970", "7460", "1500", "9000", "4001", "13", "2008",
                               "16", "9006", "803", "24", "15", "17", "19", "12", "59"})
        QTest::newRow(number) << QString::fromLatin1(number);
}

void TestRealGame::readsTheNumbersOnTargets()
{
    // The whole game below trusts this reading of the screen to pick its
    // targets: it must tell a multiple of 10 on a real target.
    QFETCH(QString, number);
    Surface surface;
    buildControls(surface);
    auto *target = surface.findChild<FaceButton *>(QStringLiteral("paricmd"));
    QVERIFY(target);
    target->setText(number);
    const QImage image = target->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QList<TargetFace> faces = findTargetFaces(image);
    QCOMPARE(faces.size(), 1);
    QCOMPARE(faces.first().box.size(), QSize(kFaceSide, kFaceSide));
    QVERIFY(!faces.first().aims.isEmpty());
    QVERIFY(faces.first().endsInZero.has_value());
    QCOMPARE(*faces.first().endsInZero, number.endsWith(QLatin1Char('0')));
}

XWindow TestRealGame::onlyWindowBut(XWindow other) const
{
    const QList<XWindow> windows = m_desktop.visibleWindows(kTitle);
    return windows.size() == 1 && windows.first() != other ? windows.first() : 0;
}

XWindow TestRealGame::newWindow(XWindow main) const
{
    for (XWindow window : m_desktop.visibleWindows(kTitle)) {
        if (window != main)
            return window;
    }
    return 0;
}

bool TestRealGame::isGameWindow(XWindow window) const
{
    const QSize size = m_desktop.geometry(window).size();
    return size.width() == kClientSize.width() && size.height() > kClientSize.height();
}

QRect TestRealGame::clientArea(XWindow main) const
{
    // The client area fills the window below its menu bar.
    const QRect window = m_desktop.geometry(main);
    return {window.left(), window.bottom() + 1 - kClientSize.height(), kClientSize.width(),
            kClientSize.height()};
}

bool TestRealGame::painted(const QRect &client) const
{
    // The screen behind is black; the gradient never is.
    const QImage image = m_desktop.grab(QRect(client.topLeft() + kEmptyBackground, QSize(1, 1)));
    return qRed(image.pixel(0, 0)) >= 20;
}

void TestRealGame::startUpClockAndFarewell_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("cancel");
    QTest::addColumn<QByteArray>("scoreFile");
    QTest::addColumn<QByteArray>("holderFile");

    // A null score file: there are no record files yet.
    QTest::newRow("first run") << QStringLiteral("Anna") << false << QByteArray() << QByteArray();
    QTest::newRow("record kept") << QStringLiteral("Luca") << false << QByteArray(" 12\r\n")
                                 << QByteArray("Luca\r\n");
    QTest::newRow("name box cancelled")
        << QStringLiteral("Rita") << true << QByteArray("3\r\n") << QByteArray("Rita\xe8\r\n");
}

void TestRealGame::startUpClockAndFarewell()
{
    QFETCH(QString, name);
    QFETCH(bool, cancel);
    QFETCH(QByteArray, scoreFile);
    QFETCH(QByteArray, holderFile);

    QTemporaryDir data;
    QVERIFY(data.isValid());
    const QString folder = data.path() + QStringLiteral("/dekamira");
    const bool firstRun = scoreFile.isNull();
    if (!firstRun) {
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(writeFile(folder + QStringLiteral("/vuvezeved.txt"), scoreFile));
        QVERIFY(writeFile(folder + QStringLiteral("/pemrusta.txt"), holderFile));
    }

    GameProcess game(m_display.name(), data.path());
    QVERIFY(game.start());

    // The name box comes first, alone: the game window is not shown yet.
    XWindow nameBox = 0;
    QTRY_VERIFY_WITH_TIMEOUT((nameBox = onlyWindowBut(0)) != 0, kWindowTimeoutMs);
    QVERIFY(!isGameWindow(nameBox));
    QVERIFY(m_desktop.type(nameBox, name));
    QVERIFY(m_desktop.key(nameBox, cancel ? QStringLiteral("Escape") : QStringLiteral("Return")));

    // Then the greeting, still before the window.
    XWindow greeting = 0;
    QTRY_VERIFY_WITH_TIMEOUT((greeting = onlyWindowBut(nameBox)) != 0, kWindowTimeoutMs);
    QVERIFY(!isGameWindow(greeting));
    QVERIFY(m_desktop.key(greeting, QStringLiteral("Return")));

    XWindow main = 0;
    QTRY_VERIFY_WITH_TIMEOUT((main = onlyWindowBut(greeting)) != 0, kWindowTimeoutMs);
    QVERIFY2(isGameWindow(main), "the window after the greeting is not the game window");
    const QRect client = clientArea(main);
    QTRY_VERIFY_WITH_TIMEOUT(painted(client), kWindowTimeoutMs);

    // The clock counts down: its digits change, and change again.
    const QRect clock = kClockArea.translated(client.topLeft());
    const QImage first = m_desktop.grab(clock);
    QImage second;
    QTRY_VERIFY_WITH_TIMEOUT((second = m_desktop.grab(clock)) != first, kTickTimeoutMs);
    QTRY_VERIFY_WITH_TIMEOUT(m_desktop.grab(clock) != second, kTickTimeoutMs);

    // Alt+X says goodbye; once that is confirmed the program ends at once,
    // with nothing to congratulate: a score of 0 beats no record.
    QVERIFY(m_desktop.key(main, QStringLiteral("alt+x")));
    XWindow farewell = 0;
    QTRY_VERIFY_WITH_TIMEOUT((farewell = newWindow(main)) != 0, kWindowTimeoutMs);
    QVERIFY(!isGameWindow(farewell));
    QVERIFY(m_desktop.key(farewell, QStringLiteral("Return")));
    QVERIFY2(game.waitForExit(kExitTimeoutMs), "the game did not end after the farewell");
    QCOMPARE(game.exitStatus(), QProcess::NormalExit);
    QVERIFY2(game.exitCode() == 0, qPrintable(game.output()));

    if (firstRun) {
        QVERIFY(QFile::exists(folder + QStringLiteral("/vuvezeved.txt")));
        QVERIFY(QFile::exists(folder + QStringLiteral("/pemrusta.txt")));
    }
    QCOMPARE(readFile(folder + QStringLiteral("/vuvezeved.txt")), scoreFile);
    QCOMPARE(readFile(folder + QStringLiteral("/pemrusta.txt")), holderFile);
}

Shot TestRealGame::shoot(const QRect &client, XWindow main, Wanted wanted, XWindow *box,
                         QString *problem)
{
    QElapsedTimer clock;
    clock.start();
    // The window still repaints after the last shot; that is no jump.
    QByteArray faces = pixelsOf(m_desktop.grab(client), kTargetFace);
    qint64 lastChange = 0;
    while (clock.elapsed() - lastChange < kSettleMs) {
        QThread::msleep(kPollMs);
        const QByteArray next = pixelsOf(m_desktop.grab(client), kTargetFace);
        if (next != faces) {
            faces = next;
            lastChange = clock.elapsed();
        }
    }

    // Wait for a jump: a shot right after one has most of the interval
    // before the next, so the target is still where the picture shows it.
    // The jump came after the last picture that still showed the old faces
    // began to be taken.
    qint64 lastStill = clock.elapsed();
    Aim aim;
    QByteArray scoreBefore;
    while (!aim.found) {
        if (clock.elapsed() > kJumpTimeoutMs) {
            *problem = QStringLiteral("no target to shoot at for %1 ms").arg(kJumpTimeoutMs);
            return {};
        }
        const qint64 grabbedAt = clock.elapsed();
        const QByteArray seen = pixelsOf(m_desktop.grab(client), kTargetFace);
        if (seen == faces) {
            lastStill = grabbedAt;
            QThread::msleep(kPollMs);
            continue;
        }
        // A picture taken while the jump was being put on the screen shows
        // some targets at their old places: aim only at a whole jump.
        const QImage picture = m_desktop.grab(client);
        if (pixelsOf(picture, kTargetFace) != seen)
            continue;
        faces = seen;
        if (clock.elapsed() - lastStill > kLatestShotMs)
            continue;
        scoreBefore = scoreText(picture);
        aim = chooseAim(findTargetFaces(picture), m_labels, wanted);
    }
    if (!m_desktop.click(client.topLeft() + aim.point)) {
        *problem = QStringLiteral("xdotool could not click");
        return {};
    }

    // A miss opens its warning at once, before the score changes. A hit
    // opens nothing and changes the score. A shot that finds no target does
    // neither: the score stays as it was. While a target hides the score, a
    // shot with no warning counts as a hit: it came right after a jump, so
    // the target was where the picture showed it.
    QElapsedTimer watching;
    watching.start();
    bool unchanged = false;
    while (watching.elapsed() < kOutcomeTimeoutMs) {
        if ((*box = newWindow(main)) != 0)
            return {Outcome::Miss, aim.endsInZero};
        const qint64 grabbedAt = watching.elapsed();
        const QByteArray score = scoreText(m_desktop.grab(client));
        if (!score.isEmpty() && !scoreBefore.isEmpty()) {
            if (score != scoreBefore)
                return {Outcome::Hit, aim.endsInZero};
            unchanged = grabbedAt > kHandledMs;
        }
        QThread::msleep(kPollMs);
    }
    if (unchanged)
        return {};
    return {Outcome::Hit, aim.endsInZero};
}

void TestRealGame::wholeGameSavesTheRecordTheClicksEarned()
{
    QTemporaryDir data;
    QVERIFY(data.isValid());
    const QString folder = data.path() + QStringLiteral("/dekamira");
    QVERIFY(QDir().mkpath(folder));
    // A record every score of this game beats, so the game must save.
    QVERIFY(writeFile(folder + QStringLiteral("/vuvezeved.txt"), " -1000\r\n"));
    QVERIFY(writeFile(folder + QStringLiteral("/pemrusta.txt"), "Zorro\r\n"));

    GameProcess game(m_display.name(), data.path());
    QVERIFY(game.start());
    XWindow nameBox = 0;
    QTRY_VERIFY_WITH_TIMEOUT((nameBox = onlyWindowBut(0)) != 0, kWindowTimeoutMs);
    QVERIFY(m_desktop.type(nameBox, QStringLiteral("Bea")));
    QVERIFY(m_desktop.key(nameBox, QStringLiteral("Return")));
    XWindow greeting = 0;
    QTRY_VERIFY_WITH_TIMEOUT((greeting = onlyWindowBut(nameBox)) != 0, kWindowTimeoutMs);
    QVERIFY(m_desktop.key(greeting, QStringLiteral("Return")));
    XWindow main = 0;
    QTRY_VERIFY_WITH_TIMEOUT((main = onlyWindowBut(greeting)) != 0, kWindowTimeoutMs);
    QVERIFY(isGameWindow(main));
    const QRect client = clientArea(main);
    QTRY_VERIFY_WITH_TIMEOUT(painted(client), kWindowTimeoutMs);

    // The targets are hidden until a laser shot at the background.
    QVERIFY(!pixelsOf(m_desktop.grab(client), kTargetFace).contains('\1'));
    QVERIFY(m_desktop.click(client.topLeft() + kEmptyBackground));
    QTRY_VERIFY_WITH_TIMEOUT(pixelsOf(m_desktop.grab(client), kTargetFace).contains('\1'),
                             kJumpTimeoutMs);

    int hits = 0;
    int misses = 0;
    int shots = 0;
    int read = 0;
    bool lastWasHit = false;
    while ((hits == 0 || misses == 0 || hits + misses < 4 || read == 0) && shots < kMaxShots) {
        ++shots;
        const Wanted wanted = hits == 0 ? Wanted::Hit : misses == 0 ? Wanted::Miss : Wanted::Any;
        XWindow box = 0;
        QString problem;
        const Shot shot = shoot(client, main, wanted, &box, &problem);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        if (shot.outcome == Outcome::NoTarget)
            continue;
        // A multiple of 10 scores; any other number costs points.
        if (shot.endsInZero) {
            ++read;
            QCOMPARE(shot.outcome, *shot.endsInZero ? Outcome::Hit : Outcome::Miss);
        }
        if (shot.outcome == Outcome::Hit) {
            ++hits;
            lastWasHit = true;
            continue;
        }
        ++misses;
        lastWasHit = false;
        // The warning waits for the player.
        QVERIFY(!isGameWindow(box));
        QVERIFY(m_desktop.key(box, QStringLiteral("Return")));
        QTRY_VERIFY_WITH_TIMEOUT(newWindow(main) == 0, kWindowTimeoutMs);
    }
    qInfo("%d shots: %d hits, %d misses; %d numbers read", shots, hits, misses, read);
    QVERIFY2(hits > 0 && misses > 0 && read > 0,
             "the game never let the test hit, miss and read a target's number");

    // Alt+X: the farewell, then the congratulation, then the end.
    QVERIFY(m_desktop.key(main, QStringLiteral("alt+x")));
    XWindow farewell = 0;
    QTRY_VERIFY_WITH_TIMEOUT((farewell = newWindow(main)) != 0, kWindowTimeoutMs);
    QVERIFY(m_desktop.key(farewell, QStringLiteral("Return")));
    XWindow congratulation = 0;
    QTRY_VERIFY_WITH_TIMEOUT((congratulation = newWindow(main)) != 0 && congratulation != farewell,
                             kWindowTimeoutMs);
    QVERIFY(m_desktop.key(congratulation, QStringLiteral("Return")));
    QVERIFY2(game.waitForExit(kExitTimeoutMs), "the game did not end after the congratulation");
    QCOMPARE(game.exitStatus(), QProcess::NormalExit);
    QVERIFY2(game.exitCode() == 0, qPrintable(game.output()));

    // The score as the window showed it: a leading space after a hit.
    const int score = hits - 4 * misses;
    const QByteArray shown = (lastWasHit ? " " : "") + QByteArray::number(score);
    QCOMPARE(readFile(folder + QStringLiteral("/vuvezeved.txt")), shown + "\r\n");
    QCOMPARE(readFile(folder + QStringLiteral("/pemrusta.txt")), QByteArray("Bea\r\n"));
}

} // namespace dekamira::e2e

int main(int argc, char *argv[])
{
    return dekamira::e2e::runOnVirtualDisplay<dekamira::e2e::TestRealGame>(argc, argv, {});
}

#include "test_e2e_game.moc"
