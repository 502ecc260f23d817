// A record written whole or not at all: the bytes go to a new file beside the old one, which takes
// the old one's place only once every byte is written, on the disk, and the new file's size is the
// size meant, so that a crash or a full disk leaves the old file or the new one, never half of
// either. Every record the window program keeps (the drive's report, the lessons' bests, the
// settings) is written here.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

// Writes `bytes` to `path` so. False, with why in `error` (when given), when it could not be: the
// file at `path` is then as it was, and no temporary file is left beside it. A name that stands
// for something other than a regular file (a FIFO, a device, a folder) is never replaced.
bool SaveWhole(const QString& path, const QByteArray& bytes, QString* error = nullptr);

// The name a damaged record at `path` is kept under, beside it, for the moment `when` (local
// time): "lessons-best.json.damaged-2027-01-03_10-00-00".
QString DamagedName(const QString& path, const QDateTime& when);

// Renames the damaged record at `path` beside itself (DamagedName of now; a number added when
// that name is taken), so that the record written next does not overwrite what it held. The new
// name, or empty with `error` set when it could not be renamed.
QString KeepAside(const QString& path, QString* error = nullptr);
