// Start-up, the end of the game and a new game.
#include "window/Tavola.h"

#include "records/RecordStore.h"
#include "records/RecordText.h"
#include "window/FaceButton.h"
#include "window/GameLabel.h"
#include "window/PaintedWait.h"

#include <QTimer>

#include <optional>

namespace dekamira {

namespace {
// Files are opened and closed within each operation, so the first free file
// number is always the one taken.
constexpr Int16 kFreeFileNumber = 1;

// A name set apart from the words around it: a name that starts a
// right-to-left text, or holds a direction override, turns only itself
// around, never the game's words beside it. The marks are invisible.
QString isolated(const QString &name)
{
    if (name.isEmpty())
        return name;
    return QChar(0x2068) + name + QChar(0x2069);
}
} // namespace

void Tavola::Form_Initialize()
{
    // Creation asks for a turn refresh; the refresh touches the window's
    // controls, and touching them loads the window first. So the whole load
    // sequence runs, then the creation's own refresh.
    Form_Load();
    cmdNext_Click();
}

void Tavola::Form_Load()
{
    // Both timers are off from the start: they are built with the window,
    // switched off, once the player has answered the two boxes.
    const QString name = InputBox(QStringLiteral("Come ti chiami?"));
    MsgBox(QLatin1Char(' ') + isolated(name) +
           QStringLiteral(" vediamo se sei un vero campione  "));
    buildWindow();
    ui.lblnome1->setCaption(name);
    StartClock();
    m_state.windowsDir = records::GetSystemDir(m_services.recordFolder);
    showRecord();
    ui.lblconto->setCaption(clockText());
    cmdNext_Click();
}

void Tavola::showRecord()
{
    m_state.fileNum = kFreeFileNumber;
    std::optional<records::RecordError> problem;
    try {
        PaintedWait wait({ui.Timer1, ui.Timer2});
        records::EnsureRecordFiles(m_state.windowsDir, wait);
    } catch (const records::RecordError &error) {
        problem = error;
    }
    // Whatever went wrong above (a read-only disk, a full one), a record
    // whose files can be read is shown. One that cannot be read must not
    // stop the game: the player learns why, the record shows empty and the
    // files stay as they are.
    try {
        ui.lblpunti->setCaption(records::Leggifiletxt(m_state.windowsDir + records::kScoreFile));
        ui.lblnome->setCaption(records::Leggifiletxt(m_state.windowsDir + records::kHolderFile));
    } catch (const records::RecordError &error) {
        ui.lblpunti->setCaption(QString());
        ui.lblnome->setCaption(QString());
        if (!problem)
            problem = error;
    }
    if (!problem)
        return;
    // The countdown belongs to the game, which starts once the window is
    // shown: it must not run down while the player reads the warning.
    ui.Timer1->stop();
    MsgBox(problem->message(), Dialogs::Icon::Warning);
    ui.Timer1->start();
}

void Tavola::Form_Activate()
{
    drawNumber(*ui.disparicmd, 0, rules::disparicmdFirst);
    drawNumber(*ui.disparicmd1, 0, rules::disparicmd1First);
    drawNumber(*ui.disparicmd2, 0, rules::disparicmd2First);
    drawNumber(*ui.paricmd, 0, rules::paricmdFirst);
    const Int16 paricmd1First = drawNumber(*ui.paricmd1, 0, rules::paricmd1First);
    drawNumber(*ui.paricmd2, paricmd1First, rules::paricmd2First);
    m_state.score = 0;
    ui.Punteggio->setCaption(QString::number(m_state.score));
    cmdNext_Click();
}

void Tavola::cmdExit_Click()
{
    // Clock ticks keep coming while the farewell is open; once the time is up
    // each of them would start the end of the game again.
    if (m_gameEnding)
        return;
    m_gameEnding = true;
    MsgBox(QStringLiteral("              Ciao a presto."));
    const QString scoreText = ui.Punteggio->caption();
    const double record = records::recordValue(ui.lblpunti->caption());
    const double score = records::recordValue(scoreText);
    if (record >= score)
        EndProgram(0);
    m_state.fileNum = kFreeFileNumber;
    m_state.recordText = ui.lblnome1->caption();
    records::SaveOutcome outcome = records::SaveOutcome::NotBeaten;
    try {
        PaintedWait wait({ui.Timer1, ui.Timer2});
        outcome = records::SaveRecord(m_state.windowsDir, scoreText, m_state.recordText, wait);
    } catch (const records::RecordError &error) {
        MsgBox(error.message() + QStringLiteral("\n\nIl nuovo record non è stato registrato."),
               Dialogs::Icon::Warning);
        EndProgram(1);
    }
    if (outcome == records::SaveOutcome::Saved)
        MsgBox(QStringLiteral("Ok ho registrato il tuo record, C A M P I O N E\""));
    EndProgram(0);
}

void Tavola::Next_Click()
{
    if (!askYesNo(QStringLiteral("INIZIAMO UNA NUOVA GARA  ?"),
                  QStringLiteral("INIZIARE NUOVA GARA")))
        return;
    unload();
    Form_Load();
    show();
    Form_Activate();
}

} // namespace dekamira
