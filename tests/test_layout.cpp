/*
 * Checks the game window's controls against a table of their designed state, and checks how the
 * window routes clicks, keys, tool tips and menu choices. Each kDesign row gives one control's
 * name, kind, caption, twip geometry, font, colours, flags, tab index and timer interval.
 * checkDesign compares the Surface child of that name field by field, and the data-driven slots
 * feed rows in through QTest columns. Some tests build a bare Surface with buildControls, so they
 * see the controls before any load sequence runs. Others start a full Game from the test fakes,
 * whose dialog, sound, random and exit fakes record what the game did; input tests call
 * showForInput first so synthetic mouse and key events reach an exposed, active window.
 */
#include "app/Application.h"
#include "tests/support/Fakes.h"
#include "window/FaceButton.h"
#include "window/GameLabel.h"
#include "window/Layout.h"
#include "window/Surface.h"
#include "window/Tavola.h"

#include <QApplication>
#include <QFontInfo>
#include <QHelpEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>
#include <QToolTip>

#include <algorithm>

using dekamira::FaceButton;
using dekamira::GameLabel;
using dekamira::Surface;
using dekamira::Tavola;
using dekamira::test::FakeDialogs;
using dekamira::test::Game;

namespace {

// The sort of control a design row describes; className maps each one to the class the built
// control must report, and both Target and PictureButton map to FaceButton.
enum class Kind { Target, PictureButton, PlainButton, Timer, TextBox, Label };

// Departures from a visible, enabled, transparent, unframed, left-aligned
// control of fixed size.
enum Flag {
    Hidden = 1,
    Disabled = 2,
    Opaque = 4,
    Framed = 8,
    Centred = 16,
    // The bits combine with |: lblNum1's Hidden | Disabled | Opaque | Framed | Centred | AutoSize
    // is 1+2+4+8+16+32 = 63, every departure at once.
    AutoSize = 32,
};

// Font as designed; points may be fractional (8.25, 9.75) and checkDesign compares it with
// QFont::pointSizeF, so the value must match exactly.
struct Font {
    const char *family;
    double points;
    bool bold;
    bool italic;
};

// One control as the window creates it. Positions in twips, 15 to a pixel.
struct Design {
    // Object name the control is found by, as a direct child of the client area.
    const char *name;
    Kind kind;
    const char *caption;
    // Twips, converted by pixels(); Label6's left is -120 twips, which is -8 pixels, so it starts
    // past the surface's left edge.
    int left, top, width, height;
    Font font;
    // Background colour; for labels an invalid one such as kSystem skips the palette check.
    QColor back;
    QColor fore;
    // OR of Flag bits, tested through has().
    int flags;
    // Expected toolTip(); empty means the control has none.
    const char *toolTip;
    // Expected value of the TabIndex property; timers hold -1 and return from checkDesign before
    // it is read. tabOrder also sorts the focus stops by it.
    int tabIndex;
    // Timer interval in milliseconds, compared only for Timer rows and 0 everywhere else.
    int interval;

    // Integer division truncates: disparicmd2's 5040, 6840, 1215, 1215 twips give QRect(336, 456,
    // 81, 81), and lblTime's 90 by 300 gives 6 by 20.
    QRect pixels() const { return {left / 15, top / 15, width / 15, height / 15}; }
    // True when any bit of flag is set: flags of Hidden | Disabled, which is 3, answer true for
    // Hidden and Disabled and false for Opaque.
    bool has(Flag flag) const { return (flags & flag) != 0; }
};

const QColor kCyan(0, 255, 255);
const QColor kYellow(255, 255, 0);
const QColor kPurple(0xC0, 0, 0xC0);
const QColor kBlue(0, 0, 255);
const QColor kRed(255, 0, 0);
const QColor kGreen(0, 0x80, 0);
const QColor kBrightGreen(0, 0xC0, 0);
const QColor kPaleYellow(255, 255, 0x80);
const QColor kPaleCyan(0x80, 255, 255);
// Default-constructed and so invalid; it stands for no designed colour, and the label checks that
// test isValid() skip it.
const QColor kSystem;

constexpr Font kTargetFont{"MS Sans Serif", 24, true, false};
// For timers, which have no font; checkDesign returns before reading it.
constexpr Font kNoFont{"", 0, false, false};

// clang-format off
const Design kDesign[] = {
    {"disparicmd2", Kind::Target, "", 5040, 6840, 1215, 1215, kTargetFont, kCyan, kSystem, Hidden, "", 31, 0},
    {"disparicmd1", Kind::Target, "63", 6840, 5160, 1215, 1215, kTargetFont, kCyan, kSystem, Hidden, "", 30, 0},
    {"paricmd2", Kind::Target, "", 1560, 6480, 1215, 1215, kTargetFont, kCyan, kSystem, Hidden, "", 29, 0},
    {"paricmd1", Kind::Target, "", 2880, 4200, 1215, 1215, kTargetFont, kCyan, kSystem, Hidden, "", 28, 0},
    {"cmdExit", Kind::PictureButton, "E&xit", 6120, 0, 3135, 735, {"MS Sans Serif", 8.25, true, false}, kPurple, kSystem, 0,
     "Ti prego resta ancora, forse riuscirai a farmi uscire ", 23, 0},
    {"cmdNext", Kind::PictureButton, "&Clicca per iniziare", 3000, 0, 3210, 735, {"MS Sans Serif", 8.25, true, false}, kBrightGreen, kSystem, Disabled,
     "Go", 22, 0},
    {"Inizio", Kind::PlainButton, "Inizio", 3840, 120, 1215, 495, {"MS Sans Serif", 8.25, false, false}, kSystem, kSystem, Hidden, "", 21, 0},
    {"paricmd", Kind::Target, "", 2400, 1560, 1215, 1215, kTargetFont, kCyan, kSystem, Hidden, "", 20, 0},
    {"disparicmd", Kind::Target, "", 5760, 1560, 1215, 1215, kTargetFont, kCyan, kSystem, Hidden, "", 19, 0},
    {"Timer2", Kind::Timer, "", 0, 0, 0, 0, kNoFont, kSystem, kSystem, Disabled, "", -1, 1300},
    {"Timer1", Kind::Timer, "", 0, 0, 0, 0, kNoFont, kSystem, kSystem, 0, "", -1, 1000},
    {"txtAnswer", Kind::TextBox, "", 5520, 1680, 2775, 1200, {"Arial", 48, true, false}, kCyan, kSystem, Hidden | Disabled,
     "Inserisci il risultato e  premi il tasto  Invio", 4, 0},
    {"Label6", Kind::Label, "Punti complessivi", -120, 0, 3135, 735, {"MS Sans Serif", 18, false, false}, kBlue, kPaleYellow,
     Opaque | Framed | Centred | AutoSize, "", 27, 0},
    {"lblMessage", Kind::Label, "", 1560, 3720, 6615, 615, {"MS Sans Serif", 24, true, true}, kSystem, kRed, Hidden | Centred, "", 26, 0},
    {"lblScore", Kind::Label, "", 600, 840, 1215, 975, {"Times New Roman", 36, true, false}, kSystem, kSystem, Framed | Centred,
     "Questo è il tuo punteggio. Forza con il  record", 25, 0},
    {"Punteggio", Kind::Label, "0", 960, 1080, 495, 615, {"MS Sans Serif", 24, false, false}, kSystem, kSystem, Centred | AutoSize, "", 24, 0},
    {"lblpunti", Kind::Label, "0", 8400, 7800, 270, 555, {"MS Sans Serif", 24, false, false}, kSystem, kPurple, AutoSize, "", 18, 0},
    {"Label13", Kind::Label, "con punti", 6720, 7920, 1455, 435, {"MS Sans Serif", 18, false, false}, kSystem, kPurple, AutoSize, "", 17, 0},
    {"lblnome", Kind::Label, "nome", 2640, 7920, 990, 435, {"MS Sans Serif", 18, true, false}, kSystem, kBlue, AutoSize, "", 16, 0},
    {"Label12", Kind::Label, "Il record  è di ", 120, 7920, 2295, 375, {"MS Sans Serif", 18, false, false}, kSystem, kPurple, 0, "", 15, 0},
    {"lblnome1", Kind::Label, "", 1920, 4560, 120, 435, {"MS Sans Serif", 18, true, false}, kSystem, kGreen, AutoSize, "", 14, 0},
    {"Label14", Kind::Label, "Sfidante", 135, 4560, 1395, 495, {"MS Sans Serif", 18, false, false}, kSystem, kGreen,
     Framed | Centred | AutoSize, "", 13, 0},
    {"Label5", Kind::Label, "", 960, 7680, 6615, 615, {"MS Sans Serif", 24, true, true}, kSystem, kRed, Hidden | Centred, "", 12, 0},
    {"lblconto", Kind::Label, "00.00.00", 120, 2400, 1575, 495, {"Arial Black", 12, true, false}, kSystem, kYellow, Framed, "", 11, 0},
    {"Label11", Kind::Label, "Tempo restante", 120, 1920, 1575, 375, {"MS Sans Serif", 9.75, false, false}, kSystem, kYellow, 0, "", 10, 0},
    {"Label3", Kind::Label, "Risposte totali", 5640, 3840, 2340, 495, {"MS Sans Serif", 18, false, false}, kSystem, kBlue,
     Hidden | Framed | AutoSize, "", 9, 0},
    {"Label1", Kind::Label, "Risposte errate", 5760, 3120, 2520, 495, {"MS Sans Serif", 18, false, false}, kSystem, kRed,
     Hidden | Framed | AutoSize, "", 8, 0},
    {"lblScore2", Kind::Label, "0", 7560, 2880, 555, 885, {"Times New Roman", 36, true, false}, kSystem, kBlue,
     Hidden | Framed | Centred | AutoSize, "", 7, 0},
    {"lblScore1", Kind::Label, "0", 6960, 3600, 540, 885, {"Times New Roman", 36, true, false}, kSystem, kRed,
     Hidden | Framed | Centred | AutoSize, "", 0, 0},
    {"lblTime", Kind::Label, "", 8400, 1800, 90, 300, {"MS Sans Serif", 12, true, false}, kSystem, kSystem, Hidden | Opaque | AutoSize,
     "Clicca sotto di me per attivare il Timer", 6, 0},
    {"lblNum2", Kind::Label, "", 7080, 2040, 345, 1185, {"Arial", 48, true, false}, kCyan, kSystem,
     Hidden | Disabled | Opaque | Framed | Centred | AutoSize, "", 5, 0},
    {"Label4", Kind::Label, "=", 7320, 2040, 615, 975, {"Arial", 48, true, false}, kPaleCyan, kSystem,
     Hidden | Disabled | Opaque | Centred, "", 3, 0},
    {"Label2", Kind::Label, "X", 7320, 1800, 615, 975, {"Arial", 48, false, false}, kPaleCyan, kSystem,
     Hidden | Disabled | Opaque | Centred, "", 2, 0},
    {"lblNum1", Kind::Label, "", 6840, 1680, 345, 1185, {"Arial", 48, true, false}, kCyan, kSystem,
     Hidden | Disabled | Opaque | Framed | Centred | AutoSize, "", 1, 0},
};
// clang-format on

enum SizeChange { Minimize, RestoreAfterMinimize, Maximize, Resize };

// The sound path the fake records when a click reaches the client area itself.
const QString kLaser = QStringLiteral("/giochi/dekamira/suoni/laser.wav");
// Text of the farewell box; the leading spaces are part of it and must match exactly.
const QString kFarewell = QStringLiteral("              Ciao a presto.");

// The client area is the window's child named clientArea; most tests reach it through here.
Surface *surfaceOf(const Game &game)
{
    return game.control<Surface>("clientArea");
}

// Label has no return in its case: it breaks out and shares the final return, which also covers
// any value outside the enum.
const char *className(Kind kind)
{
    switch (kind) {
    case Kind::Target:
    case Kind::PictureButton:
        return FaceButton::staticMetaObject.className();
    case Kind::PlainButton:
        return QPushButton::staticMetaObject.className();
    case Kind::Timer:
        return QTimer::staticMetaObject.className();
    case Kind::TextBox:
        return QLineEdit::staticMetaObject.className();
    case Kind::Label:
        break;
    }
    return GameLabel::staticMetaObject.className();
}

// GameLabel is tested first so that a label answers with caption(); a timer or any other object
// gives an empty string, which Timer rows never compare.
QString captionOf(const QObject *control)
{
    if (auto *label = qobject_cast<const GameLabel *>(control))
        return label->caption();
    if (auto *button = qobject_cast<const QAbstractButton *>(control))
        return button->text();
    if (auto *box = qobject_cast<const QLineEdit *>(control))
        return box->text();
    return {};
}

// The named controls of the client area, in the order of its children.
QStringList namedChildren(const Surface &surface)
{
    QStringList names;
    // children() keeps insertion order, and raising or lowering a widget moves it within that
    // list, so this is also the stacking order, bottom first; unnamed children are skipped.
    for (const QObject *child : surface.children())
        if (!child->objectName().isEmpty())
            names.append(child->objectName());
    return names;
}

void checkDesign(const Design &design, const Surface &surface)
{
    // Only direct children count, so a same-named object deeper down cannot satisfy the row.
    QObject *object =
        surface.findChild<QObject *>(QString::fromLatin1(design.name), Qt::FindDirectChildrenOnly);
    QVERIFY(object);
    // An exact class-name match, so a subclass fails; this check also guarantees that the static
    // casts below match the real type.
    QCOMPARE(object->metaObject()->className(), className(design.kind));

    // A QTimer is not a widget: only its interval is checked, and returning here keeps the widget
    // casts below away from timers.
    if (design.kind == Kind::Timer) {
        QCOMPARE(static_cast<QTimer *>(object)->interval(), design.interval);
        return;
    }

    auto *control = static_cast<QWidget *>(object);
    QCOMPARE(captionOf(control), QString::fromUtf8(design.caption));
    QCOMPARE(control->isHidden(), design.has(Hidden));
    QCOMPARE(control->isEnabled(), !design.has(Disabled));
    QCOMPARE(control->toolTip(), QString::fromUtf8(design.toolTip));
    // A dynamic property read through toInt; an absent one reads as 0.
    QCOMPARE(control->property("TabIndex").toInt(), design.tabIndex);

    const QFont font = control->font();
    const QString family = QString::fromLatin1(design.font.family);
    // QFontInfo reports the family actually resolved, so the prefix test compares installed names,
    // not the requested ones.
    if (design.kind == Kind::Target) {
        // The design's family as installed, or a narrower face of it where
        // the numbers would not fit (see test_faces).
        QVERIFY2(QFontInfo(font).family().startsWith(QFontInfo(QFont(family)).family()),
                 qPrintable(QFontInfo(font).family()));
    } else {
        QCOMPARE(font.family(), family);
    }
    // Fractional sizes compare exactly, 8.25 against 8.25.
    QCOMPARE(font.pointSizeF(), design.font.points);
    QCOMPARE(font.bold(), design.font.bold);
    QCOMPARE(font.italic(), design.font.italic);

    // Self-sizing labels too: they follow their caption only once it changes.
    QCOMPARE(control->geometry(), design.pixels());

    // Each class keeps its background in a different place: FaceButton in backColor(), a line edit
    // in the Base role, and a label in the Window role once it fills its background.
    switch (design.kind) {
    case Kind::Target:
    case Kind::PictureButton:
        QCOMPARE(static_cast<FaceButton *>(control)->backColor(), design.back);
        break;
    case Kind::TextBox:
        QCOMPARE(control->palette().color(QPalette::Base), design.back);
        break;
    case Kind::Label: {
        auto *label = static_cast<GameLabel *>(control);
        QCOMPARE(label->autoFillBackground(), design.has(Opaque));
        // A transparent label never draws its Window colour, so that colour is compared only when
        // Opaque is set and a colour was designed.
        if (design.has(Opaque) && design.back.isValid())
            QCOMPARE(label->palette().color(QPalette::Window), design.back);
        if (design.fore.isValid())
            QCOMPARE(label->palette().color(QPalette::WindowText), design.fore);
        // Any frame shape other than NoFrame counts as framed.
        QCOMPARE(label->frameShape() != QFrame::NoFrame, design.has(Framed));
        // Only the horizontal part of the alignment is tested; the vertical part may be anything.
        QCOMPARE(bool(label->alignment() & Qt::AlignHCenter), design.has(Centred));
        QCOMPARE(label->autoSize(), design.has(AutoSize));
        break;
    }
    // Nothing more is designed for the plain button, and timers never reach this switch.
    case Kind::PlainButton:
    case Kind::Timer:
        break;
    }
}

// The window shown, exposed and active, ready for real input.
void showForInput(Game &game)
{
    game.start();
    // Waiting for exposure and then activation lets QTest's synthetic clicks and keys land on this
    // window rather than on nothing or on another window.
    QVERIFY(QTest::qWaitForWindowExposed(game.window.get()));
    game.window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(game.window.get()));
}

void clickOnSurface(Game &game, const QPoint &point)
{
    Tavola *window = game.window.get();
    // The click goes to the window's QWindow at the mapped point, so Qt's own hit testing picks
    // the widget under it, as it would for a real click. The point is shifted by the surface's
    // offset inside the window, such as the menu bar above it.
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {},
                      surfaceOf(game)->mapTo(window, point));
}

} // namespace

// Lets Design travel through QTest data columns; each QFETCH copies the struct, whose strings
// point into the static table.
Q_DECLARE_METATYPE(Design)

class TestLayout : public QObject {
    Q_OBJECT

private slots:
    // Hands qApp to setUpApplication once, before any test runs.
    void initTestCase();

    void window();
    void designState_data();
    void designState();
    void creationOrder();
    void timersAtCreation();
    void tabOrder();
    void selfSizing_data();
    void selfSizing();
    void transparentAndOpaqueLabels_data();
    void transparentAndOpaqueLabels();

    void clickRouting_data();
    void clickRouting();
    void altXTriggersExit();
    void toolTips_data();
    void toolTips();

    void menuTree_data();
    void menuTree();
    void menuBarAtLargeFonts_data();
    void menuBarAtLargeFonts();
    void nextAsksForANewGame();
    void minimizeSetsTheTitle_data();
    void minimizeSetsTheTitle();
};

void TestLayout::initTestCase()
{
    dekamira::setUpApplication(*qApp);
}

void TestLayout::window()
{
    Game game;
    game.start();
    Tavola *window = game.window.get();
    QCOMPARE(window->windowTitle(), QStringLiteral("Dekamira"));
    QVERIFY(!window->windowIcon().isNull());
    QVERIFY(window->menuBar()->isVisible());
    Surface *surface = surfaceOf(game);
    QVERIFY(surface);
    QCOMPARE(window->centralWidget(), surface);
    // 608 by 672 pixels is 9120 by 10080 twips at 15 to a pixel.
    QCOMPARE(surface->size(), QSize(608, 672));
    QVERIFY(window->windowFlags() & Qt::WindowMinimizeButtonHint);
    // A fixed size: the client area and the menu bar above it, no more.
    QCOMPARE(window->minimumSize(), window->maximumSize());
    QCOMPARE(window->size(), window->minimumSize());
    // There is no frame or margin between the bar and the area: the window's height is exactly
    // their sum.
    QCOMPARE(window->height(), window->menuBar()->height() + surface->height());
}

void TestLayout::designState_data()
{
    QTest::addColumn<Design>("design");
    // Each row is named after its control, so a failure reports which control differs.
    for (const Design &design : kDesign)
        QTest::newRow(design.name) << design;
}

void TestLayout::designState()
{
    QFETCH(Design, design);

    // The controls as the window creates them, before the load sequence
    // writes to any of them.
    Surface surface;
    // buildControls alone, without a Game, so nothing later in start-up has changed any control
    // yet.
    dekamira::buildControls(surface);
    checkDesign(design, surface);
}

void TestLayout::creationOrder()
{
    QStringList designed;
    for (const Design &design : kDesign)
        designed.append(QString::fromLatin1(design.name));

    // A control gets its name just after it is created, so the names are
    // read once all are built, in the order the children were added.
    Surface surface;
    QList<QObject *> added;
    // Logs every ChildAdded event the surface receives; returning false lets the event carry on as
    // usual.
    struct AddedLog : QObject {
        QList<QObject *> *added;
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::ChildAdded)
                added->append(static_cast<QChildEvent *>(event)->child());
            return false;
        }
    } log;
    log.added = &added;
    // Installed before buildControls, or the earliest additions would go unlogged.
    surface.installEventFilter(&log);
    dekamira::buildControls(surface);
    QStringList created;
    // A child logged more than once counts only at its first appearance, and unnamed children are
    // left out.
    for (QObject *child : std::as_const(added))
        if (!child->objectName().isEmpty() && !created.contains(child->objectName()))
            created.append(child->objectName());
    // Creation order must equal kDesign's row order, from disparicmd2 first to lblNum1 last.
    QCOMPARE(created, designed);

    // Labels lie beneath every button and the text box, whatever their row.
    const QObjectList stacked = surface.children();
    // lastLabel starts below every index and firstOther past the end, so the check below holds
    // when either group is empty.
    qsizetype lastLabel = -1;
    qsizetype firstOther = stacked.size();
    for (qsizetype i = 0; i < stacked.size(); ++i) {
        // Timers are QObjects but not widgets, so they count on neither side.
        if (qobject_cast<GameLabel *>(stacked.at(i)))
            lastLabel = i;
        else if (qobject_cast<QWidget *>(stacked.at(i)))
            firstOther = std::min(firstOther, i);
    }
    // Every label index must come before every index of another widget, so all labels sit lower in
    // the stacking order.
    QVERIFY(lastLabel < firstOther);
    // The targets lie over everything else, the buttons along the top too.
    qsizetype lastOther = -1;
    qsizetype firstTarget = stacked.size();
    for (qsizetype i = 0; i < stacked.size(); ++i) {
        const QString name = stacked.at(i)->objectName();
        // Every target name contains paricmd (paricmd1, disparicmd2 and so on); all other widgets,
        // labels included, must come before the first target.
        if (name.contains(QStringLiteral("paricmd")))
            firstTarget = std::min(firstTarget, i);
        else if (qobject_cast<QWidget *>(stacked.at(i)))
            lastOther = i;
    }
    QVERIFY(lastOther < firstTarget);

    // A new game builds every control again.
    Game game;
    game.start();
    // Queues a yes for the question that Next_Click asks.
    game.dialogs.answers.append(true);
    QStringList rebuilt;
    // Names are captured once, at the first dialog opened after the click, while the game is still
    // inside Next_Click.
    game.dialogs.whileOpen = [&](const FakeDialogs::Box &) {
        if (rebuilt.isEmpty())
            rebuilt = namedChildren(*surfaceOf(game));
    };
    game.window->raiseEvent(&Tavola::Next_Click);
    // Both lists are sorted, so this checks the same set of names, not their order.
    std::sort(rebuilt.begin(), rebuilt.end());
    std::sort(designed.begin(), designed.end());
    QCOMPARE(rebuilt, designed);
}

void TestLayout::timersAtCreation()
{
    Surface surface;
    dekamira::buildControls(surface);
    auto *timer1 = surface.findChild<QTimer *>(QStringLiteral("Timer1"));
    auto *timer2 = surface.findChild<QTimer *>(QStringLiteral("Timer2"));
    QVERIFY(timer1 && timer2);
    // Straight after buildControls, Timer1 already runs and Timer2 does not, matching their
    // Disabled flags in kDesign.
    QVERIFY(timer1->isActive());
    QVERIFY(!timer2->isActive());

    // Start-up switches both off, then the clock on again; the movement
    // waits for the first laser shot.
    Game game;
    game.start();
    QVERIFY(game.control<QTimer>("Timer1")->isActive());
    QVERIFY(!game.control<QTimer>("Timer2")->isActive());
}

void TestLayout::tabOrder()
{
    QList<const Design *> stops;
    // Only targets, buttons and the text box are stops; labels and timers are left out.
    for (const Design &design : kDesign)
        if (design.kind != Kind::Timer && design.kind != Kind::Label)
            stops.append(&design);
    // Stable, so rows with equal indices would keep table order. Here the order is txtAnswer (4),
    // disparicmd (19), paricmd (20), Inizio (21), cmdNext (22), cmdExit (23), then paricmd1 to
    // disparicmd2 (28 to 31).
    std::stable_sort(stops.begin(), stops.end(),
                     [](const Design *a, const Design *b) { return a->tabIndex < b->tabIndex; });
    QStringList expected;
    for (const Design *stop : stops)
        expected.append(QString::fromLatin1(stop->name));

    Game game;
    game.start();
    // The window's focus chain, from the first stop round to it again,
    // keeping only the controls that take the focus.
    QWidget *first = game.control<QWidget>(stops.front()->name);
    // The walk starts at txtAnswer, the lowest index, and ends when the chain comes back round to
    // it.
    QStringList chain{first->objectName()};
    // Widgets that are not expected stops, or whose parent is not the client area, are dropped.
    // Hidden and disabled stops that stay in the chain are still listed.
    for (QWidget *w = first->nextInFocusChain(); w != first; w = w->nextInFocusChain())
        if (expected.contains(w->objectName()) && w->parentWidget() == surfaceOf(game))
            chain.append(w->objectName());
    QCOMPARE(chain, expected);
}

void TestLayout::selfSizing_data()
{
    QTest::addColumn<Design>("design");
    for (const Design &design : kDesign)
        if (design.kind == Kind::Label)
            QTest::newRow(design.name) << design;
}

void TestLayout::selfSizing()
{
    QFETCH(Design, design);

    Surface surface;
    dekamira::buildControls(surface);
    auto *label = surface.findChild<GameLabel *>(QString::fromLatin1(design.name));
    QVERIFY(label);
    // Its own caption again is no change.
    label->setCaption(QString::fromUtf8(design.caption));
    // A label must keep its design rectangle until its caption actually changes.
    QCOMPARE(label->geometry(), design.pixels());

    // A caption longer than any label's design caption, so a self-sizing label has to grow.
    const QString longer = QStringLiteral("Campionissimo 12345");
    label->setCaption(longer);
    // A label that is not self-sizing keeps its design rectangle whatever the text.
    if (!design.has(AutoSize)) {
        QCOMPARE(label->geometry(), design.pixels());
        return;
    }
    // Growing keeps the top-left corner; only the width and height follow the text.
    QCOMPARE(label->pos(), design.pixels().topLeft());
    QVERIFY(label->width() >= label->fontMetrics().horizontalAdvance(longer));
    QVERIFY(label->height() >= label->fontMetrics().height());
    QCOMPARE(label->size(), label->sizeHint());
    // A one-character caption shrinks the label below the longer text's width again, so sizing
    // works in both directions.
    label->setCaption(QStringLiteral("1"));
    QCOMPARE(label->pos(), design.pixels().topLeft());
    QVERIFY(label->width() < label->fontMetrics().horizontalAdvance(longer));
    QCOMPARE(label->size(), label->sizeHint());
}

void TestLayout::transparentAndOpaqueLabels_data()
{
    QTest::addColumn<Design>("design");
    for (const Design &design : kDesign)
        if (design.kind == Kind::Label && !design.has(Hidden))
            QTest::newRow(design.name) << design;
}

void TestLayout::transparentAndOpaqueLabels()
{
    QFETCH(Design, design);

    Game game;
    game.start();
    // A gradient far from every label's colours.
    game.random.script = {0.45F, 0.25F};
    // The first click on cmdNext, after which the background under the labels is compared.
    game.window->raiseEvent(&Tavola::cmdNext_Click);
    Surface *surface = surfaceOf(game);
    auto *label = game.control<GameLabel>(design.name);
    // The record labels are empty on a first run: give them some text.
    if (label->caption().isEmpty())
        label->setCaption(QStringLiteral("Mario 10"));
    // Controls created after the label lie over it.
    QList<QRect> above;
    // Later siblings are painted over the label, so the visible ones after it in children() are
    // collected and their pixels skipped.
    const QObjectList siblings = surface->children();
    for (qsizetype i = siblings.indexOf(label) + 1; i < siblings.size(); ++i) {
        auto *sibling = qobject_cast<QWidget *>(siblings.at(i));
        if (sibling && sibling->isVisible())
            above.append(sibling->geometry());
    }
    // The background layer is what a transparent label should show; grab() gives what the surface
    // actually draws, children included.
    const QImage &layer = surface->backgroundLayer();
    const QImage shown = surface->grab().toImage();
    // Both images are in device pixels, so each logical point is scaled by the ratio before
    // sampling: at ratio 2, point (10, 5) reads device pixel (20, 10).
    const qreal ratio = layer.devicePixelRatio();

    // Inside the frame, where no other control lies, most pixels are not
    // ink: they show the gradient through a transparent label and the
    // background colour of an opaque one.
    const QRect inside = label->geometry().intersected(surface->rect()).adjusted(2, 2, -2, -2);
    int counted = 0;
    int background = 0;
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QPoint point(x, y);
            if (std::any_of(above.begin(), above.end(),
                            [&](const QRect &other) { return other.contains(point); }))
                continue;
            const QPoint device = (QPointF(point) * ratio).toPoint();
            // An opaque label's pixels should equal its design back colour, and a transparent
            // label's should equal the layer under it.
            const QRgb expected = design.has(Opaque) ? design.back.rgb() : layer.pixel(device);
            ++counted;
            if (shown.pixel(device) == expected)
                ++background;
        }
    // More than 100 sampled pixels, so the majority test below rests on a real area and not on a
    // handful of pixels.
    QVERIFY(counted > 100);
    // More than half is enough, because text and other ink may cover the rest.
    QVERIFY2(background * 2 > counted,
             qPrintable(QStringLiteral("%1 of %2 pixels").arg(background).arg(counted)));
}

void TestLayout::clickRouting_data()
{
    // Either a control name, aimed at its centre, or an explicit point when the name is empty.
    QTest::addColumn<QString>("control");
    QTest::addColumn<QPoint>("point");
    // True when the click should reach the area itself; box holds the text of the dialog it should
    // open, if any.
    QTest::addColumn<bool>("laser");
    QTest::addColumn<QString>("box");

    QTest::newRow("background") << QString() << QPoint(400, 400) << true << QString();
    // (560, 60) sits just under cmdExit, which spans x 408 to 616 and y 0 to 48, because 735 twips
    // is 49 pixels.
    QTest::newRow("background under the top row")
        << QString() << QPoint(560, 60) << true << QString();
    // A hidden target is not hit, so the click passes to the surface beneath.
    QTest::newRow("hidden target paricmd")
        << QStringLiteral("paricmd") << QPoint() << true << QString();
    QTest::newRow("hidden target disparicmd2")
        << QStringLiteral("disparicmd2") << QPoint() << true << QString();
    QTest::newRow("hidden label lblMessage")
        << QStringLiteral("lblMessage") << QPoint() << true << QString();
    QTest::newRow("disabled cmdNext") << QStringLiteral("cmdNext") << QPoint() << true << QString();
    QTest::newRow("label Label14") << QStringLiteral("Label14") << QPoint() << false << QString();
    QTest::newRow("label lblconto") << QStringLiteral("lblconto") << QPoint() << false << QString();
    QTest::newRow("label Label6") << QStringLiteral("Label6") << QPoint() << false << QString();
    // (44, 60) lies 4 pixels inside lblScore's top-left corner at (40, 56), and outside Punteggio,
    // which starts at (64, 72); no laser is expected there.
    QTest::newRow("score frame lblScore") << QString() << QPoint(44, 60) << false << QString();
    // The only row expected to open a box: the farewell message, with an exit status set.
    QTest::newRow("enabled cmdExit") << QStringLiteral("cmdExit") << QPoint() << false << kFarewell;
}

void TestLayout::clickRouting()
{
    QFETCH(QString, control);
    QFETCH(QPoint, point);
    QFETCH(bool, laser);
    QFETCH(QString, box);

    Game game;
    showForInput(game);
    Surface *surface = surfaceOf(game);
    // A named row aims at the centre of that control's geometry, which is in the surface's
    // coordinates.
    if (!control.isEmpty())
        point = game.control<QWidget>(control.toLatin1().constData())->geometry().center();
    // Only hidden and disabled controls let the click through to the area.
    QWidget *under = surface->childAt(point);
    if (laser)
        QVERIFY(!under || !under->isEnabled());
    else
        QVERIFY(under);
    // Boxes shown during start-up are counted first, so only those caused by the click are
    // compared.
    const qsizetype boxes = game.dialogs.boxes.size();

    clickOnSurface(game, point);

    // A click that reaches the area plays the laser and starts Timer2; any other click leaves both
    // alone.
    QCOMPARE(game.sound.played, laser ? QStringList{kLaser} : QStringList());
    QCOMPARE(game.control<QTimer>("Timer2")->isActive(), laser);
    QCOMPARE(game.dialogs.texts().mid(boxes), box.isEmpty() ? QStringList() : QStringList{box});
    // An exit status is recorded exactly when the farewell box was expected.
    QCOMPARE(game.exit.status.has_value(), !box.isEmpty());
}

void TestLayout::altXTriggersExit()
{
    Game game;
    showForInput(game);
    // There is no farewell yet, so any farewell found later comes from the keystroke.
    QVERIFY(game.dialogs.texts().indexOf(kFarewell) < 0);

    // Alt+X matches the mnemonic in cmdExit's E&xit caption.
    QTest::keyClick(game.window.get(), Qt::Key_X, Qt::AltModifier);

    // QTRY_VERIFY polls while processing events, since the shortcut's effect may arrive after
    // keyClick returns.
    QTRY_VERIFY(game.dialogs.texts().contains(kFarewell));
    QCOMPARE(game.dialogs.boxes.last().kind, FakeDialogs::Kind::Message);
    QVERIFY(game.exit.status.has_value());
    QCOMPARE(*game.exit.status, 0);
    // The keystroke is not a click on the area, so no laser is played.
    QVERIFY(game.sound.played.isEmpty());
}

void TestLayout::toolTips_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("tip");

    // The mouse over a disabled control is the window's: no tip.
    QTest::newRow("disabled cmdNext") << QStringLiteral("cmdNext") << QString();
    QTest::newRow("cmdExit") << QStringLiteral("cmdExit")
                             << QStringLiteral("Ti prego resta ancora, forse riuscirai a farmi "
                                               "uscire ");
    QTest::newRow("label lblScore")
        << QStringLiteral("lblScore")
        << QStringLiteral("Questo è il tuo punteggio. Forza con il  record");
}

void TestLayout::toolTips()
{
    QFETCH(QString, control);
    QFETCH(QString, tip);

    Game game;
    showForInput(game);
    QWidget *hovered = game.control<QWidget>(control.toLatin1().constData());
    QVERIFY(hovered && !hovered->toolTip().isEmpty());
    // Any tip left over from an earlier test is hidden first, so isVisible below reflects this
    // event only.
    QToolTip::hideText();
    const QPoint middle = hovered->rect().center();
    // Sending the ToolTip help event directly, at the control's centre, avoids waiting for a real
    // hover delay.
    QHelpEvent help(QEvent::ToolTip, middle, hovered->mapToGlobal(middle));
    QApplication::sendEvent(hovered, &help);

    QCOMPARE(QToolTip::isVisible(), !tip.isEmpty());
    if (!tip.isEmpty())
        QCOMPARE(QToolTip::text(), tip);
    QToolTip::hideText();
}

void TestLayout::menuTree_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<QStringList>("captions");

    // position is the index on the menu bar; items and captions pair up by index.
    QTest::newRow("INFOMAZIONI") << 0 << QStringLiteral("INFOMAZIONI")
                                 << QStringLiteral("Chi siamo") << QStringList{QStringLiteral("ca")}
                                 << QStringList{QStringLiteral("Un gioco libero, con licenza MIT")};
    QTest::newRow("copy") << 1 << QStringLiteral("copy") << QStringLiteral("Autori")
                          << QStringList{QStringLiteral("via")}
                          << QStringList{QStringLiteral(" - Gli sviluppatori di Dekamira, 2026")};
    // Next is a bare action on the bar with no menu, so it has no items.
    QTest::newRow("Next") << 2 << QStringLiteral("Next") << QStringLiteral("Nuovo gioco")
                          << QStringList() << QStringList();
    QTest::newRow("hf")
        << 3 << QStringLiteral("hf") << QStringLiteral("Help")
        << QStringList{QStringLiteral("Ciao"), QStringLiteral("ok"), QStringLiteral("d"),
                       QStringLiteral("h")}
        << QStringList{
               QStringLiteral("Ciao campione, mi raccomando colpisci solo i multipli del 10"),
               QStringLiteral("Ogni errore  ti farà perdere 4 punti."),
               QStringLiteral("Un numero è divisibile per 10 se l' ultima cifra è uno 0"),
               QStringLiteral("Es 1360 è divisibile per 10 ed infatti l' ultima  cifra è  0")};
}

void TestLayout::menuTree()
{
    QFETCH(int, position);
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(QStringList, items);
    QFETCH(QStringList, captions);

    Game game;
    game.start();
    const QList<QAction *> entries = game.window->menuBar()->actions();
    // The bar holds exactly four entries: three menus and the Next action.
    QCOMPARE(entries.size(), 4);
    QAction *entry = entries.at(position);
    QMenu *menu = entry->menu();
    // A menu's entry is checked by the QMenu's name, and a bare action by its own name.
    QCOMPARE(menu ? menu->objectName() : entry->objectName(), name);
    QCOMPARE(entry->text(), caption);

    QCOMPARE(bool(menu), !items.isEmpty());
    if (!menu)
        return;
    const QList<QAction *> actions = menu->actions();
    QCOMPARE(actions.size(), items.size());
    for (int i = 0; i < actions.size(); ++i) {
        QAction *item = actions.at(i);
        // No separators are allowed: every action must be a named item.
        QVERIFY(!item->isSeparator());
        QCOMPARE(item->objectName(), items.at(i));
        QCOMPARE(item->text(), captions.at(i));
    }

    // Choosing an item does nothing of the game's.
    const int boxes = game.dialogs.boxes.size();
    const QStringList calls = game.random.calls;
    for (QAction *item : actions)
        item->trigger();
    // Triggering every item must open no box, draw no random values and play no sound.
    QCOMPARE(game.dialogs.boxes.size(), boxes);
    QCOMPARE(game.random.calls, calls);
    QVERIFY(game.sound.played.isEmpty());
}

void TestLayout::menuBarAtLargeFonts_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("points");

    // An empty family keeps the desktop's own face and only raises its size.
    QTest::newRow("desktop's font, 14 pt") << QString() << 14;
    QTest::newRow("DejaVu Sans, 14 pt") << QStringLiteral("DejaVu Sans") << 14;
    QTest::newRow("Liberation Sans, 14 pt") << QStringLiteral("Liberation Sans") << 14;
}

void TestLayout::menuBarAtLargeFonts()
{
    QFETCH(QString, family);
    QFETCH(int, points);

    // A desktop set to larger fonts: every menu title stays on the bar,
    // none is folded away behind the bar's extension button.
    const QFont desktopFont = QApplication::font();
    QFont large = desktopFont;
    if (!family.isEmpty())
        large.setFamily(family);
    large.setPointSize(points);
    // Set application-wide before the Game is created, so the window is built under the larger
    // font.
    QApplication::setFont(large);
    // The guard restores the font even when a QCOMPARE fails and returns early, so later tests see
    // the desktop font again.
    const auto restore = qScopeGuard([&desktopFont] { QApplication::setFont(desktopFont); });

    Game game;
    showForInput(game);
    QMenuBar *bar = game.window->menuBar();
    // The bar must take the application font, 14 pt here.
    QCOMPARE(bar->font().pointSize(), points);
    const QList<QAction *> entries = bar->actions();
    QCOMPARE(entries.size(), 4);
    for (QAction *entry : entries) {
        const QRect place = bar->actionGeometry(entry);
        // Each title needs a non-empty place that lies wholly inside the bar.
        QVERIFY2(!place.isEmpty() && bar->rect().contains(place), qPrintable(entry->text()));
    }
    for (const QWidget *child : bar->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        // Any visible child that is not a menu, such as the bar's extension button, means that
        // titles have been folded away.
        if (!qobject_cast<const QMenu *>(child))
            QVERIFY2(!child->isVisible(), "the bar folds menu titles away");
    }
}

void TestLayout::nextAsksForANewGame()
{
    Game game;
    game.start();
    Surface *surface = surfaceOf(game);
    const QStringList calls = game.random.calls;
    QAction *next = game.window->findChild<QAction *>(QStringLiteral("Next"));
    QVERIFY(next);
    // Next is a direct action on the bar, not a submenu.
    QVERIFY(!next->menu());
    QVERIFY(game.window->menuBar()->actions().contains(next));

    // Answered No: the game goes on as it was.
    next->trigger();

    const FakeDialogs::Box &question = game.dialogs.boxes.last();
    QCOMPARE(question.kind, FakeDialogs::Kind::Question);
    QCOMPARE(question.text, QStringLiteral("INIZIAMO UNA NUOVA GARA  ?"));
    // The same Surface is still the client area, so no rebuild happened, and the random fake saw
    // no new calls.
    QCOMPARE(surfaceOf(game), surface);
    QCOMPARE(game.random.calls, calls);
}

void TestLayout::minimizeSetsTheTitle_data()
{
    QTest::addColumn<int>("change");
    QTest::addColumn<QString>("title");

    // Only minimizing brings back the game's title; every other change keeps the title that was
    // set.
    QTest::newRow("minimized") << int(Minimize) << QStringLiteral("Dekamira");
    QTest::newRow("restored") << int(RestoreAfterMinimize) << QStringLiteral("Altro titolo");
    QTest::newRow("maximized") << int(Maximize) << QStringLiteral("Altro titolo");
    QTest::newRow("resized") << int(Resize) << QStringLiteral("Altro titolo");
}

void TestLayout::minimizeSetsTheTitle()
{
    QFETCH(int, change);
    QFETCH(QString, title);

    Game game;
    game.start();
    Tavola *window = game.window.get();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    switch (change) {
    case Minimize:
        // The title changes before minimizing, so the reset must come from the minimize itself.
        window->setWindowTitle(QStringLiteral("Altro titolo"));
        window->showMinimized();
        QCoreApplication::processEvents();
        QVERIFY(window->isMinimized());
        break;
    case RestoreAfterMinimize:
        // Here the change comes after minimizing, and restoring must not reset it.
        window->showMinimized();
        QCoreApplication::processEvents();
        window->setWindowTitle(QStringLiteral("Altro titolo"));
        window->showNormal();
        QVERIFY(!window->isMinimized());
        break;
    case Maximize:
        window->setWindowTitle(QStringLiteral("Altro titolo"));
        window->showMaximized();
        break;
    default:
        window->setWindowTitle(QStringLiteral("Altro titolo"));
        // Asks for a window 30 pixels larger each way; the window's fixed size may refuse this,
        // and the title must stay either way.
        window->resize(window->width() + 30, window->height() + 30);
        break;
    }
    // Pending window-state changes are processed before the title is read.
    QCoreApplication::processEvents();
    QCOMPARE(window->windowTitle(), title);
}

// Creates the application object the widget tests need and runs every private slot in declaration
// order.
QTEST_MAIN(TestLayout)
#include "test_layout.moc"
