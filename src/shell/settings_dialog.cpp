/*
 * Shows the language, the volumes and the window size in a single modal form and waits for OK or
 * Cancel. The controls are filled from the caller's settings and read back through one lambda,
 * both for the preview while a slider moves and for the result. Keys and pad buttons have no
 * control here and pass through unchanged.
 */
#include "settings_dialog.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <algorithm>

namespace {

// Filled by position in the two tables below, so the order of the fields must match the order of
// the texts in both.
struct TWords {
  const char* title;
  const char* language;
  const char* volume;
  const char* engine;
  const char* effects;
  const char* windowSize;
  const char* nextStart;
  const char* fullScreen;
  const char* ok;
  const char* cancel;
};

const TWords kEnglish = {"Settings", "Language", "Volume", "Engine", "Other sounds", "Window size",
                         "(from the next start)", "Full screen (F11)", "OK", "Cancel"};
const TWords kJapanese = {"設定", "言語", "音量", "エンジン音", "その他の音", "ウィンドウの大きさ",
                          "（次回の起動から）", "全画面（F11）", "OK", "キャンセル"};

QSlider* VolumeSlider(int value) {
  auto* slider = new QSlider(Qt::Horizontal);
  // Must come before setValue, as a slider's range ends at 99 until it is set and would cut a
  // volume of 100.
  slider->setRange(0, 100);
  slider->setSingleStep(5);
  slider->setPageStep(10);
  slider->setValue(value);
  slider->setMinimumWidth(200);
  return slider;
}

}  // namespace

bool EditSettings(QWindow* owner, bool english, TSettings& settings,
                  const std::function<void(const TSettings&)>& hear) {
  const TWords& w = english ? kEnglish : kJapanese;
  QDialog box;
  box.setObjectName(QStringLiteral("settingsBox"));
  box.setWindowTitle(QString::fromUtf8(w.title));
  box.setModal(true);

  auto* language = new QComboBox;
  language->setObjectName(QStringLiteral("language"));
  language->addItem(QStringLiteral("English"), QStringLiteral("en"));
  language->addItem(QStringLiteral("日本語"), QStringLiteral("ja"));
  language->setCurrentIndex(language->findData(settings.language));
  auto* master = VolumeSlider(settings.masterVolume);
  master->setObjectName(QStringLiteral("masterVolume"));
  auto* engine = VolumeSlider(settings.engineVolume);
  engine->setObjectName(QStringLiteral("engineVolume"));
  auto* effects = VolumeSlider(settings.effectsVolume);
  effects->setObjectName(QStringLiteral("effectsVolume"));
  auto* size = new QComboBox;
  size->setObjectName(QStringLiteral("windowSize"));
  for (const QString& scale : WindowSizes()) {
    // A scale of "2" is labelled 1600 × 1200; "full" does not parse, gives 0 and takes the full
    // screen text.
    const double s = scale.toDouble();
    size->addItem(s > 0 ? QStringLiteral("%1 × %2").arg(800 * s).arg(600 * s) : QString::fromUtf8(w.fullScreen),
                  scale);
  }
  // A size that is not on the list selects the first one, as findData then gives -1.
  size->setCurrentIndex(std::max(0, size->findData(settings.windowSize)));

  auto* form = new QFormLayout(&box);
  // The new row takes the field over as its child, and the form in turn takes the row.
  auto withNote = [&](QWidget* field) {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(field);
    layout->addWidget(new QLabel(QString::fromUtf8(w.nextStart)));
    return row;
  };
  form->addRow(QString::fromUtf8(w.language), withNote(language));
  form->addRow(QString::fromUtf8(w.volume), master);
  form->addRow(QString::fromUtf8(w.engine), engine);
  form->addRow(QString::fromUtf8(w.effects), effects);
  form->addRow(QString::fromUtf8(w.windowSize), withNote(size));
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  buttons->button(QDialogButtonBox::Ok)->setText(QString::fromUtf8(w.ok));
  buttons->button(QDialogButtonBox::Cancel)->setText(QString::fromUtf8(w.cancel));
  form->addRow(buttons);
  // OK closes the box without a test, since every control offers only values its setting takes.
  QObject::connect(buttons, &QDialogButtonBox::accepted, &box, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &box, &QDialog::reject);

  auto chosen = [&] {
    // The copy carries over the settings that this form does not show.
    TSettings s = settings;
    s.language = language->currentData().toString();
    s.masterVolume = master->value();
    s.engineVolume = engine->value();
    s.effectsVolume = effects->value();
    s.windowSize = size->currentData().toString();
    return s;
  };
  // The first values are already set, so hear is called only for later changes, each time with the
  // complete settings.
  for (QSlider* slider : {master, engine, effects})
    QObject::connect(slider, &QSlider::valueChanged, &box, [&] { hear(chosen()); });

  if (owner) {
    // Creates the native window, without which windowHandle would be null on the next line.
    box.winId();
    box.windowHandle()->setTransientParent(owner);
  }
  if (box.exec() != QDialog::Accepted) {
    // Undoes the preview: settings has not been written yet and still holds the values from before
    // the box.
    hear(settings);
    return false;
  }
  settings = chosen();
  return true;
}
