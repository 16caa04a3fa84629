// One game played on a record folder that the test prepared, in a process of
// its own so that it can run as another user: the real window with fakes all
// round. The player types NAME; once the game is under way the score shows
// SCORE and the player clicks Exit. Prints, as JSON, the record shown at
// start-up, the boxes shown after the greeting, at start-up and at the end,
// and the exit status.
//
//   record_game FOLDER NAME SCORE
#include "app/Application.h"
#include "tests/support/Fakes.h"
#include "window/GameLabel.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>

using namespace dekamira;
using namespace dekamira::test;

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "usage: record_game FOLDER NAME SCORE\n");
        return 2;
    }
    setUpApplication(app);
    PathRecordFolder folder(QString::fromLocal8Bit(argv[1]));
    Game game;
    game.useRecordFolder(folder);
    game.start(QString::fromUtf8(argv[2]));
    const auto boxesFrom = [&game](qsizetype first) {
        QJsonArray boxes;
        for (const FakeDialogs::Box &box : game.dialogs.boxes.mid(first))
            boxes.append(
                QJsonObject{{QStringLiteral("text"), box.text},
                            {QStringLiteral("warning"), box.icon == Dialogs::Icon::Warning}});
        return boxes;
    };
    // The name prompt and the greeting come first.
    QJsonObject report{{QStringLiteral("lblpunti"), game.caption("lblpunti")},
                       {QStringLiteral("lblnome"), game.caption("lblnome")},
                       {QStringLiteral("atStart"), boxesFrom(2)}};

    const qsizetype shownAtStart = game.dialogs.boxes.size();
    game.control<GameLabel>("Punteggio")->setCaption(QString::fromUtf8(argv[3]));
    game.window->raiseEvent(&Tavola::cmdExit_Click);
    report.insert(QStringLiteral("atEnd"), boxesFrom(shownAtStart));
    report.insert(QStringLiteral("exit"), game.exit.status ? *game.exit.status : -1);
    std::fputs(QJsonDocument(report).toJson(QJsonDocument::Compact).constData(), stdout);
    return 0;
}
