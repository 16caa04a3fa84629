// Runs the record-file fuzzer's checks on the saved inputs without libFuzzer:
// every file of the folders given, in name order, once each.
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstddef>
#include <cstdint>
#include <cstdio>

// The fuzzer's entry point, linked in from the record-file fuzzer; it aborts the process on the
// first check that fails, so a call that returns means the input passed.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size);

int main(int argc, char *argv[])
{
    int replayed = 0;
    // Each argument names a folder; a missing folder ends the run with status 1 before any later
    // folder is read.
    for (int k = 1; k < argc; ++k) {
        const QDir folder(QString::fromLocal8Bit(argv[k]));
        if (!folder.exists()) {
            std::fprintf(stderr, "no such folder: %s\n", argv[k]);
            return 1;
        }
        // Only files are taken, not subfolders, sorted by name, so every replay meets the inputs
        // in the same order.
        for (const QFileInfo &input : folder.entryInfoList(QDir::Files, QDir::Name)) {
            QFile file(input.filePath());
            if (!file.open(QIODevice::ReadOnly)) {
                std::fprintf(stderr, "cannot read %s\n", qPrintable(input.filePath()));
                return 1;
            }
            const QByteArray bytes = file.readAll();
            // The name and size are printed and flushed before the checks run, so when one aborts,
            // the last line shown names the input that failed.
            std::printf("%s (%lld bytes)\n", qPrintable(input.filePath()),
                        static_cast<long long>(bytes.size()));
            std::fflush(stdout);
            LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t *>(bytes.constData()),
                                   std::size_t(bytes.size()));
            ++replayed;
        }
    }
    // No inputs at all, from empty folders or no arguments, counts as a failure, so a wrong path
    // cannot pass unnoticed.
    if (replayed == 0) {
        std::fprintf(stderr, "no inputs to replay\n");
        return 1;
    }
    std::printf("replayed %d inputs\n", replayed);
    return 0;
}
