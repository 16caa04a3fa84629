#include "app/Pictures.h"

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

QIcon icon(const QString &resource, std::initializer_list<int> sizes)
{
    QIcon result;
    for (int size : sizes)
        result.addPixmap(render(resource, size, 1.0));
    return result;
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
        return icon(QStringLiteral(":/face_straight.svg"), {32, 64});
    case Face::Laugh:
        return icon(QStringLiteral(":/face_laugh.svg"), {32, 64});
    case Face::Smile:
        break;
    }
    return icon(QStringLiteral(":/face_smile.svg"), {32, 64});
}

QIcon noEntry()
{
    return icon(QStringLiteral(":/noentry.svg"), {32, 64});
}

QIcon windowIcon()
{
    return icon(QStringLiteral(":/icon.svg"), {16, 24, 32, 48, 64, 128, 256});
}

QCursor crosshairCursor()
{
    return cursor(QStringLiteral(":/crosshair.svg"), 16, 16);
}

QCursor moveCursor()
{
    return cursor(QStringLiteral(":/move.svg"), 10, 10);
}

QCursor iconPointerCursor()
{
    return cursor(QStringLiteral(":/iconpointer.svg"), 16, 16);
}

} // namespace dekamira::pictures
