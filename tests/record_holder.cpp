// Another game holding the record for a while, as a slow disk makes a save
// last: takes the record folder's lock as a game does, prints "holding",
// keeps the lock for the milliseconds given, then writes the record given
// (if any) into the record files and lets the lock go.
//
//   record_holder FOLDER MS [SCORE NAME]
//
// FOLDER is the record folder with its trailing separator.
#include "records/RecordLock.h"
#include "records/RecordStore.h"
#include "records/RecordText.h"

#include <QFile>
#include <QString>
#include <QThread>

#include <cstdio>
#include <cstdlib>

using namespace dekamira::records;

namespace {

bool writeRecordFile(const QString &path, const QString &text)
{
    QFile file(path);
    const QByteArray bytes = encodeRecordText(text) + "\r\n";
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size() && file.flush();
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 3 && argc != 5) {
        std::fprintf(stderr, "usage: record_holder FOLDER MS [SCORE NAME]\n");
        return 2;
    }
    const QString dir = QString::fromLocal8Bit(argv[1]);
    const long holdMs = std::strtol(argv[2], nullptr, 10);
    try {
        RecordLock lock(dir + kLockFile, dir + kScoreFile);
        lock.acquire(sleepingWait());
        std::printf("holding\n");
        std::fflush(stdout);
        QThread::msleep(static_cast<unsigned long>(holdMs));
        if (argc == 5 && !(writeRecordFile(dir + kScoreFile, QString::fromUtf8(argv[3])) &&
                           writeRecordFile(dir + kHolderFile, QString::fromUtf8(argv[4])))) {
            std::fprintf(stderr, "the record could not be written\n");
            return 1;
        }
    } catch (const RecordError &error) {
        std::fprintf(stderr, "%s\n", qPrintable(error.message()));
        return 1;
    }
    return 0;
}
