#include "window/Pictures.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

namespace dekamira::pictures {

namespace {

QPixmap render(const QString &resource, int logicalSize, qreal ratio)
{
    const int side = qRound(logicalSize * ratio);
    QPixmap pixmap(side, side);
    pixmap.fill(Qt::transparent);
    QSvgRenderer renderer(resource);
    QPainter painter(&pixmap);
    renderer.render(&painter);
    painter.end();
    pixmap.setDevicePixelRatio(ratio);
    return pixmap;
}

// Every new game builds its controls again, but the pictures are made once,
// on first use, and kept for the whole run: fresh icons for each game would
// fill Qt's pixmap cache with copies. They are never destroyed, so no pixmap
// outlives the application object.
template <typename Picture, typename Make> const Picture &once(Make make)
{
    static const Picture *const picture = new Picture(make());
    return *picture;
}

// Qt's SVG icon engine draws an icon only when it is shown, at the size and
// pixel ratio it is shown at.
QIcon svgIcon(const char *resource)
{
    return QIcon(QString::fromLatin1(resource));
}

qreal screenRatio()
{
    return qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
}

QCursor cursor(const QString &resource, int hotX, int hotY)
{
    // The hot spot is given in the pointer's own 32 x 32 design pixels. Qt's
    // X11 platform hands it to the X server as it is, in the picture's device
    // pixels, so on a scaled screen it must be scaled with the picture.
    const qreal ratio = screenRatio();
    const qreal hotScale = QGuiApplication::platformName() == QLatin1String("xcb") ? ratio : 1.0;
    return QCursor(render(resource, 32, ratio), qRound(hotX * hotScale), qRound(hotY * hotScale));
}

} // namespace

QIcon face(Face face)
{
    switch (face) {
    case Face::Straight:
        return once<QIcon>([] { return svgIcon(":/face_straight.svg"); });
    case Face::Laugh:
        return once<QIcon>([] { return svgIcon(":/face_laugh.svg"); });
    case Face::Smile:
        break;
    }
    return once<QIcon>([] { return svgIcon(":/face_smile.svg"); });
}

QIcon noEntry()
{
    return once<QIcon>([] { return svgIcon(":/noentry.svg"); });
}

QIcon windowIcon()
{
    return once<QIcon>([] { return svgIcon(":/icon.svg"); });
}

QCursor crosshairCursor()
{
    return once<QCursor>([] { return cursor(QStringLiteral(":/crosshair.svg"), 16, 16); });
}

QCursor moveCursor()
{
    return once<QCursor>([] { return cursor(QStringLiteral(":/move.svg"), 10, 10); });
}

QCursor iconPointerCursor()
{
    return once<QCursor>([] { return cursor(QStringLiteral(":/iconpointer.svg"), 16, 16); });
}

} // namespace dekamira::pictures
