#pragma once

#include <QFont>
#include <QString>
#include <QTextLayout>

#include <memory>

class QPainter;
class QRect;

namespace dekamira {

// A label's caption laid out once and drawn again as Qt draws a plain-text
// label: a repaint over a new background only places the glyphs again.
class LabelText {
public:
    // Whether draw() places this caption as Qt's label would: one
    // left-to-right line (Qt's own drawing takes the rest).
    static bool drawsOneLine(const QString &text);

    // Draws `text` in the painter's font and pen, aligned in `rect` and cut
    // off at its edges where it does not fit, as QPainter::drawText() would.
    void draw(QPainter &painter, const QRect &rect, Qt::Alignment alignment, const QString &text);

private:
    void layOut(const QString &text, const QFont &font);

    std::unique_ptr<QTextLayout> m_layout;
    QString m_text;
    QFont m_font;
    // The line's natural size, from which Qt decides whether to cut it off.
    qreal m_width = 0;
    qreal m_height = 0;
};

} // namespace dekamira
