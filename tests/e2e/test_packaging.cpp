// The game as a desktop installs it: `cmake --install` into a fresh prefix
// and `cpack -G DEB`, each checked for exactly the expected files, the
// validators' and lintian's approval, a hardened binary, the licence, and a
// game that starts and finds its sounds.
#include "sound/SoundModule.h"
#include "tests/e2e/VirtualDisplay.h"
#include "tests/e2e/XTestMain.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QLibrary>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace dekamira::e2e;

namespace {

// The application id comes from a compile definition and names the desktop entry, the metainfo
// file and every icon, so these paths follow whatever id the build was configured with.
const QString kAppId = QStringLiteral(DEKAMIRA_APP_ID);
// 300000 ms is five minutes for each external command run() starts, long enough for a full cpack
// or a pedantic lintian pass.
constexpr int kCommandTimeoutMs = 300000;
// The started game gets 30 s to report both its sound folder and its sound module before
// gameFindsItsSounds gives up waiting.
constexpr int kStartTimeoutMs = 30000;
// Each size adds one PNG path to expectedFiles and one size check, so five sizes plus the twelve
// fixed entries make seventeen expected files.
const QList<int> kIconSizes{32, 48, 64, 128, 256};

// Every file an install puts under its prefix, and nothing else.
QStringList expectedFiles()
{
    // Paths are relative to the prefix, so the same list checks the install tree as it is and the
    // package listing once "./usr/" is put in front.
    QStringList files{
        QStringLiteral("games/dekamira"),
        QStringLiteral("share/applications/%1.desktop").arg(kAppId),
        QStringLiteral("share/dekamira/suoni/esplosi.wav"),
        QStringLiteral("share/dekamira/suoni/laser.wav"),
        QStringLiteral("share/dekamira/suoni/sparo.wav"),
        QStringLiteral("share/doc/dekamira/changelog.gz"),
        QStringLiteral("share/doc/dekamira/copyright"),
        QStringLiteral("share/icons/hicolor/scalable/apps/%1.svg").arg(kAppId),
        QStringLiteral("share/lintian/overrides/dekamira"),
        QStringLiteral("share/man/man6/dekamira.6.gz"),
        QStringLiteral("share/metainfo/%1.metainfo.xml").arg(kAppId),
        QStringLiteral(DEKAMIRA_SOUND_MODULE_FILE),
    };
    // The %1 placeholder appears twice and takes the same size, so 48 gives
    // "share/icons/hicolor/48x48/apps/<id>.png".
    for (int size : kIconSizes)
        files.append(QStringLiteral("share/icons/hicolor/%1x%1/apps/%2.png").arg(size).arg(kAppId));
    // Sorted because filesUnder and the package listing are sorted too, so QCOMPARE can match the
    // lists entry by entry and a missing or extra file shows up as a difference.
    files.sort();
    return files;
}

// Lists every non-directory entry below root as a sorted relative path; hidden and special files
// are included so that a stray one also fails the exact comparison.
QStringList filesUnder(const QString &root)
{
    QStringList files;
    // Directories are not listed, so empty directories never count as installed files.
    QDirIterator it(root, QDir::Files | QDir::System | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(QDir(root).relativeFilePath(it.next()));
    files.sort();
    return files;
}

// Outcome of one external command; exitCode stays -1 when the command did not end normally.
struct Run {
    bool finished = false;
    int exitCode = -1;
    QString output;
};

// Runs a program directly, without a shell, optionally in a given working directory, and blocks
// until it ends or kCommandTimeoutMs passes.
Run run(const QString &program, const QStringList &arguments, const QString &directory = QString())
{
    QProcess process;
    // Error messages are merged with normal output, so describe can show both in the order they
    // were printed.
    process.setProcessChannelMode(QProcess::MergedChannels);
    if (!directory.isEmpty())
        process.setWorkingDirectory(directory);
    process.start(program, arguments);
    Run result;
    // waitForFinished returns false on a timeout and also when the program could not start at all;
    // either way finished stays false.
    result.finished = process.waitForFinished(kCommandTimeoutMs);
    // A timed-out command is killed, and the following wait reaps it so its output can be read.
    if (!result.finished)
        process.kill();
    process.waitForFinished();
    // A crash or a kill yields -1 whatever exitCode holds, so every caller that requires 0 treats
    // it as a failure.
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.output = QString::fromLocal8Bit(process.readAll());
    return result;
}

// Builds a failure message such as "cpack -G DEB timed out with status -1:" followed by the full
// output; it is used both in QVERIFY2 messages and as a cached problem.
QString describe(const QString &what, const Run &result)
{
    // The command's output is inserted last, so any percent signs it contains are never taken as
    // placeholders.
    return QStringLiteral("%1 %2 with status %3:\n%4")
        .arg(what, result.finished ? QStringLiteral("ended") : QStringLiteral("timed out"))
        .arg(result.exitCode)
        .arg(result.output);
}

// Chooses, in gameFindsItsSounds, whether the game runs from the prefix install or from the
// package tree extracted by dpkg-deb.
enum class Where { Installed, Unpacked };

// Only optimised builds, and so only their packages, are hardened.
constexpr bool kHardened = DEKAMIRA_HARDENED;
// A plain char array because QSKIP takes a C string; both hardening tests skip with this message
// when kHardened is false.
constexpr char kNotHardened[] = "this is no optimised build: its package is not hardened";

// True only when missingPrograms reports neither dpkg-deb nor dpkg-shlibdeps as missing; package
// tests skip instead of failing when it is false.
bool canMakePackages()
{
    return missingPrograms({QStringLiteral("dpkg-deb"), QStringLiteral("dpkg-shlibdeps")})
        .isEmpty();
}

const QString kNoPackages = QStringLiteral(
    "dpkg-deb or dpkg-shlibdeps is missing (Debian package dpkg-dev): no Debian package can be "
    "made");

// Returns an empty array when the file cannot be opened, so the caller's checks fail on empty text
// rather than on an error.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// Registers Where with the meta-type system so it can be a QTest data column.
Q_DECLARE_METATYPE(Where)

class TestPackaging : public QObject {
    Q_OBJECT

private slots:
    // QTest runs these slots in declaration order; whichever runs first pays for the install or
    // the package, and every later slot reuses the cached result.
    void installHoldsExactlyTheExpectedFiles();
    void validatorsAcceptTheInstalledFiles_data();
    void validatorsAcceptTheInstalledFiles();
    void packageHoldsTheInstallTree();
    void packageDependsOnWhatTheGameLinks();
    void gameFindsItsSounds_data();
    void gameFindsItsSounds();
    void lintianAcceptsThePackage();
    void packagedBinaryIsHardened_data();
    void packagedBinaryIsHardened();
    void hardeningCheckPassesThePackagedBinary();
    void licenceTravelsWithTheInstall();

private:
    // The install and the package are made once, on first need.
    QString installed();
    QString package();
    // Extracting depends on package(), so calling this can trigger both cpack and dpkg-deb.
    QString unpacked();

    // Holds the prefix, package and root folders; all three paths stay valid only while the test
    // object exists.
    QTemporaryDir m_work;
    QString m_installed;
    QString m_package;
    QString m_unpacked;
    // Why the install or the package could not be made; each is tried once.
    QString m_installProblem;
    // Shared by cpack and dpkg-deb -x failures: after a failed extraction unpacked() never
    // retries, even though package() still returns the .deb.
    QString m_packageProblem;
};

// Installs at most once, into <work>/prefix: success caches the prefix and failure caches the
// reason, so an empty return always comes with m_installProblem set.
QString TestPackaging::installed()
{
    // Both empty means no attempt has been made yet.
    if (m_installed.isEmpty() && m_installProblem.isEmpty()) {
        const QString prefix = m_work.path() + QStringLiteral("/prefix");
        // --prefix overrides the configured install prefix, so the install is written inside the
        // temporary folder.
        const Run install = run(QStringLiteral(DEKAMIRA_CMAKE),
                                {QStringLiteral("--install"), QStringLiteral(DEKAMIRA_BUILD_DIR),
                                 QStringLiteral("--prefix"), prefix});
        if (install.exitCode == 0)
            m_installed = prefix;
        else
            m_installProblem = describe(QStringLiteral("cmake --install"), install);
    }
    return m_installed;
}

QString TestPackaging::package()
{
    if (m_package.isEmpty() && m_packageProblem.isEmpty()) {
        // The package is made in a folder of its own: the build tree gets
        // no _CPack_Packages and no .deb.
        const QString out = m_work.path() + QStringLiteral("/package");
        // Runs from the build directory, with -B sending the .deb and cpack's working files to the
        // separate output folder.
        const Run cpack = run(
            QStringLiteral(DEKAMIRA_CPACK),
            {QStringLiteral("-G"), QStringLiteral("DEB"), QStringLiteral("--config"),
             QStringLiteral(DEKAMIRA_BUILD_DIR "/CPackConfig.cmake"), QStringLiteral("-B"), out},
            QStringLiteral(DEKAMIRA_BUILD_DIR));
        const QStringList debs =
            QDir(out).entryList({QStringLiteral("*.deb")}, QDir::Files, QDir::Name);
        // Exactly one .deb counts as success; zero or several is a failure reported with cpack's
        // output, even when cpack exited with 0.
        if (cpack.exitCode == 0 && debs.size() == 1)
            m_package = out + QLatin1Char('/') + debs.first();
        else
            m_packageProblem = describe(QStringLiteral("cpack -G DEB"), cpack);
    }
    return m_package;
}

QString TestPackaging::unpacked()
{
    // The m_packageProblem check stops any retry once cpack or the extraction has failed.
    if (m_unpacked.isEmpty() && m_packageProblem.isEmpty() && !package().isEmpty()) {
        const QString root = m_work.path() + QStringLiteral("/root");
        // dpkg-deb -x only unpacks the files, so the tree lands under root/usr exactly as it would
        // be laid out on a system.
        const Run extract =
            run(QStringLiteral("dpkg-deb"), {QStringLiteral("-x"), package(), root});
        if (extract.exitCode == 0)
            m_unpacked = root;
        else
            m_packageProblem = describe(QStringLiteral("dpkg-deb -x"), extract);
    }
    return m_unpacked;
}

void TestPackaging::installHoldsExactlyTheExpectedFiles()
{
    QVERIFY2(!installed().isEmpty(), qPrintable(m_installProblem));
    // The exact list comparison fails on any missing or extra file and shows which entries differ.
    QCOMPARE(filesUnder(installed()), expectedFiles());

    QVERIFY(QFileInfo(installed() + QStringLiteral("/games/dekamira")).isExecutable());
    for (const char *sound : {"sparo.wav", "esplosi.wav", "laser.wav"}) {
        QFile installedSound(installed() + QStringLiteral("/share/dekamira/suoni/") +
                             QLatin1String(sound));
        QFile original(QStringLiteral(DEKAMIRA_SOURCE_DIR "/assets/suoni/") + QLatin1String(sound));
        QVERIFY(installedSound.open(QIODevice::ReadOnly));
        QVERIFY(original.open(QIODevice::ReadOnly));
        // The installed sound must match the source asset byte for byte; the failure message names
        // the sound.
        QVERIFY2(installedSound.readAll() == original.readAll(), sound);
    }
    // QImageReader::size reads only the image header; a missing or unreadable PNG gives an invalid
    // size and fails the comparison.
    for (int size : kIconSizes) {
        QImageReader icon(
            installed() +
            QStringLiteral("/share/icons/hicolor/%1x%1/apps/%2.png").arg(size).arg(kAppId));
        QCOMPARE(icon.size(), QSize(size, size));
    }
}

// Each row gives a validator program, its options, and the file to check relative to the prefix.
void TestPackaging::validatorsAcceptTheInstalledFiles_data()
{
    QTest::addColumn<QString>("validator");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("file");

    QTest::newRow("desktop entry") << QStringLiteral("desktop-file-validate") << QStringList()
                                   << QStringLiteral("share/applications/%1.desktop").arg(kAppId);
    // The --no-net option keeps appstreamcli's checks offline, and --pedantic also reports its
    // pedantic issues.
    QTest::newRow("AppStream metadata")
        << QStringLiteral("appstreamcli")
        << QStringList{QStringLiteral("validate"), QStringLiteral("--pedantic"),
                       QStringLiteral("--no-net")}
        << QStringLiteral("share/metainfo/%1.metainfo.xml").arg(kAppId);
}

void TestPackaging::validatorsAcceptTheInstalledFiles()
{
    QFETCH(QString, validator);
    QFETCH(QStringList, options);
    QFETCH(QString, file);

    // A missing validator skips only its own row.
    if (!missingPrograms({validator}).isEmpty())
        DEKAMIRA_SKIP(QStringLiteral("%1 is not installed: the installed %2 is not validated")
                          .arg(validator, file));
    QVERIFY2(!installed().isEmpty(), qPrintable(m_installProblem));
    // options is a local copy made by QFETCH, so appending the full file path leaves the data row
    // unchanged.
    const Run check = run(validator, options << installed() + QLatin1Char('/') + file);
    QVERIFY2(check.exitCode == 0, qPrintable(describe(validator, check)));
}

void TestPackaging::packageHoldsTheInstallTree()
{
    if (!canMakePackages())
        DEKAMIRA_SKIP(kNoPackages);
    QVERIFY2(!package().isEmpty(), qPrintable(m_packageProblem));
    // dpkg-deb -c lists the archive in tar's verbose format, one entry per line.
    const Run contents = run(QStringLiteral("dpkg-deb"), {QStringLiteral("-c"), package()});
    QVERIFY2(contents.exitCode == 0, qPrintable(describe(QStringLiteral("dpkg-deb -c"), contents)));

    // Lines such as "-rwxr-xr-x root/root 1234 2026-01-01 10:00 ./usr/games/dekamira";
    // directories are left out.
    QStringList files;
    // SkipEmptyParts drops the empty piece after the final newline.
    for (const QString &line : contents.output.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        // Directory entries start with 'd' and are left out, matching filesUnder, which lists no
        // directories.
        if (line.startsWith(QLatin1Char('d')))
            continue;
        // Anything other than a regular file, for example a symlink starting with 'l', fails here.
        QVERIFY2(line.startsWith(QLatin1Char('-')), qPrintable(line));
        QVERIFY2(line.contains(QLatin1String(" root/root ")), qPrintable(line));
        // The last space-separated field is the path, for example "./usr/games/dekamira".
        files.append(line.section(QLatin1Char(' '), -1));
    }
    files.sort();
    QStringList expected;
    // The package installs the prefix at /usr, so "games/dekamira" becomes "./usr/games/dekamira".
    for (const QString &file : expectedFiles())
        expected.append(QStringLiteral("./usr/") + file);
    QCOMPARE(files, expected);

    // Extracting the package shows whether the executable bit survived packing.
    QVERIFY2(!unpacked().isEmpty(), qPrintable(m_packageProblem));
    QVERIFY(QFileInfo(unpacked() + QStringLiteral("/usr/games/dekamira")).isExecutable());
}

void TestPackaging::packageDependsOnWhatTheGameLinks()
{
    if (!canMakePackages())
        DEKAMIRA_SKIP(kNoPackages);
    QVERIFY2(!package().isEmpty(), qPrintable(m_packageProblem));
    // dpkg-deb -f prints only the named control fields, each on a "Name: value" line.
    const Run fields =
        run(QStringLiteral("dpkg-deb"),
            {QStringLiteral("-f"), package(), QStringLiteral("Package"), QStringLiteral("Section"),
             QStringLiteral("Recommends"), QStringLiteral("Depends")});
    QVERIFY2(fields.exitCode == 0, qPrintable(describe(QStringLiteral("dpkg-deb -f"), fields)));
    // The trailing newline makes each match a whole field value, so "Package: dekamira-data" would
    // not pass.
    QVERIFY2(fields.output.contains(QLatin1String("Package: dekamira\n")),
             qPrintable(fields.output));
    QVERIFY2(fields.output.contains(QLatin1String("Section: games\n")), qPrintable(fields.output));
    // Qt's Wayland platform, so that Wayland desktops run the game natively.
    QVERIFY2(fields.output.contains(QLatin1String("Recommends: qt6-wayland\n")),
             qPrintable(fields.output));
    // Takes everything after the first "Depends:" and simplifies its whitespace, so a value folded
    // over several lines becomes one line.
    const QString depends = fields.output.section(QLatin1String("Depends:"), 1).simplified();
    QStringList packages;
    // Each comma-separated entry keeps only its first word, so "libqt6widgets6 (>= …)" yields
    // "libqt6widgets6".
    for (const QString &dependency : depends.split(QLatin1Char(',')))
        packages.append(dependency.simplified().section(QLatin1Char(' '), 0, 0));
    // Worked out from the libraries the binary and its sound module link,
    // with versions; and what the game needs but does not link: its fonts
    // and Qt's Italian.
    for (const char *needed :
         {"libc6", "libstdc++6", "libqt6core6", "libqt6gui6", "libqt6widgets6", "libqt6multimedia6",
          "libqt6svg6", "fonts-liberation", "fonts-dejavu-core", "qt6-translations-l10n"})
        QVERIFY2(
            packages.contains(QLatin1String(needed)),
            qPrintable(QStringLiteral("%1 is not among %2").arg(QLatin1String(needed), depends)));
    // The widgets dependency must also carry a minimum version, not only the package name.
    QVERIFY2(depends.contains(QLatin1String("libqt6widgets6 (>=")), qPrintable(depends));
}

void TestPackaging::gameFindsItsSounds_data()
{
    QTest::addColumn<Where>("where");
    QTest::newRow("installed into a prefix") << Where::Installed;
    QTest::newRow("unpacked from the package") << Where::Unpacked;
}

void TestPackaging::gameFindsItsSounds()
{
    QFETCH(Where, where);

    QString root;
    QString data;
    // root is the folder that holds games/ and share/: the prefix itself, or usr/ inside the
    // extracted tree.
    if (where == Where::Installed) {
        root = installed();
        data = root + QStringLiteral("/share/dekamira");
    } else {
        // Only the Unpacked row needs dpkg tools; the Installed row runs without them.
        if (!canMakePackages())
            DEKAMIRA_SKIP(kNoPackages);
        QVERIFY2(!unpacked().isEmpty(), qPrintable(m_packageProblem));
        root = unpacked() + QStringLiteral("/usr");
        data = root + QStringLiteral("/share/dekamira");
    }
    // Only one of the two problems can be set, so joining them shows whichever reason left root
    // empty.
    QVERIFY2(!root.isEmpty(), qPrintable(m_installProblem + m_packageProblem));

    // The game is started as a player starts it; it says which folder it
    // took for its sounds and where its sound module is, then waits at the
    // name box and is ended there.
    QTemporaryDir home;
    QVERIFY(home.isValid());
    QProcess game;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Offscreen drawing lets the game start without any display.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // Turns on the dekamira.sound debug category, whose lines are parsed below.
    environment.insert(QStringLiteral("QT_LOGGING_RULES"),
                       QStringLiteral("dekamira.sound.debug=true"));
    // A fresh XDG_DATA_HOME means anything the game keeps there starts empty and is thrown away
    // afterwards.
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.path());
    game.setProcessEnvironment(environment);
    game.setProcessChannelMode(QProcess::MergedChannels);
    game.start(root + QStringLiteral("/games/dekamira"), {});
    QVERIFY2(game.waitForStarted(), qPrintable(game.errorString()));

    // These prefixes follow Qt's default message format of "category: message".
    const QString saidFolder = QStringLiteral("dekamira.sound: program folder ");
    const QString saidModule = QStringLiteral("dekamira.sound: sound module ");
    QString output;
    QString folder;
    QString module;
    QElapsedTimer waiting;
    waiting.start();
    // The loop ends once both lines are found, the game exits, or 30 s pass.
    while ((folder.isEmpty() || module.isEmpty()) && game.state() == QProcess::Running &&
           waiting.elapsed() < kStartTimeoutMs) {
        // Waits at most 100 ms, returning earlier as soon as output arrives.
        game.waitForReadyRead(100);
        output += QString::fromLocal8Bit(game.readAll());
        // The whole output is scanned again each round; finding the same line again just sets the
        // same value.
        for (const QString &line : output.split(QLatin1Char('\n'))) {
            // A line counts only once its newline has arrived; the trailing piece may be cut off
            // and is handled on a later round.
            if (!output.contains(line + QLatin1Char('\n')))
                continue;
            // For example "dekamira.sound: program folder <root>/share/dekamira" gives
            // "<root>/share/dekamira".
            if (line.startsWith(saidFolder))
                folder = line.mid(saidFolder.size());
            if (line.startsWith(saidModule))
                module = line.mid(saidModule.size());
        }
    }
    // The libraries it links are all mapped before it says anything.
    QFile maps(QStringLiteral("/proc/%1/maps").arg(game.processId()));
    // Read while the game is still alive, because the maps file goes away with the process.
    const QByteArray mapped = maps.open(QIODevice::ReadOnly) ? maps.readAll() : QByteArray();
    // Taken before the kill, which would otherwise always change the state.
    const bool stillRunning = game.state() == QProcess::Running;
    game.kill();
    game.waitForFinished();
    QVERIFY2(!folder.isEmpty() && !module.isEmpty(),
             qPrintable(QStringLiteral("the game said:\n") + output));
    QVERIFY2(stillRunning, qPrintable(QStringLiteral("the game ended early:\n") + output));
    // Canonical paths resolve symlinks and ".." parts, so equal folders compare equal however they
    // were written.
    QCOMPARE(QFileInfo(folder).canonicalFilePath(), QFileInfo(data).canonicalFilePath());
    QVERIFY(QFileInfo::exists(folder + QStringLiteral("/suoni/sparo.wav")));

    // Qt Multimedia comes with the sound module, at the first sound only.
    QCOMPARE(QFileInfo(module).canonicalFilePath(),
             QFileInfo(root + QStringLiteral("/" DEKAMIRA_SOUND_MODULE_FILE)).canonicalFilePath());
    // Finding Qt Widgets shows the maps were actually read, so the Multimedia check below is
    // meaningful.
    QVERIFY(mapped.contains("libQt6Widgets.so"));
    QVERIFY2(!mapped.contains("libQt6Multimedia.so"), "Qt Multimedia is loaded at start-up");
    // The module is loaded into this test process and must export the symbol named by
    // dekamira::kMakeSoundPlayer.
    QLibrary loaded(module);
    QVERIFY2(loaded.load(), qPrintable(loaded.errorString()));
    QVERIFY(loaded.resolve(dekamira::kMakeSoundPlayer));
}

void TestPackaging::lintianAcceptsThePackage()
{
    if (!canMakePackages())
        DEKAMIRA_SKIP(kNoPackages);
    if (!missingPrograms({QStringLiteral("lintian")}).isEmpty())
        DEKAMIRA_SKIP(QStringLiteral("lintian is not installed (Debian package lintian): the "
                                     "package is not checked against Debian's policy"));
    QVERIFY2(!package().isEmpty(), qPrintable(m_packageProblem));
    // Every tag down to the pedantic ones is shown; errors and warnings fail.
    const Run lintian =
        run(QStringLiteral("lintian"),
            {QStringLiteral("--display-info"), QStringLiteral("--pedantic"),
             QStringLiteral("--fail-on"), QStringLiteral("error,warning"), package()});
    // Error and warning lines are collected from the output as well, so either such a line or the
    // exit status fails the test.
    QStringList complaints;
    for (const QString &line : lintian.output.split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String("E: ")) || line.startsWith(QLatin1String("W: ")))
            complaints.append(line);
    }
    QVERIFY2(lintian.exitCode == 0 && complaints.isEmpty(),
             qPrintable(describe(QStringLiteral("lintian"), lintian)));
    // Any remaining info or pedantic tags are logged for reading and never fail the test.
    if (!lintian.output.trimmed().isEmpty())
        qInfo("lintian:\n%s", qPrintable(lintian.output));
}

// Each row gives readelf options, a pattern to search for in its output, and whether the pattern
// must be found or absent.
void TestPackaging::packagedBinaryIsHardened_data()
{
    QTest::addColumn<QStringList>("readelf");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<bool>("present");

    const QStringList header{QStringLiteral("--file-header")};
    const QStringList dynamic{QStringLiteral("--dynamic")};
    const QStringList sections{QStringLiteral("--section-headers"), QStringLiteral("--wide")};
    // A PIE's file header reads "Type: DYN (Position-Independent Executable file)".
    QTest::newRow("position-independent")
        << header << QStringLiteral("Type:\\s+DYN \\(Position-Independent") << true;
    QTest::newRow("PIE flag") << dynamic << QStringLiteral("FLAGS_1\\).*\\bPIE\\b") << true;
    QTest::newRow("RELRO") << QStringList{QStringLiteral("--program-headers")}
                           << QStringLiteral("\\bGNU_RELRO\\b") << true;
    QTest::newRow("immediate binding")
        << dynamic << QStringLiteral("\\(FLAGS\\).*\\bBIND_NOW\\b") << true;
    // Importing __stack_chk_fail shows that stack-protector checks were compiled in.
    QTest::newRow("stack protector")
        << QStringList{QStringLiteral("--dyn-syms"), QStringLiteral("--wide")}
        << QStringLiteral("\\b__stack_chk_fail\\b") << true;
    // This is the only row whose pattern must be absent: no .comment section may appear among the
    // section headers.
    QTest::newRow("no .comment") << sections << QStringLiteral("\\]\\s+\\.comment\\s") << false;
}

void TestPackaging::packagedBinaryIsHardened()
{
    QFETCH(QStringList, readelf);
    QFETCH(QString, pattern);
    QFETCH(bool, present);

    if (!kHardened)
        QSKIP(kNotHardened);
    if (!canMakePackages())
        DEKAMIRA_SKIP(kNoPackages);
    QVERIFY2(!unpacked().isEmpty(), qPrintable(m_packageProblem));
    // readelf is a local copy from QFETCH, so appending the binary's path leaves the data row
    // unchanged.
    const Run shown = run(QStringLiteral("readelf"),
                          readelf << unpacked() + QStringLiteral("/usr/games/dekamira"));
    QVERIFY2(shown.exitCode == 0, qPrintable(describe(QStringLiteral("readelf"), shown)));
    const bool found = QRegularExpression(pattern, QRegularExpression::MultilineOption)
                           .match(shown.output)
                           .hasMatch();
    // Fails whenever finding the pattern differs from what the row requires, and shows readelf's
    // whole output.
    QVERIFY2(found == present, qPrintable(shown.output));
}

void TestPackaging::hardeningCheckPassesThePackagedBinary()
{
    if (!kHardened)
        QSKIP(kNotHardened);
    if (!canMakePackages())
        DEKAMIRA_SKIP(kNoPackages);
    if (!missingPrograms({QStringLiteral("hardening-check")}).isEmpty())
        DEKAMIRA_SKIP(QStringLiteral("hardening-check is not installed (Debian package "
                                     "devscripts): Debian's own check of the binary is not run"));
    QVERIFY2(!unpacked().isEmpty(), qPrintable(m_packageProblem));
    // The exit status is not checked: only the four required lines below decide the result.
    const Run check = run(QStringLiteral("hardening-check"),
                          {unpacked() + QStringLiteral("/usr/games/dekamira")});
    // The full report is always logged, including lines this test does not require.
    qInfo("%s", qPrintable(check.output));
    for (const char *line : {"Position Independent Executable: yes", "Stack protected: yes",
                             "Read-only relocations: yes", "Immediate binding: yes"})
        QVERIFY2(check.output.contains(QLatin1String(line)), line);
}

void TestPackaging::licenceTravelsWithTheInstall()
{
    // The MIT notice word for word, in the machine-readable copyright file:
    // each line after "License:" indented by one space, empty ones a dot.
    QVERIFY2(!installed().isEmpty(), qPrintable(m_installProblem));
    const QString copyright =
        QString::fromUtf8(readAll(installed() + QStringLiteral("/share/doc/dekamira/copyright")));
    QVERIFY(copyright.startsWith(QLatin1String(
        "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n")));
    const QString license =
        QString::fromUtf8(readAll(QStringLiteral(DEKAMIRA_SOURCE_DIR "/LICENSE")));
    const QRegularExpression holder(QStringLiteral("^Copyright \\(c\\) (.+)$"),
                                    QRegularExpression::MultilineOption);
    const QString holderName = holder.match(license).captured(1);
    QVERIFY(!holderName.isEmpty());
    QVERIFY2(copyright.contains(QStringLiteral("\nCopyright: %1\n").arg(holderName)),
             qPrintable(copyright));

    QStringList notice;
    // Everything after "License: Expat" must be the indented notice; since every remaining line is
    // checked, this paragraph must end the file.
    const QStringList lines = copyright.section(QLatin1String("\nLicense: Expat\n"), 1)
                                  .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString &line : lines) {
        QVERIFY2(line.startsWith(QLatin1Char(' ')), qPrintable(line));
        // A " ." line stands for an empty line; any other line loses its one leading space, so "
        // Permission is hereby…" becomes "Permission is hereby…".
        notice.append(line == QLatin1String(" .") ? QString() : line.mid(1));
    }
    const QString permission = license.mid(license.indexOf(QLatin1String("Permission")));
    // Trimming drops the surrounding whitespace of the licence text; everything else, blank lines
    // included, must match exactly.
    QCOMPARE(notice.join(QLatin1Char('\n')), permission.trimmed());
}

int main(int argc, char *argv[])
{
    // Nothing here needs a screen: the game started is told to draw
    // offscreen.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The platform variable is set before the application object is built, because the platform
    // plugin is chosen when it is constructed.
    QGuiApplication app(argc, argv);
    TestPackaging test;
    return finalStatus(QTest::qExec(&test, argc, argv));
}

#include "test_packaging.moc"
