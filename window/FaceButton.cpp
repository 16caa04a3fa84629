#include "window/FaceButton.h"

#include <QApplication>
#include <QEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOptionFocusRect>
#include <qdrawutil.h>

namespace dekamira {

namespace {

constexpr int kPictureSize = 32;

// The classic dotted focus rectangle, in the colour opposite the face's, as
// the design's desktop draws it. The game's own style only tints a focused
// face faintly, which cannot be seen on the buttons' strong colours.
const QStyle &focusFrameStyle()
{
    static QStyle *const classic = QStyleFactory::create(QStringLiteral("Windows"));
    return classic ? *classic : *QApplication::style();
}

} // namespace

FaceButton::FaceButton(QWidget *parent) : QAbstractButton(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void FaceButton::setBackColor(const QColor &color)
{
    if (color == m_backColor)
        return;
    m_backColor = color;
    m_backRgb = color.rgb();
    update();
}

void FaceButton::setPictures(const QIcon &picture, const QIcon &downPicture,
                             const QIcon &disabledPicture)
{
    m_picture = picture;
    m_downPicture = downPicture;
    m_disabledPicture = disabledPicture;
    update();
}

QSize FaceButton::sizeHint() const
{
    return size();
}

const QIcon &FaceButton::currentPicture() const
{
    if (!isEnabled() && !m_disabledPicture.isNull())
        return m_disabledPicture;
    if (isDown() && !m_downPicture.isNull())
        return m_downPicture;
    return m_picture;
}

bool FaceButton::event(QEvent *event)
{
    // A disabled button takes no clicks: they go on to the window beneath,
    // where a click on the disabled start button is a laser shot. Qt's
    // buttons would swallow them instead. Its tool tip is not shown either:
    // the mouse over it is the window's.
    if (!isEnabled()) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
            return QWidget::event(event);
        case QEvent::ToolTip:
            event->ignore();
            return false;
        default:
            break;
        }
    }
    const bool handled = QAbstractButton::event(event);
    // The style's polish makes buttons see-through; a face paints every
    // pixel of its place, so nothing beneath it need be painted first.
    if (event->type() == QEvent::Polish)
        setAttribute(Qt::WA_OpaquePaintEvent);
    return handled;
}

void FaceButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QColor face = m_backColor.isValid() ? m_backColor : palette().color(QPalette::Button);
    painter.fillRect(rect(), face);
    qDrawWinButton(&painter, rect(), palette(), isDown(), nullptr);

    QRect content = rect().adjusted(kBevel, kBevel, -kBevel, -kBevel);
    if (isDown())
        content.translate(1, 1);
    const QIcon &picture = currentPicture();
    if (!picture.isNull()) {
        const QRect place(content.center().x() - kPictureSize / 2, content.top(), kPictureSize,
                          qMin(kPictureSize, content.height()));
        picture.paint(&painter, place, Qt::AlignCenter);
        content.setTop(place.bottom() + 1);
    }
    const int flags = Qt::AlignCenter | Qt::TextShowMnemonic;
    style()->drawItemText(&painter, content, flags, palette(), isEnabled(), text(),
                          QPalette::ButtonText);

    // The picture buttons show the keyboard focus, which a Space would
    // press; the targets' faces stay plain around their numbers.
    if (hasFocus() && !m_picture.isNull()) {
        QStyleOptionFocusRect frame;
        frame.initFrom(this);
        // Shown always, not only after a key moved the focus: the focus
        // starts on the exit button, where a stray key ends the game.
        frame.state |= QStyle::State_KeyboardFocusChange;
        frame.rect = rect().adjusted(kBevel + 1, kBevel + 1, -kBevel - 1, -kBevel - 1);
        frame.backgroundColor = face;
        focusFrameStyle().drawPrimitive(QStyle::PE_FrameFocusRect, &frame, &painter, this);
    }
}

} // namespace dekamira
