// What each handler costs, beside the least Qt must do for the same work in
// the same run: 256 rectangle fills into an image of the window's size for
// the gradient, plain colour stores for a flash, plain widget moves for the
// targets' jumps. The rows "with repaint" add the paint and flush the
// handler's updates cause, beside a plain window of the game window's size
// repainted whole and flushed, and beside the same window drawing the same
// pixels as the game's: its captions, frames and controls over the
// background. Run with -callgrind for instruction counts.
#include "app/Application.h"
#include "tests/support/Fakes.h"
#include "window/FaceButton.h"
#include "window/Layout.h"
#include "window/PaintGradient.h"
#include "window/Surface.h"
#include "window/Tavola.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QTest>

#include <qdrawutil.h>

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

using dekamira::FaceButton;
using dekamira::Tavola;
using dekamira::test::Game;

namespace {

const QSize kClientSize(dekamira::kClientWidthTwips / dekamira::kTwipsPerPixel,
                        dekamira::kClientHeightTwips / dekamira::kTwipsPerPixel);
constexpr int kBands = 256;

// Keeps the compiler from dropping stores nobody reads.
void escape(const void *pointer)
{
    asm volatile("" : : "g"(pointer) : "memory");
}

// Like the window's background layer: device pixels at the given ratio.
QImage clientImage(qreal ratio)
{
    QImage image((QSizeF(kClientSize) * ratio).toSize(), QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::black);
    return image;
}

// The fakes note every call; between iterations the notes are dropped so a
// long run measures the game, not a growing log.
void forget(Game &game)
{
    game.random.calls.clear();
    game.sound.played.clear();
    game.dialogs.boxes.clear();
}

// A hit's target re-armed as the movement would: shown again, the score kept
// low, the fakes' notes dropped.
void rearmHit(Game &game, FaceButton &target)
{
    target.show();
    game.window->state().score = 0;
    forget(game);
}

// The first runs fill the caches the game keeps for its whole life (glyphs,
// styles, pictures): the figures are for every run after them, the only
// iteration callgrind counts included.
template <typename Body> void warmUp(Body body)
{
    for (int run = 0; run < 3; ++run)
        body();
}

// A started game whose targets have made their first jump, shown and with
// every repaint done.
std::unique_ptr<Game> gameInPlay()
{
    auto game = std::make_unique<Game>();
    game->start();
    if (!QTest::qWaitForWindowExposed(game->window.get()))
        qFatal("the game window was not shown");
    game->window->raiseEvent(&Tavola::Form_Click);
    QCoreApplication::processEvents();
    forget(*game);
    return game;
}

// Paints what the handler's updates marked and flushes it to the screen, as
// the event loop does next.
void repaintNow()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
}

// Counts the paint events a widget gets, to show a repaint really happened.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QObject *watched) { watched->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

// The plainest window that shows a picture of its whole size: a top-level
// widget that copies the picture into its backing store when painted.
class PlainWindow : public QWidget {
public:
    explicit PlainWindow(const QSize &size) : image(size, QImage::Format_RGB32)
    {
        image.fill(Qt::black);
        setAttribute(Qt::WA_OpaquePaintEvent);
        setFixedSize(size);
    }
    QImage image;

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QPainter painter(this);
        painter.drawImage(event->rect(), image, event->rect());
    }
};

// One thing the game window shows over its background, in the window's
// coordinates: a label's caption, which lets the background show around it,
// or a control that covers its whole place with its own pixels.
struct Mark {
    QString name;
    QRect rect;
    QColor colour;
    bool covers = false;
    QFont font;
    Qt::Alignment alignment;
    QString text;
    QPalette palette;
    int frameWidth = 0;
    QRect textRect;
};

// The game window as a handler's repaint left it: its size and, bottom to
// top, what it shows over its background.
struct Scene {
    QSize size;
    std::vector<Mark> marks;
};

// Where a control paints every pixel of its place, the game keeps them;
// elsewhere its background shows.
bool coversItsPlace(const QWidget &control)
{
    return control.testAttribute(Qt::WA_OpaquePaintEvent) ||
           (control.autoFillBackground() &&
            control.palette().brush(control.backgroundRole()).isOpaque());
}

Scene sceneOf(const Game &game)
{
    Scene scene{game.window->size(), {}};
    const auto *area = game.control<dekamira::Surface>("clientArea");
    for (QObject *child : area->children()) {
        const auto *control = qobject_cast<QWidget *>(child);
        if (!control || !control->isVisible())
            continue;
        Mark mark;
        mark.name = control->objectName();
        mark.rect = QRect(control->mapTo(game.window.get(), QPoint(0, 0)), control->size());
        // A button stands for its own pixels, as a covering label does: its
        // place is filled.
        const auto *label = qobject_cast<const QLabel *>(control);
        mark.covers = !label || coversItsPlace(*control);
        if (mark.covers) {
            const auto *button = qobject_cast<const FaceButton *>(control);
            mark.colour =
                button ? button->backColor() : control->palette().color(control->backgroundRole());
        } else {
            mark.colour = label->palette().color(label->foregroundRole());
            mark.font = label->font();
            mark.alignment = label->alignment();
            mark.text = label->text();
            mark.palette = label->palette();
            if (label->frameShape() != QFrame::NoFrame)
                mark.frameWidth = label->lineWidth();
            mark.textRect = label->contentsRect().translated(mark.rect.topLeft());
        }
        scene.marks.push_back(mark);
    }
    return scene;
}

// The same window as PlainWindow, drawing the pixels the game's window shows
// in the plainest way Qt has: the background copied whole, each label's
// frame and caption drawn anew, each covering control's place filled.
class SamePixelsWindow : public PlainWindow {
public:
    explicit SamePixelsWindow(Scene scene)
        : PlainWindow(scene.size), m_marks(std::move(scene.marks))
    {
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.drawImage(QPoint(0, 0), image);
        for (const Mark &mark : m_marks) {
            if (mark.covers) {
                painter.fillRect(mark.rect, mark.colour);
                continue;
            }
            if (mark.frameWidth > 0)
                qDrawShadePanel(&painter, mark.rect, mark.palette, true, mark.frameWidth);
            painter.setFont(mark.font);
            painter.setPen(mark.colour);
            painter.drawText(mark.textRect, int(mark.alignment), mark.text);
        }
    }

private:
    const std::vector<Mark> m_marks;
};

// 256 fills into the image, like the gradient's bands.
void fillBands(QImage &image)
{
    const int width = kClientSize.width();
    const int height = kClientSize.height();
    QPainter painter(&image);
    for (int band = 0; band < kBands; ++band) {
        const int top = band * height / kBands;
        painter.fillRect(QRect(0, top, width, (band + 1) * height / kBands - top),
                         QColor(60, 100, band));
    }
}

// A flash's passes, each a plain colour store.
void storeColours(int stores, QColor &colour)
{
    const QColor green(0, 255, 0);
    for (int pass = 1; pass <= stores; ++pass) {
        colour = green;
        escape(&colour);
    }
}

// The stores and fills a floor stands for, then the window repainted whole
// and flushed.
void repaintWhole(PlainWindow &window, int stores)
{
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCoreApplication::processEvents();
    const PaintCounter counter(&window);
    QColor colour;
    const auto body = [&] {
        storeColours(stores, colour);
        fillBands(window.image);
        window.update();
        repaintNow();
    };
    warmUp(body);
    const int paintsBefore = counter.paints;
    QBENCHMARK
    {
        body();
    }
    QVERIFY(counter.paints > paintsBefore);
}

} // namespace

class BenchHandlers : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { dekamira::setUpApplication(*qApp); }

    void floorFills_data() { ratios(); }
    void floorFills();
    void floorColourStores_data();
    void floorColourStores();
    void floorWidgetMoves();
    void floorRepaint_data();
    void floorRepaint();
    void floorSamePixels_data();
    void floorSamePixels();

    void paintGradient_data() { ratios(); }
    void paintGradient();
    void turnRefresh();
    void hit();
    void miss();
    void movementStep_data();
    void movementStep();
    void laserShot();
    void turnRefreshWithRepaint();
    void hitWithRepaint();

private:
    static void ratios();
};

void BenchHandlers::ratios()
{
    QTest::addColumn<qreal>("ratio");
    QTest::newRow("dpr 1") << 1.0;
    QTest::newRow("dpr 2") << 2.0;
}

void BenchHandlers::floorFills()
{
    QFETCH(qreal, ratio);
    QImage image = clientImage(ratio);
    // In the painter's own, logical coordinates: the plainest way to cover
    // the image with 256 bands.
    const int width = kClientSize.width();
    const int height = kClientSize.height();
    const auto body = [&] {
        QPainter painter(&image);
        for (int band = 0; band < kBands; ++band) {
            const int top = band * height / kBands;
            painter.fillRect(QRect(0, top, width, (band + 1) * height / kBands - top),
                             QColor(60, 100, band));
        }
    };
    warmUp(body);
    QBENCHMARK
    {
        body();
    }
    QCOMPARE(QColor(image.pixel(0, image.height() - 1)), QColor(60, 100, 255));
    QCOMPARE(QColor(image.pixel(image.width() - 1, 0)), QColor(60, 100, 0));
}

void BenchHandlers::floorRepaint_data()
{
    QTest::addColumn<int>("stores");
    QTest::newRow("refresh") << 0;
    QTest::newRow("hit") << 20000;
}

void BenchHandlers::floorRepaint()
{
    QFETCH(int, stores);
    // The size of the game's window, menu bar included.
    QSize windowSize;
    {
        const auto game = gameInPlay();
        windowSize = game->window->size();
    }
    PlainWindow window(windowSize);
    repaintWhole(window, stores);
}

void BenchHandlers::floorSamePixels_data()
{
    QTest::addColumn<bool>("hit");
    QTest::addColumn<int>("stores");
    QTest::newRow("refresh") << false << 0;
    QTest::newRow("hit") << true << 20000;
}

void BenchHandlers::floorSamePixels()
{
    QFETCH(bool, hit);
    QFETCH(int, stores);
    // The game's window as the measured handler's repaint leaves it, the hit
    // re-armed as in hitWithRepaint.
    Scene scene;
    {
        const auto game = gameInPlay();
        if (hit) {
            rearmHit(*game, *game->control<FaceButton>("paricmd"));
            game->window->raiseEvent(&Tavola::paricmd_Click);
        } else {
            game->window->raiseEvent(&Tavola::cmdNext_Click);
        }
        repaintNow();
        scene = sceneOf(*game);
    }
    // The score's label shows the background, its caption the score after
    // the handler.
    const auto score = std::find_if(scene.marks.begin(), scene.marks.end(),
                                    [](const Mark &mark) { return mark.name == "Punteggio"; });
    QVERIFY(score != scene.marks.end());
    QVERIFY(!score->covers);
    QCOMPARE(score->text.trimmed(), hit ? QStringLiteral("1") : QStringLiteral("0"));
    SamePixelsWindow window(std::move(scene));
    repaintWhole(window, stores);
}

void BenchHandlers::floorColourStores_data()
{
    QTest::addColumn<int>("stores");
    QTest::newRow("20000") << 20000;
    QTest::newRow("10000") << 10000;
}

void BenchHandlers::floorColourStores()
{
    QFETCH(int, stores);
    const QColor green(0, 255, 0);
    QColor colour;
    const auto body = [&] {
        for (int pass = 1; pass <= stores; ++pass) {
            colour = green;
            escape(&colour);
        }
    };
    warmUp(body);
    QBENCHMARK
    {
        body();
    }
    QCOMPARE(colour, green);
}

void BenchHandlers::floorWidgetMoves()
{
    // One jump's worth of widget work: three shown, six moved, three hidden.
    QWidget area;
    area.setFixedSize(kClientSize);
    std::array<QWidget *, 6> targets{};
    for (QWidget *&target : targets) {
        target = new QWidget(&area);
        target->setAutoFillBackground(true);
        target->resize(81, 81);
    }
    area.show();
    int step = 0;
    const auto body = [&] {
        for (int i = 0; i < 3; ++i)
            targets[i]->show();
        for (int i = 0; i < 6; ++i)
            targets[i]->move((step * 37 + i * 53) % 500, (step * 61 + i * 29) % 600);
        for (int i = 3; i < 6; ++i)
            targets[i]->hide();
        ++step;
    };
    warmUp(body);
    QBENCHMARK
    {
        body();
    }
    QVERIFY(targets[0]->isVisible());
}

void BenchHandlers::paintGradient()
{
    QFETCH(qreal, ratio);
    QImage image = clientImage(ratio);
    const auto body = [&] { dekamira::paintBands(image, 3, 5); };
    warmUp(body);
    QBENCHMARK
    {
        body();
    }
    QCOMPARE(QColor(image.pixel(0, image.height() - 1)), QColor(60, 100, 255));
}

void BenchHandlers::turnRefresh()
{
    const auto game = gameInPlay();
    const auto body = [&] {
        forget(*game);
        game->window->raiseEvent(&Tavola::cmdNext_Click);
    };
    warmUp(body);
    QBENCHMARK
    {
        body();
    }
    QVERIFY(!game->exit.status);
    QCOMPARE(game->random.calls.first(), QStringLiteral("clock"));
}

void BenchHandlers::hit()
{
    const auto game = gameInPlay();
    auto *target = game->control<FaceButton>("paricmd");
    const auto body = [&] {
        rearmHit(*game, *target);
        game->window->raiseEvent(&Tavola::paricmd_Click);
    };
    warmUp(body);
    QBENCHMARK
    {
        body();
    }
    QVERIFY(!game->exit.status);
    QCOMPARE(game->window->state().score, dekamira::Int16(1));
    QCOMPARE(game->window->state().flashLoop, dekamira::Int16(20001));
    QVERIFY(target->isHidden());
    QCOMPARE(game->sound.played.size(), 1);
}

void BenchHandlers::miss()
{
    const auto game = gameInPlay();
    auto *target = game->control<FaceButton>("disparicmd");
    const auto body = [&] {
        target->show();
        game->window->state().score = 0;
        forget(*game);
        game->window->raiseEvent(&Tavola::disparicmd_Click);
    };
    warmUp(body);
    QBENCHMARK
    {
        body();
    }
    QVERIFY(!game->exit.status);
    QCOMPARE(game->window->state().score, dekamira::Int16(-4));
    QCOMPARE(game->dialogs.boxes.size(), 1);
    QVERIFY(target->isHidden());
}

void BenchHandlers::movementStep_data()
{
    QTest::addColumn<int>("move");
    for (int move = 1; move <= 6; ++move)
        QTest::newRow(qPrintable(QStringLiteral("move %1").arg(move))) << move;
}

void BenchHandlers::movementStep()
{
    QFETCH(int, move);
    const auto game = gameInPlay();
    const auto body = [&] {
        forget(*game);
        // The move number is the step's first draw.
        game->random.script = {(float(move - 1) + 0.5F) / 6.0F};
        game->window->raiseEvent(&Tavola::Timer2_Timer);
    };
    warmUp(body);
    QBENCHMARK
    {
        body();
    }
    QVERIFY(!game->exit.status);
    QVERIFY(game->random.script.isEmpty());
}

void BenchHandlers::laserShot()
{
    const auto game = gameInPlay();
    const auto body = [&] {
        forget(*game);
        game->window->raiseEvent(&Tavola::Form_Click);
    };
    warmUp(body);
    QBENCHMARK
    {
        body();
    }
    QVERIFY(!game->exit.status);
    QCOMPARE(game->sound.played.size(), 1);
}

void BenchHandlers::turnRefreshWithRepaint()
{
    const auto game = gameInPlay();
    const PaintCounter counter(game->control<dekamira::Surface>("clientArea"));
    const auto body = [&] {
        forget(*game);
        game->window->raiseEvent(&Tavola::cmdNext_Click);
        repaintNow();
    };
    warmUp(body);
    const int paintsBefore = counter.paints;
    QBENCHMARK
    {
        body();
    }
    QVERIFY(!game->exit.status);
    QVERIFY(counter.paints > paintsBefore);
}

void BenchHandlers::hitWithRepaint()
{
    const auto game = gameInPlay();
    auto *target = game->control<FaceButton>("paricmd");
    const PaintCounter counter(game->control<dekamira::Surface>("clientArea"));
    // Re-armed inside the measured loop like the hit above: the target's
    // showing is painted with the hit's repaint.
    const auto rearm = [&] { rearmHit(*game, *target); };
    const auto body = [&] {
        game->window->raiseEvent(&Tavola::paricmd_Click);
        repaintNow();
    };
    for (int run = 0; run < 3; ++run) {
        rearm();
        body();
    }
    const int paintsBefore = counter.paints;
    QBENCHMARK
    {
        rearm();
        body();
    }
    QVERIFY(!game->exit.status);
    QVERIFY(counter.paints > paintsBefore);
    QCOMPARE(game->sound.played.size(), 1);
}

QTEST_MAIN(BenchHandlers)
#include "bench_handlers.moc"
