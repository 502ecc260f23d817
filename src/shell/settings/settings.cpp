#include "shell/settings/settings.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <memory>

#include "app/form.h"
#include "platform/echo.h"
#include "platform/regular_file.h"
#include "shell/ride/saved_file.h"

namespace {

// The program writes some 40 short lines; a file many times that size is no settings file of ours,
// and is not handed to the INI reader at all.
constexpr qint64 kMostSettingsBytes = 64 * 1024;

// What is wrong with the file's text as a whole, before the INI reader sees it: too large, not
// UTF-8 text, or a line that is neither blank, a comment, a [section] nor key=value (the INI
// reader passes over such a line without a word). Empty when there is nothing.
std::string TextFault(const QString& path) {
  const std::string local = QFile::encodeName(path).toStdString();
  if (KindOfFile(local) == "missing") return {};
  if (const qint64 size = QFileInfo(path).size(); size > kMostSettingsBytes)
    return "is " + std::to_string(size) + " bytes long, more than settings take (" +
           std::to_string(kMostSettingsBytes) + ")";
  std::string why;
  const std::optional<std::string> read = ReadRegularFile(local, kMostSettingsBytes, why);
  if (!read) {
    // Grown since it was looked at: counted over what was read.
    if (why.rfind("more than", 0) == 0)
      return "holds " + why + ", more than settings take (" + std::to_string(kMostSettingsBytes) +
             ")";
    return why;
  }
  const QByteArray bytes(read->data(), static_cast<qsizetype>(read->size()));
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
  // The value is parsed from its text, as an INI file gives it: "70" gives 70, while "101", "7.5"
  // and an empty text give -1.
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
  // The file holds these exact strings, so "1.50" is refused although it is the same scale as
  // "1.5".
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
        (kFormWidth * scale + kFrameWidth <= screen.width() &&
         kFormHeight * scale + kFrameHeight <= screen.height()))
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

TSettings DefaultSettings() {
  TSettings defaults;
  defaults.language = SystemLanguage();
  return defaults;
}

namespace {

// What a stored value that is not one of its own says: "holds a KEY of 'VALUE'".
std::string Holds(const QSettings& store, const QString& key) {
  return "holds a " + key.toStdString() + " of '" +
         Echo(store.value(key).toString().toStdString()) + "'";
}

// Reads into `s` every value the store holds; what is wrong with the first that cannot be one of
// its own, or empty when all can.
std::string ReadStoredValues(const QSettings& store, TSettings& s) {
  if (store.contains("language")) {
    s.language = store.value("language").toString();
    if (s.language != "en" && s.language != "ja") return Holds(store, "language");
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
    if (*v.value < 0) return Holds(store, v.key);
  }
  if (store.contains("window/size")) {
    s.windowSize = store.value("window/size").toString();
    if (!WindowSizes().contains(s.windowSize)) return Holds(store, "window/size");
  }
  for (size_t i = 0; i < kCommandCount; ++i) {
    const auto command = static_cast<TCommand>(i);
    const QString key = QStringLiteral("keys/") + InfoOf(command).id;
    if (!store.contains(key)) continue;
    const TKey named = KeyNamed(store.value(key).toString());
    if (!named.Valid()) return Holds(store, key);
    s.keys.Set(command, named);
  }
  for (size_t i = 0; i < kPadButtonCount; ++i) {
    const QString key = QStringLiteral("pad/") + InfoOf(static_cast<TPadButton>(i)).id;
    if (!store.contains(key)) continue;
    const QString id = store.value(key).toString();
    TCommand command = TCommand::Count;
    for (size_t j = 0; j < kCommandCount; ++j)
      if (id == InfoOf(static_cast<TCommand>(j)).id) command = static_cast<TCommand>(j);
    if (!PadMayGive(command)) return Holds(store, key);
    s.padButtons[i] = command;
  }
  return {};
}

// What is wrong with the keys read: one given to two commands, or one the window keeps for itself.
// Empty when there is nothing.
std::string KeysFault(const TSettings& s) {
  if (const auto clash = s.keys.Clash())
    return "gives the key '" + KeyName(s.keys.Key(clash->first)).toStdString() + "' to both " +
           InfoOf(clash->first).id + " and " + InfoOf(clash->second).id;
  if (const auto kept = s.keys.Kept())
    return "gives the key '" + KeyName(s.keys.Key(*kept)).toStdString() + "' to " +
           InfoOf(*kept).id + ", a key the window keeps for itself";
  return {};
}

}  // namespace

TSettings LoadSettings(QSettings& store, std::string* problem) {
  problem->clear();
  const TSettings defaults = DefaultSettings();
  const std::string name = store.fileName().toStdString();
  // A damaged file is kept aside before anything is written in its place: what the rider had set
  // stays to be looked at.
  const auto damaged = [&](const std::string& why) {
    *problem = "the settings file " + name + " " + why + "; the defaults are used";
    QString error;
    const QString aside = KeepAside(store.fileName(), &error);
    *problem += aside.isEmpty() ? ", and it cannot be kept aside (" + error.toStdString() + ")"
                                : ", and it is kept as " + aside.toStdString();
    return defaults;
  };
  if (const std::string fault = TextFault(store.fileName()); !fault.empty()) return damaged(fault);
  store.sync();
  if (store.status() != QSettings::NoError) return damaged("cannot be read");
  TSettings s = defaults;
  if (const std::string fault = ReadStoredValues(store, s); !fault.empty()) return damaged(fault);
  if (const std::string fault = KeysFault(s); !fault.empty()) return damaged(fault);
  return s;
}

bool SaveSettings(QSettings& store, const TSettings& s, QString* error) {
  const auto fail = [error](const QString& why) {
    if (error) *error = why;
    return false;
  };
  const QString path = store.fileName();
  // Not even read when it is no regular file: a FIFO's open would block.
  if (const std::string kind = OtherThanARegularFile(QFile::encodeName(path).toStdString());
      !kind.empty())
    return fail(QStringLiteral("it is %1, not a regular file, and is left as it is")
                    .arg(QString::fromStdString(kind)));
  // The INI text is made by the INI writer in a scratch file, then put in place whole by the one
  // checked save: Qt's own writing puts a short file in place on a full disk. What the file held
  // besides (a key of a later version) goes over with it.
  QTemporaryDir scratch;
  if (!scratch.isValid())
    return fail(
        QStringLiteral("no scratch folder for the new file (%1)").arg(scratch.errorString()));
  const QString made = scratch.filePath(QFileInfo(path).fileName());
  {
    QSettings next(made, QSettings::IniFormat);
    for (const QString& key : store.allKeys()) next.setValue(key, store.value(key));
    next.setValue("language", s.language);
    next.setValue("volume/master", s.masterVolume);
    next.setValue("volume/engine", s.engineVolume);
    next.setValue("volume/effects", s.effectsVolume);
    next.setValue("window/size", s.windowSize);
    for (size_t i = 0; i < kCommandCount; ++i) {
      const auto command = static_cast<TCommand>(i);
      next.setValue(QStringLiteral("keys/") + InfoOf(command).id, KeyName(s.keys.Key(command)));
    }
    for (size_t i = 0; i < kPadButtonCount; ++i)
      next.setValue(QStringLiteral("pad/") + InfoOf(static_cast<TPadButton>(i)).id,
                    InfoOf(s.padButtons[i]).id);
    next.sync();
    if (next.status() != QSettings::NoError)
      return fail(QStringLiteral("the new settings could not be made in %1").arg(scratch.path()));
  }
  std::string why;
  const std::optional<std::string> text =
      ReadRegularFile(QFile::encodeName(made).toStdString(), 16 * kMostSettingsBytes, why);
  if (!text)
    return fail(QStringLiteral("the new settings cannot be read back (%1)")
                    .arg(QString::fromStdString(why)));
  QString saveError;
  if (!SaveWhole(path, QByteArray(text->data(), static_cast<qsizetype>(text->size())), &saveError))
    return fail(saveError);
  // The store reads the new file at its next look (its size and time have changed).
  store.sync();
  return true;
}

QString SettingsPath() {
  // Where QSettings keeps the user's INI file of an organisation and application "torvelin".
  return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
         QStringLiteral("/torvelin/torvelin.ini");
}

std::unique_ptr<QSettings> OpenSettingsStore(std::string* problem) {
  problem->clear();
  const QString path = SettingsPath();
  // Looked at before QSettings, which reads the file as it is made: a FIFO under the name would
  // hold the start in its open for good. It is left where it is, and never written over.
  if (const std::string kind = OtherThanARegularFile(QFile::encodeName(path).toStdString());
      !kind.empty()) {
    *problem = "the settings file " + path.toStdString() + " is " + kind +
               ", not a regular file; the defaults are used and it is left as it is";
    return nullptr;
  }
  return std::make_unique<QSettings>(path, QSettings::IniFormat);
}
