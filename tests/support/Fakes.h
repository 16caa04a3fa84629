#pragma once

#include "records/RecordFolder.h"
#include "sound/SoundPlayer.h"
#include "tests/support/GameFakes.h"
#include "window/Dialogs.h"
#include "window/ProgramExit.h"
#include "window/QtDialogs.h"
#include "window/Services.h"
#include "window/Tavola.h"

#include <QList>
#include <QMap>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace dekamira::test {

// Boxes answered from a script, each one remembered in the order shown.
class FakeDialogs final : public Dialogs {
public:
    enum class Kind { Input, Message, Question };
    struct Box {
        Kind kind;
        QString title;
        QString text;
        Icon icon;
    };

    QString askText(const QString &prompt, const QString &title) override;
    void message(const QString &text, const QString &title, Icon icon) override;
    bool askYesNo(const QString &text, const QString &title) override;

    QList<Box> boxes;
    // Answers to the name prompts, in order; when they run out the player
    // presses Cancel.
    QStringList names;
    // Answers to the questions, in order; when they run out the player
    // presses Enter, which is No.
    QList<bool> answers;
    // Runs while a box is open, as if events came in meanwhile.
    std::function<void(const Box &)> whileOpen;

    QStringList texts() const;

private:
    void open(const Box &box);
};

class FakeSound final : public SoundPlayer {
public:
    void play(const QString &path) override
    {
        played.append(path);
        if (whilePlaying)
            whilePlaying(path);
    }
    QStringList played;
    // Runs as each sound starts, as if the test looked at the window then.
    std::function<void(const QString &path)> whilePlaying;
};

class FakeExit final : public ProgramExit {
public:
    void endProgram(int status) override { this->status = status; }
    std::optional<int> status;
};

class TempRecordFolder final : public RecordFolder {
public:
    QString location() const override { return m_root.path() + QStringLiteral("/dekamira"); }
    QString scoreFile() const { return location() + QStringLiteral("/vuvezeved.txt"); }
    QString holderFile() const { return location() + QStringLiteral("/pemrusta.txt"); }
    QString root() const { return m_root.path(); }

private:
    QTemporaryDir m_root;
};

QByteArray readBytes(const QString &path);
void writeBytes(const QString &path, const QByteArray &bytes);

// A record folder at a path the test chooses: one that cannot be used, or
// one shared by two games.
class PathRecordFolder final : public RecordFolder {
public:
    explicit PathRecordFolder(QString path) : m_path(std::move(path)) {}
    QString location() const override { return m_path; }

private:
    QString m_path;
};

// Everything under root: folders as "<folder>", files with their bytes,
// links with their target, anything else as "<special>". Two snapshots are
// equal only when nothing on disk changed in between.
QMap<QString, QByteArray> snapshotTree(const QString &root);

// The real window with fakes all round.
struct Game {
    Game();
    ~Game();
    // Runs start-up with the given name typed at the prompt.
    void start(const QString &name = QStringLiteral("Anna"));

    template <typename T> T *control(const char *name) const
    {
        return window->findChild<T *>(QString::fromLatin1(name));
    }
    QString caption(const char *name) const;
    // A new window, not yet started, keeping its record in folder, which
    // must outlive the game.
    void useRecordFolder(RecordFolder &folder);

    FakeDialogs dialogs;
    FakeSound sound;
    ScriptedRandom random;
    TempRecordFolder folder;
    FakeExit exit;
    std::unique_ptr<Tavola> window;
};

// The real window with the real boxes, Qt's own dialogs; everything else is
// a fake. Its program folder is "/giochi/dekamira".
struct RealBoxesGame {
    RealBoxesGame();
    QString caption(const char *name) const;
    template <typename T> T *control(const char *name) const
    {
        return window.findChild<T *>(QString::fromLatin1(name));
    }

    QtDialogs dialogs;
    FakeSound sound;
    ScriptedRandom random;
    TempRecordFolder folder;
    FakeExit exit;
    Tavola window;
};

// What an open box says: a message box's text, a name box's prompt.
QString boxText(QWidget *box);
// Closes an open box as Escape does, so that a failing test cannot hang.
void rejectBox(QWidget *box);

} // namespace dekamira::test
