// The menu bar and the window's reaction to its size changes.
#include "window/Tavola.h"

#include <QMenuBar>

namespace dekamira {

namespace {

QAction *addItem(QMenu *menu, const char *name, const QString &caption)
{
    QAction *item = menu->addAction(caption);
    item->setObjectName(QString::fromLatin1(name));
    return item;
}

} // namespace

void Tavola::buildMenus()
{
    QMenuBar *bar = menuBar();
    bar->setNativeMenuBar(false);

    // Who made the game and under which terms; choosing these items only
    // closes the menu.
    QMenu *info = bar->addMenu(QStringLiteral("Chi siamo"));
    info->setObjectName(QStringLiteral("INFOMAZIONI"));
    info->setProperty("Index", 1);
    addItem(info, "ca", QStringLiteral("Un gioco libero, con licenza MIT"));

    QMenu *credits = bar->addMenu(QStringLiteral("Autori"));
    credits->setObjectName(QStringLiteral("copy"));
    addItem(credits, "via", QStringLiteral(" - Gli sviluppatori di Dekamira, 2026"));

    QAction *next = bar->addAction(QStringLiteral("Nuovo gioco"));
    next->setObjectName(QStringLiteral("Next"));
    connect(next, &QAction::triggered, this, [this] { raiseEvent(&Tavola::Next_Click); });

    // The help is read from the items' own captions while the menu is open.
    QMenu *help = bar->addMenu(QStringLiteral("Help"));
    help->setObjectName(QStringLiteral("hf"));
    addItem(help, "Ciao",
            QStringLiteral("Ciao campione, mi raccomando colpisci solo i multipli del 10"))
        ->setProperty("Index", 1);
    addItem(help, "ok", QStringLiteral("Ogni errore  ti farà perdere 4 punti."));
    addItem(help, "d", QStringLiteral("Un numero è divisibile per 10 se l' ultima cifra è uno 0"));
    addItem(help, "h",
            QStringLiteral("Es 1360 è divisibile per 10 ed infatti l' ultima  cifra è  0"));
}

void Tavola::Form_Resize()
{
    if (isMinimized())
        setWindowTitle(QStringLiteral("Dekamira"));
}

} // namespace dekamira
