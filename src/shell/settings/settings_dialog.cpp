#include "shell/settings/settings_dialog.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGuiApplication>
#include <QScreen>
#include <QGridLayout>
#include <QKeyEvent>
#include <QMessageBox>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <algorithm>
#include <vector>

#include "app/catalogue.h"
#include "app/form.h"

namespace {

struct TWords {
  const char* title;
  const char* language;
  const char* volume;
  const char* engine;
  const char* effects;
  const char* windowSize;
  const char* nextStart;
  const char* fullScreen;  // %1 the full screen's key
  const char* ok;
  const char* cancel;
  const char* general;
  const char* keys;
  const char* gamepad;
  const char* pressAKey;
  const char* clash;  // %1 the key, %2 and %3 the commands
  const char* kept;   // %1 the key, %2 the command
};

namespace ts = texts::settings;
TWords WordsIn(bool english) {
  const auto w = [english](const TTextPair& pair) { return Text(pair, english); };
  return {w(ts::kTitle),   w(ts::kLanguage),   w(ts::kVolume),    w(ts::kEngine),
          w(ts::kEffects), w(ts::kWindowSize), w(ts::kNextStart), w(ts::kFullScreen),
          w(ts::kOk),      w(ts::kCancel),     w(ts::kGeneral),   w(ts::kKeys),
          w(ts::kGamepad), w(ts::kPressAKey),  w(ts::kClash),     w(ts::kKept)};
}

// A button that shows a command's key; clicked, it takes the next key pressed (Esc leaves it as it
// was).
class TKeyButton : public QPushButton {
 public:
  // The text pointer is kept, not copied, so it must outlive the button; the tables' string
  // literals do. The button does not touch the settings: the new key stays in key_ until the box
  // reads it through Key().
  TKeyButton(TKey key, const char* pressAKey) : key_(std::move(key)), pressAKey_(pressAKey) {
    setFocusPolicy(Qt::StrongFocus);
    setMinimumWidth(110);
    Show();
    connect(this, &QPushButton::clicked, this, [this] {
      waiting_ = true;
      setText(QString::fromUtf8(pressAKey_));
    });
  }
  const TKey& Key() const { return key_; }

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    // While not waiting, the usual keys of a button work, so Space can click it and start the
    // wait.
    if (!waiting_) return QPushButton::keyPressEvent(event);
    // Accepted even when the key is then refused, so that it does not travel on to the dialog,
    // where Esc would close the whole box.
    event->accept();
    // With Ctrl, Alt or Meta held a key is a combination, which no command takes.
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return;
    // Esc skips the assignment but still ends the wait below, which puts the old key's text back.
    // The early returns leave waiting_ set, so the button goes on listening after a refused key.
    if (event->key() != Qt::Key_Escape) {
      const TKey key = KeyOf(event->key(), event->text());
      if (!key.Valid()) return;  // a modifier alone: wait for the key it goes with
      key_ = key;
    }
    waiting_ = false;
    Show();
  }
  // Leaving the button ends the wait with the old key kept; otherwise it would still ask for a key
  // that now goes to another widget.
  void focusOutEvent(QFocusEvent* event) override {
    waiting_ = false;
    Show();
    QPushButton::focusOutEvent(event);
  }

 private:
  // Arrows as the key caps show them; every other key by its name.
  void Show() {
    switch (key_.qtKey) {
      case Qt::Key_Up:
        setText(QStringLiteral("↑"));
        return;
      case Qt::Key_Down:
        setText(QStringLiteral("↓"));
        return;
      case Qt::Key_Left:
        setText(QStringLiteral("←"));
        return;
      case Qt::Key_Right:
        setText(QStringLiteral("→"));
        return;
      default:
        setText(KeyName(key_));
    }
  }
  TKey key_;
  const char* pressAKey_;
  bool waiting_ = false;
};

QSlider* VolumeSlider(int value) {
  auto* slider = new QSlider(Qt::Horizontal);
  // The range comes before the value: a new slider ends at 99, so a volume of 100 set first would
  // be cut to 99.
  slider->setRange(0, 100);
  slider->setSingleStep(5);
  slider->setPageStep(10);
  slider->setValue(value);
  slider->setMinimumWidth(200);
  return slider;
}

// A command's name in the language of the box.
QString CommandName(TCommand command, bool english) {
  return QString::fromUtf8(english ? InfoOf(command).english : InfoOf(command).japanese);
}

// The fields of the box, as the rider leaves them.
struct TFields {
  QComboBox* language = nullptr;
  QSlider *master = nullptr, *engine = nullptr, *effects = nullptr;
  QComboBox* size = nullptr;
  std::vector<TKeyButton*> keyButtons;  // one for each command, in the commands' order
  std::vector<QComboBox*> padChoices;   // one for each pad button, in the buttons' order
};

QComboBox* LanguageChoice(const TSettings& settings, bool english) {
  auto* language = new QComboBox;
  language->setObjectName(QStringLiteral("language"));
  language->addItem(QString::fromUtf8(Text(ts::kEnglish, english)), QStringLiteral("en"));
  language->addItem(QString::fromUtf8(Text(ts::kJapanese, english)), QStringLiteral("ja"));
  language->setCurrentIndex(language->findData(settings.language));
  return language;
}

// The window sizes that fit `screen`, the stored one shown as the one that fits.
QComboBox* WindowSizeChoice(const TSettings& settings, const TWords& w, QSize screen) {
  auto* size = new QComboBox;
  size->setObjectName(QStringLiteral("windowSize"));
  for (const QString& scale : WindowSizesFitting(screen)) {
    const double s = scale.toDouble();
    size->addItem(
        s > 0
            ? QStringLiteral("%1 × %2").arg(kFormWidth * s).arg(kFormHeight * s)
            : QString::fromUtf8(w.fullScreen).arg(KeyName(settings.keys.Key(TCommand::FullScreen))),
        scale);
  }
  size->setCurrentIndex(
      std::max(0, size->findData(FittingWindowSize(settings.windowSize, screen))));
  return size;
}

// A field with the note that it counts from the next start.
QWidget* WithNote(QWidget* field, const TWords& w) {
  auto* row = new QWidget;
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(field);
  layout->addWidget(new QLabel(QString::fromUtf8(w.nextStart)));
  return row;
}

// A volume with its figure beside it, following the slider.
QWidget* WithValue(QSlider* slider) {
  auto* row = new QWidget;
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(slider);
  auto* value = new QLabel;
  value->setObjectName(slider->objectName() + QStringLiteral("Value"));
  value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  value->setMinimumWidth(value->fontMetrics().horizontalAdvance(QStringLiteral("100 %")) + 4);
  const auto show = [value](int v) { value->setText(QStringLiteral("%1 %").arg(v)); };
  show(slider->value());
  QObject::connect(slider, &QSlider::valueChanged, value, show);
  layout->addWidget(value);
  return row;
}

// The language, the volumes and the window size.
QWidget* GeneralTab(const TFields& f, const TWords& w) {
  auto* general = new QWidget;
  auto* form = new QFormLayout(general);
  form->addRow(QString::fromUtf8(w.language), WithNote(f.language, w));
  form->addRow(QString::fromUtf8(w.volume), WithValue(f.master));
  form->addRow(QString::fromUtf8(w.engine), WithValue(f.engine));
  form->addRow(QString::fromUtf8(w.effects), WithValue(f.effects));
  form->addRow(QString::fromUtf8(w.windowSize), WithNote(f.size, w));
  return general;
}

// The keys, in two columns of commands.
QWidget* KeysTab(const TSettings& settings, const TWords& w, bool english,
                 std::vector<TKeyButton*>& keyButtons) {
  auto* keys = new QWidget;
  auto* grid = new QGridLayout(keys);
  constexpr int kRows = (kCommandCount + 1) / 2;
  for (size_t i = 0; i < kCommandCount; ++i) {
    const auto command = static_cast<TCommand>(i);
    const TCommandInfo& info = InfoOf(command);
    auto* button = new TKeyButton(settings.keys.Key(command), w.pressAKey);
    button->setObjectName(QStringLiteral("key_") + info.id);
    keyButtons.push_back(button);
    const int row = static_cast<int>(i) % kRows, column = 2 * (static_cast<int>(i) / kRows);
    grid->addWidget(new QLabel(CommandName(command, english)), row, column);
    grid->addWidget(button, row, column + 1);
  }
  return keys;
}

// The pad's buttons: each gives one command.
QWidget* PadTab(const TSettings& settings, bool english, std::vector<QComboBox*>& padChoices) {
  auto* pad = new QWidget;
  auto* padForm = new QFormLayout(pad);
  for (size_t i = 0; i < kPadButtonCount; ++i) {
    const TPadButtonInfo& info = InfoOf(static_cast<TPadButton>(i));
    auto* choice = new QComboBox;
    choice->setObjectName(QStringLiteral("pad_") + info.id);
    for (size_t j = 0; j < kCommandCount; ++j) {
      const auto command = static_cast<TCommand>(j);
      if (!PadMayGive(command)) continue;
      choice->addItem(CommandName(command, english), static_cast<int>(j));
    }
    choice->setCurrentIndex(choice->findData(static_cast<int>(settings.padButtons[i])));
    padChoices.push_back(choice);
    padForm->addRow(QString::fromUtf8(english ? info.english : info.japanese), choice);
  }
  return pad;
}

QDialogButtonBox* OkAndCancel(const TWords& w) {
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  buttons->button(QDialogButtonBox::Ok)->setText(QString::fromUtf8(w.ok));
  buttons->button(QDialogButtonBox::Cancel)->setText(QString::fromUtf8(w.cancel));
  // Keys are not taken by the buttons of the box while one of the key buttons waits for one.
  buttons->button(QDialogButtonBox::Ok)->setAutoDefault(false);
  buttons->button(QDialogButtonBox::Cancel)->setAutoDefault(false);
  return buttons;
}

// `settings` with what the fields hold now.
TSettings Chosen(const TSettings& settings, const TFields& f) {
  TSettings s = settings;
  s.language = f.language->currentData().toString();
  s.masterVolume = f.master->value();
  s.engineVolume = f.engine->value();
  s.effectsVolume = f.effects->value();
  s.windowSize = f.size->currentData().toString();
  for (size_t i = 0; i < kCommandCount; ++i)
    s.keys.Set(static_cast<TCommand>(i), f.keyButtons[i]->Key());
  for (size_t i = 0; i < kPadButtonCount; ++i)
    s.padButtons[i] = static_cast<TCommand>(f.padChoices[i]->currentData().toInt());
  return s;
}

// Why OK may not close the box with the keys of `s`: a key given to two commands, or one the
// window keeps for itself. Empty when they may be kept.
QString KeysRefused(const TSettings& s, const TWords& w, bool english) {
  if (const auto clash = s.keys.Clash())
    return QString::fromUtf8(w.clash).arg(KeyName(s.keys.Key(clash->first)),
                                          CommandName(clash->first, english),
                                          CommandName(clash->second, english));
  if (const auto kept = s.keys.Kept())
    return QString::fromUtf8(w.kept).arg(KeyName(s.keys.Key(*kept)), CommandName(*kept, english));
  return {};
}

}  // namespace

QSize ScreenPixels(const QWindow* window) {
  const QScreen* screen =
      window && window->screen() ? window->screen() : QGuiApplication::primaryScreen();
  if (!screen) return {};
  // Qt's scale factor (the window size) shrinks the screen's own size by as much.
  const double ratio = screen->devicePixelRatio();
  return QSize(qRound(screen->geometry().width() * ratio),
               qRound(screen->geometry().height() * ratio));
}

bool EditSettings(QWindow* owner, bool english, TSettings& settings,
                  const std::function<void(const TSettings&)>& hear, QSize screen) {
  const TWords w = WordsIn(english);
  QDialog box;
  box.setObjectName(QStringLiteral("settingsBox"));
  box.setWindowTitle(QString::fromUtf8(w.title));
  box.setModal(true);

  TFields f;
  f.language = LanguageChoice(settings, english);
  f.master = VolumeSlider(settings.masterVolume);
  f.master->setObjectName(QStringLiteral("masterVolume"));
  f.engine = VolumeSlider(settings.engineVolume);
  f.engine->setObjectName(QStringLiteral("engineVolume"));
  f.effects = VolumeSlider(settings.effectsVolume);
  f.effects->setObjectName(QStringLiteral("effectsVolume"));
  f.size = WindowSizeChoice(settings, w, screen);

  auto* tabs = new QTabWidget;
  tabs->addTab(GeneralTab(f, w), QString::fromUtf8(w.general));
  tabs->addTab(KeysTab(settings, w, english, f.keyButtons), QString::fromUtf8(w.keys));
  tabs->addTab(PadTab(settings, english, f.padChoices), QString::fromUtf8(w.gamepad));
  auto* layout = new QVBoxLayout(&box);
  layout->addWidget(tabs);
  auto* buttons = OkAndCancel(w);
  layout->addWidget(buttons);

  // OK closes the box only when no key is given to two commands.
  QObject::connect(buttons, &QDialogButtonBox::accepted, &box, [&] {
    if (const QString refused = KeysRefused(Chosen(settings, f), w, english); !refused.isEmpty()) {
      QMessageBox::warning(&box, QString::fromUtf8(w.title), refused);
      return;
    }
    box.accept();
  });
  QObject::connect(buttons, &QDialogButtonBox::rejected, &box, &QDialog::reject);
  for (QSlider* slider : {f.master, f.engine, f.effects})
    QObject::connect(slider, &QSlider::valueChanged, &box, [&] { hear(Chosen(settings, f)); });

  if (owner) {
    box.winId();
    box.windowHandle()->setTransientParent(owner);
  }
  if (box.exec() != QDialog::Accepted) {
    hear(settings);
    return false;
  }
  settings = Chosen(settings, f);
  return true;
}
