#pragma once

#include <QByteArray>
#include <QString>

// The few steps the record store takes on the disk, each one checked. They
// answer with the system's error number (0 when the step succeeded), so that
// the player can be told the real cause.
namespace dekamira::records::disk {

// What stands at a path, looked at without opening it and without following
// a symbolic link: a FIFO or a device is never opened, a link never followed.
enum class Kind { Nothing, RegularFile, Folder, Link, Fifo, Socket, Device, Unreadable };
Kind lookAt(const QString &path);

// Why something that is not a regular file cannot be used, in Italian, for
// a message that has already named its path.
QString describe(Kind kind);
// Why something that is not a regular file, standing at one of the names
// the game keeps for itself beside the record files, is left alone.
QString reservedNameTaken(Kind kind);
// The cause of a failed step, in Italian.
QString causeOf(int error);

// Creates path, which must not exist yet (a link in its place is not
// followed), writes all of bytes into it and waits until they are on the
// disk. On any failure the file is removed again.
int writeNewFile(const QString &path, const QByteArray &bytes);
// Waits until the folder's entries (files created, renamed or removed in
// it) are on the disk.
int syncFolder(const QString &folder);
// Puts from in the place of to, in one step.
int replace(const QString &from, const QString &to);
// Removes the entry itself, never what a link points to.
int remove(const QString &path);
// Whether this program may change the file; 0 when it may.
int mayWrite(const QString &path);
// Creates the folder and the folders above it that are missing.
int makeFolder(const QString &folder);

} // namespace dekamira::records::disk
