/*
 * Picks the captions that can take the fast path and draws them from a one-line QTextLayout. The
 * layout is rebuilt only when the text or the painter's font changes, and the drawing is clipped
 * only when the line would spill out of its rectangle.
 */
#include "window/LabelText.h"

#include <QPainter>
#include <QTextLine>

namespace dekamira {

bool LabelText::drawsOneLine(const QString &text)
{
    // Right-to-left text goes to Qt, since the layout here forces left-to-right.
    if (text.isRightToLeft())
        return false;
    for (const QChar c : text) {
        // Line breaks, tabs and the separator of a caption's length variants
        // are Qt's to lay out.
        if (c == u'\n' || c == u'\r' || c == u'\t' || c == QChar(0x9C) ||
            c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            return false;
    }
    return true;
}

void LabelText::layOut(const QString &text, const QFont &font)
{
    m_text = text;
    m_font = font;
    m_layout = std::make_unique<QTextLayout>(text, font);
    QTextOption option;
    option.setTextDirection(Qt::LeftToRight);
    option.setAlignment(Qt::AlignLeft);
    // Trailing spaces count in the natural width, so a caption of "ab  " measures wider than "ab".
    option.setFlags(QTextOption::IncludeTrailingSpaces);
    m_layout->setTextOption(option);
    m_layout->setCacheEnabled(true);
    m_layout->beginLayout();
    QTextLine line = m_layout->createLine();
    // As wide as Qt lets a line be that never wraps.
    line.setLineWidth(0x01000000);
    line.setPosition(QPointF(0, 0));
    m_layout->endLayout();
    m_width = line.naturalTextWidth();
    m_height = line.ascent() + line.descent();
}

void LabelText::draw(QPainter &painter, const QRect &rect, Qt::Alignment alignment,
                     const QString &text)
{
    if (text.isEmpty())
        return;
    if (!m_layout || text != m_text || painter.font() != m_font)
        layOut(text, painter.font());
    const QRectF area(rect);
    qreal top = 0;
    if (alignment & Qt::AlignBottom)
        top = area.height() - m_height;
    else if (alignment & Qt::AlignVCenter)
        top = (area.height() - m_height) / 2;
    qreal left = 0;
    if (alignment & Qt::AlignRight)
        left = area.width() - m_width;
    else if (alignment & Qt::AlignHCenter)
        left = (area.width() - m_width) / 2;
    // The clip is set only when the line's measured box spills over the rectangle, so most paints
    // need no save and restore.
    const bool cut = !area.contains(QRectF(area.x() + left, area.y() + top, m_width, m_height));
    if (cut) {
        painter.save();
        painter.setClipRect(area, Qt::IntersectClip);
    }
    // The line itself is placed by its advance, trailing spaces left out.
    const QTextLine line = m_layout->lineAt(0);
    const qreal advance = line.horizontalAdvance();
    // The earlier left served only the clipping test, which counts trailing spaces so that their
    // extent can still trigger the clip.
    left = 0;
    if (alignment & Qt::AlignRight)
        left = area.width() - advance;
    else if (alignment & Qt::AlignHCenter)
        left = (area.width() - advance) / 2;
    line.draw(&painter, QPointF(area.x() + left, area.y() + top));
    if (cut)
        painter.restore();
}

} // namespace dekamira
