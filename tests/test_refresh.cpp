/*
 * Tests the turn refresh of the Tavola window through the fake Game. Each test starts a game, runs
 * refreshes by raising cmdNext_Click with scripted random draws, and then inspects the Surface's
 * background layer, the number labels, the controls and the fake generator's call log. A refresh
 * is expected to draw two digits and paint a vertical gradient whose red and green come from those
 * digits. It must also reset paricmd2 and the message label, and repaint only the controls that
 * let the layer show through. bandProblem checks a layer's gradient row by row so several tests
 * can share it.
 */
#include "app/Application.h"
#include "tests/support/Fakes.h"
#include "window/FaceButton.h"
#include "window/GameLabel.h"
#include "window/Surface.h"
#include "window/Tavola.h"

#include <QApplication>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

using dekamira::FaceButton;
using dekamira::GameLabel;
using dekamira::Surface;
using dekamira::Tavola;
using dekamira::test::Game;

namespace {

// The colour a refresh gives paricmd2, whatever colour it had before.
const QColor kCyan(0, 255, 255);

Surface *surfaceOf(const Game &game)
{
    return game.control<Surface>("clientArea");
}

// A turn refresh whose draws come from the script; the calls it makes on
// the generator are what is left in game.random.calls.
void refresh(Game &game, const QList<float> &script = {})
{
    // Clearing the log before raising the event leaves only this refresh's calls in it.
    game.random.script = script;
    game.random.calls.clear();
    game.window->raiseEvent(&Tavola::cmdNext_Click);
}

// Expected call log of one refresh: a clock reseed, then one "next" per draw; 3 draws give clock,
// next, next, next.
QStringList clockThenDraws(int draws)
{
    QStringList calls{QStringLiteral("clock")};
    for (int i = 0; i < draws; ++i)
        calls.append(QStringLiteral("next"));
    return calls;
}

QString rgbText(QRgb pixel)
{
    return QStringLiteral("(%1,%2,%3)").arg(qRed(pixel)).arg(qGreen(pixel)).arg(qBlue(pixel));
}

// Every device row of the layer is one colour, red and green as given and
// blue the row's band; the bands run 0..255 from the top row to the bottom
// row, one after the other, each as high as the others give or take a row.
// Returns what is wrong, or nothing.
QString bandProblem(const QImage &layer, int red, int green)
{
    const int height = layer.height();
    const int width = layer.width();
    QList<int> rowsPerBand(256, 0);
    int previousBlue = -1;
    for (int y = 0; y < height; ++y) {
        const QRgb pixel = layer.pixel(0, y);
        // A row counts as one colour when three samples agree: the left edge, a third of the way
        // in and the right edge.
        for (int x : {width / 3, width - 1})
            if (layer.pixel(x, y) != pixel)
                return QStringLiteral("row %1 is not one colour").arg(y);
        if (qRed(pixel) != red || qGreen(pixel) != green)
            return QStringLiteral("row %1 is %2").arg(y).arg(rgbText(pixel));
        const int blue = qBlue(pixel);
        if (y == 0 && blue != 0)
            return QStringLiteral("the top row has blue %1").arg(blue);
        // Blue may stay the same or rise by one from row to row, so no band can be skipped and no
        // band can come back after it ends.
        if (y > 0 && blue != previousBlue && blue != previousBlue + 1)
            return QStringLiteral("row %1 jumps from blue %2 to %3")
                .arg(y)
                .arg(previousBlue)
                .arg(blue);
        ++rowsPerBand[blue];
        previousBlue = blue;
    }
    if (previousBlue != 255)
        return QStringLiteral("the bottom row has blue %1").arg(previousBlue);
    // Band heights must be within one row of height/256. With 672 rows each band is 2 or 3 rows
    // high, with 256 rows exactly 1, and with 1031 rows 4 or 5.
    const int shortest = height / 256;
    const int tallest = (height + 255) / 256;
    for (int band = 0; band < 256; ++band)
        if (rowsPerBand[band] < shortest || rowsPerBand[band] > tallest)
            return QStringLiteral("band %1 is %2 rows high").arg(band).arg(rowsPerBand[band]);
    return {};
}

} // namespace

class TestRefresh : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    void buttonFaceBeforeTheFirstRefresh();
    void bandColours_data();
    void bandColours();
    void bandsCoverAnyClientHeight_data();
    void bandsCoverAnyClientHeight();
    void num1IsNeverZero_data();
    void num1IsNeverZero();
    void numbersAreSingleDigits();
    void paricmd2CyanAndMessageEmpty_data();
    void paricmd2CyanAndMessageEmpty();
    void controlsAreDrawnOverTheLayer();
    void refreshRepaintsOnlyWhatShowsTheLayer();
    void resizingDoesNotRepaintTheGradient();
    void gameScaleAfterTheRefresh_data();
    void gameScaleAfterTheRefresh();
};

void TestRefresh::initTestCase()
{
    // Runs the application set-up once, before any Game is built.
    dekamira::setUpApplication(*qApp);
}

void TestRefresh::buttonFaceBeforeTheFirstRefresh()
{
    Game game;
    QImage layer;
    QImage shown;
    QColor face;
    // The load sequence's own refresh is the first to draw a number: until
    // then nothing has painted the layer.
    game.random.onCall = [&](const QString &) {
        // Only the first generator call takes the snapshots. A failing QVERIFY inside this lambda
        // returns from the lambda, not from the test.
        if (!layer.isNull())
            return;
        Surface *surface = surfaceOf(game);
        QVERIFY(surface);
        layer = surface->backgroundLayer().copy();
        shown = surface->grab().toImage();
        face = surface->palette().color(QPalette::Button);
    };
    game.start();

    QVERIFY(!layer.isNull());
    const qreal ratio = layer.devicePixelRatio();
    // At that first draw the layer has its design size of 608 by 672 logical pixels, and every
    // pixel is the palette's button colour.
    QCOMPARE(layer.size(), (QSizeF(608, 672) * ratio).toSize());
    for (int y = 0; y < layer.height(); ++y)
        for (int x = 0; x < layer.width(); ++x)
            if (layer.pixel(x, y) != face.rgb())
                QFAIL(qPrintable(
                    QStringLiteral("(%1,%2) is %3").arg(x).arg(y).arg(rgbText(layer.pixel(x, y)))));
    // A place no control covers shows the layer.
    QCOMPARE(QColor(shown.pixel(QPoint(400, 400) * ratio)), face);
}

void TestRefresh::bandColours_data()
{
    QTest::addColumn<QList<float>>("script");
    QTest::addColumn<int>("num1");
    QTest::addColumn<int>("num2");
    QTest::addColumn<QColor>("top");
    QTest::addColumn<QColor>("bottom");

    // Each digit is the draw times ten, truncated: 0.3 gives 3 and 0.95 gives 9. Red and green are
    // 20 per unit, so 9 and 9 give 180 and 180, with blue running from 0 in the top row to 255 in
    // the bottom row.
    QTest::newRow("3 and 0") << QList<float>{0.3F, 0.0F} << 3 << 0 << QColor(60, 0, 0)
                             << QColor(60, 0, 255);
    QTest::newRow("9 and 9") << QList<float>{0.95F, 0.99F} << 9 << 9 << QColor(180, 180, 0)
                             << QColor(180, 180, 255);
    QTest::newRow("1 and 5") << QList<float>{0.1F, 0.5F} << 1 << 5 << QColor(20, 100, 0)
                             << QColor(20, 100, 255);
}

void TestRefresh::bandColours()
{
    QFETCH(QList<float>, script);
    QFETCH(int, num1);
    QFETCH(int, num2);
    QFETCH(QColor, top);
    QFETCH(QColor, bottom);

    Game game;
    game.start();
    refresh(game, script);

    QCOMPARE(int(game.window->state().num1), num1);
    QCOMPARE(int(game.window->state().num2), num2);
    const QImage &layer = surfaceOf(game)->backgroundLayer();
    const int last = layer.height() - 1;
    // Checks the left, middle and right pixels of both the top and the bottom row.
    for (int x : {0, layer.width() / 2, layer.width() - 1}) {
        QCOMPARE(QColor(layer.pixel(x, 0)), top);
        QCOMPARE(QColor(layer.pixel(x, last)), bottom);
    }
    const QString problem = bandProblem(layer, top.red(), top.green());
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
}

void TestRefresh::bandsCoverAnyClientHeight_data()
{
    QTest::addColumn<int>("height");

    // These heights include ones that 256 does not divide, 256 itself, and one over four times
    // 256, to exercise the band-height bounds in bandProblem.
    QTest::newRow("design height 672") << 672;
    QTest::newRow("odd height 673") << 673;
    QTest::newRow("exactly 256") << 256;
    QTest::newRow("short 301") << 301;
    QTest::newRow("taller than 4 x 256") << 1031;
}

void TestRefresh::bandsCoverAnyClientHeight()
{
    QFETCH(int, height);

    Game game;
    game.start();
    Surface *surface = surfaceOf(game);
    surface->setFixedSize(608, height);
    // The draws 0.45 and 0.75 give 4 and 7, hence red 80 and green 140 in the bandProblem call
    // below.
    refresh(game, {0.45F, 0.75F});

    const QImage &layer = surface->backgroundLayer();
    const qreal ratio = surface->devicePixelRatioF();
    // Under QT_SCALE_FACTOR=2 the surface must report a ratio of 2, so the row checks really run
    // on a doubled layer.
    if (qEnvironmentVariable("QT_SCALE_FACTOR") == QLatin1String("2"))
        QCOMPARE(ratio, 2.0);
    QCOMPARE(layer.devicePixelRatio(), ratio);
    // The layer is in device pixels, so every band edge falls on a whole row.
    QCOMPARE(layer.size(), (QSizeF(608, height) * ratio).toSize());
    const QString problem = bandProblem(layer, 80, 140);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
}

void TestRefresh::num1IsNeverZero_data()
{
    QTest::addColumn<QList<float>>("script");
    QTest::addColumn<int>("num1");
    QTest::addColumn<int>("num2");
    QTest::addColumn<int>("draws");

    // A draw below 0.1 gives 0 for num1 and is drawn again. In this row 0.0 is thrown away, 0.35
    // gives 3 and then 0.0 gives num2 0: three draws in all.
    QTest::newRow("one zero, then 3 and 0") << QList<float>{0.0F, 0.35F, 0.0F} << 3 << 0 << 3;
    QTest::newRow("three zeros, then 9 and 0")
        << QList<float>{0.0F, 0.05F, 0.099F, 0.95F, 0.0F} << 9 << 0 << 5;
    // num2 accepts 0 without a redraw, so there are only two draws.
    QTest::newRow("0 for num2 is kept") << QList<float>{0.75F, 0.09F} << 7 << 0 << 2;
    QTest::newRow("smallest non-zero then largest")
        << QList<float>{0.1F, std::nextafter(1.0F, 0.0F)} << 1 << 9 << 2;
}

void TestRefresh::num1IsNeverZero()
{
    QFETCH(QList<float>, script);
    QFETCH(int, num1);
    QFETCH(int, num2);
    QFETCH(int, draws);

    Game game;
    game.start();
    refresh(game, script);

    // The clock reseeds the generator before the first draw.
    QCOMPARE(game.random.calls, clockThenDraws(draws));
    QCOMPARE(int(game.window->state().num1), num1);
    QCOMPARE(int(game.window->state().num2), num2);
    QCOMPARE(game.caption("lblNum1"), QString::number(num1));
    QCOMPARE(game.caption("lblNum2"), QString::number(num2));
    QCOMPARE(QColor(surfaceOf(game)->backgroundLayer().pixel(0, 0)),
             QColor(20 * num1, 20 * num2, 0));
}

void TestRefresh::numbersAreSingleDigits()
{
    Game game;
    game.start();
    const QRegularExpression first(QStringLiteral("^[1-9]$"));
    const QRegularExpression second(QStringLiteral("^[0-9]$"));
    QSet<int> firsts;
    QSet<int> seconds;
    // Over 400 unscripted refreshes every num1 from 1 to 9 and every num2 from 0 to 9 must appear.
    // Each caption must be a single digit that matches the state and the top-left pixel.
    for (int turn = 0; turn < 400; ++turn) {
        refresh(game);
        const QString lblNum1 = game.caption("lblNum1");
        const QString lblNum2 = game.caption("lblNum2");
        QVERIFY2(first.match(lblNum1).hasMatch(), qPrintable(lblNum1));
        QVERIFY2(second.match(lblNum2).hasMatch(), qPrintable(lblNum2));
        const int num1 = game.window->state().num1;
        const int num2 = game.window->state().num2;
        QCOMPARE(lblNum1, QString::number(num1));
        QCOMPARE(lblNum2, QString::number(num2));
        QCOMPARE(QColor(surfaceOf(game)->backgroundLayer().pixel(0, 0)),
                 QColor(20 * num1, 20 * num2, 0));
        firsts.insert(num1);
        seconds.insert(num2);
    }
    QCOMPARE(firsts, QSet<int>({1, 2, 3, 4, 5, 6, 7, 8, 9}));
    QCOMPARE(seconds, QSet<int>({0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
}

void TestRefresh::paricmd2CyanAndMessageEmpty_data()
{
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<QString>("message");

    QTest::newRow("flashed red, with a message") << QColor(255, 0, 0) << QStringLiteral("Bravo!");
    QTest::newRow("flashed green, no message") << QColor(0, 255, 0) << QString();
    QTest::newRow("already cyan, a blank message") << kCyan << QStringLiteral(" ");
    // QColor() is an invalid colour, and the refresh must still set cyan. The messages, a blank
    // and 200 characters among them, must all be cleared.
    QTest::newRow("system colour, a long message") << QColor() << QString(200, QLatin1Char('x'));
}

void TestRefresh::paricmd2CyanAndMessageEmpty()
{
    QFETCH(QColor, colour);
    QFETCH(QString, message);

    Game game;
    game.start();
    auto *paricmd2 = game.control<FaceButton>("paricmd2");
    auto *lblMessage = game.control<GameLabel>("lblMessage");
    paricmd2->setBackColor(colour);
    lblMessage->setCaption(message);

    refresh(game);

    QCOMPARE(paricmd2->backColor(), kCyan);
    QCOMPARE(lblMessage->caption(), QString());
}

void TestRefresh::controlsAreDrawnOverTheLayer()
{
    Game game;
    game.start();
    refresh(game, {0.6F, 0.2F});
    Surface *surface = surfaceOf(game);
    const QImage &layer = surface->backgroundLayer();
    const QImage shown = surface->grab().toImage();
    const qreal ratio = layer.devicePixelRatio();
    QCOMPARE(shown.size(), layer.size());

    // Below the top buttons the column at x = 400 is free of controls: it
    // shows the layer row for row, at any pixel ratio.
    const int x = qRound(400 * ratio);
    for (int y = qRound(60 * ratio); y < layer.height(); ++y)
        QVERIFY2(shown.pixel(x, y) == layer.pixel(x, y),
                 qPrintable(QStringLiteral("row %1: %2 shown, %3 in the layer")
                                .arg(y)
                                .arg(rgbText(shown.pixel(x, y)), rgbText(layer.pixel(x, y)))));
    // Where the exit button stands, its face hides the gradient.
    const QPoint onExit = (QPointF(430, 40) * ratio).toPoint();
    QVERIFY(shown.pixel(onExit) != layer.pixel(onExit));
}

// Counts the paints each watched control gets.
class PaintCounter : public QObject {
public:
    // Paint counts keyed by object name; a control that is never painted has no entry.
    QMap<QString, int> paints;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints[watched->objectName()];
        // Returning false lets every event, paints included, go on to the control.
        return false;
    }
};

void TestRefresh::refreshRepaintsOnlyWhatShowsTheLayer()
{
    Game game;
    game.start();
    QVERIFY(QTest::qWaitForWindowExposed(game.window.get()));
    // The hidden buttons are shown and the test waits 50 ms so their first paints are done before
    // counting starts; otherwise those paints would count against the refresh.
    game.control<FaceButton>("paricmd")->show();
    game.control<FaceButton>("disparicmd")->show();
    QTest::qWait(50);
    PaintCounter counter;
    for (QWidget *control : surfaceOf(game)->findChildren<QWidget *>())
        control->installEventFilter(&counter);

    refresh(game, {0.6F, 0.2F});
    // Delivers the paints the refresh scheduled before the counts are read.
    QCoreApplication::processEvents();

    // The faces and the opaque title cover their places: the new gradient
    // does not show there, so they keep the pixels they have.
    for (const char *name : {"cmdExit", "cmdNext", "paricmd", "disparicmd", "Label6"})
        QVERIFY2(!counter.paints.contains(QLatin1String(name)), name);
    // The see-through labels are drawn again over it.
    for (const char *name : {"Label12", "Label14", "lblconto"})
        QVERIFY2(counter.paints.value(QLatin1String(name)) > 0, name);
}

void TestRefresh::resizingDoesNotRepaintTheGradient()
{
    Game game;
    game.start();
    refresh(game, {0.3F, 0.0F});
    Surface *surface = surfaceOf(game);
    const QImage before = surface->backgroundLayer().copy();
    const QColor face = surface->palette().color(QPalette::Button);
    // Clears the log so any generator call made during the resizes shows up at the end.
    game.random.calls.clear();

    // The window's own size changes, then the client area grows and shrinks.
    game.window->resize(game.window->width() + 40, game.window->height() + 40);
    QCoreApplication::processEvents();
    QCOMPARE(surface->backgroundLayer(), before);

    surface->setFixedSize(608, 800);
    QCoreApplication::processEvents();
    const QImage grown = surface->backgroundLayer().copy();
    // After the surface grows, the old rows stay unchanged at the top of the layer. The new rows
    // keep the button colour, sampled every seventh row at the right edge.
    QCOMPARE(grown.copy(QRect(QPoint(0, 0), before.size())), before);
    // The new rows were never painted: no band reaches them.
    for (int y = before.height(); y < grown.height(); y += 7)
        QCOMPARE(QColor(grown.pixel(grown.width() - 1, y)), face);

    surface->setFixedSize(608, 500);
    QCoreApplication::processEvents();
    const QImage shrunk = surface->backgroundLayer().copy();
    // After the surface shrinks, the layer is the top part of the old one.
    QCOMPARE(shrunk, before.copy(QRect(QPoint(0, 0), shrunk.size())));

    // No resize draws numbers: the generator was not called, and the digits stay 3 and 0 from the
    // draws 0.3 and 0.0.
    QVERIFY(game.random.calls.isEmpty());
    QCOMPARE(int(game.window->state().num1), 3);
    QCOMPARE(int(game.window->state().num2), 0);
}

void TestRefresh::gameScaleAfterTheRefresh_data()
{
    QTest::addColumn<int>("height");
    QTest::addColumn<QPointF>("position");
    QTest::addColumn<QPoint>("pixels");

    // In these rows a game y unit is height/512 pixels and x is one pixel per unit. At 672 rows, y
    // 256 gives 336 and y 1099 gives 1442.4375, which becomes 1442; at 1024 rows, y 100 gives 200.
    QTest::newRow("origin") << 672 << QPointF(0, 0) << QPoint(0, 0);
    QTest::newRow("bottom edge") << 672 << QPointF(0, 512) << QPoint(0, 672);
    QTest::newRow("middle") << 672 << QPointF(104, 256) << QPoint(104, 336);
    QTest::newRow("past the right and bottom edges")
        << 672 << QPointF(799, 1099) << QPoint(799, 1442);
    QTest::newRow("bottom edge, odd height") << 673 << QPointF(50, 512) << QPoint(50, 673);
    QTest::newRow("two pixels a unit") << 1024 << QPointF(10, 100) << QPoint(10, 200);
}

void TestRefresh::gameScaleAfterTheRefresh()
{
    QFETCH(int, height);
    QFETCH(QPointF, position);
    QFETCH(QPoint, pixels);

    Game game;
    game.start();
    Surface *surface = surfaceOf(game);
    surface->setFixedSize(608, height);
    refresh(game);

    // After the refresh the surface must be in game scale, which is the scale the toPixels check
    // relies on.
    QVERIFY(surface->usesGameScale());
    QCOMPARE(surface->toPixels(float(position.x()), float(position.y())), pixels);
}

QTEST_MAIN(TestRefresh)
#include "test_refresh.moc"
