// The game's labels keep their frames and their captions' layouts between
// paints; what they draw must stay what Qt's own label draws, pixel for
// pixel, over the window's colours, whatever changed since the last paint.
// Run at device pixel ratio 1 and, as test_labeltext_hidpi, at 2.
#include "app/Application.h"
#include "window/GameLabel.h"

#include <QApplication>
#include <QLabel>
#include <QTest>

using dekamira::GameLabel;

namespace {

// The settings a Qt label and a game label share in one comparison.
struct Look {
    QFont font;
    QSize size;
    Qt::Alignment alignment;
    bool framed;
    bool opaque;
};

// Plain text, with no margin or indent, so the Qt label draws an ampersand or markup-like text
// literally and puts its text in the same place as the game's label.
QLabel *plainQtLabel(const QString &caption)
{
    auto *label = new QLabel;
    label->setTextFormat(Qt::PlainText);
    label->setMargin(0);
    label->setIndent(0);
    label->setText(caption);
    return label;
}

// A label on a background of the window's kind, in the game's colours.
struct OnBackground {
    OnBackground(QLabel *shown, const Look &look) : label(shown)
    {
        // Ten pixels of background on every side, since the label is placed at (10, 10).
        background.resize(look.size + QSize(20, 20));
        QPalette colours = background.palette();
        colours.setColor(QPalette::Window, QColor(60, 120, 130));
        background.setPalette(colours);
        background.setAutoFillBackground(true);
        // The background owns the label from here on and deletes it with itself.
        label->setParent(&background);
        label->setFrameStyle(look.framed ? QFrame::Panel | QFrame::Sunken : QFrame::NoFrame);
        label->setAlignment(look.alignment);
        label->setFont(look.font);
        QPalette text = label->palette();
        // Magenta text on blue, so any pixel the two labels draw differently stands out against
        // the teal window.
        text.setColor(QPalette::WindowText, QColor(192, 0, 192));
        text.setColor(QPalette::Window, QColor(0, 0, 255));
        label->setPalette(text);
        // Only an opaque label fills its own rectangle with its blue Window colour; a transparent
        // one lets the teal show through.
        label->setAutoFillBackground(look.opaque);
        label->setGeometry(QRect(QPoint(10, 10), look.size));
    }
    // Renders the background together with its child label into an image at the application's
    // device pixel ratio.
    QImage grab() { return background.grab().toImage(); }

    QWidget background;
    QLabel *label;
};

QFont font(const char *family, qreal points, bool bold, bool italic)
{
    QFont font(QString::fromLatin1(family));
    font.setPointSizeF(points);
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

} // namespace

class TestLabelText : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    void drawsAsQtDoes_data();
    void drawsAsQtDoes();
    void followsEveryChange();
};

void TestLabelText::initTestCase()
{
    dekamira::setUpApplication(*qApp);
    // In the run at scale factor 2, checks that the ratio really is 2, so the high-DPI run cannot
    // end up comparing at ratio 1.
    if (qEnvironmentVariable("QT_SCALE_FACTOR") == QLatin1String("2"))
        QCOMPARE(qApp->devicePixelRatio(), 2.0);
}

void TestLabelText::drawsAsQtDoes_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QFont>("font");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("centred");
    QTest::addColumn<bool>("framed");

    const QFont big = font("MS Sans Serif", 18, false, false);
    const QFont hugeBoldItalic = font("MS Sans Serif", 24, true, true);
    const QFont clock = font("Arial Black", 12, true, false);
    QTest::newRow("title, centred, opaque frame")
        << QStringLiteral("Punti complessivi") << big << QSize(209, 49) << true << true;
    QTest::newRow("score with a leading space, centred")
        << QStringLiteral(" 15") << font("MS Sans Serif", 24, false, false) << QSize(33, 41) << true
        << false;
    QTest::newRow("trailing spaces, left")
        << QStringLiteral("Il record  è di ") << big << QSize(153, 25) << false << false;
    QTest::newRow("trailing spaces, centred")
        << QStringLiteral("con punti   ") << big << QSize(150, 29) << true << false;
    QTest::newRow("clock, framed")
        << QStringLiteral("00:04:59") << clock << QSize(105, 33) << false << true;
    QTest::newRow("too wide: cut at the right")
        << QStringLiteral("Massimiliano Bartolomeo") << font("MS Sans Serif", 18, true, false)
        << QSize(60, 29) << false << false;
    QTest::newRow("too wide, centred: cut both sides")
        << QStringLiteral("Attenzione! Hai sbagliato:  63  non è  un numero divisibile per 10")
        << hugeBoldItalic << QSize(441, 41) << true << false;
    QTest::newRow("too low: cut at the bottom")
        << QStringLiteral("Sfidante") << big << QSize(93, 12) << true << true;
    // The slanted j reaches left of where its line starts, over the frame:
    // Qt cuts a line off only where the line itself does not fit.
    QTest::newRow("italic ink over the frame")
        << QStringLiteral("jf") << hugeBoldItalic << QSize(60, 41) << false << true;
    QTest::newRow("accents, composed and not")
        << QStringLiteral("è e\u0300 Ünïcödé") << big << QSize(200, 30) << true << false;
    QTest::newRow("ampersand shown as it is")
        << QStringLiteral("Tom & Jerry &x") << big << QSize(200, 30) << false << false;
    QTest::newRow("right-to-left words inside")
        << QStringLiteral("Anna \u05E9\u05DC\u05D5\u05DD 12") << big << QSize(200, 30) << true
        << false;
    QTest::newRow("right-to-left name")
        << QStringLiteral("\u05E9\u05DC\u05D5\u05DD") << big << QSize(120, 30) << false << false;
    QTest::newRow("two lines") << QStringLiteral("uno\ndue") << big << QSize(120, 60) << true
                               << false;
    QTest::newRow("tab") << QStringLiteral("a\tb") << big << QSize(120, 30) << false << false;
    // An empty caption in a framed label must still draw the same frame as Qt's label.
    QTest::newRow("empty, framed") << QString() << big << QSize(81, 65) << true << true;
}

void TestLabelText::drawsAsQtDoes()
{
    QFETCH(QString, caption);
    QFETCH(QFont, font);
    QFETCH(QSize, size);
    QFETCH(bool, centred);
    QFETCH(bool, framed);

    // Text is always top-aligned; only the horizontal alignment changes from row to row.
    const Qt::Alignment alignment = (centred ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignTop;
    // Each row is compared twice, once transparent and once opaque, over the same background.
    for (const bool opaque : {false, true}) {
        const Look look{font, size, alignment, framed, opaque};
        OnBackground qt(plainQtLabel(caption), look);
        // The game label goes through the same setup as the Qt label, so any difference comes from
        // how it draws.
        OnBackground game(new GameLabel(caption), look);
        const QImage expected = qt.grab();
        QCOMPARE(game.grab(), expected);
        // Again, from the layout kept since the first paint.
        QCOMPARE(game.grab(), expected);
    }
}

// Each change is made to both labels and compared at once, so a layout or frame kept from the last
// paint must follow the caption, the font, the size and the colours.
void TestLabelText::followsEveryChange()
{
    const Look look{font("MS Sans Serif", 9.75, false, false), QSize(150, 40),
                    Qt::AlignHCenter | Qt::AlignTop, true, false};
    OnBackground qt(plainQtLabel(QStringLiteral("00:05:00")), look);
    auto *label = new GameLabel(QStringLiteral("00:05:00"));
    OnBackground game(label, look);
    QCOMPARE(game.grab(), qt.grab());

    // setCaption on the game label is paired with setText on Qt's label.
    label->setCaption(QStringLiteral("00:04:59"));
    qt.label->setText(QStringLiteral("00:04:59"));
    QCOMPARE(game.grab(), qt.grab());

    const QFont clock = font("Arial Black", 12, true, false);
    label->setFont(clock);
    qt.label->setFont(clock);
    QCOMPARE(game.grab(), qt.grab());

    // The frame, drawn for the label's size and colours.
    label->resize(120, 30);
    qt.label->resize(120, 30);
    QCOMPARE(game.grab(), qt.grab());
    // The cast gives both pointers the QLabel type the loop needs; the same palette change goes to
    // both labels.
    for (QLabel *each : {static_cast<QLabel *>(label), qt.label}) {
        QPalette colours = each->palette();
        // Dark and Light are the roles the panel frame draws its shaded edges with, so changing
        // them must change the frame that is drawn.
        colours.setColor(QPalette::Dark, QColor(255, 128, 0));
        colours.setColor(QPalette::Light, QColor(0, 128, 255));
        each->setPalette(colours);
    }
    QCOMPARE(game.grab(), qt.grab());
    // From sunken to raised, the panel's two edge colours swap sides.
    label->setFrameStyle(QFrame::Panel | QFrame::Raised);
    qt.label->setFrameStyle(QFrame::Panel | QFrame::Raised);
    QCOMPARE(game.grab(), qt.grab());
}

QTEST_MAIN(TestLabelText)
#include "test_labeltext.moc"
