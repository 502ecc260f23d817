/*
 * Lists the embedded PNG pictures by bare name and turns such a name into the URL for QML.
 */
#include "shell/view/pictures.h"

#include <QDir>

std::vector<std::string> EmbeddedPictureNames() {
  std::vector<std::string> names;
  const QStringList files = QDir(kPictureFolder).entryList({"*.png"}, QDir::Files, QDir::Name);
  for (const QString& file : files) names.push_back(file.chopped(4).toStdString());
  return names;
}

QString PictureUrl(const std::string& name) {
  if (name.empty()) return {};
  // The folder begins with ":/", so "qrc" completes the scheme.
  return QStringLiteral("qrc") + kPictureFolder + "/" + QString::fromStdString(name) + ".png";
}
