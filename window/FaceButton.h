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

    // Cheap enough to call in a tight loop: a hit's flash sets the colour
    // thousands of times and only the first change schedules a repaint.
    void setBackColor(const QColor &color);
    QColor backColor() const { return m_backColor; }

    void setPictures(const QIcon &picture, const QIcon &downPicture, const QIcon &disabledPicture);

    QSize sizeHint() const override;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    const QIcon &currentPicture() const;

    QColor m_backColor;
    QIcon m_picture;
    QIcon m_downPicture;
    QIcon m_disabledPicture;
};

} // namespace dekamira
