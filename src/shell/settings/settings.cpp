#include "shell/settings/settings.h"

#include <QFile>
#include <QLocale>
#include <QStringDecoder>
#include <memory>

#include "platform/echo.h"

namespace {

// The program writes some 40 short lines; a file many times that size is no settings file of ours,
// and is not handed to the INI reader at all.
constexpr qint64 kMostSettingsBytes = 64 * 1024;

// What is wrong with the file's text as a whole, before the INI reader sees it: too large, not
// UTF-8 text, or a line that is neither blank, a comment, a [section] nor key=value (the INI
// reader passes over such a line without a word). Empty when there is nothing.
std::string TextFault(const QString& path) {
  QFile file(path);
  if (!file.exists()) return {};
  if (file.size() > kMostSettingsBytes)
    return "is " + std::to_string(file.size()) + " bytes long, more than settings take (" +
           std::to_string(kMostSettingsBytes) + ")";
  if (!file.open(QIODevice::ReadOnly)) return "cannot be read";
  const QByteArray bytes = file.read(kMostSettingsBytes + 1);
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  const QString text = utf8.decode(bytes);
  if (utf8.hasError() || bytes.contains('\0')) return "holds bytes that are no text";
  const QStringList lines = text.split(QLatin1Char('\n'));
  for (qsizetype i = 0; i < lines.size(); ++i) {
    const QString line = lines[i].trimmed();
    if (line.isEmpty() || line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('#')))
      continue;
    if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) continue;
    if (line.indexOf(QLatin1Char('=')) > 0) continue;
    return "cannot be read at line " + std::to_string(i + 1) + " ('" + Echo(line.toStdString()) +
           "')";
  }
  return {};
}

// A whole number from 0 to 100, or -1.
int Percent(const QVariant& value) {
  bool ok = false;
  const int n = value.toString().toInt(&ok);
  return ok && n >= 0 && n <= 100 ? n : -1;
}

}  // namespace

QString SystemLanguage() {
  return QLocale::system().language() == QLocale::Japanese ? QStringLiteral("ja")
                                                           : QStringLiteral("en");
}

const QStringList& WindowSizes() {
  static const QStringList sizes = {QStringLiteral("1"), QStringLiteral("1.5"), QStringLiteral("2"),
                                    QStringLiteral("full")};
  return sizes;
}

QStringList WindowSizesFitting(QSize screen) {
  // Room for a title bar, the frame and a panel: a window that reaches under them loses its
  // bottom, the instrument panel.
  constexpr int kFrameWidth = 16, kFrameHeight = 80;
  QStringList sizes;
  for (const QString& size : WindowSizes()) {
    const double scale = size.toDouble();  // 0 for "full"
    if (screen.isEmpty() || scale <= 1 ||
        (800 * scale + kFrameWidth <= screen.width() &&
         600 * scale + kFrameHeight <= screen.height()))
      sizes << size;
  }
  return sizes;
}

QString FittingWindowSize(const QString& size, QSize screen) {
  const QStringList fitting = WindowSizesFitting(screen);
  if (fitting.contains(size)) return size;
  QString best = QStringLiteral("1");
  for (const QString& s : fitting)
    if (s.toDouble() > best.toDouble() && s.toDouble() < size.toDouble()) best = s;
  return best;
}

TSettings LoadSettings(QSettings& store, std::string* problem) {
  problem->clear();
  TSettings defaults;
  defaults.language = SystemLanguage();
  if (const std::string fault = TextFault(store.fileName()); !fault.empty()) {
    *problem = "the settings file " + store.fileName().toStdString() + " " + fault +
               "; the defaults are used";
    return defaults;
  }
  store.sync();
  if (store.status() != QSettings::NoError) {
    *problem = "the settings file " + store.fileName().toStdString() +
               " cannot be read; the defaults are used";
    return defaults;
  }
  TSettings s = defaults;
  auto bad = [&](const char* key) {
    *problem = "the settings file " + store.fileName().toStdString() + " holds a " + key + " of '" +
               Echo(store.value(key).toString().toStdString()) + "'; the defaults are used";
    return defaults;
  };
  if (store.contains("language")) {
    s.language = store.value("language").toString();
    if (s.language != "en" && s.language != "ja") return bad("language");
  }
  const struct {
    const char* key;
    int* value;
  } volumes[] = {{"volume/master", &s.masterVolume},
                 {"volume/engine", &s.engineVolume},
                 {"volume/effects", &s.effectsVolume}};
  for (const auto& v : volumes) {
    if (!store.contains(v.key)) continue;
    *v.value = Percent(store.value(v.key));
    if (*v.value < 0) return bad(v.key);
  }
  if (store.contains("window/size")) {
    s.windowSize = store.value("window/size").toString();
    if (!WindowSizes().contains(s.windowSize)) return bad("window/size");
  }
  for (size_t i = 0; i < kCommandCount; ++i) {
    const auto command = static_cast<TCommand>(i);
    const QString key = QStringLiteral("keys/") + InfoOf(command).id;
    if (!store.contains(key)) continue;
    const TKey named = KeyNamed(store.value(key).toString());
    if (!named.Valid()) return bad(key.toUtf8().constData());
    s.keys.Set(command, named);
  }
  for (size_t i = 0; i < kPadButtonCount; ++i) {
    const QString key = QStringLiteral("pad/") + InfoOf(static_cast<TPadButton>(i)).id;
    if (!store.contains(key)) continue;
    const QString id = store.value(key).toString();
    TCommand command = TCommand::Count;
    for (size_t j = 0; j < kCommandCount; ++j)
      if (id == InfoOf(static_cast<TCommand>(j)).id) command = static_cast<TCommand>(j);
    if (!PadMayGive(command)) return bad(key.toUtf8().constData());
    s.padButtons[i] = command;
  }
  if (const auto clash = s.keys.Clash()) {
    *problem = "the settings file " + store.fileName().toStdString() + " gives the key '" +
               KeyName(s.keys.Key(clash->first)).toStdString() + "' to both " +
               InfoOf(clash->first).id + " and " + InfoOf(clash->second).id +
               "; the defaults are used";
    return defaults;
  }
  if (const auto kept = s.keys.Kept()) {
    *problem = "the settings file " + store.fileName().toStdString() + " gives the key '" +
               KeyName(s.keys.Key(*kept)).toStdString() + "' to " + InfoOf(*kept).id +
               ", a key the window keeps for itself; the defaults are used";
    return defaults;
  }
  return s;
}

bool SaveSettings(QSettings& store, const TSettings& s) {
  store.setValue("language", s.language);
  store.setValue("volume/master", s.masterVolume);
  store.setValue("volume/engine", s.engineVolume);
  store.setValue("volume/effects", s.effectsVolume);
  store.setValue("window/size", s.windowSize);
  for (size_t i = 0; i < kCommandCount; ++i) {
    const auto command = static_cast<TCommand>(i);
    store.setValue(QStringLiteral("keys/") + InfoOf(command).id, KeyName(s.keys.Key(command)));
  }
  for (size_t i = 0; i < kPadButtonCount; ++i)
    store.setValue(QStringLiteral("pad/") + InfoOf(static_cast<TPadButton>(i)).id,
                   InfoOf(s.padButtons[i]).id);
  store.sync();
  return store.status() == QSettings::NoError;
}

std::unique_ptr<QSettings> OpenSettingsStore() {
  return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                     QStringLiteral("torvelin"), QStringLiteral("torvelin"));
}
