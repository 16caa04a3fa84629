// Hits and misses on the six targets.
#include "window/Tavola.h"

#include "game/RandomSource.h"
#include "window/FaceButton.h"
#include "window/GameLabel.h"

namespace dekamira {

namespace {
const QColor kGreen(0, 255, 0);
const QColor kRed(255, 0, 0);
const QColor kCyan(0, 255, 255);
// The passes are the flash's only timing: the colour stays on the button
// for as long as they take, and a hit flashes twice as long as a miss.
constexpr Int16 kHitFlashPasses = 20000;
constexpr Int16 kMissFlashPasses = 10000;

const QString kWarning = QStringLiteral("Attenzione!  ");
const QString kWarningWrong = QStringLiteral("Attenzione! Hai sbagliato:  ");
const QString kNotDivisible = QStringLiteral("  non è  un numero divisibile per 10");
const QString kNotDivisibleShort = QStringLiteral(" non è  un numero divisibile per 10");
} // namespace

Int16 Tavola::drawNumber(FaceButton &button, Int16 reseed, const NumberRule &rule)
{
    m_services.random.ReseedWith(reseed);
    const Int16 number = applyRule(rule, m_services.random.NextRandom());
    button.setText(QString::number(number));
    return number;
}

Int16 Tavola::drawPenaltyNumber(FaceButton &button, Int16 reseed, const NumberRule &rule)
{
    m_services.random.ReseedWith(reseed);
    Int16 number = 0;
    // A penalty target must never show a multiple of 10: such a draw is
    // drawn again, within the same range.
    do {
        number = applyRule(rule, m_services.random.NextRandom());
    } while (number % 10 == 0);
    button.setText(QString::number(number));
    return number;
}

void Tavola::flash(FaceButton &button, const QColor &colour, Int16 passes)
{
    const QRgb rgb = colour.rgb();
    for (m_state.flashLoop = 1; m_state.flashLoop <= passes;
         m_state.flashLoop = toInt16(m_state.flashLoop + 1))
        button.setBackRgb(rgb);
}

void Tavola::hit(FaceButton &button, const NumberRule &rule, Int16 *kept)
{
    flash(button, kGreen, kHitFlashPasses);
    m_state.score = toInt16(m_state.score + 1);
    PlayEffect(m_services.programFolder + QStringLiteral("/suoni/sparo.wav"));
    ui.Punteggio->setCaption(QLatin1Char(' ') + QString::number(m_state.score));
    button.setBackColor(kCyan);
    button.hide();
    const Int16 number = drawNumber(button, kept ? *kept : Int16(0), rule);
    if (kept)
        *kept = number;
    cmdNext_Click();
}

void Tavola::miss(FaceButton &button, const QString &before, const QString &after,
                  const NumberRule *rule, Int16 *kept)
{
    flash(button, kRed, kMissFlashPasses);
    PlayEffect(m_services.programFolder + QStringLiteral("/suoni/esplosi.wav"));
    MsgBox(before + button.text() + after);
    m_state.score = toInt16(m_state.score - 4);
    ui.Punteggio->setCaption(QString::number(m_state.score));
    button.hide();
    renumberAfterMiss(button, rule, kept);
    button.setBackColor(kCyan);
    cmdNext_Click();
}

void Tavola::renumberAfterMiss(FaceButton &button, const NumberRule *rule, Int16 *kept)
{
    const Int16 reseed = kept ? *kept : Int16(0);
    if (!rule) {
        // disparicmd1 always comes back as 4001; the generator is still
        // reseeded, as for every other new number.
        m_services.random.ReseedWith(reseed);
        button.setText(QString::number(rules::kDisparicmd1Miss));
        return;
    }
    const Int16 number = drawPenaltyNumber(button, reseed, *rule);
    if (kept)
        *kept = number;
}

void Tavola::paricmd_Click()
{
    hit(*ui.paricmd, rules::paricmdHit, nullptr);
}

void Tavola::paricmd1_Click()
{
    hit(*ui.paricmd1, rules::paricmd1Hit, nullptr);
}

void Tavola::paricmd2_Click()
{
    hit(*ui.paricmd2, rules::paricmd2Hit, &m_state.paricmd2Number);
}

void Tavola::disparicmd_Click()
{
    miss(*ui.disparicmd, kWarning, kNotDivisible, &rules::disparicmdMiss, nullptr);
}

void Tavola::disparicmd1_Click()
{
    miss(*ui.disparicmd1, kWarningWrong, kNotDivisible, nullptr, nullptr);
}

void Tavola::disparicmd2_Click()
{
    miss(*ui.disparicmd2, kWarning, kNotDivisibleShort, &rules::disparicmd2Miss,
         &m_state.disparicmd2Number);
}

} // namespace dekamira
