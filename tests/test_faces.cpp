// What the buttons' faces show: every number a target can get stands whole
// on its face, the game's colours stay readable under a dark desktop
// palette, and the focused picture button shows its focus. Run at device
// pixel ratio 1 and, as test_faces_hidpi, at 2.
#include "app/Application.h"
#include "game/TargetRules.h"
#include "tests/support/Fakes.h"
#include "window/FaceButton.h"
#include "window/Layout.h"
#include "window/Surface.h"
#include "window/Tavola.h"

#include <QApplication>
#include <QScopeGuard>
#include <QTest>

#include <cmath>

using namespace dekamira;
using dekamira::test::Game;

namespace {

const QColor kCyan(0, 255, 255);

Surface *surfaceOf(const Game &game)
{
    return game.control<Surface>("clientArea");
}

QImage grabbed(QWidget &widget)
{
    return widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Where two images of the same widget differ, in device pixels.
QRect changedArea(const QImage &before, const QImage &after)
{
    QRect changed;
    for (int y = 0; y < after.height(); ++y)
        for (int x = 0; x < after.width(); ++x)
            if (before.pixel(x, y) != after.pixel(x, y))
                changed |= QRect(x, y, 1, 1);
    return changed;
}

// The face inside the bevel, in device pixels.
QRect faceOf(const FaceButton &button, qreal ratio)
{
    const QRectF face = QRectF(button.rect())
                            .adjusted(FaceButton::kBevel, FaceButton::kBevel, -FaceButton::kBevel,
                                      -FaceButton::kBevel);
    return QRectF(face.topLeft() * ratio, face.size() * ratio).toRect();
}

double luminance(QRgb pixel)
{
    const auto linear = [](int channel) {
        const double c = channel / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(qRed(pixel)) + 0.7152 * linear(qGreen(pixel)) +
           0.0722 * linear(qBlue(pixel));
}

// The contrast ratio of two colours as the accessibility guidelines define
// it: 1 for equal colours, 21 for black on white.
double contrast(QRgb a, QRgb b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (qMax(la, lb) + 0.05) / (qMin(la, lb) + 0.05);
}

// A dark desktop theme, as a platform theme would set it.
QPalette darkPalette()
{
    const QColor window(0x35, 0x35, 0x35);
    QPalette palette(Qt::white, window, window.lighter(150), window.darker(200), window.darker(150),
                     Qt::white, QColor(0x2A, 0x2A, 0x2A));
    palette.setColor(QPalette::ButtonText, Qt::white);
    palette.setColor(QPalette::Highlight, QColor(0x2A, 0x82, 0xDA));
    for (const QPalette::ColorRole role :
         {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, QColor(0x7F, 0x7F, 0x7F));
    return palette;
}

// The game started under the application palette of the moment, its window shown
// and active, every target showing a number.
void startShown(Game &game)
{
    game.start();
    QVERIFY(QTest::qWaitForWindowExposed(game.window.get()));
    game.window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(game.window.get()));
    game.random.script = {0.45F, 0.25F};
    game.window->raiseEvent(&Tavola::cmdNext_Click);
    for (const char *name :
         {"paricmd", "paricmd1", "paricmd2", "disparicmd", "disparicmd1", "disparicmd2"})
        game.control<FaceButton>(name)->show();
}

} // namespace

class TestFaces : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    void everyNumberStandsWhole_data();
    void everyNumberStandsWhole();
    void darkDesktopLeavesTheColours();
    void numbersReadableOnADarkDesktop();
    void focusFrame_data();
    void focusFrame();
};

void TestFaces::initTestCase()
{
    setUpApplication(*qApp);
    if (qEnvironmentVariable("QT_SCALE_FACTOR") == QLatin1String("2"))
        QCOMPARE(qApp->devicePixelRatio(), 2.0);
}

void TestFaces::everyNumberStandsWhole_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("number");

    const struct {
        const char *rule;
        const char *target;
        NumberRule numbers;
    } rules[] = {
        {"first", "disparicmd", rules::disparicmdFirst},
        {"first", "disparicmd1", rules::disparicmd1First},
        {"first", "disparicmd2", rules::disparicmd2First},
        {"first", "paricmd", rules::paricmdFirst},
        {"first", "paricmd1", rules::paricmd1First},
        {"first", "paricmd2", rules::paricmd2First},
        {"hit", "paricmd", rules::paricmdHit},
        {"hit", "paricmd1", rules::paricmd1Hit},
        {"hit", "paricmd2", rules::paricmd2Hit},
        {"miss", "disparicmd", rules::disparicmdMiss},
        {"miss", "disparicmd2", rules::disparicmd2Miss},
        {"move", "disparicmd", rules::disparicmdMove},
        {"move", "disparicmd1", rules::disparicmd1Move},
        {"move", "disparicmd2", rules::disparicmd2Move},
    };
    // The smallest draw, one in the middle and the largest below 1.
    const float draws[] = {0.0F, 0.5F, std::nextafter(1.0F, 0.0F)};
    for (const auto &rule : rules) {
        for (const float r : draws) {
            const QString number = QString::number(applyRule(rule.numbers, r));
            QTest::addRow("%s %s, %s", rule.target, rule.rule, qPrintable(number))
                << QString::fromLatin1(rule.target) << number;
        }
    }
    QTest::newRow("disparicmd1 miss")
        << QStringLiteral("disparicmd1") << QString::number(rules::kDisparicmd1Miss);
    QTest::newRow("disparicmd1 design") << QStringLiteral("disparicmd1") << QStringLiteral("63");
}

void TestFaces::everyNumberStandsWhole()
{
    QFETCH(QString, target);
    QFETCH(QString, number);

    Surface surface;
    buildControls(surface);
    auto *button = surface.findChild<FaceButton *>(target);
    QVERIFY(button);
    button->setText(QString());
    const QImage blank = grabbed(*button);
    button->setText(number);
    const QImage shown = grabbed(*button);

    // The number's ink lies inside the face with a pixel to spare all round:
    // a number wider than the face runs over the bevel and loses its first
    // and last digits at the button's edges.
    const QRect ink = changedArea(blank, shown);
    QVERIFY(!ink.isEmpty());
    const QRect face = faceOf(*button, button->devicePixelRatioF());
    QVERIFY2(face.adjusted(1, 1, -1, -1).contains(ink),
             qPrintable(QStringLiteral("ink %1,%2 %3x%4 on a face %5,%6 %7x%8")
                            .arg(ink.x())
                            .arg(ink.y())
                            .arg(ink.width())
                            .arg(ink.height())
                            .arg(face.x())
                            .arg(face.y())
                            .arg(face.width())
                            .arg(face.height())));
}

void TestFaces::darkDesktopLeavesTheColours()
{
    // The client area drawn under the light palette, then again once the
    // desktop turns dark: the same pixels, buttons, labels and targets.
    const QPalette desktop = QApplication::palette();
    const auto restore = qScopeGuard([&desktop] { QApplication::setPalette(desktop); });
    Game game;
    startShown(game);
    Surface *surface = surfaceOf(game);
    const QImage light = grabbed(*surface);

    QApplication::setPalette(darkPalette());
    QCoreApplication::processEvents();
    QCOMPARE(game.window->palette().color(QPalette::Window), darkPalette().color(QPalette::Window));
    const QImage dark = grabbed(*surface);
    const QRect changed = changedArea(light, dark);
    QVERIFY2(changed.isEmpty(), qPrintable(QStringLiteral("changed at %1,%2 %3x%4")
                                               .arg(changed.x())
                                               .arg(changed.y())
                                               .arg(changed.width())
                                               .arg(changed.height())));
}

void TestFaces::numbersReadableOnADarkDesktop()
{
    // A game started on a dark desktop: a target's number against its face.
    const QPalette desktop = QApplication::palette();
    const auto restore = qScopeGuard([&desktop] { QApplication::setPalette(desktop); });
    QApplication::setPalette(darkPalette());
    Game game;
    startShown(game);
    auto *target = game.control<FaceButton>("paricmd2");
    target->setText(QStringLiteral("15000"));
    const QImage shown = grabbed(*target);
    const QRect face = faceOf(*target, target->devicePixelRatioF());
    QCOMPARE(QColor(shown.pixel(face.topLeft())), kCyan);

    double best = 1;
    for (int y = face.top(); y <= face.bottom(); ++y)
        for (int x = face.left(); x <= face.right(); ++x)
            best = qMax(best, contrast(shown.pixel(x, y), kCyan.rgb()));
    // Black on cyan is about 16.7 : 1; the guidelines ask 7 : 1 of text
    // that must be read at a glance.
    QVERIFY2(best >= 7, qPrintable(QStringLiteral("contrast %1 : 1").arg(best)));
}

void TestFaces::focusFrame_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<bool>("framed");

    // The focus starts on cmdExit, as the tab order says.
    QTest::newRow("cmdExit") << QStringLiteral("cmdExit") << true;
    // A target keeps its whole face for its number.
    QTest::newRow("target paricmd") << QStringLiteral("paricmd") << false;
}

void TestFaces::focusFrame()
{
    QFETCH(QString, control);
    QFETCH(bool, framed);

    Game game;
    startShown(game);
    QCOMPARE(QApplication::focusWidget(), game.control<QWidget>("cmdExit"));
    auto *button = game.control<FaceButton>(control.toLatin1().constData());
    button->setFocus();
    QVERIFY(button->hasFocus());
    const QImage focused = grabbed(*button);
    button->clearFocus();
    QVERIFY(!button->hasFocus());
    const QImage plain = grabbed(*button);

    const QRect changed = changedArea(plain, focused);
    if (!framed) {
        QVERIFY(changed.isEmpty());
        return;
    }
    // A frame just inside the bevel, all round the picture and caption, that
    // stands out from the face as the guidelines ask of a focus indicator:
    // 3 : 1 at least.
    const QRect face = faceOf(*button, button->devicePixelRatioF());
    QVERIFY(!changed.isEmpty());
    QVERIFY(face.contains(changed));
    const QRgb faceColour = plain.pixel(face.center().x(), face.top());
    const int slack = qRound(3 * button->devicePixelRatioF());
    const struct {
        const char *side;
        QRect strip;
    } sides[] = {
        {"left", QRect(face.left(), face.top(), slack, face.height())},
        {"right", QRect(face.right() - slack + 1, face.top(), slack, face.height())},
        {"top", QRect(face.left(), face.top(), face.width(), slack)},
        {"bottom", QRect(face.left(), face.bottom() - slack + 1, face.width(), slack)},
    };
    for (const auto &side : sides) {
        double best = 1;
        for (int y = side.strip.top(); y <= side.strip.bottom(); ++y)
            for (int x = side.strip.left(); x <= side.strip.right(); ++x)
                best = qMax(best, contrast(focused.pixel(x, y), faceColour));
        QVERIFY2(best >= 3, qPrintable(QStringLiteral("%1 side: contrast %2 : 1")
                                           .arg(QLatin1String(side.side))
                                           .arg(best)));
    }
}

QTEST_MAIN(TestFaces)
#include "test_faces.moc"
