#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QIcon>

namespace dekamira {

// A command button in the graphical style: a flat face in its background
// colour, its picture above the caption, and separate pictures for the
// pressed and the disabled button.
class FaceButton : public QAbstractButton {
    Q_OBJECT

public:
    // The bevel around the face, in pixels on every side.
    static constexpr int kBevel = 2;

    explicit FaceButton(QWidget *parent = nullptr);

    // An invalid colour leaves the face in the system's button colour. Only
    // a change schedules a repaint.
    void setBackColor(const QColor &color);
    QColor backColor() const { return m_backColor; }
    // The same for an opaque colour, cheap enough for a tight loop: a hit's
    // flash sets the colour thousands of times, and after the first time
    // each pass is a comparison.
    void setBackRgb(QRgb rgb)
    {
        if (!m_backColor.isValid() || rgb != m_backRgb)
            setBackColor(QColor(rgb));
    }

    void setPictures(const QIcon &picture, const QIcon &downPicture, const QIcon &disabledPicture);

    QSize sizeHint() const override;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    const QIcon &currentPicture() const;

    QColor m_backColor;
    QRgb m_backRgb = 0;
    QIcon m_picture;
    QIcon m_downPicture;
    QIcon m_disabledPicture;
};

} // namespace dekamira
