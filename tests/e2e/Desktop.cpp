/*
 * Drives an X display as a player would, by running xdotool once per call with DISPLAY set to the
 * held name and reading its exit code and output. Window lookup and geometry parse that output,
 * and keys and typing first focus the window, since they go wherever the focus is. Pixels come
 * back through Qt's primary screen, so this process must show on the same display.
 */
#include "tests/e2e/Desktop.h"

#include <QGuiApplication>
#include <QPixmap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QScreen>

namespace dekamira::e2e {

namespace {
constexpr int kXdotoolTimeoutMs = 20000;
// Slow enough for a toolkit that repaints between keys, as a person types.
const QString kTypingDelayMs = QStringLiteral("40");
} // namespace

bool Desktop::xdotool(const QStringList &arguments, QString *output) const
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), m_display);
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral("xdotool"), arguments);
    if (!process.waitForFinished(kXdotoolTimeoutMs)) {
        // A hung xdotool is killed and reaped so no process outlives the call; its output is then
        // dropped.
        process.kill();
        process.waitForFinished();
        return false;
    }
    if (output)
        *output = QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed();
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

QList<XWindow> Desktop::visibleWindows(const QString &title) const
{
    // The title is escaped and anchored, so a.b becomes ^a\.b$ and matches only that exact title,
    // not axb or a.b 2.
    QString output;
    // xdotool fails when nothing matches: that is simply no window.
    xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
             QLatin1Char('^') + QRegularExpression::escape(title) + QLatin1Char('$')},
            &output);
    QList<XWindow> windows;
    for (const QString &line : output.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        bool ok = false;
        const XWindow window = line.trimmed().toULongLong(&ok);
        if (ok)
            windows.append(window);
    }
    return windows;
}

QRect Desktop::geometry(XWindow window) const
{
    QString output;
    if (!xdotool({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"),
                  QString::number(window)},
                 &output))
        return {};
    // --shell prints lines such as X=10 and WIDTH=640; other names are ignored, and a missing
    // field keeps QRect's default.
    QRect rect;
    for (const QString &line : output.split(QLatin1Char('\n'))) {
        const QString name = line.section(QLatin1Char('='), 0, 0);
        const int value = line.section(QLatin1Char('='), 1).toInt();
        // moveLeft keeps the width and setWidth keeps the left, so the fields may come in any
        // order.
        if (name == QLatin1String("X"))
            rect.moveLeft(value);
        else if (name == QLatin1String("Y"))
            rect.moveTop(value);
        else if (name == QLatin1String("WIDTH"))
            rect.setWidth(value);
        else if (name == QLatin1String("HEIGHT"))
            rect.setHeight(value);
    }
    return rect;
}

bool Desktop::focus(XWindow window) const
{
    return xdotool(
        {QStringLiteral("windowfocus"), QStringLiteral("--sync"), QString::number(window)});
}

bool Desktop::key(XWindow window, const QString &keys) const
{
    // && skips the keys when focusing fails, since they go to whichever window has the focus.
    return focus(window) && xdotool({QStringLiteral("key"), keys});
}

bool Desktop::type(XWindow window, const QString &text) const
{
    return focus(window) &&
           xdotool({QStringLiteral("type"), QStringLiteral("--delay"), kTypingDelayMs, text});
}

bool Desktop::click(QPoint screenPosition) const
{
    // --sync waits until the pointer has arrived, so the click in the same call lands at that
    // spot.
    return xdotool({QStringLiteral("mousemove"), QStringLiteral("--sync"),
                    QString::number(screenPosition.x()), QString::number(screenPosition.y()),
                    QStringLiteral("click"), QStringLiteral("1")});
}

QImage Desktop::grab(const QRect &area) const
{
    QScreen *screen = QGuiApplication::primaryScreen();
    // Window 0 grabs the whole screen; the RGB32 result is the format findTargetFaces expects.
    return screen->grabWindow(0, area.x(), area.y(), area.width(), area.height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

} // namespace dekamira::e2e
