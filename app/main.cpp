/*
 * Builds the real services the game runs on (clock, random source, dialogs, sound, record folder,
 * exit, program folder), gives them to the window, starts it and runs Qt's event loop.
 */
#include "app/Application.h"
#include "game/RandomSource.h"
#include "game/TimeOfDay.h"
#include "records/RecordFolder.h"
#include "sound/ModuleSoundPlayer.h"
#include "sound/ProgramFolder.h"
#include "window/ProgramExit.h"
#include "window/QtDialogs.h"
#include "window/Services.h"
#include "window/Tavola.h"

#include <QApplication>
#include <QRandomGenerator>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // Done before the window is built, so its boxes already get the icon, Italian texts and style.
    dekamira::setUpApplication(app);

    dekamira::SystemTimeOfDay timeOfDay;
    dekamira::MixingRandomSource random(timeOfDay, QRandomGenerator::system()->generate64());
    dekamira::QtDialogs dialogs;
    dekamira::ModuleSoundPlayer sound(dekamira::findSoundModule());
    dekamira::StandardRecordFolder recordFolder;
    dekamira::ImmediateExit exit;
    const dekamira::Services services{dialogs,      sound, random,
                                      recordFolder, exit,  dekamira::findProgramFolder()};

    dekamira::Tavola tavola(services);
    tavola.start();
    // Returns only when the game ends the loop itself: closing the last window does not quit.
    return QApplication::exec();
}
