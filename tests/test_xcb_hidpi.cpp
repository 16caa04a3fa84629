// The game window on a real X screen at device pixel ratio 2
// (QT_SCALE_FACTOR=2): what the screen shows is the 1x window scaled by two,
// with the gradient, pictures and pointers drawn at full resolution.
#include "app/Application.h"
#include "tests/e2e/Desktop.h"
#include "tests/e2e/PointerShape.h"
#include "tests/e2e/XTestMain.h"
#include "tests/support/Fakes.h"
#include "window/FaceButton.h"
#include "window/Surface.h"

#include <QPainter>
#include <QSvgRenderer>
#include <QTest>

#include <cstdlib>
#include <limits>

using namespace dekamira;
using namespace dekamira::e2e;

namespace {

constexpr int kRatio = 2;
constexpr int kTimeoutMs = 10000;
// A column of the client area with nothing but the gradient below the top
// row of buttons, in logical pixels.
constexpr int kGradientColumn = 300;
constexpr int kBelowTopRow = 60;

// The window on the screen: its client area, one image pixel per device
// pixel.
QImage onScreen(const Desktop &desktop, const QWidget &surface)
{
    return desktop.grab(QRect(surface.mapToGlobal(QPoint(0, 0)), surface.size()));
}

// The same client area drawn at device pixel ratio 1, then scaled by two
// without smoothing.
QImage oneXScaled(QWidget &surface)
{
    QImage image(surface.size(), QImage::Format_RGB32);
    image.setDevicePixelRatio(1);
    surface.render(&image);
    return image.scaled(image.size() * kRatio, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

int channelDistance(QRgb a, QRgb b)
{
    return qMax(qMax(std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b))),
                std::abs(qBlue(a) - qBlue(b)));
}

// Where the pixels of exactly this colour are.
QRect boundsOf(const QImage &image, QRgb colour)
{
    QRect bounds;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) == colour)
                bounds |= QRect(x, y, 1, 1);
        }
    }
    return bounds;
}

// A picture's SVG drawn on a face colour at `side` pixels, then scaled to
// `shownSide` with smoothing when that differs.
QImage drawnPicture(const QString &svg, const QColor &face, int side, int shownSide)
{
    QImage picture(side, side, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QSvgRenderer renderer(svg);
    QPainter painter(&picture);
    renderer.render(&painter);
    painter.end();
    if (side != shownSide)
        picture =
            picture.scaled(shownSide, shownSide, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QImage onFace(shownSide, shownSide, QImage::Format_RGB32);
    onFace.fill(face);
    QPainter composer(&onFace);
    composer.drawImage(0, 0, picture);
    return onFace;
}

// The smallest mean difference between `picture` and a same-sized part of
// `screen` placed within `slack` pixels of `place`.
double bestMatch(const QImage &screen, const QImage &picture, QPoint place, int slack)
{
    double best = std::numeric_limits<double>::max();
    for (int dy = -slack; dy <= slack; ++dy) {
        for (int dx = -slack; dx <= slack; ++dx) {
            const QImage part = screen.copy(QRect(place + QPoint(dx, dy), picture.size()))
                                    .convertToFormat(QImage::Format_RGB32);
            double total = 0;
            for (int y = 0; y < picture.height(); ++y)
                for (int x = 0; x < picture.width(); ++x)
                    total += channelDistance(part.pixel(x, y), picture.pixel(x, y));
            best = qMin(best, total / (picture.width() * picture.height()));
        }
    }
    return best;
}

// Which pixels of a picture are covered, and how much.
QByteArray alphaOf(const QImage &picture)
{
    const QImage image = picture.convertToFormat(QImage::Format_ARGB32);
    QByteArray alpha;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            alpha.append(char(qAlpha(image.pixel(x, y))));
    return alpha;
}

} // namespace

class TestXcbHiDpi : public QObject {
    Q_OBJECT

public:
    explicit TestXcbHiDpi(const VirtualDisplay &display)
        : m_display(display), m_desktop(display.name())
    {
    }

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void gradientAndControlsMatchOneXScaled();
    void picturesAreDrawnAtFullResolution_data();
    void picturesAreDrawnAtFullResolution();
    void pointersKeepTheirHotSpots_data();
    void pointersKeepTheirHotSpots();

private:
    const VirtualDisplay &m_display;
    Desktop m_desktop;
    std::unique_ptr<test::Game> m_game;
};

void TestXcbHiDpi::initTestCase()
{
    setUpApplication(*qApp);
}

void TestXcbHiDpi::init()
{
    if (!m_display.isRunning())
        DEKAMIRA_SKIP(m_display.problem());
    QCOMPARE(qApp->devicePixelRatio(), qreal(kRatio));
    m_game = std::make_unique<test::Game>();
    m_game->start(QStringLiteral("Anna"));
    QVERIFY(QTest::qWaitForWindowExposed(m_game->window.get()));
}

void TestXcbHiDpi::cleanup()
{
    m_game.reset();
}

void TestXcbHiDpi::gradientAndControlsMatchOneXScaled()
{
    auto *surface = m_game->control<Surface>("clientArea");
    QImage screen;
    // The first frame may still be on its way to the screen.
    QTRY_VERIFY_WITH_TIMEOUT(
        (screen = onScreen(m_desktop, *surface)) == onScreen(m_desktop, *surface), kTimeoutMs);
    const QImage reference = oneXScaled(*surface);
    QCOMPARE(screen.size(), surface->size() * kRatio);
    QCOMPARE(reference.size(), screen.size());

    // The gradient's bands: the same colours down the window; a band edge
    // may move by one device row, and then the blue is one step apart.
    int oddEdges = 0;
    for (int y = kBelowTopRow * kRatio; y < screen.height(); ++y) {
        const QRgb shown = screen.pixel(kGradientColumn * kRatio, y);
        const QRgb scaled = reference.pixel(kGradientColumn * kRatio, y);
        QCOMPARE(qRed(shown), qRed(scaled));
        QCOMPARE(qGreen(shown), qGreen(scaled));
        QVERIFY2(std::abs(qBlue(shown) - qBlue(scaled)) <= 1,
                 qPrintable(QStringLiteral("device row %1: blue %2, scaled 1x %3")
                                .arg(y)
                                .arg(qBlue(shown))
                                .arg(qBlue(scaled))));
        if (y % 2 == 1 && qBlue(shown) != qBlue(screen.pixel(kGradientColumn * kRatio, y - 1)))
            ++oddEdges;
    }
    // Bands drawn in device pixels have edges on odd rows too; a 1x picture
    // blown up would not.
    QVERIFY(oddEdges > 0);

    // The controls stand in the same places: each coloured face where the
    // 1x one stands, scaled.
    for (const QRgb face : {qRgb(192, 0, 192), qRgb(0, 192, 0), qRgb(0, 0, 255)}) {
        const QRect shown = boundsOf(screen, face);
        const QRect scaled = boundsOf(reference, face);
        QVERIFY(!shown.isEmpty());
        QVERIFY2(
            std::abs(shown.left() - scaled.left()) <= kRatio &&
                std::abs(shown.top() - scaled.top()) <= kRatio &&
                std::abs(shown.right() - scaled.right()) <= kRatio &&
                std::abs(shown.bottom() - scaled.bottom()) <= kRatio,
            qPrintable(QStringLiteral("colour %1: on screen %2,%3 %4x%5, 1x scaled %6,%7 %8x%9")
                           .arg(face, 0, 16)
                           .arg(shown.x())
                           .arg(shown.y())
                           .arg(shown.width())
                           .arg(shown.height())
                           .arg(scaled.x())
                           .arg(scaled.y())
                           .arg(scaled.width())
                           .arg(scaled.height())));
    }

    // And everything else too, but for the edges of text and pictures.
    qint64 different = 0;
    for (int y = 0; y < screen.height(); ++y)
        for (int x = 0; x < screen.width(); ++x)
            different += channelDistance(screen.pixel(x, y), reference.pixel(x, y)) > 64;
    QVERIFY2(different * 100 < qint64(screen.width()) * screen.height() * 3,
             qPrintable(QStringLiteral("%1 pixels differ").arg(different)));
}

void TestXcbHiDpi::picturesAreDrawnAtFullResolution_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("svg");
    QTest::addColumn<QColor>("face");

    QTest::newRow("cmdExit, no entry")
        << QStringLiteral("cmdExit") << QStringLiteral(":/noentry.svg") << QColor(192, 0, 192);
    // cmdNext is disabled and shows its disabled picture.
    QTest::newRow("cmdNext, laughing face")
        << QStringLiteral("cmdNext") << QStringLiteral(":/face_laugh.svg") << QColor(0, 192, 0);
}

void TestXcbHiDpi::picturesAreDrawnAtFullResolution()
{
    QFETCH(QString, button);
    QFETCH(QString, svg);
    QFETCH(QColor, face);

    auto *surface = m_game->control<Surface>("clientArea");
    auto *control = m_game->control<FaceButton>(button.toLatin1().constData());
    QVERIFY(control);
    const QImage screen = onScreen(m_desktop, *surface);
    // The 32 px picture stands centred at the top of the face, inside the
    // 2 px bevel.
    constexpr int kPicture = 32;
    const QRect content = control->geometry().adjusted(2, 2, -2, -2);
    const QPoint place(content.center().x() - kPicture / 2, content.top());

    const double crisp =
        bestMatch(screen, drawnPicture(svg, face, kPicture * kRatio, kPicture * kRatio),
                  place * kRatio, kRatio);
    const double blownUp = bestMatch(screen, drawnPicture(svg, face, kPicture, kPicture * kRatio),
                                     place * kRatio, kRatio);
    QVERIFY2(crisp < 4 && crisp * 3 < blownUp,
             qPrintable(QStringLiteral("mean difference from the picture drawn at 64 px %1, "
                                       "from the 32 px picture blown up %2")
                            .arg(crisp)
                            .arg(blownUp)));
}

void TestXcbHiDpi::pointersKeepTheirHotSpots_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QPoint>("hotSpot");
    QTest::addColumn<bool>("shownOverIt");

    QTest::newRow("crosshair over the background")
        << QStringLiteral("clientArea") << QPoint(16, 16) << true;
    QTest::newRow("move cursor over paricmd")
        << QStringLiteral("paricmd") << QPoint(10, 10) << true;
    // cmdNext is disabled: over it shows the background's pointer, as its
    // clicks are the background's.
    QTest::newRow("icon pointer of cmdNext")
        << QStringLiteral("cmdNext") << QPoint(16, 16) << false;
}

void TestXcbHiDpi::pointersKeepTheirHotSpots()
{
    QFETCH(QString, control);
    QFETCH(QPoint, hotSpot);
    QFETCH(bool, shownOverIt);

    auto *widget = m_game->control<QWidget>(control.toLatin1().constData());
    QVERIFY(widget);
    // The pointer is drawn for the screen: 64 device pixels, not a 32 px
    // picture blown up.
    const QPixmap picture = widget->cursor().pixmap();
    QCOMPARE(picture.devicePixelRatio(), qreal(kRatio));
    QCOMPARE(picture.size(), QSize(32, 32) * kRatio);
    if (!shownOverIt)
        return;

    if (!canReadPointer())
        DEKAMIRA_SKIP(QStringLiteral("built without XFixes (libxfixes-dev): the pointer the X "
                                     "server shows cannot be read"));
    // The targets hide until the first shot; this one is shown to be pointed at.
    widget->show();
    widget->raise();
    // Over the control the X server shows the pointer at device size, with
    // its hot spot where the design puts it, scaled: the tip of the arrow,
    // the centre of the crosshair. The pointer is first moved off the
    // window, where the X server's own pointer shows, so that the one read
    // next is the control's.
    const auto moveTo = [this](QPoint device) {
        return m_desktop.xdotool({QStringLiteral("mousemove"), QString::number(device.x()),
                                  QString::number(device.y())});
    };
    const QByteArray outline = alphaOf(picture.toImage());
    std::optional<PointerShape> shown;
    QVERIFY(moveTo(QPoint(1590, 1590)));
    QTRY_VERIFY_WITH_TIMEOUT(
        (shown = currentPointer(m_display.name())) && alphaOf(shown->image) != outline, kTimeoutMs);
    QVERIFY(moveTo(widget->mapToGlobal(QPoint(20, 20)) * kRatio));
    QTRY_VERIFY_WITH_TIMEOUT(
        (shown = currentPointer(m_display.name())) && alphaOf(shown->image) == outline, kTimeoutMs);
    QCOMPARE(shown->size, QSize(32, 32) * kRatio);
    QCOMPARE(shown->hotSpot, hotSpot * kRatio);
}

int main(int argc, char *argv[])
{
    XTestSetup setup;
    setup.screen = QSize(1600, 1600);
    setup.scaleFactor = "2";
    return runOnVirtualDisplay<TestXcbHiDpi>(argc, argv, setup);
}

#include "test_xcb_hidpi.moc"
