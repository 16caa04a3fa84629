/*
 * Turns the window's design, held as a constant table of control rows, into live Qt objects on a
 * Surface. buildControls walks the table once and hands each row by kind to a maker for a label,
 * text box, button or timer. It then gives every widget row the same set of properties: name,
 * font, geometry converted from twips, tool tip, enabled state, pointer and visibility. Once every
 * control exists, it lowers the labels under everything, raises the targets over everything, and
 * chains the focusable controls in the order of the table's tab indexes. Only target buttons get a
 * font measured against their face, and a narrower face is taken where five digits would not fit.
 */
#include "window/Layout.h"

#include "window/Colors.h"
#include "window/FaceButton.h"
#include "window/GameLabel.h"
#include "window/Pictures.h"
#include "window/Surface.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <vector>

namespace dekamira {

namespace {

using K = ControlKind;
using P = Picture;
using C = Pointer;

// Colours are written in the design's 0x00BBGGRR order, so each name reads with its bytes
// reversed: kRed keeps FF in the lowest byte and kBlue keeps it in the third. kNone carries
// kDefaultColor for a row that sets no colour of its own.
constexpr qint64 kCyan = 0xFFFF00;
constexpr qint64 kYellow = 0x00FFFF;
constexpr qint64 kPurple = 0xC000C0;
constexpr qint64 kBlue = 0xFF0000;
constexpr qint64 kRed = 0x0000FF;
constexpr qint64 kGreen = 0x008000;
constexpr qint64 kBrightGreen = 0x00C000;
constexpr qint64 kPaleYellow = 0x80FFFF;
constexpr qint64 kPaleCyan = 0xFFFF80;
constexpr qint64 kNone = kDefaultColor;

constexpr FontSpec kTargetFont{"MS Sans Serif", 24, true, false};
constexpr FontSpec kSmallBold{"MS Sans Serif", 8.25, true, false};
constexpr FontSpec kSmall{"MS Sans Serif", 8.25, false, false};
constexpr FontSpec kBig{"MS Sans Serif", 18, false, false};
constexpr FontSpec kBigBold{"MS Sans Serif", 18, true, false};
constexpr FontSpec kHuge{"MS Sans Serif", 24, false, false};
constexpr FontSpec kHugeBoldItalic{"MS Sans Serif", 24, true, true};
constexpr FontSpec kTimesBold{"Times New Roman", 36, true, false};
constexpr FontSpec kArialBold{"Arial", 48, true, false};
constexpr FontSpec kArial{"Arial", 48, false, false};
constexpr FontSpec kNoFont{"", 0, false, false};

// clang-format off
// name, kind, caption, left, top, width, height, font, back, fore,
// visible, enabled, opaque, framed, centred, autoSize, tool tip, tab index, interval, picture, pointer
constexpr std::array<ControlSpec, 34> kDesign{{
    {"disparicmd2", K::TargetButton, "", 5040, 6840, 1215, 1215, kTargetFont, kCyan, kNone, false, true, true, false, true, false, "", 31, 0, P::None, C::Default},
    {"disparicmd1", K::TargetButton, "63", 6840, 5160, 1215, 1215, kTargetFont, kCyan, kNone, false, true, true, false, true, false, "", 30, 0, P::None, C::Default},
    {"paricmd2", K::TargetButton, "", 1560, 6480, 1215, 1215, kTargetFont, kCyan, kNone, false, true, true, false, true, false, "", 29, 0, P::None, C::Default},
    {"paricmd1", K::TargetButton, "", 2880, 4200, 1215, 1215, kTargetFont, kCyan, kNone, false, true, true, false, true, false, "", 28, 0, P::None, C::Default},
    {"cmdExit", K::PictureButton, "E&xit", 6120, 0, 3135, 735, kSmallBold, kPurple, kNone, true, true, true, false, true, false, "Ti prego resta ancora, forse riuscirai a farmi uscire ", 23, 0, P::NoEntry, C::Default},
    {"cmdNext", K::PictureButton, "&Clicca per iniziare", 3000, 0, 3210, 735, kSmallBold, kBrightGreen, kNone, true, false, true, false, true, false, "Go", 22, 0, P::Faces, C::IconPointer},
    {"Inizio", K::PlainButton, "Inizio", 3840, 120, 1215, 495, kSmall, kNone, kNone, false, true, true, false, true, false, "", 21, 0, P::None, C::Default},
    {"paricmd", K::TargetButton, "", 2400, 1560, 1215, 1215, kTargetFont, kCyan, kNone, false, true, true, false, true, false, "", 20, 0, P::None, C::Move},
    {"disparicmd", K::TargetButton, "", 5760, 1560, 1215, 1215, kTargetFont, kCyan, kNone, false, true, true, false, true, false, "", 19, 0, P::None, C::Default},
    {"Timer2", K::Timer, "", 0, 0, 0, 0, kNoFont, kNone, kNone, false, false, false, false, false, false, "", -1, 1300, P::None, C::Default},
    {"Timer1", K::Timer, "", 0, 0, 0, 0, kNoFont, kNone, kNone, false, true, false, false, false, false, "", -1, 1000, P::None, C::Default},
    {"txtAnswer", K::TextBox, "", 5520, 1680, 2775, 1200, kArialBold, kCyan, kNone, false, false, true, true, false, false, "Inserisci il risultato e  premi il tasto  Invio", 4, 0, P::None, C::Default},
    {"Label6", K::Label, "Punti complessivi", -120, 0, 3135, 735, kBig, kBlue, kPaleYellow, true, true, true, true, true, true, "", 27, 0, P::None, C::Default},
    {"lblMessage", K::Label, "", 1560, 3720, 6615, 615, kHugeBoldItalic, kCyan, kRed, false, true, false, false, true, false, "", 26, 0, P::None, C::IconPointer},
    {"lblScore", K::Label, "", 600, 840, 1215, 975, kTimesBold, kYellow, kNone, true, true, false, true, true, false, "Questo è il tuo punteggio. Forza con il  record", 25, 0, P::None, C::Default},
    {"Punteggio", K::Label, "0", 960, 1080, 495, 615, kHuge, kNone, kNone, true, true, false, false, true, true, "", 24, 0, P::None, C::Default},
    {"lblpunti", K::Label, "0", 8400, 7800, 270, 555, kHuge, kNone, kPurple, true, true, false, false, false, true, "", 18, 0, P::None, C::Default},
    {"Label13", K::Label, "con punti", 6720, 7920, 1455, 435, kBig, kNone, kPurple, true, true, false, false, false, true, "", 17, 0, P::None, C::Default},
    {"lblnome", K::Label, "nome", 2640, 7920, 990, 435, kBigBold, kNone, kBlue, true, true, false, false, false, true, "", 16, 0, P::None, C::Default},
    {"Label12", K::Label, "Il record  è di ", 120, 7920, 2295, 375, kBig, kNone, kPurple, true, true, false, false, false, false, "", 15, 0, P::None, C::Default},
    {"lblnome1", K::Label, "", 1920, 4560, 120, 435, kBigBold, kNone, kGreen, true, true, false, false, false, true, "", 14, 0, P::None, C::Default},
    {"Label14", K::Label, "Sfidante", 135, 4560, 1395, 495, kBig, kNone, kGreen, true, true, false, true, true, true, "", 13, 0, P::None, C::Default},
    {"Label5", K::Label, "", 960, 7680, 6615, 615, kHugeBoldItalic, kCyan, kRed, false, true, false, false, true, false, "", 12, 0, P::None, C::IconPointer},
    {"lblconto", K::Label, "00.00.00", 120, 2400, 1575, 495, {"Arial Black", 12, true, false}, kNone, kYellow, true, true, false, true, false, false, "", 11, 0, P::None, C::Default},
    {"Label11", K::Label, "Tempo restante", 120, 1920, 1575, 375, {"MS Sans Serif", 9.75, false, false}, kNone, kYellow, true, true, false, false, false, false, "", 10, 0, P::None, C::Default},
    {"Label3", K::Label, "Risposte totali", 5640, 3840, 2340, 495, kBig, kNone, kBlue, false, true, false, true, false, true, "", 9, 0, P::None, C::Default},
    {"Label1", K::Label, "Risposte errate", 5760, 3120, 2520, 495, kBig, kNone, kRed, false, true, false, true, false, true, "", 8, 0, P::None, C::Default},
    {"lblScore2", K::Label, "0", 7560, 2880, 555, 885, kTimesBold, kNone, kBlue, false, true, false, true, true, true, "", 7, 0, P::None, C::Default},
    {"lblScore1", K::Label, "0", 6960, 3600, 540, 885, kTimesBold, kNone, kRed, false, true, false, true, true, true, "", 0, 0, P::None, C::Default},
    {"lblTime", K::Label, "", 8400, 1800, 90, 300, {"MS Sans Serif", 12, true, false}, kNone, kNone, false, true, true, false, false, true, "Clicca sotto di me per attivare il Timer", 6, 0, P::None, C::Default},
    {"lblNum2", K::Label, "", 7080, 2040, 345, 1185, kArialBold, kCyan, kNone, false, false, true, true, true, true, "", 5, 0, P::None, C::Default},
    {"Label4", K::Label, "=", 7320, 2040, 615, 975, kArialBold, kPaleCyan, kNone, false, false, true, false, true, false, "", 3, 0, P::None, C::Default},
    {"Label2", K::Label, "X", 7320, 1800, 615, 975, kArial, kPaleCyan, kNone, false, false, true, false, true, false, "", 2, 0, P::None, C::Default},
    {"lblNum1", K::Label, "", 6840, 1680, 345, 1185, kArialBold, kCyan, kNone, false, false, true, true, true, true, "", 1, 0, P::None, C::Default},
}};
// clang-format on

QRect pixelGeometry(const ControlSpec &row)
{
    // Integer division truncates toward zero. A 1215-twip target becomes 81 pixels, and Label6's
    // left of -120 becomes -8, which places it slightly past the left edge.
    return {row.left / kTwipsPerPixel, row.top / kTwipsPerPixel, row.width / kTwipsPerPixel,
            row.height / kTwipsPerPixel};
}

QFont fontOf(const FontSpec &row)
{
    // A family that is not installed is left to Qt's font matching; the QFont keeps the requested
    // name.
    QFont font(QString::fromLatin1(row.family));
    font.setPointSizeF(row.points);
    font.setBold(row.bold);
    font.setItalic(row.italic);
    return font;
}

// The room five digits take, at most, in `font`: a target shows numbers of
// up to five digits (paricmd2 reaches 15000).
int fiveDigitsWidth(const QFont &font)
{
    const QFontMetrics metrics(font);
    int widest = 0;
    for (char digit = '0'; digit <= '9'; ++digit)
        widest = qMax(widest, metrics.horizontalAdvance(QLatin1Char(digit)));
    // The widest digit is counted five times, so any five-digit number fits whatever digits it
    // holds. For example, a widest digit of 12 pixels gives 60.
    return 5 * widest;
}

// A target's number must stand whole on its face, the last digit above all.
// Where the design's font is too wide for that, the narrow face of the same
// family takes its place, at the same size and weight; every other control
// keeps the design's font.
QFont targetFont(const ControlSpec &row)
{
    QFont font = fontOf(row.font);
    // Every target row is 1215 twips wide, which gives 81 pixels; FaceButton::kBevel is taken off
    // once for each side.
    const int faceWidth = row.width / kTwipsPerPixel - 2 * FaceButton::kBevel;
    if (fiveDigitsWidth(font) <= faceWidth)
        return font;
    // Without a narrow face installed, Qt takes a condensed face of the
    // family, or narrows the regular one.
    const QString narrow = QFontInfo(font).family() + QStringLiteral(" Narrow");
    // A family only gets the " Narrow" suffix if the font database lists it; otherwise the stretch
    // factor asks Qt for a condensed rendering of the same family.
    if (QFontDatabase::hasFamily(narrow))
        font.setFamily(narrow);
    else
        font.setStretch(QFont::Condensed);
    return font;
}

QCursor cursorOf(Pointer pointer)
{
    // Only Move and IconPointer map to pictures. Default gives an empty QCursor, but buildControls
    // never calls this for Default rows.
    switch (pointer) {
    case Pointer::Move:
        return pictures::moveCursor();
    case Pointer::IconPointer:
        return pictures::iconPointerCursor();
    case Pointer::Default:
        break;
    }
    return {};
}

QWidget *makeButton(const ControlSpec &row, Surface &surface)
{
    // PlainButton rows become a stock QPushButton carrying only their caption. TargetButton and
    // PictureButton rows both become a FaceButton with the row's back colour.
    if (row.kind == ControlKind::PlainButton)
        return new QPushButton(QString::fromUtf8(row.caption), &surface);
    auto *button = new FaceButton(&surface);
    button->setText(QString::fromUtf8(row.caption));
    button->setBackColor(bgrColor(row.backColor));
    // Faces supplies three icons, and NoEntry supplies one followed by two empty ones.
    // Picture::None sets no pictures at all.
    if (row.picture == Picture::Faces)
        button->setPictures(pictures::face(pictures::Face::Smile),
                            pictures::face(pictures::Face::Straight),
                            pictures::face(pictures::Face::Laugh));
    else if (row.picture == Picture::NoEntry)
        button->setPictures(pictures::noEntry(), {}, {});
    return button;
}

QWidget *makeLabel(const ControlSpec &row, Surface &surface)
{
    auto *label = new GameLabel(QString::fromUtf8(row.caption), &surface);
    // Framed rows get a sunken panel. Centred rows are centred horizontally and the rest are
    // left-aligned; every label's text sits at the top.
    label->setFrameStyle(row.framed ? QFrame::Panel | QFrame::Sunken : QFrame::NoFrame);
    label->setAlignment((row.centred ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignTop);
    // The back colour is passed alongside the opaque flag even for rows whose opaque flag is
    // false.
    label->setOpaque(row.opaque, bgrColor(row.backColor));
    label->setForeColor(bgrColor(row.foreColor));
    label->setAutoSize(row.autoSize);
    return label;
}

QWidget *makeTextBox(const ControlSpec &row, Surface &surface)
{
    auto *box = new QLineEdit(QString::fromUtf8(row.caption), &surface);
    // The back colour reaches the box only through the palette's Base role, which paints the edit
    // area. The row's fore colour is not applied here.
    QPalette palette = box->palette();
    palette.setColor(QPalette::Base, bgrColor(row.backColor));
    box->setPalette(palette);
    return box;
}

void makeTimer(const ControlSpec &row, Surface &surface)
{
    // A timer is not a widget, so it gets no geometry, font or tab stop; its object name is its
    // only tie to the design. From the table, Timer1 starts at once with a 1000 ms interval, while
    // Timer2 is created stopped at 1300 ms.
    auto *timer = new QTimer(&surface);
    timer->setObjectName(QString::fromLatin1(row.name));
    timer->setInterval(row.interval);
    if (row.enabled)
        timer->start();
}

} // namespace

const std::array<ControlSpec, 34> &designControls()
{
    // Each call returns a reference to the same static table that buildControls reads directly.
    return kDesign;
}

void buildControls(Surface &surface)
{
    // Each focusable control is paired with its design tab index, so the chain can be sorted after
    // every control exists.
    std::vector<std::pair<int, QWidget *>> tabStops;
    for (const ControlSpec &row : kDesign) {
        // Timer rows skip all of the widget steps below, because they produce no QWidget.
        if (row.kind == ControlKind::Timer) {
            makeTimer(row, surface);
            continue;
        }
        QWidget *control = nullptr;
        switch (row.kind) {
        case ControlKind::Label:
            control = makeLabel(row, surface);
            break;
        case ControlKind::TextBox:
            control = makeTextBox(row, surface);
            break;
        // This branch takes TargetButton, PictureButton and PlainButton rows, since Timer rows
        // have already left the loop.
        default:
            control = makeButton(row, surface);
            break;
        }
        // The object name set here is the key the stacking loops below use with findChild to find
        // each label and target again.
        control->setObjectName(QString::fromLatin1(row.name));
        // The design's tab index is stored as a dynamic property on every widget, labels included,
        // whether or not that widget joins the tab chain.
        control->setProperty("TabIndex", row.tabIndex);
        // Only targets get the width-checked font; every other widget uses the design's font
        // unchanged.
        control->setFont(row.kind == ControlKind::TargetButton ? targetFont(row)
                                                               : fontOf(row.font));
        control->setGeometry(pixelGeometry(row));
        control->setToolTip(QString::fromUtf8(row.toolTip));
        control->setEnabled(row.enabled);
        // Default rows keep the cursor they inherit from the surface.
        if (row.pointer != Pointer::Default)
            control->setCursor(cursorOf(row.pointer));
        control->setVisible(row.visible);
        // Widgets whose focus policy is Qt::NoFocus stay out of the tab chain but keep their tab
        // index property.
        if (control->focusPolicy() != Qt::NoFocus)
            tabStops.emplace_back(row.tabIndex, control);
    }
    // Labels are drawn on the window itself, beneath every button, and the
    // targets jump over everything: a target that lands on a label or on the
    // buttons along the top shows its whole face and takes its clicks.
    for (auto row = kDesign.rbegin(); row != kDesign.rend(); ++row)
        if (row->kind == ControlKind::Label)
            surface.findChild<QWidget *>(QString::fromLatin1(row->name))->lower();
    // Raising the targets in table order keeps that order among them too, so disparicmd, the last
    // target row, ends up topmost.
    for (const ControlSpec &row : kDesign)
        if (row.kind == ControlKind::TargetButton)
            surface.findChild<QWidget *>(QString::fromLatin1(row.name))->raise();
    // Every non-timer row has its own tab index, so the order std::sort gives to equal keys never
    // matters. For example, lblScore1 (0) would precede lblNum1 (1) if both took focus.
    std::sort(tabStops.begin(), tabStops.end(),
              [](const auto &a, const auto &b) { return a.first < b.first; });
    // Each control is linked to the next. With zero or one tab stop the loop does not run and Qt's
    // default order stands.
    for (std::size_t i = 1; i < tabStops.size(); ++i)
        QWidget::setTabOrder(tabStops[i - 1].second, tabStops[i].second);
}

} // namespace dekamira
