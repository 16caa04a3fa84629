/*
 * Holds a label's caption, colours and optional self-sizing, and on each paint chooses between
 * QLabel's painting and a faster path for captions LabelText draws on one line.
 */
#include "window/GameLabel.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyle>

namespace dekamira {

GameLabel::GameLabel(const QString &caption, QWidget *parent) : QLabel(parent)
{
    // Names typed by players are shown as they are, never as markup.
    setTextFormat(Qt::PlainText);
    // With no margin or indent the caption starts at the contents rectangle's edge, the same
    // rectangle the custom paint draws into.
    setMargin(0);
    setIndent(0);
    setText(caption);
}

void GameLabel::setCaption(const QString &caption)
{
    if (caption == text())
        return;
    setText(caption);
    // sizeHint follows the new text, and resize keeps the top-left corner, so the label grows
    // right and down.
    if (m_autoSize)
        resize(sizeHint());
}

void GameLabel::setOpaque(bool opaque, const QColor &backColor)
{
    setAutoFillBackground(opaque);
    // An invalid colour turns the fill on but keeps the palette's current window colour.
    if (opaque && backColor.isValid()) {
        QPalette colours = palette();
        colours.setColor(QPalette::Window, backColor);
        setPalette(colours);
    }
}

void GameLabel::setForeColor(const QColor &color)
{
    if (!color.isValid())
        return;
    QPalette colours = palette();
    colours.setColor(QPalette::WindowText, color);
    setPalette(colours);
}

// Qt's own painting of a plain-text label, with the frame and the caption's
// layout kept between paints.
void GameLabel::paintEvent(QPaintEvent *event)
{
    if (!LabelText::drawsOneLine(text())) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    // A change in size, pixel ratio, frame settings, palette or style draws the cached frame anew.
    if (frameShape() != QFrame::NoFrame) {
        const QPalette &colours = palette();
        const FrameCache::Key key{size(),
                                  devicePixelRatioF(),
                                  frameStyle(),
                                  lineWidth(),
                                  midLineWidth(),
                                  colours.cacheKey(),
                                  colours.currentColorGroup(),
                                  style()};
        m_frame.paint(painter, key, [this](QPainter &onPicture) { drawFrame(&onPicture); });
    }
    // The pen takes the foreground role's brush, where setForeColor puts its colour, and keeps the
    // current pen width.
    painter.setPen(QPen(palette().brush(foregroundRole()), painter.pen().widthF()));
    m_text.draw(painter, contentsRect(), QStyle::visualAlignment(Qt::LeftToRight, alignment()),
                text());
}

void GameLabel::mousePressEvent(QMouseEvent *event)
{
    event->accept();
}

void GameLabel::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
}

void GameLabel::mouseDoubleClickEvent(QMouseEvent *event)
{
    event->accept();
}

} // namespace dekamira
