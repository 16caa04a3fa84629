#include "app/Application.h"

#include <QApplication>
#include <QFont>
#include <QLibraryInfo>
#include <QLocale>
#include <QStyleFactory>
#include <QTranslator>

namespace dekamira {

namespace {

// The design names the fonts of another desktop; these installed families
// have the same metrics (Arial, Times New Roman) or come closest.
void substituteFonts()
{
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"),
                               {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    QFont::insertSubstitutions(QStringLiteral("Arial"),
                               {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    QFont::insertSubstitutions(QStringLiteral("Arial Black"), {QStringLiteral("DejaVu Sans")});
    QFont::insertSubstitutions(
        QStringLiteral("Times New Roman"),
        {QStringLiteral("Liberation Serif"), QStringLiteral("DejaVu Serif")});
}

void loadItalianTexts(QApplication &app)
{
    // The whole game speaks Italian, whatever the desktop's language: the
    // standard buttons of its boxes too, when Qt's translations are there.
    const QLocale italian(QLocale::Italian, QLocale::Italy);
    QLocale::setDefault(italian);
    auto *translator = new QTranslator(&app);
    if (translator->load(italian, QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(translator);
    else
        delete translator;
}

} // namespace

void setUpApplication(QApplication &app)
{
    QApplication::setApplicationName(QStringLiteral("dekamira"));
    QApplication::setApplicationDisplayName(QStringLiteral("Dekamira"));
    QApplication::setApplicationVersion(QStringLiteral(DEKAMIRA_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral(DEKAMIRA_APP_ID));
    // Ending the game is the game's own affair, never a side effect of a box
    // closing while the window is hidden for a new game.
    QApplication::setQuitOnLastWindowClosed(false);
    if (QStyle *fusion = QStyleFactory::create(QStringLiteral("Fusion")))
        QApplication::setStyle(fusion);
    substituteFonts();
    loadItalianTexts(app);
}

} // namespace dekamira
