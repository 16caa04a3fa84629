// The least a Qt Widgets window does for what the game's window does while
// its targets move and nothing is clicked: a picture for a background, three
// small widgets shown, six moved and three hidden every 1300 ms, and a clock
// label rewritten every second. bench/run_all.sh runs it beside the game, at
// the same time, and compares the CPU both take.
//
// Usage: floor_idle   (ends when terminated)
#include <QApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <array>

namespace {

constexpr QSize kClientSize(608, 672);
constexpr int kTargetSide = 81;
constexpr int kClockMs = 1000;
constexpr int kMovementMs = 1300;

class Background : public QWidget {
public:
    Background()
    {
        setAttribute(Qt::WA_OpaquePaintEvent);
        setFixedSize(kClientSize);
        m_picture = QPixmap(kClientSize);
        QPainter painter(&m_picture);
        QLinearGradient bands(0, 0, 0, kClientSize.height());
        bands.setColorAt(0, QColor(60, 100, 0));
        bands.setColorAt(1, QColor(60, 100, 255));
        painter.fillRect(m_picture.rect(), bands);
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QPainter painter(this);
        painter.drawPixmap(event->rect(), m_picture, event->rect());
    }

private:
    QPixmap m_picture;
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    Background window;
    window.setWindowTitle(QStringLiteral("Pavimento"));

    std::array<QWidget *, 6> targets{};
    for (QWidget *&target : targets) {
        target = new QWidget(&window);
        target->setAutoFillBackground(true);
        QPalette cyan = target->palette();
        cyan.setColor(QPalette::Window, Qt::cyan);
        target->setPalette(cyan);
        target->resize(kTargetSide, kTargetSide);
        target->hide();
    }
    auto *clock = new QLabel(&window);
    clock->setGeometry(8, 160, 105, 33);
    clock->setFrameStyle(QFrame::Panel | QFrame::Sunken);

    int seconds = 300;
    QTimer clockTimer;
    QObject::connect(&clockTimer, &QTimer::timeout, [&] {
        seconds = seconds > 0 ? seconds - 1 : 300;
        clock->setText(QStringLiteral("00:%1:%2")
                           .arg(seconds / 60, 2, 10, QLatin1Char('0'))
                           .arg(seconds % 60, 2, 10, QLatin1Char('0')));
    });
    int step = 0;
    QTimer movementTimer;
    QObject::connect(&movementTimer, &QTimer::timeout, [&] {
        // The same work as one of the game's jumps: three shown, six moved,
        // three hidden, the shown ones taking turns.
        for (int i = 0; i < 3; ++i)
            targets[(step + i) % 6]->show();
        for (int i = 0; i < 6; ++i)
            targets[i]->move((step * 37 + i * 53) % 500, (step * 61 + i * 29) % 560 + 40);
        for (int i = 3; i < 6; ++i)
            targets[(step + i) % 6]->hide();
        ++step;
    });
    // At the right edge of the screen, clear of the game's window at the
    // left: neither ever repaints for the other.
    const QRect screen = window.screen()->availableGeometry();
    window.move(screen.right() - window.frameGeometry().width(), screen.top());
    window.show();
    clockTimer.start(kClockMs);
    movementTimer.start(kMovementMs);
    return QApplication::exec();
}
