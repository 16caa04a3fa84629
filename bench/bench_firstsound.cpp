// The first sound of a run: from the click that asks for it to the effect
// started, and to its wave loaded and ready for the sound output. The game
// loads its sound module, and Qt Multimedia with it, at that click; this
// program does the same in a fresh process, or loads the module beforehand,
// as a game that linked Qt Multimedia did at start-up, for comparison.
// The player is told to make its effect even without a sound output, so the
// whole path is measured on machines that have none.
//
// Usage: bench_firstsound lazy|preloaded MODULE WAVE
// Prints "<ms to the effect started> <ms to the wave ready>".
#include "sound/SoundModule.h"
#include "sound/SoundPlayer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLibrary>
#include <QMetaEnum>
#include <QTimer>

#include <cstdio>
#include <cstring>
#include <memory>

namespace {

// Long enough for start-up to be over, as when a player first clicks.
constexpr int kClickAfterMs = 300;
constexpr int kGiveUpMs = 5000;

std::unique_ptr<dekamira::SoundPlayer> makePlayer(QLibrary &module)
{
    if (!module.load())
        return nullptr;
    const auto make =
        reinterpret_cast<dekamira::MakeSoundPlayer>(module.resolve(dekamira::kMakeSoundPlayer));
    return std::unique_ptr<dekamira::SoundPlayer>(make ? make(true) : nullptr);
}

// The player's effect, a QSoundEffect, is seen through Qt's meta-objects
// only: this program must not link Qt Multimedia, which would load it at
// start-up.
QObject *effectOf(dekamira::SoundPlayer *player)
{
    auto *object = dynamic_cast<QObject *>(player);
    if (!object)
        return nullptr;
    for (QObject *child : object->children())
        if (qstrcmp(child->metaObject()->className(), "QSoundEffect") == 0)
            return child;
    return nullptr;
}

// Ends the run once the effect's wave is loaded and ready.
class ReadyWatcher : public QObject {
    Q_OBJECT
public:
    ReadyWatcher(QObject *effect, QElapsedTimer &clock, double startedMs)
        : m_effect(effect), m_clock(clock), m_startedMs(startedMs)
    {
        const QMetaObject *meta = effect->metaObject();
        m_ready = meta->enumerator(meta->indexOfEnumerator("Status")).keyToValue("Ready");
        connect(effect, SIGNAL(statusChanged()), this, SLOT(check()));
        check();
    }

public slots:
    void check()
    {
        if (m_effect->property("status").toInt() != m_ready)
            return;
        std::printf("%.2f %.2f\n", m_startedMs, double(m_clock.nsecsElapsed()) / 1e6);
        QCoreApplication::exit(0);
    }

private:
    QObject *m_effect;
    QElapsedTimer &m_clock;
    double m_startedMs;
    int m_ready = -1;
};

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 4 ||
        (std::strcmp(argv[1], "lazy") != 0 && std::strcmp(argv[1], "preloaded") != 0)) {
        std::fprintf(stderr, "usage: %s lazy|preloaded MODULE WAVE\n", argv[0]);
        return 2;
    }
    QApplication app(argc, argv);
    const bool lazy = std::strcmp(argv[1], "lazy") == 0;
    QLibrary module(QString::fromLocal8Bit(argv[2]));
    const QString wave = QString::fromLocal8Bit(argv[3]);
    std::unique_ptr<dekamira::SoundPlayer> player;
    if (!lazy && !(player = makePlayer(module))) {
        std::fprintf(stderr, "no player: %s\n", qPrintable(module.errorString()));
        return 1;
    }

    QElapsedTimer clock;
    std::unique_ptr<ReadyWatcher> watcher;
    QTimer::singleShot(kClickAfterMs, [&] {
        clock.start();
        if (lazy)
            player = makePlayer(module);
        if (!player) {
            std::fprintf(stderr, "no player: %s\n", qPrintable(module.errorString()));
            QCoreApplication::exit(1);
            return;
        }
        player->play(wave);
        const double startedMs = double(clock.nsecsElapsed()) / 1e6;
        QObject *effect = effectOf(player.get());
        if (!effect || !effect->property("playing").toBool()) {
            std::fprintf(stderr, "the effect did not start\n");
            QCoreApplication::exit(1);
            return;
        }
        watcher = std::make_unique<ReadyWatcher>(effect, clock, startedMs);
    });
    QTimer::singleShot(kClickAfterMs + kGiveUpMs, [] { QCoreApplication::exit(1); });
    const int status = QApplication::exec();
    watcher.reset();
    player.reset();
    return status;
}

#include "bench_firstsound.moc"
