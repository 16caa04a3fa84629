// The targets' jumps: one movement step per tick of Timer2.
#include "window/Tavola.h"

#include "game/RandomSource.h"
#include "window/FaceButton.h"
#include "window/Surface.h"

namespace dekamira {

// Each call takes the generator's next number, so the order of the R() calls below decides which
// value each position gets.
float Tavola::R(int n)
{
    return float(drawBelow(n, m_services.random.NextRandom()));
}

void Tavola::setLeft(QWidget &control, float left)
{
    // Only the x from toPixels is used, and the control keeps its current y, so the 0 passed as
    // top has no effect.
    control.move(ui.surface->toPixels(left, 0).x(), control.y());
}

void Tavola::setTop(QWidget &control, float top)
{
    // Only the y is converted, and the control keeps its x; in the game scale a top of 512 reaches
    // the bottom of the area.
    control.move(control.x(), ui.surface->toPixels(0, top).y());
}

void Tavola::Timer2_Timer()
{
    // These three are shown before every move, so a move that hides them again (1, 3, 5, 6)
    // decides what stays visible for this tick.
    ui.paricmd1->show();
    ui.disparicmd1->show();
    ui.disparicmd2->show();
    m_services.random.ReseedFromClock();
    // The reseed comes first, so the move depends on the clock; any value outside 1 to 6 falls to
    // the default case and nothing moves.
    runMove(drawBelow(6, m_services.random.NextRandom()) + 1);
}

// Every R() is a draw of its own, taken in the order written; nothing keeps a
// target inside the window.
void Tavola::runMove(int move)
{
    FaceButton &paricmd = *ui.paricmd;
    FaceButton &paricmd1 = *ui.paricmd1;
    FaceButton &paricmd2 = *ui.paricmd2;
    FaceButton &disparicmd = *ui.disparicmd;
    FaceButton &disparicmd1 = *ui.disparicmd1;
    FaceButton &disparicmd2 = *ui.disparicmd2;
    switch (move) {
    case 1:
        paricmd1.hide();
        disparicmd1.hide();
        disparicmd2.hide();
        setLeft(disparicmd, R(450));
        setTop(disparicmd, R(1100));
        paricmd.show();
        setLeft(paricmd1, R(300));
        setTop(paricmd, R(600));
        paricmd2.show();
        break;
    case 2:
        setLeft(paricmd, R(800));
        setTop(paricmd, R(800));
        paricmd.show();
        setLeft(paricmd1, R(300));
        setTop(paricmd1, R(300));
        paricmd1.show();
        // drawNumber reseeds with the number stored last time, and the result is stored again, so
        // each new number of disparicmd1 follows from the one before.
        m_state.disparicmd1Number =
            drawNumber(disparicmd1, m_state.disparicmd1Number, rules::disparicmd1Move);
        break;
    case 3:
        paricmd.hide();
        disparicmd.hide();
        setTop(paricmd2, R(150));
        setTop(paricmd1, R(300));
        setTop(disparicmd1, R(300));
        setTop(disparicmd2, R(150));
        setLeft(disparicmd2, R(50));
        paricmd1.hide();
        disparicmd2.show();
        // The new number is drawn after the positions, so the six R() draws above come before it.
        m_state.disparicmdNumber =
            drawNumber(disparicmd, m_state.disparicmdNumber, rules::disparicmdMove);
        break;
    case 4:
        disparicmd2.hide();
        disparicmd.show();
        setLeft(disparicmd, R(300) + 1);
        setTop(disparicmd, R(1000) + 1);
        setTop(paricmd1, R(500));
        setLeft(paricmd1, R(300));
        paricmd2.show();
        break;
    case 5:
        paricmd.hide();
        disparicmd.hide();
        setTop(paricmd2, R(200));
        setTop(paricmd1, R(300));
        setTop(disparicmd1, R(900));
        setTop(disparicmd2, R(500));
        setTop(disparicmd, R(300));
        paricmd1.hide();
        disparicmd2.hide();
        break;
    case 6:
        paricmd1.hide();
        disparicmd1.hide();
        setTop(paricmd, R(200));
        setTop(paricmd2, R(30));
        setTop(disparicmd, R(900));
        setTop(disparicmd1, R(70));
        setTop(disparicmd2, R(250));
        setLeft(disparicmd1, R(300));
        disparicmd2.show();
        m_state.disparicmd2Number =
            drawNumber(disparicmd2, m_state.disparicmd2Number, rules::disparicmd2Move);
        break;
    default:
        break;
    }
}

} // namespace dekamira
