// A record written whole or not at all: the bytes go to a new file that takes the old one's place
// only once every byte is written and handed on, so that a crash or a full disk leaves the old
// file or the new one, never half of either.
#pragma once

#include <QByteArray>
#include <QString>

// Writes `bytes` to `path` so. False, with why in `error` (when given), when it could not be: the
// file at `path` is then as it was.
bool SaveWhole(const QString& path, const QByteArray& bytes, QString* error = nullptr);
