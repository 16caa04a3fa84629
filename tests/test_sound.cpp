/*
 * Tests QtSoundPlayer and findProgramFolder against files built in a fresh temporary folder for
 * each test. Each test writes waves from waveBytes, random bytes or folders, calls play(), and
 * then counts the QSoundEffect children through effectsOf. That count shows whether an effect was
 * made, which file it holds and whether it was later dropped. Most players use LoadAnyway so that
 * a machine without sound output still loads effects; noSoundOutputIsSilence alone uses the
 * default. Every timed call to play() is held to quickMs, and the last test builds folder trees to
 * check which folder findProgramFolder picks for an executable folder.
 */
#include "sound/ProgramFolder.h"
#include "sound/QtSoundPlayer.h"

#include <QAudioDevice>
#include <QDataStream>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMediaDevices>
#include <QPointer>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSoundEffect>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <memory>

using dekamira::QtSoundPlayer;

namespace {

// A playable wave: two seconds of 8-bit mono silence at 8 kHz, long enough to
// be still playing when the next shot comes on a machine that has sound.
// Another format tag makes a well-formed wave that QSoundEffect cannot decode.
QByteArray waveBytes(quint16 formatTag = 1)
{
    // Each second has 8000 one-byte samples, so 2 * 8000 gives 16000 bytes, or two seconds; 0x80
    // is the middle of unsigned 8-bit samples, so every byte is silence.
    const quint32 rate = 8000;
    const QByteArray samples(2 * int(rate), char(0x80));
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // Every WAVE header field is little-endian, and QDataStream would otherwise write them
    // big-endian.
    out.setByteOrder(QDataStream::LittleEndian);
    out.writeRawData("RIFF", 4);
    // The RIFF size counts everything after this field: 4 for WAVE, 8 + 16 for the fmt chunk and 8
    // for the data header make 36, so 16036 here.
    out << quint32(36 + samples.size());
    out.writeRawData("WAVE", 4);
    out.writeRawData("fmt ", 4);
    // A 16-byte fmt chunk holds the format tag, one channel, the sample rate, the byte rate (8000
    // × 1 channel × 1 byte), a block align of 1 and 8 bits per sample; only the tag differs
    // between the playable and the undecodable wave.
    out << quint32(16) << formatTag << quint16(1) << rate << rate << quint16(1) << quint16(8);
    out.writeRawData("data", 4);
    out << quint32(samples.size());
    out.writeRawData(samples.constData(), samples.size());
    return bytes;
}

QByteArray garbageBytes()
{
    // A fixed seed gives the same 4096 bytes on every run, so a failing row can be repeated.
    QRandomGenerator random(1234);
    QByteArray bytes(4096, Qt::Uninitialized);
    for (char &byte : bytes)
        byte = char(random.bounded(256));
    // Whatever the draws, the first byte is not the R of RIFF, so the bytes never start like a
    // wave header.
    bytes[0] = 'X';
    return bytes;
}

// A failing QVERIFY or QCOMPARE here returns only from this helper; the failure is still recorded
// and the test fails, but the caller runs on.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// findChildren searches the whole tree under the player, so an effect counts wherever it sits
// below it.
QList<QSoundEffect *> effectsOf(const QtSoundPlayer &player)
{
    return player.findChildren<QSoundEffect *>();
}

// Only the synchronous part of play() is timed; loading that goes on later in the event loop is
// not.
qint64 millisecondsToPlay(QtSoundPlayer &player, const QString &path)
{
    QElapsedTimer timer;
    timer.start();
    player.play(path);
    return timer.elapsed();
}

// Loading effects on a machine without a sound output makes Qt warn about
// each one; a test that fires thousands of shots on purpose keeps its log
// readable by dropping just that warning.
class MissingOutputWarningsMuted {
public:
    // The previous handler is kept in a static because filter is a plain function with no object;
    // with two instances alive at once the second would overwrite it.
    MissingOutputWarningsMuted() { s_previous = qInstallMessageHandler(&filter); }
    // Restoring on destruction puts back the handler that was there before, so the filter lasts
    // only for the scope.
    ~MissingOutputWarningsMuted() { qInstallMessageHandler(s_previous); }
    MissingOutputWarningsMuted(const MissingOutputWarningsMuted &) = delete;
    MissingOutputWarningsMuted &operator=(const MissingOutputWarningsMuted &) = delete;

private:
    static void filter(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        // Only this exact message text is dropped; every other message goes on to the earlier
        // handler.
        if (message != QLatin1String("No audio device detected") && s_previous)
            s_previous(type, context, message);
    }
    static inline QtMessageHandler s_previous = nullptr;
};

// play() must hand control back to the game at once; the bound is loose
// because the machine running the tests may be busy.
constexpr qint64 quickMs = 100;

} // namespace

class TestSound : public QObject {
    Q_OBJECT

private:
    // init() replaces this before each test function and each data row, so each one gets an empty
    // folder, and the old folder is removed with its files.
    std::unique_ptr<QTemporaryDir> m_dir;

    QString path(const QString &relative) const { return m_dir->filePath(relative); }
    // Creates suoni if it is not there, writes a playable wave into it and returns the absolute
    // path.
    QString goodWave(const QString &name)
    {
        QDir(m_dir->path()).mkpath(QStringLiteral("suoni"));
        const QString file = path(QStringLiteral("suoni/") + name);
        writeFile(file, waveBytes());
        return file;
    }

private slots:
    void initTestCase()
    {
        // The first look at the audio devices may report a missing sound
        // server once; get it out of the way before any test watches stderr.
        QMediaDevices::defaultAudioOutput();
    }

    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
    }

    // Each row builds folders and at most one file, then plays the path in played; every row must
    // end with no effect at all, and a null file means nothing is written.
    void silentFileMakesNoEffect_data()
    {
        QTest::addColumn<QStringList>("folders");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<QString>("played");

        const QString none;
        QTest::newRow("missing folder")
            << QStringList() << none << QByteArray() << "suoni/sparo.wav";
        QTest::newRow("missing file")
            << QStringList{"suoni"} << none << QByteArray() << "suoni/sparo.wav";
        QTest::newRow("garbage") << QStringList{"suoni"} << "suoni/sparo.wav" << garbageBytes()
                                 << "suoni/sparo.wav";
        QTest::newRow("empty file")
            << QStringList{"suoni"} << "suoni/sparo.wav" << QByteArray() << "suoni/sparo.wav";
        QTest::newRow("riff of another kind")
            << QStringList{"suoni"} << "suoni/sparo.wav"
            << QByteArray("RIFF\x24\0\0\0AVI LIST", 16) + garbageBytes() << "suoni/sparo.wav";
        QTest::newRow("folder in place of the file")
            << QStringList{"suoni/sparo.wav"} << none << QByteArray() << "suoni/sparo.wav";
        // A regular file named suoni holds a good wave, so suoni/sparo.wav cannot exist below it.
        QTest::newRow("suoni is a file")
            << QStringList() << "suoni" << waveBytes() << "suoni/sparo.wav";
        // A null path is played as it is, not joined to the temporary folder.
        QTest::newRow("empty path") << QStringList() << none << QByteArray() << none;
    }

    void silentFileMakesNoEffect()
    {
        QFETCH(QStringList, folders);
        QFETCH(QString, file);
        QFETCH(QByteArray, contents);
        QFETCH(QString, played);

        for (const QString &folder : folders)
            QVERIFY(QDir(m_dir->path()).mkpath(folder));
        if (!file.isEmpty())
            writeFile(path(file), contents);
        // From here on, any warning fails the row, so bad or missing files must be skipped without
        // logging.
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));

        // Made to load effects even without a sound output, so that only the
        // file decides whether anything is played.
        QtSoundPlayer player(nullptr, QtSoundPlayer::WithoutOutput::LoadAnyway);
        // An empty played stays empty, because joining it to the folder would give the folder's
        // own path.
        const QString target = played.isEmpty() ? QString() : path(played);
        QVERIFY(millisecondsToPlay(player, target) < quickMs);
        QVERIFY(effectsOf(player).isEmpty());
        // The wait lets queued events run, so an effect made or loaded late would still be caught
        // by the second check.
        QTest::qWait(50);
        QVERIFY(effectsOf(player).isEmpty());
    }

    void goodFileIsPlayed()
    {
        const QString sparo = goodWave(QStringLiteral("sparo.wav"));
        QtSoundPlayer player(nullptr, QtSoundPlayer::WithoutOutput::LoadAnyway);

        QVERIFY(millisecondsToPlay(player, sparo) < quickMs);
        const auto effects = effectsOf(player);
        QCOMPARE(effects.size(), 1);
        QCOMPARE(effects.first()->source(), QUrl::fromLocalFile(sparo));
        // The effect already counts as playing before loading ends; QTRY_COMPARE then polls,
        // running events, until the status is Ready or the default timeout passes.
        QVERIFY(effects.first()->isPlaying());
        QTRY_COMPARE(effects.first()->status(), QSoundEffect::Ready);
    }

    // next is played while esplosi.wav is loaded, and heard says whether a new effect should then
    // exist; only esplosi.wav and sparo.wav are written, so laser.wav and the altro folder are
    // missing.
    void nextCallEndsThePlayingEffect_data()
    {
        QTest::addColumn<QString>("next");
        QTest::addColumn<bool>("heard");

        QTest::newRow("another sound") << "suoni/sparo.wav" << true;
        QTest::newRow("the same sound again") << "suoni/esplosi.wav" << true;
        QTest::newRow("missing sound") << "suoni/laser.wav" << false;
        QTest::newRow("missing folder") << "altro/sparo.wav" << false;
    }

    void nextCallEndsThePlayingEffect()
    {
        QFETCH(QString, next);
        QFETCH(bool, heard);

        const QString esplosi = goodWave(QStringLiteral("esplosi.wav"));
        goodWave(QStringLiteral("sparo.wav"));
        QtSoundPlayer player(nullptr, QtSoundPlayer::WithoutOutput::LoadAnyway);
        player.play(esplosi);
        QCOMPARE(effectsOf(player).size(), 1);
        // QPointer turns null when the effect is destroyed. No events run between play() and the
        // check, so a null pointer shows that play() deleted the old effect before returning, even
        // when the next file is missing.
        const QPointer<QSoundEffect> explosion = effectsOf(player).first();
        QTRY_COMPARE(explosion->status(), QSoundEffect::Ready);

        QVERIFY(millisecondsToPlay(player, path(next)) < quickMs);
        QVERIFY(explosion.isNull());
        const auto effects = effectsOf(player);
        QCOMPARE(effects.size(), heard ? 1 : 0);
        if (heard) {
            QCOMPARE(effects.first()->source(), QUrl::fromLocalFile(path(next)));
            QVERIFY(effects.first()->isPlaying());
        }
    }

    void fileIsLookedAtAnewEachTime()
    {
        QDir(m_dir->path()).mkpath(QStringLiteral("suoni"));
        const QString laser = path(QStringLiteral("suoni/laser.wav"));
        QtSoundPlayer player(nullptr, QtSoundPlayer::WithoutOutput::LoadAnyway);

        writeFile(laser, garbageBytes());
        player.play(laser);
        QVERIFY(effectsOf(player).isEmpty());

        writeFile(laser, waveBytes());
        player.play(laser);
        QCOMPARE(effectsOf(player).size(), 1);
        QTRY_COMPARE(effectsOf(player).first()->status(), QSoundEffect::Ready);

        // Same name, contents no longer decodable: a sound kept from the
        // previous call would still be ready.
        writeFile(laser, waveBytes(0x7777));
        player.play(laser);
        // Right after play() the new effect exists; it goes away only once its loading fails,
        // which QTRY_VERIFY waits for.
        QCOMPARE(effectsOf(player).size(), 1);
        QTRY_VERIFY(effectsOf(player).isEmpty());

        // With the file gone, play() makes nothing, so no earlier result is reused.
        QVERIFY(QFile::remove(laser));
        player.play(laser);
        QVERIFY(effectsOf(player).isEmpty());
    }

    // Unlike random bytes, a well-formed wave with an unknown format tag passes the first look and
    // is dropped only when loading fails.
    void undecodableWaveIsDropped()
    {
        QDir(m_dir->path()).mkpath(QStringLiteral("suoni"));
        const QString sparo = path(QStringLiteral("suoni/sparo.wav"));
        writeFile(sparo, waveBytes(0x7777));
        QtSoundPlayer player(nullptr, QtSoundPlayer::WithoutOutput::LoadAnyway);

        QVERIFY(millisecondsToPlay(player, sparo) < quickMs);
        QTRY_VERIFY(effectsOf(player).isEmpty());
    }

    void manyShotsKeepOneEffect()
    {
        // Two playable waves, an esplosi.wav that is never written and a rotto.wav made
        // undecodable below give the shots every outcome.
        const QStringList paths{
            goodWave(QStringLiteral("sparo.wav")), goodWave(QStringLiteral("laser.wav")),
            path(QStringLiteral("suoni/esplosi.wav")), path(QStringLiteral("suoni/rotto.wav"))};
        writeFile(paths.at(3), waveBytes(0x7777));
        const MissingOutputWarningsMuted muted;
        QtSoundPlayer player(nullptr, QtSoundPlayer::WithoutOutput::LoadAnyway);

        // shot % 4 picks the path, and 997 is coprime with 4, so the waits at shots 0, 997, 1994,
        // 2991 and 3988 fall on paths 0, 1, 2, 3 and 0.
        for (int shot = 0; shot < 4000; ++shot) {
            player.play(paths.at(shot % paths.size()));
            QVERIFY2(effectsOf(player).size() <= 1, qPrintable(QString::number(shot)));
            // Now and then the loop lets loading finish, as the game's event
            // loop would between clicks.
            if (shot % 997 == 0)
                QTest::qWait(20);
        }
        // A last wait lets pending loads finish or fail before the final count.
        QTest::qWait(50);
        QVERIFY(effectsOf(player).size() <= 1);
    }

    void noSoundOutputIsSilence()
    {
        const QString sparo = goodWave(QStringLiteral("sparo.wav"));
        // With default construction, whether an effect is made depends on the machine having a
        // default audio output.
        QtSoundPlayer player;
        const bool hasOutput = !QMediaDevices::defaultAudioOutput().isNull();
        // Without an output no warning may appear; initTestCase has already drawn out the one the
        // first device query can log.
        if (!hasOutput)
            QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));

        QVERIFY(millisecondsToPlay(player, sparo) < quickMs);
        QCOMPARE(effectsOf(player).size(), hasOutput ? 1 : 0);
        QTest::qWait(50);
        QCOMPARE(effectsOf(player).size(), hasOutput ? 1 : 0);
    }

    // Each row makes folders and empty files, then asks where the sounds are for an executable in
    // executableDir. The rows show that suoni beside the executable wins over the installed share
    // folder. A file named suoni never counts, and only that exact share folder is searched. With
    // no suoni found, the executable's own folder comes back, cleaned of trailing separators and
    // dots.
    void programFolderHoldsSuoni_data()
    {
        QTest::addColumn<QStringList>("folders");
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QString>("executableDir");
        QTest::addColumn<QString>("expected");

        QTest::newRow("build tree") << QStringList{"build/suoni"} << QStringList() << "build"
                                    << "build";
        QTest::newRow("installed")
            << QStringList{"usr/bin", "usr/share/dekamira/suoni"} << QStringList() << "usr/bin"
            << "usr/share/dekamira";
        QTest::newRow("beside the executable wins")
            << QStringList{"usr/bin/suoni", "usr/share/dekamira/suoni"} << QStringList()
            << "usr/bin"
            << "usr/bin";
        QTest::newRow("no sounds anywhere")
            << QStringList{"usr/bin", "usr/share/dekamira"} << QStringList() << "usr/bin"
            << "usr/bin";
        QTest::newRow("suoni beside is a file")
            << QStringList{"usr/bin", "usr/share/dekamira/suoni"} << QStringList{"usr/bin/suoni"}
            << "usr/bin"
            << "usr/share/dekamira";
        QTest::newRow("installed suoni is a file")
            << QStringList{"usr/bin", "usr/share/dekamira"}
            << QStringList{"usr/share/dekamira/suoni"} << "usr/bin"
            << "usr/bin";
        QTest::newRow("another game's data")
            << QStringList{"usr/bin", "usr/share/altro/suoni", "usr/share/suoni", "usr/suoni"}
            << QStringList() << "usr/bin"
            << "usr/bin";
        QTest::newRow("trailing separator")
            << QStringList{"build/suoni"} << QStringList() << "build/"
            << "build";
        QTest::newRow("dotted executable folder")
            << QStringList{"usr/bin", "usr/share/dekamira/suoni"} << QStringList()
            << "usr/lib/../bin/"
            << "usr/share/dekamira";
    }

    void programFolderHoldsSuoni()
    {
        QFETCH(QStringList, folders);
        QFETCH(QStringList, files);
        QFETCH(QString, executableDir);
        QFETCH(QString, expected);

        for (const QString &folder : folders)
            QVERIFY(QDir(m_dir->path()).mkpath(folder));
        for (const QString &file : files)
            writeFile(path(file), QByteArray());

        // Both sides are absolute paths below the temporary folder, so the result must be the
        // cleaned path.
        QCOMPARE(dekamira::findProgramFolder(path(executableDir)), path(expected));
    }
};

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestSound)
#include "test_sound.moc"
