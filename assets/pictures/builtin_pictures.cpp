/*
 * Finds an embedded picture by listing the resource folder afresh on each call.
 */
#include "pictures/builtin_pictures.h"

#include <QDir>
#include <QFileInfo>

namespace torvelin {

QString BuiltInPicturePath(const QString& name) {
  const QDir folder(QStringLiteral(":/pictures"));
  for (const QString& file : folder.entryList(QDir::Files)) {
    // Drops only the last suffix, so "a.b.png" matches "a.b".
    if (QFileInfo(file).completeBaseName().compare(name, Qt::CaseInsensitive) == 0)
      return folder.filePath(file);
  }
  return {};
}

}  // namespace torvelin
