// Saves ever better records, one after the other, until it is killed. The
// record-fault test kills it at random instants and then reads the record
// the way the game does.
//
//   record_killer FOLDER NAME_PREFIX
//
// FOLDER is the record folder with its trailing separator. The record saved
// for score N is the score text " N" with the holder NAME_PREFIX followed by
// N. Prints "ready" once the record has been read, then each N once its save
// has returned.
#include "records/RecordStore.h"
#include "records/RecordText.h"

#include <QElapsedTimer>
#include <QString>

#include <cstdio>

using namespace dekamira::records;

namespace {
// Left running by a test that died, it must not go on for ever.
constexpr qint64 kMaxRunMs = 30000;
} // namespace

int main(int argc, char *argv[])
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: record_killer FOLDER NAME_PREFIX\n");
        return 2;
    }
    const QString dir = QString::fromLocal8Bit(argv[1]);
    const QString prefix = QString::fromUtf8(argv[2]);
    QElapsedTimer running;
    running.start();
    try {
        EnsureRecordFiles(dir);
        auto score = qint64(recordValue(Leggifiletxt(dir + kScoreFile)));
        std::printf("ready\n");
        std::fflush(stdout);
        while (running.elapsed() < kMaxRunMs) {
            ++score;
            if (SaveRecord(dir, QLatin1Char(' ') + QString::number(score),
                           prefix + QString::number(score)) != SaveOutcome::Saved) {
                std::fprintf(stderr, "record %lld not saved\n", static_cast<long long>(score));
                return 1;
            }
            std::printf("%lld\n", static_cast<long long>(score));
            std::fflush(stdout);
        }
    } catch (const RecordError &error) {
        std::fprintf(stderr, "%s\n", qPrintable(error.message()));
        return 1;
    }
    return 0;
}
