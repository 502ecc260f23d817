#include "shell/ride/saved_file.h"

#include <QSaveFile>

bool SaveWhole(const QString& path, const QByteArray& bytes, QString* error) {
  QSaveFile file(path);
  // Every byte is checked before the commit: a QSaveFile whose write fell short (a full disk)
  // still commits what it holds, and would put the half file in place.
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.flush()) {
    if (error) *error = file.errorString();
    file.cancelWriting();
    return false;
  }
  if (!file.commit()) {
    if (error) *error = file.errorString();
    return false;
  }
  return true;
}
