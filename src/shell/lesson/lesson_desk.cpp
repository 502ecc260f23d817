#include "shell/lesson/lesson_desk.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QQuickItem>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QVariantList>
#include <QVariantMap>
#include <algorithm>
#include <cstdio>

#include "app/form.h"
#include "controls/gamepad.h"
#include "lesson/variation.h"
#include "shell/input/key_map.h"
#include "shell/ride/ride_session.h"
#include "shell/window/main_window.h"

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

int TotalPoints(const std::vector<THazardResult>& results) {
  int points = 0;
  for (const THazardResult& r : results) points += r.points;
  return points;
}

}  // namespace

// ---- best points ----------------------------------------------------------------------------
TLessonBests::TLessonBests(QString path) : path_(std::move(path)) {
  if (path_.isEmpty() || !QFile::exists(path_)) return;
  QFile file(path_);
  QJsonParseError error{};
  const QJsonDocument doc = file.open(QIODevice::ReadOnly)
                                ? QJsonDocument::fromJson(file.readAll(), &error)
                                : QJsonDocument();
  if (!doc.isObject()) {
    std::fprintf(stderr, "torvelin: the lessons' best points cannot be read from %s\n",
                 path_.toLocal8Bit().constData());
    return;
  }
  const QJsonObject o = doc.object();
  for (auto it = o.begin(); it != o.end(); ++it)
    if (it.value().isDouble()) best_[it.key().toStdString()] = it.value().toInt();
}

int TLessonBests::Best(const std::string& id) const {
  const auto it = best_.find(id);
  return it == best_.end() ? -1 : it->second;
}

bool TLessonBests::Note(const std::string& id, int points) {
  if (points <= Best(id) && Best(id) >= 0) return false;
  best_[id] = points;
  if (path_.isEmpty()) return true;
  QJsonObject o;
  for (const auto& [lesson, best] : best_) o.insert(Q(lesson), best);
  // Written whole to a new file and put in place, so that a crash leaves the old file or the new.
  QSaveFile file(path_);
  if (!file.open(QIODevice::WriteOnly) || file.write(QJsonDocument(o).toJson()) < 0 ||
      !file.commit())
    std::fprintf(stderr, "torvelin: the lessons' best points cannot be written to %s\n",
                 path_.toLocal8Bit().constData());
  return true;
}

// ---- the desk -------------------------------------------------------------------------------
TLessonDesk::TLessonDesk(TForm1& form, TLessonLibrary library, TRideSession* session,
                         QString bestsPath)
    : form_(form), library_(std::move(library)), session_(session), bests_(std::move(bestsPath)) {
  for (const TLessonFault& f : library_.faults)
    std::fprintf(stderr, "torvelin: lesson skipped: %s\n", f.Text().c_str());
}

bool TLessonDesk::English() const { return form_.English(); }

void TLessonDesk::Attach(TMainWindow& window) {
  window_ = &window;
  QQuickItem* root = window.rootObject();
  list_ = window.AddView(QStringLiteral("qrc:/qml/LessonList.qml"), "the lessons");
  if (list_) {
    list_->setZ(1000);
    list_->setVisible(false);
  }
  brief_ = root->findChild<QObject*>(QStringLiteral("lessonBrief"));
  startHint_ = root->findChild<QObject*>(QStringLiteral("lessonHint"));
  window.installEventFilter(this);
  connect(&window, &TMainWindow::lessonsRequested, this, &TLessonDesk::OpenList);
  // A lesson ends in a tick (or with a key, after which Follow runs).
  connect(&window, &TMainWindow::ticked, this, &TLessonDesk::NoteEnd);
  window.SetPadFilter([this](int code, char32_t character) { return PadPress(code, character); });
  Follow();
}

QString TLessonDesk::KeyText() const {
  return window_ ? KeyName(window_->Keys().Key(TCommand::Lessons)) : QStringLiteral("F6");
}

bool TLessonDesk::PadPress(int code, char32_t character) {
  if (!listOpen_) return false;
  // The presses of the pad's default buttons, whatever command the rider gave them.
  if (code == kMissionKeyCode)
    Move(1);
  else if (code == 0 && character == U't')
    Move(-1);
  else if (code == 0 && character == U'i')
    Choose();
  else if ((code == 0 && character == U'h') || code == kPauseKeyCode || code == kLessonsKeyCode)
    CloseList();
  return true;
}

bool TLessonDesk::MayOpen() const {
  // On the start screen before the engine start, as the trace tool's `lesson` is allowed.
  return !form_.gbIgnition && form_.startScreen.Visible && !library_.lessons.empty();
}

void TLessonDesk::OpenList() {
  if (listOpen_ || !list_ || !MayOpen()) return;
  listOpen_ = true;
  if (const TLesson* chosen = engine_.Lesson()) {
    for (size_t i = 0; i < library_.lessons.size(); ++i)
      if (library_.lessons[i].id == chosen->id) selected_ = static_cast<int>(i);
  }
  WriteList();
  list_->setVisible(true);
  window_->Hold(true);
}

void TLessonDesk::CloseList() {
  if (!listOpen_) return;
  listOpen_ = false;
  if (list_) list_->setVisible(false);
  window_->Hold(false);
}

void TLessonDesk::Move(int by) {
  if (!listOpen_ || library_.lessons.empty()) return;
  const int n = static_cast<int>(library_.lessons.size());
  selected_ = std::clamp(selected_ + by, 0, n - 1);
  WriteList();
}

void TLessonDesk::Choose() {
  if (!listOpen_ || selected_ < 0 || selected_ >= static_cast<int>(library_.lessons.size())) return;
  const TLesson& lesson = library_.lessons[static_cast<size_t>(selected_)];
  // Each ride draws its own variation, so that the hazard's moment is not learnt by heart; the
  // ride file keeps the seed, so that its replay meets the same one.
  const auto seed =
      static_cast<std::uint32_t>(QRandomGenerator::global()->bounded(1u, kMostLessonSeed + 1));
  engine_.Choose(lesson, seed);
  endNoted_ = false;
  if (session_) session_->LessonChosen(lesson.id, seed);
  CloseList();
  Follow();
}

void TLessonDesk::WriteList() {
  if (!list_) return;
  const bool en = English();
  QVariantMap text;
  text["title"] = en ? QStringLiteral("Hazard lessons") : QStringLiteral("危険予測レッスン");
  text["subtitle"] =
      en ? QStringLiteral(
               "One hazard a lesson, ridden by the Real Drive's rules: your reaction is "
               "timed and scored, 5 points at best.")
         : QStringLiteral(
               "1レッスンに危険がひとつ。リアルドライブのルールで走り、反応の速さを"
               "計って採点します（最高5点）。");
  QVariantList rows;
  for (const TLesson& lesson : library_.lessons) {
    QVariantMap row;
    row["title"] = Q(lesson.title.In(en));
    row["brief"] = Q(lesson.brief.In(en));
    const int best = bests_.Best(lesson.id);
    const int most = 5 * static_cast<int>(lesson.hazards.size());
    row["best"] = best < 0 ? (en ? QStringLiteral("not ridden yet") : QStringLiteral("未走行"))
                           : (en ? QStringLiteral("best %1 of %2 points").arg(best).arg(most)
                                 : QStringLiteral("最高 %1 / %2 点").arg(best).arg(most));
    row["passed"] = best >= 3 * static_cast<int>(lesson.hazards.size());
    rows.push_back(row);
  }
  text["rows"] = rows;
  text["keys"] = en ? QStringLiteral("↑ / ↓ choose   Enter ride it   Esc close")
                    : QStringLiteral("↑ / ↓ 選択   Enter 開始   Esc 閉じる");
  QStringList faults;
  for (const TLessonFault& f : library_.faults) faults << Q(f.Text());
  if (!faults.isEmpty())
    text["faults"] = (en ? QStringLiteral("Skipped: ") : QStringLiteral("読み込めないレッスン: ")) +
                     faults.join(QStringLiteral("; "));
  list_->setProperty("text", text);
  list_->setProperty("selected", selected_);
}

void TLessonDesk::Follow() {
  const bool en = English();
  if (startHint_) {
    startHint_->setProperty("text", MayOpen() ? (en ? QStringLiteral("%1: hazard lessons")
                                                    : QStringLiteral("%1：危険予測レッスン"))
                                                    .arg(KeyText())
                                              : QString());
  }
  const TLesson* lesson = engine_.Lesson();
  if (brief_) {
    const bool shown = lesson && engine_.Phase() == TLessonPhase::Chosen && !form_.gbIgnition;
    brief_->setProperty("visible", shown);
    if (shown) {
      brief_->setProperty("title", Q(lesson->title.In(en)));
      brief_->setProperty("brief", Q(lesson->brief.In(en)));
      brief_->setProperty(
          "hint", (en ? QStringLiteral("Apply the brake (a) and start the engine (i) to begin. %1 "
                                       "chooses another lesson.")
                      : QStringLiteral("ブレーキ（a）をかけてエンジンを始動（i）すると始まります。"
                                       "%1で別のレッスンを選べます。"))
                      .arg(KeyText()));
    }
  }
  NoteEnd();
}

void TLessonDesk::NoteEnd() {
  // A lesson ridden to its end: its points are kept when they are its best.
  const TLesson* lesson = engine_.Lesson();
  if (lesson && engine_.Phase() == TLessonPhase::Over && !endNoted_) {
    endNoted_ = true;
    bests_.Note(lesson->id, TotalPoints(engine_.Results()));
  } else if (engine_.Phase() != TLessonPhase::Over) {
    endNoted_ = false;
  }
}

bool TLessonDesk::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
  const auto* key = static_cast<QKeyEvent*>(event);
  if (!listOpen_) {
    // The key goes to the window (F6 opens the list from there); the brief follows once the form
    // has handled it.
    QMetaObject::invokeMethod(this, &TLessonDesk::Follow, Qt::QueuedConnection);
    return false;
  }
  if (window_->Keys().CommandFor(KeyOf(key->key(), key->text())) == TCommand::Lessons) {
    CloseList();
    return true;
  }
  switch (key->key()) {
    case Qt::Key_Up:
      Move(-1);
      break;
    case Qt::Key_Down:
      Move(1);
      break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      Choose();
      break;
    case Qt::Key_Escape:
      CloseList();
      break;
    default:
      break;  // the ride is held: nothing else reaches it while the list is open
  }
  return true;
}
