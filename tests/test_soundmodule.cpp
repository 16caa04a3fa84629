// The sound module: loaded at the first effect and not before, an error of
// the program when it is missing or broken, and found beside the game or
// where it is installed.
#include "sound/ModuleSoundPlayer.h"
#include "sound/ProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QLibrary>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using dekamira::ModuleSoundPlayer;

namespace {

// Whether a library whose file name begins with `name` is mapped into this
// process.
bool isMapped(const QString &name)
{
    // Reads the kernel's list of the files mapped into this process; if the list cannot be opened,
    // the answer is false.
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return false;
    // The leading slash makes the name match only from the start of a path component, so
    // libQt6Multimedia.so matches /usr/lib/libQt6Multimedia.so.6 but not a longer name that merely
    // ends in it.
    const QByteArray needle = '/' + name.toLocal8Bit();
    for (const QByteArray &line : maps.readAll().split('\n'))
        if (line.contains(needle))
            return true;
    return false;
}

// QLibrary::resolve loads the library if needed and looks up the fake module's export, which
// returns its list of played paths; a library without that export gives a placeholder entry that
// no expected list holds.
QStringList playedBy(const QString &fakeModule)
{
    using Played = const QStringList *(*)();
    const auto played =
        reinterpret_cast<Played>(QLibrary::resolve(fakeModule, "dekamira_fake_played"));
    return played ? *played() : QStringList{QStringLiteral("<not a fake module>")};
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Each value is one way unusableModuleIsAnError spoils the module path.
enum class Module { None, Missing, Garbage, Folder, WithoutEntry, MakesNoPlayer };

} // namespace

// Lets Module serve as a QTest data column.
Q_DECLARE_METATYPE(Module)

class TestSoundModule : public QObject {
    Q_OBJECT

private slots:
    void playsThroughTheModuleLoadedAtTheFirstEffect();
    void unusableModuleIsAnError_data();
    void unusableModuleIsAnError();
    void qtMultimediaIsLoadedOnlyForTheFirstEffect();
    void moduleIsFound_data();
    void moduleIsFound();
};

// Building the player must not load the module. The first play() loads it, and every path, a null
// one included, then reaches the module in order.
void TestSoundModule::playsThroughTheModuleLoadedAtTheFirstEffect()
{
    const QString fake = QStringLiteral(FAKE_SOUND_MODULE);
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
    ModuleSoundPlayer player(fake);
    QVERIFY(!isMapped(QFileInfo(fake).fileName()));
    QVERIFY(!player.isLoaded());

    player.play(QStringLiteral("/giochi/dekamira/suoni/laser.wav"));
    QVERIFY(player.isLoaded());
    QVERIFY(isMapped(QFileInfo(fake).fileName()));
    player.play(QStringLiteral("/giochi/dekamira/suoni/sparo.wav"));
    player.play(QString());

    QCOMPARE(playedBy(fake),
             (QStringList{QStringLiteral("/giochi/dekamira/suoni/laser.wav"),
                          QStringLiteral("/giochi/dekamira/suoni/sparo.wav"), QString()}));
}

void TestSoundModule::unusableModuleIsAnError_data()
{
    QTest::addColumn<Module>("module");
    QTest::addColumn<int>("code");
    // Each row pairs a spoiled module with the code its SoundModuleError must carry; no path, a
    // missing file and a folder share one code.
    QTest::newRow("no path") << Module::None << 53;
    QTest::newRow("missing file") << Module::Missing << 53;
    QTest::newRow("not a library") << Module::Garbage << 48;
    QTest::newRow("folder in place of the file") << Module::Folder << 53;
    QTest::newRow("library without the entry") << Module::WithoutEntry << 453;
    QTest::newRow("entry that makes no player") << Module::MakesNoPlayer << 7;
}

void TestSoundModule::unusableModuleIsAnError()
{
    QFETCH(Module, module);
    QFETCH(int, code);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QString path = dir.filePath(QStringLiteral(DEKAMIRA_SOUND_MODULE_NAME));
    switch (module) {
    case Module::None:
        path.clear();
        break;
    case Module::Missing:
        break;
    case Module::Garbage:
        // The literal is split so that the hex escape stops after 7F; written together, the E and
        // F that follow would be read as more hex digits. The 19 bytes of header-like text are
        // followed by 4096 filler bytes.
        writeFile(path, QByteArray("\x7F"
                                   "ELF but not really",
                                   19) +
                            QByteArray(4096, '\xAB'));
        break;
    case Module::Folder:
        QVERIFY(QDir().mkpath(path));
        break;
    case Module::WithoutEntry:
        // These two are real libraries built for the test: both load, but one lacks the entry and
        // the other's entry returns no player.
        path = QStringLiteral(FAKE_SOUND_MODULE_WITHOUT_ENTRY);
        break;
    case Module::MakesNoPlayer:
        path = QStringLiteral(FAKE_SOUND_MODULE_MAKING_NO_PLAYER);
        break;
    }

    // Every effect reports the same error, and nothing is played.
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
    ModuleSoundPlayer player(path);
    for (int shot = 0; shot < 3; ++shot) {
        try {
            player.play(QStringLiteral("/giochi/dekamira/suoni/sparo.wav"));
            // Reaching this line means play() returned as if the module were usable, instead of
            // throwing.
            QFAIL("an unusable sound module played");
        } catch (const dekamira::SoundModuleError &error) {
            QCOMPARE(error.code(), code);
            QVERIFY(!error.description().isEmpty());
        }
    }
    QVERIFY(!player.isLoaded());
    // These two libraries do load, so they can be asked, and they must have been given nothing to
    // play.
    if (module == Module::WithoutEntry || module == Module::MakesNoPlayer)
        QCOMPARE(playedBy(path), QStringList());
}

void TestSoundModule::qtMultimediaIsLoadedOnlyForTheFirstEffect()
{
    // This test links no Qt Multimedia of its own: whatever of it is mapped
    // came with the module.
    QVERIFY(!isMapped(QStringLiteral("libQt6Multimedia.so")));
    // Constructing the player with the real module maps nothing yet.
    ModuleSoundPlayer player(QStringLiteral(DEKAMIRA_REAL_SOUND_MODULE));
    QVERIFY(!isMapped(QStringLiteral("libQt6Multimedia.so")));

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The file does not exist, yet this first effect still loads the module, and Qt Multimedia
    // comes with it.
    player.play(dir.filePath(QStringLiteral("suoni/laser.wav")));

    QVERIFY(player.isLoaded());
    QVERIFY(isMapped(QStringLiteral("libQt6Multimedia.so")));
}

void TestSoundModule::moduleIsFound_data()
{
    QTest::addColumn<QStringList>("modules");
    QTest::addColumn<QStringList>("folders");
    QTest::addColumn<QString>("executableDir");
    QTest::addColumn<QString>("expected");

    const QString name = QStringLiteral(DEKAMIRA_SOUND_MODULE_NAME);
    // Where an install puts it, seen from an installed executable in usr/bin.
    const QString installed =
        QDir::cleanPath(QStringLiteral("usr/bin/" DEKAMIRA_SOUND_MODULE_DIR "/") + name);
    QTest::newRow("build tree") << QStringList{"build/" + name} << QStringList() << "build"
                                << "build/" + name;
    QTest::newRow("installed") << QStringList{installed} << QStringList{"usr/bin"} << "usr/bin"
                               << installed;
    QTest::newRow("beside the executable wins")
        << QStringList{"usr/bin/" + name, installed} << QStringList() << "usr/bin"
        << "usr/bin/" + name;
    // With the module nowhere, the path beside the executable comes back even though no file is
    // there.
    QTest::newRow("nowhere") << QStringList() << QStringList{"usr/bin"} << "usr/bin"
                             << "usr/bin/" + name;
    // A folder bearing the module's name beside the executable does not count.
    QTest::newRow("folder beside, module installed")
        << QStringList{installed} << QStringList{"usr/bin/" + name} << "usr/bin" << installed;
    QTest::newRow("trailing separator")
        << QStringList{installed} << QStringList{"usr/bin"} << "usr/bin/" << installed;
}

void TestSoundModule::moduleIsFound()
{
    QFETCH(QStringList, modules);
    QFETCH(QStringList, folders);
    QFETCH(QString, executableDir);
    QFETCH(QString, expected);

    QTemporaryDir root;
    QVERIFY(root.isValid());
    for (const QString &folder : folders)
        QVERIFY(QDir(root.path()).mkpath(folder));
    for (const QString &module : modules) {
        // Each module's parent folders are made before it is written as an empty file; only the
        // file's presence matters.
        QVERIFY(QDir(root.path()).mkpath(QFileInfo(module).path()));
        writeFile(root.filePath(module), QByteArray());
    }

    QCOMPARE(dekamira::findSoundModule(root.filePath(executableDir)), root.filePath(expected));
}

QTEST_GUILESS_MAIN(TestSoundModule)
#include "test_soundmodule.moc"
