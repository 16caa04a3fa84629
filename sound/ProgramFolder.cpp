#include "sound/ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>

namespace dekamira {

namespace {

// Off unless asked for (QT_LOGGING_RULES="dekamira.sound.debug=true"): says
// which folder an installed or unpacked game took its sounds from.
Q_LOGGING_CATEGORY(lcSound, "dekamira.sound", QtInfoMsg)

bool holdsSounds(const QString &folder)
{
    return QFileInfo(folder + QStringLiteral("/suoni")).isDir();
}

} // namespace

QString findProgramFolder(const QString &executableDir)
{
    const QString beside = QDir::cleanPath(executableDir);
    if (holdsSounds(beside))
        return beside;
    const QString installed = QDir::cleanPath(beside + QStringLiteral("/../share/dekamira"));
    if (holdsSounds(installed))
        return installed;
    return beside;
}

QString findProgramFolder()
{
    const QString folder = findProgramFolder(QCoreApplication::applicationDirPath());
    qCDebug(lcSound).noquote() << "program folder" << folder;
    return folder;
}

} // namespace dekamira
