#include "sound/ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace dekamira {

namespace {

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
    return findProgramFolder(QCoreApplication::applicationDirPath());
}

} // namespace dekamira
