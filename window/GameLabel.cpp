#include "window/GameLabel.h"

#include <QMouseEvent>

namespace dekamira {

GameLabel::GameLabel(const QString &caption, QWidget *parent) : QLabel(parent)
{
    // Names typed by players are shown as they are, never as markup.
    setTextFormat(Qt::PlainText);
    setMargin(0);
    setIndent(0);
    setText(caption);
}

void GameLabel::setCaption(const QString &caption)
{
    if (caption == text())
        return;
    setText(caption);
    if (m_autoSize)
        resize(sizeHint());
}

void GameLabel::setOpaque(bool opaque, const QColor &backColor)
{
    setAutoFillBackground(opaque);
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
