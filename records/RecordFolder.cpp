/*
 * Places the records in the player's writable application data folder that Qt reports.
 */
#include "records/RecordFolder.h"

#include <QStandardPaths>

namespace dekamira {

QString StandardRecordFolder::location() const
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

} // namespace dekamira
