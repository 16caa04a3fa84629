/*
 * Scripted dialog boxes, disk helpers and two harnesses that put the real Tavola window among
 * fakes. Each box the window opens is appended to boxes before whileOpen runs and before its
 * answer is taken from names or answers. So a hook already finds its own box recorded. Game builds
 * its window in the constructor over its own temporary record folder. useRecordFolder replaces
 * that window with one over another folder, so it has to come before start.
 */
#include "tests/support/Fakes.h"

#include "window/FaceButton.h"
#include "window/GameLabel.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>

namespace dekamira::test {

void FakeDialogs::open(const Box &box)
{
    // Appended before the hook runs, so whileOpen sees this box as the last of boxes.
    boxes.append(box);
    if (whileOpen)
        whileOpen(box);
}

QString FakeDialogs::askText(const QString &prompt, const QString &title)
{
    open({Kind::Input, title, prompt, Icon::None});
    // Once the scripted names run out the answer is an empty string, as Cancel gives.
    return names.isEmpty() ? QString() : names.takeFirst();
}

void FakeDialogs::message(const QString &text, const QString &title, Icon icon)
{
    open({Kind::Message, title, text, icon});
}

bool FakeDialogs::askYesNo(const QString &text, const QString &title)
{
    open({Kind::Question, title, text, Icon::None});
    // Once the scripted answers run out the result is false.
    return !answers.isEmpty() && answers.takeFirst();
}

QStringList FakeDialogs::texts() const
{
    QStringList result;
    for (const Box &box : boxes)
        result.append(box.text);
    return result;
}

QByteArray readBytes(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened reads as empty bytes.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
}

QMap<QString, QByteArray> snapshotTree(const QString &root)
{
    QMap<QString, QByteArray> tree;
    const QDir base(root);
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info = it.fileInfo();
        // Only regular files are read: a FIFO would hang, a link to a device
        // would never end.
        QByteArray entry;
        // The link test must come first: isDir and isFile look through a link to its target, and
        // the link's target is recorded instead of its contents.
        if (info.isSymLink())
            entry = "<link to " + QFile::encodeName(info.symLinkTarget()) + '>';
        else if (info.isDir())
            entry = "<folder>";
        else if (info.isFile())
            entry = readBytes(path);
        else
            entry = "<special>";
        // Keys are relative to root, so snapshots of two roots holding the same things compare
        // equal.
        tree.insert(base.relativeFilePath(path), entry);
    }
    return tree;
}

Game::Game()
    : window(std::make_unique<Tavola>(
          Services{dialogs, sound, random, folder, exit, QStringLiteral("/giochi/dekamira")}))
{
}

Game::~Game() = default;

void Game::start(const QString &name)
{
    dialogs.names.append(name);
    window->start();
}

void Game::useRecordFolder(RecordFolder &recordFolder)
{
    // The previous window is dropped, with anything start did on it, and the new one uses
    // recordFolder instead of the game's own folder.
    window = std::make_unique<Tavola>(
        Services{dialogs, sound, random, recordFolder, exit, QStringLiteral("/giochi/dekamira")});
}

QString Game::caption(const char *name) const
{
    QObject *object = window->findChild<QObject *>(QString::fromLatin1(name));
    // A label is tried first, then a button, then a line edit; any other or missing object gives
    // an empty string.
    if (auto *label = qobject_cast<GameLabel *>(object))
        return label->caption();
    if (auto *button = qobject_cast<QAbstractButton *>(object))
        return button->text();
    if (auto *box = qobject_cast<QLineEdit *>(object))
        return box->text();
    return {};
}

RealBoxesGame::RealBoxesGame()
    : window(Services{dialogs, sound, random, folder, exit, QStringLiteral("/giochi/dekamira")})
{
}

QString RealBoxesGame::caption(const char *name) const
{
    return control<GameLabel>(name)->caption();
}

QString boxText(QWidget *box)
{
    if (auto *message = qobject_cast<QMessageBox *>(box))
        return message->text();
    if (auto *input = qobject_cast<QInputDialog *>(box))
        return input->labelText();
    // Any other widget is described by its window title.
    return box->windowTitle();
}

void rejectBox(QWidget *box)
{
    // A widget that is not a dialog is left open.
    if (auto *dialog = qobject_cast<QDialog *>(box))
        dialog->reject();
}

} // namespace dekamira::test
