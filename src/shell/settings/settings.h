// What a rider sets once and finds again at the next start: the language, the loudness of the
// sound as a whole, of the engine and of the other sounds, the window's size and the key of each
// command. Kept with
// QSettings (an INI file under the user's configuration folder, ~/.config/torvelin/torvelin.ini). A value on
// the command line overrides a setting for that run only.
#pragma once

#include <QSettings>
#include <QSize>
#include <QString>
#include <QStringList>
#include <memory>
#include <string>

#include "shell/input/key_map.h"

struct TSettings {
  QString language;         // "en" or "ja"
  int masterVolume = 100;   // percent
  int engineVolume = 100;   // the three engine sounds
  int effectsVolume = 100;  // turn signal, horn, crash
  // "1" (800 x 600), "1.5" or "2" (the scale of the window), or "full" (full screen).
  QString windowSize = QStringLiteral("1");
  TKeyMap keys;  // no key for two commands
  TPadCommands padButtons = DefaultPadCommands();

  bool operator==(const TSettings&) const = default;
};

// The language a first start takes: Japanese on a Japanese system, English otherwise.
QString SystemLanguage();
// The window sizes on offer: the scale factors, then "full".
const QStringList& WindowSizes();
// Those of them that fit a screen of `screen` pixels with the window's frame and a desktop's
// panel around the window: 800 x 600 and full screen always. All of them for an empty size (a
// screen not known).
QStringList WindowSizesFitting(QSize screen);
// `size` when it fits such a screen, else the largest scale below it that does.
QString FittingWindowSize(const QString& size, QSize screen);

// The settings kept in `store`; the defaults for any not set yet. A file that cannot be read or
// holds a value no setting takes gives the defaults for all, and `problem` says why (else it is
// left empty); such a file is kept aside (DamagedName) so that the next save does not overwrite
// it.
TSettings LoadSettings(QSettings& store, std::string* problem);
// Writes them back, whole or not at all (the old file stays as it was); false, with why in
// `error` when given, when the file cannot be written. A name that is no regular file (a FIFO) is
// never opened nor replaced.
bool SaveSettings(QSettings& store, const TSettings& settings, QString* error = nullptr);
// The settings before anything is set: the system's language, the rest as TSettings has them.
TSettings DefaultSettings();
// The program's own settings file (under XDG_CONFIG_HOME, else ~/.config).
QString SettingsPath();
// The store on it; nullptr, with why in `problem`, when the name stands for no regular file (a
// FIFO would hold the start in QSettings' first read for good): the program then runs on the
// defaults and leaves the file as it is.
std::unique_ptr<QSettings> OpenSettingsStore(std::string* problem);
