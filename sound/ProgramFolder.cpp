#include "sound/ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>

namespace dekamira {

namespace {

// Off unless asked for (QT_LOGGING_RULES="dekamira.sound.debug=true"): says
// where an installed or unpacked game took its sounds and its sound module
// from.
Q_LOGGING_CATEGORY(lcSound, "dekamira.sound", QtInfoMsg)

bool holdsSounds(const QString &folder)
{
    return QFileInfo(folder + QStringLiteral("/suoni")).isDir();
}

bool isFile(const QString &path)
{
    return QFileInfo(path).isFile();
}

// The place in the build tree when it holds what is looked for, else the
// installed place when that does; the build tree's place when neither does.
QString besideOrInstalled(const QString &beside, const QString &installed,
                          bool (*holds)(const QString &))
{
    if (holds(beside) || !holds(installed))
        return beside;
    return installed;
}

QString said(const char *what, const QString &found)
{
    qCDebug(lcSound).noquote() << what << found;
    return found;
}

} // namespace

QString findProgramFolder(const QString &executableDir)
{
    const QString beside = QDir::cleanPath(executableDir);
    return besideOrInstalled(beside, QDir::cleanPath(beside + QStringLiteral("/../share/dekamira")),
                             holdsSounds);
}

QString findProgramFolder()
{
    return said("program folder", findProgramFolder(QCoreApplication::applicationDirPath()));
}

QString findSoundModule(const QString &executableDir)
{
    const QString name = QStringLiteral(DEKAMIRA_SOUND_MODULE_NAME);
    return besideOrInstalled(
        QDir::cleanPath(executableDir + QLatin1Char('/') + name),
        QDir::cleanPath(executableDir + QStringLiteral("/" DEKAMIRA_SOUND_MODULE_DIR "/") + name),
        isFile);
}

QString findSoundModule()
{
    return said("sound module", findSoundModule(QCoreApplication::applicationDirPath()));
}

} // namespace dekamira
