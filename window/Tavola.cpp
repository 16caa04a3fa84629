#include "window/Tavola.h"

#include "game/RuntimeError.h"
#include "window/Dialogs.h"
#include "window/FaceButton.h"
#include "window/GameLabel.h"
#include "window/Layout.h"
#include "window/Pictures.h"
#include "window/ProgramExit.h"
#include "window/Surface.h"

#include <QCloseEvent>
#include <QLayout>
#include <QTimer>
#include <QWindow>

#include <exception>
#include <new>
#include <type_traits>

namespace dekamira {

namespace {
const QString kTitle = QStringLiteral("Dekamira");
} // namespace

Tavola::Tavola(const Services &services, QWidget *parent)
    : QMainWindow(parent), m_services(services)
{
    setObjectName(QStringLiteral("Tavola"));
    setWindowTitle(kTitle);
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    // The design is fixed: a larger window would only show an empty margin
    // where clicks do nothing, so the window keeps the size of its client
    // area and menu bar, and the desktop offers no maximising or resizing.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

Tavola::~Tavola() = default;

void Tavola::start()
{
    raiseEvent(&Tavola::Form_Initialize);
    if (m_ended)
        return;
    show();
    raiseEvent(&Tavola::Form_Activate);
}

void Tavola::raiseEvent(Handler handler)
{
    if (m_ended)
        return;
    try {
        try {
            (this->*handler)();
        } catch (const RuntimeError &error) {
            reportRuntimeError(error);
        } catch (const std::bad_alloc &) {
            reportRuntimeError(RuntimeError(7, QStringLiteral("Memoria esaurita")));
        } catch (const std::exception &error) {
            reportRuntimeError(RuntimeError(51, QString::fromLocal8Bit(error.what())));
        }
    } catch (const ProgramEnded &) {
        // The program has ended; the handler that ended it stops here.
    }
}

void Tavola::reportRuntimeError(const RuntimeError &error)
{
    m_services.dialogs.message(error.message(), kTitle, Dialogs::Icon::Critical);
    EndProgram(1);
}

void Tavola::EndProgram(int status)
{
    m_ended = true;
    if (ui.Timer1)
        ui.Timer1->stop();
    if (ui.Timer2)
        ui.Timer2->stop();
    m_services.exit.endProgram(status);
    throw ProgramEnded{};
}

QString Tavola::InputBox(const QString &prompt)
{
    const QString answer = m_services.dialogs.askText(prompt, kTitle);
    if (m_ended)
        throw ProgramEnded{};
    return answer;
}

void Tavola::MsgBox(const QString &text, Dialogs::Icon icon)
{
    m_services.dialogs.message(text, kTitle, icon);
    if (m_ended)
        throw ProgramEnded{};
}

bool Tavola::askYesNo(const QString &text, const QString &title)
{
    const bool yes = m_services.dialogs.askYesNo(text, title);
    if (m_ended)
        throw ProgramEnded{};
    return yes;
}

// The window is shown only once the load sequence has asked the name and
// greeted the player, so it is built after those boxes: they come up without
// waiting for controls, fonts, pictures and menus nobody sees yet. The menus
// and the icon are the window's own and stay for every new game; the client
// area and its controls are built anew each time.
void Tavola::buildWindow()
{
    if (!menuWidget()) {
        setWindowIcon(pictures::windowIcon());
        buildMenus();
    }
    auto *surface = new Surface(this);
    surface->setObjectName(QStringLiteral("clientArea"));
    surface->setFixedSize(kClientWidthTwips / kTwipsPerPixel, kClientHeightTwips / kTwipsPerPixel);
    surface->setCursor(pictures::crosshairCursor());
    buildControls(*surface);
    setCentralWidget(surface);
    ui.surface = surface;
    // Shown again for a new game, the window comes back where the player
    // left it. A window manager places a window shown again anew unless it
    // asks for a place of its own: QWidget::move() would not ask for the
    // place the window already has, and a hidden window's frame is unknown,
    // so it asks for its client area's place.
    if (m_placeBeforeUnload && windowHandle())
        windowHandle()->setPosition(*m_placeBeforeUnload);
    wireControls();
    // The design starts the clock; the load sequence keeps both timers off
    // until StartClock.
    ui.Timer1->stop();
    ui.Timer2->stop();
}

void Tavola::unload()
{
    m_placeBeforeUnload = geometry().topLeft();
    hide();
    ui.Timer1->stop();
    ui.Timer2->stop();
    // takeCentralWidget(): the old controls must be gone at once, not later.
    delete takeCentralWidget();
    ui = Controls{};
}

void Tavola::wireControls()
{
    Surface &area = *ui.surface;
    const auto find = [&area](auto &pointer, const char *name) {
        pointer = area.findChild<std::remove_reference_t<decltype(*pointer)> *>(
            QString::fromLatin1(name));
        Q_ASSERT(pointer);
    };
    find(ui.paricmd, "paricmd");
    find(ui.paricmd1, "paricmd1");
    find(ui.paricmd2, "paricmd2");
    find(ui.disparicmd, "disparicmd");
    find(ui.disparicmd1, "disparicmd1");
    find(ui.disparicmd2, "disparicmd2");
    find(ui.cmdExit, "cmdExit");
    find(ui.cmdNext, "cmdNext");
    find(ui.Punteggio, "Punteggio");
    find(ui.lblMessage, "lblMessage");
    find(ui.lblNum1, "lblNum1");
    find(ui.lblNum2, "lblNum2");
    find(ui.lblnome1, "lblnome1");
    find(ui.lblnome, "lblnome");
    find(ui.lblpunti, "lblpunti");
    find(ui.lblconto, "lblconto");
    find(ui.Timer1, "Timer1");
    find(ui.Timer2, "Timer2");

    const auto wire = [this](auto *sender, auto signal, Handler handler) {
        connect(sender, signal, this, [this, handler] { raiseEvent(handler); });
    };
    wire(&area, &Surface::clicked, &Tavola::Form_Click);
    wire(ui.paricmd, &QAbstractButton::clicked, &Tavola::paricmd_Click);
    wire(ui.paricmd1, &QAbstractButton::clicked, &Tavola::paricmd1_Click);
    wire(ui.paricmd2, &QAbstractButton::clicked, &Tavola::paricmd2_Click);
    wire(ui.disparicmd, &QAbstractButton::clicked, &Tavola::disparicmd_Click);
    wire(ui.disparicmd1, &QAbstractButton::clicked, &Tavola::disparicmd1_Click);
    wire(ui.disparicmd2, &QAbstractButton::clicked, &Tavola::disparicmd2_Click);
    wire(ui.cmdExit, &QAbstractButton::clicked, &Tavola::cmdExit_Click);
    wire(ui.cmdNext, &QAbstractButton::clicked, &Tavola::cmdNext_Click);
    wire(ui.Timer1, &QTimer::timeout, &Tavola::Timer1_Timer);
    wire(ui.Timer2, &QTimer::timeout, &Tavola::Timer2_Timer);
}

void Tavola::closeEvent(QCloseEvent *event)
{
    // Closing the window by its frame ends the program at once: no end of
    // game, nothing saved.
    event->accept();
    m_ended = true;
    m_services.exit.endProgram(0);
}

void Tavola::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange)
        raiseEvent(&Tavola::Form_Resize);
}

void Tavola::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    raiseEvent(&Tavola::Form_Resize);
}

} // namespace dekamira
