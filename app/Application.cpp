#include "app/Application.h"

#include "window/Pictures.h"

#include <QApplication>
#include <QByteArray>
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

// Qt's sound output would show the game in the desktop's volume mixer as
// "QtPulseAudio:<pid>". The sound server's client library takes these
// variables over the name Qt gives it, so the player finds "Dekamira" there,
// with its icon; a value the user set stays.
void nameInVolumeMixer()
{
    const auto setUnlessSet = [](const char *variable, const QByteArray &value) {
        if (!qEnvironmentVariableIsSet(variable))
            qputenv(variable, value);
    };
    setUnlessSet("PULSE_PROP_OVERRIDE_application.name", "Dekamira");
    setUnlessSet("PULSE_PROP_OVERRIDE_application.icon_name", DEKAMIRA_APP_ID);
}

} // namespace

void setUpApplication(QApplication &app)
{
    // The name gives the window class and the desktop file the window's
    // application id; there is no display name, which Qt would append to
    // every title the game gives its boxes.
    QApplication::setApplicationName(QStringLiteral("dekamira"));
    QApplication::setApplicationVersion(QStringLiteral(DEKAMIRA_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral(DEKAMIRA_APP_ID));
    // Every box carries the game's icon, also those shown before the window.
    QApplication::setWindowIcon(pictures::windowIcon());
    nameInVolumeMixer();
    // Ending the game is the game's own affair, never a side effect of a box
    // closing while the window is hidden for a new game.
    QApplication::setQuitOnLastWindowClosed(false);
    if (QStyle *fusion = QStyleFactory::create(QStringLiteral("Fusion")))
        QApplication::setStyle(fusion);
    substituteFonts();
    loadItalianTexts(app);
}

} // namespace dekamira
