// Any bytes may sit in a record file: a hand edit, a disk error, another
// program. The game must read them and take their value without crashing or
// hanging, and a record it saves must read back as the very text it saved.
#include "records/RecordFolder.h"
#include "records/RecordStore.h"
#include "records/RecordText.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace dekamira::records;

namespace {

class FuzzFolder final : public dekamira::RecordFolder {
public:
    QString location() const override { return m_root.filePath(QStringLiteral("dekamira")); }

private:
    QTemporaryDir m_root;
};

void expect(bool condition, const char *what)
{
    if (condition)
        return;
    std::fprintf(stderr, "record file fuzzer: expected %s\n", what);
    std::abort();
}

QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    expect(file.open(QIODevice::ReadOnly), "a record file that can be read back");
    return file.readAll();
}

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    expect(file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
               file.write(bytes) == bytes.size(),
           "the test folder to take the input");
}

QStringList entriesOf(const QString &dir)
{
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

bool readFails(const QString &path)
{
    try {
        Leggifiletxt(path);
    } catch (const RecordError &error) {
        expect(error.path() == path, "the error to name the file");
        return true;
    }
    return false;
}

SaveOutcome saveOrFail(const QString &dir, const QString &scoreText, const QString &name,
                       bool *failed)
{
    try {
        *failed = false;
        return SaveRecord(dir, scoreText, name);
    } catch (const RecordError &) {
        *failed = true;
        return SaveOutcome::NotBeaten;
    }
}

// The value the game compares a record with: a number or an infinity, and
// the same whether or not the line end is there.
void checkValue(const QString &text)
{
    const double value = recordValue(text);
    expect(!std::isnan(value), "a record value that is a number");
    expect(recordValue(text + QStringLiteral("\r\n")) == value,
           "the line end to leave the value as it is");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static FuzzFolder folder;
    static const QString dir = GetSystemDir(folder);
    const QString score = dir + kScoreFile;
    const QString holder = dir + kHolderFile;
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString line = QStringLiteral("\r\n");

    // The input as both record files, read as start-up reads them.
    writeBytes(score, bytes);
    writeBytes(holder, bytes);
    EnsureRecordFiles(dir);
    expect(bytesOf(score) == bytes && bytesOf(holder) == bytes, "start-up to change no file");
    const bool tooLarge = bytes.size() > kMaxRecordFileSize;
    expect(readFails(score) == tooLarge, "only a file over 64 KiB to be refused");
    if (tooLarge) {
        bool failed = false;
        saveOrFail(dir, QStringLiteral("1"), QStringLiteral("Eva"), &failed);
        expect(failed, "a save over a file that is no record file to fail");
        expect(bytesOf(score) == bytes && bytesOf(holder) == bytes,
               "a failed save to change nothing");
        return 0;
    }
    const QString text = Leggifiletxt(score);
    expect(Leggifiletxt(holder) == text, "both files to read alike");
    expect(decodeRecordText(encodeRecordText(text)) == text, "the text to survive being written");
    checkValue(text);

    // A score no better than the stored one is never saved.
    bool failed = false;
    expect(saveOrFail(dir, text, QStringLiteral("Eva"), &failed) == SaveOutcome::NotBeaten &&
               !failed,
           "an equal score not to be saved");
    expect(bytesOf(score) == bytes && bytesOf(holder) == bytes,
           "a score not saved to change nothing");

    // Over an empty record the text is saved, as the score when it is worth
    // more than 0, and as the holder's name, and reads back unchanged. A
    // record too large to be read back is refused whole.
    writeBytes(score, QByteArray());
    writeBytes(holder, QByteArray());
    const bool asScore = recordValue(text) > 0;
    const QString scoreText = asScore ? text : QStringLiteral(" 1");
    const SaveOutcome outcome = saveOrFail(dir, scoreText, text, &failed);
    const bool fits = encodeRecordText(text).size() + 2 <= kMaxRecordFileSize;
    expect(failed == !fits, "a save to fail only when the record would be too large to read");
    if (fits) {
        expect(outcome == SaveOutcome::Saved, "a better score to be saved");
        expect(Leggifiletxt(score) == scoreText + line, "the score to read back as saved");
        expect(Leggifiletxt(holder) == text + line, "the name to read back as saved");
        expect(recordValue(Leggifiletxt(score)) == recordValue(scoreText),
               "the saved score to keep its value");
    } else {
        expect(bytesOf(score).isEmpty() && bytesOf(holder).isEmpty(),
               "a refused save to change nothing");
    }
    expect(entriesOf(dir) == QStringList({"pemrusta.txt", "vuvezeved.txt"}),
           "no file left beside the record");
    return 0;
}
