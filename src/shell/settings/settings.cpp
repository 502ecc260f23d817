#include "shell/settings/settings.h"

#include <QLocale>
#include <memory>

namespace {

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
  store.sync();
  if (store.status() != QSettings::NoError) {
    *problem = "the settings file " + store.fileName().toStdString() +
               " cannot be read; the defaults are used";
    return defaults;
  }
  TSettings s = defaults;
  auto bad = [&](const char* key) {
    *problem = "the settings file " + store.fileName().toStdString() + " holds a " + key + " of '" +
               store.value(key).toString().toStdString() + "'; the defaults are used";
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
