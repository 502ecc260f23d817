#include "shell/lesson/lesson_desk.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QQuickItem>
#include <QRandomGenerator>
#include <QVariantList>
#include <QVariantMap>
#include <algorithm>
#include <cstdio>

#include "app/form.h"
#include "controls/gamepad.h"
#include "lesson/scoring.h"
#include "lesson/variation.h"
#include "shell/input/key_map.h"
#include "shell/ride/ride_session.h"
#include "shell/ride/saved_file.h"
#include "shell/window/main_window.h"

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

std::optional<TLessonRecord> RecordOf(const QJsonValue& v) {
  if (!v.isObject()) return std::nullopt;
  const QJsonObject o = v.toObject();
  if (!o.value("points").isDouble() || !o.value("most").isDouble()) return std::nullopt;
  TLessonRecord r{o.value("points").toInt(), o.value("most").toInt(), std::nullopt};
  if (o.value("passed").isBool()) r.passed = o.value("passed").toBool();
  return r;
}

QJsonObject RecordJson(const TLessonRecord& r) {
  QJsonObject o{{"points", r.points}, {"most", r.most}};
  if (r.passed) o["passed"] = *r.passed;
  return o;
}

// A passed ride is better than one not passed (or not known), then more points.
bool Better(const TLessonRecord& a, const TLessonRecord& b) {
  const bool pa = a.passed.value_or(false), pb = b.passed.value_or(false);
  if (pa != pb) return pa;
  return a.points > b.points;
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
  for (auto it = o.begin(); it != o.end(); ++it) {
    TKept& kept = kept_[it.key().toStdString()];
    if (it.value().isDouble()) {
      // The earlier form: the best's points alone, its verdict not known.
      kept.best = TLessonRecord{it.value().toInt(), 0, std::nullopt};
    } else if (it.value().isObject()) {
      kept.best = RecordOf(it.value().toObject().value("best"));
      kept.last = RecordOf(it.value().toObject().value("last"));
    }
    if (!kept.best && !kept.last) kept_.erase(it.key().toStdString());
  }
}

std::optional<TLessonRecord> TLessonBests::BestOf(const std::string& id) const {
  const auto it = kept_.find(id);
  return it == kept_.end() ? std::nullopt : it->second.best;
}

std::optional<TLessonRecord> TLessonBests::LastOf(const std::string& id) const {
  const auto it = kept_.find(id);
  return it == kept_.end() ? std::nullopt : it->second.last;
}

int TLessonBests::Best(const std::string& id) const {
  const std::optional<TLessonRecord> best = BestOf(id);
  return best ? best->points : -1;
}

bool TLessonBests::Note(const std::string& id, const TLessonVerdict& verdict) {
  const TLessonRecord ride{verdict.points, verdict.most, verdict.passed};
  TKept& kept = kept_[id];
  kept.last = ride;
  const bool best = !kept.best || Better(ride, *kept.best);
  if (best) kept.best = ride;
  Write();
  return best;
}

bool TLessonBests::Write() {
  writeError_.clear();
  if (path_.isEmpty()) return true;
  QJsonObject o;
  for (const auto& [lesson, kept] : kept_) {
    QJsonObject k;
    if (kept.best) k["best"] = RecordJson(*kept.best);
    if (kept.last) k["last"] = RecordJson(*kept.last);
    o.insert(Q(lesson), k);
  }
  QString error;
  const bool ok = SaveWhole(path_, QJsonDocument(o).toJson(), &error);
  if (!ok) {
    writeError_ = error.isEmpty() ? QStringLiteral("not written") : error;
    std::fprintf(stderr, "torvelin: the lessons' best points cannot be written to %s: %s\n",
                 path_.toLocal8Bit().constData(), writeError_.toLocal8Bit().constData());
  }
  return ok;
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
  FollowRestart();
  if (listOpen_ || !list_ || !MayOpen()) return;
  listOpen_ = true;
  if (const TLesson* chosen = engine_.Lesson()) {
    for (size_t i = 0; i < library_.lessons.size(); ++i)
      if (library_.lessons[i].id == chosen->id) selected_ = static_cast<int>(i);
    // Just ridden to its end: the list offers the next lesson in the teaching order (after the
    // last, the first again).
    if (endedId_ == chosen->id)
      selected_ = (selected_ + 1) % static_cast<int>(library_.lessons.size());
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
  ChooseLesson(static_cast<size_t>(selected_));
  CloseList();
  Follow();
}

void TLessonDesk::ChooseLesson(size_t index) {
  const TLesson& lesson = library_.lessons[index];
  // Each ride draws its own variation, so that the hazard's moment is not learnt by heart; the
  // ride file keeps the seed, so that its replay meets the same one.
  const auto seed =
      static_cast<std::uint32_t>(QRandomGenerator::global()->bounded(1u, kMostLessonSeed + 1));
  engine_.Choose(lesson, seed);
  lastPhase_ = engine_.Phase();
  endNoted_ = false;
  if (session_) session_->LessonChosen(lesson.id, seed);
}

void TLessonDesk::FollowRestart() {
  const TLessonPhase phase = engine_.Phase();
  // The engine waits anew with the seed of the ride before: the ride again draws its own.
  if (phase == TLessonPhase::Chosen &&
      (lastPhase_ == TLessonPhase::Running || lastPhase_ == TLessonPhase::Over) &&
      engine_.Lesson()) {
    const std::string id = engine_.Lesson()->id;
    for (size_t i = 0; i < library_.lessons.size(); ++i)
      if (library_.lessons[i].id == id) ChooseLesson(i);
  }
  if (phase == TLessonPhase::Running) endedId_.clear();
  lastPhase_ = engine_.Phase();
}

void TLessonDesk::WriteList() {
  if (!list_) return;
  const bool en = English();
  QVariantMap text;
  text["title"] = en ? QStringLiteral("Hazard lessons") : QStringLiteral("危険予測教習");
  text["subtitle"] =
      en ? QStringLiteral(
               "One hazard a lesson, ridden by the Real Drive's rules: your reaction is "
               "timed and scored, 5 points at best.")
         : QStringLiteral(
               "1つの教習に危険がひとつ。リアルドライブのルールで走り、見えてから反応"
               "するまでの速さを計って採点します（最高5点）。");
  QVariantList rows;
  for (const TLesson& lesson : library_.lessons) {
    QVariantMap row;
    row["title"] = Q(lesson.title.In(en));
    row["brief"] = Q(lesson.brief.In(en));
    // As the engine judged each ride: never worked out again from the points.
    const int most = kMostPoints * static_cast<int>(lesson.hazards.size());
    const auto line = [&](const std::optional<TLessonRecord>& r, bool best) {
      const int of = r->most > 0 ? r->most : most;
      QString text =
          best ? (en ? QStringLiteral("best %1 of %2 points") : QStringLiteral("最高 %1 / %2 点"))
               : (en ? QStringLiteral("last %1 of %2 points") : QStringLiteral("前回 %1 / %2 点"));
      text = text.arg(r->points).arg(of);
      if (r->passed)
        text += *r->passed ? (en ? QStringLiteral(" · passed") : QStringLiteral("・合格"))
                           : (en ? QStringLiteral(" · not passed") : QStringLiteral("・不合格"));
      return text;
    };
    const std::optional<TLessonRecord> best = bests_.BestOf(lesson.id);
    const std::optional<TLessonRecord> last = bests_.LastOf(lesson.id);
    row["best"] = best ? line(best, true)
                       : (en ? QStringLiteral("not ridden yet") : QStringLiteral("未走行"));
    row["last"] = last ? line(last, false) : QString();
    row["passed"] = best && best->passed.value_or(false);
    row["lastPassed"] = last && last->passed.value_or(false);
    rows.push_back(row);
  }
  text["rows"] = rows;
  text["keys"] = en ? QStringLiteral("↑ / ↓ choose   Enter ride it   Esc close")
                    : QStringLiteral("↑ / ↓ 選択   Enter 開始   Esc 閉じる");
  QStringList faults;
  for (const TLessonFault& f : library_.faults) faults << Q(f.Text());
  QString notes;
  if (!faults.isEmpty())
    notes = (en ? QStringLiteral("Skipped: ") : QStringLiteral("読み込めない教習：")) +
            faults.join(QStringLiteral("; "));
  if (!bests_.WriteError().isEmpty())
    notes += (notes.isEmpty() ? QString() : QStringLiteral("\n")) +
             (en ? QStringLiteral("The last ride's points could not be kept: %1")
                 : QStringLiteral("前回の得点を保存できませんでした：%1"))
                 .arg(bests_.WriteError());
  if (!notes.isEmpty()) text["faults"] = notes;
  list_->setProperty("text", text);
  list_->setProperty("selected", selected_);
}

void TLessonDesk::Follow() {
  const bool en = English();
  if (startHint_) {
    startHint_->setProperty("text", MayOpen() ? (en ? QStringLiteral("%1: hazard lessons")
                                                    : QStringLiteral("%1：危険予測教習"))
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
                                       "%1で別の教習を選べます。"))
                      .arg(KeyText()));
    }
  }
  NoteEnd();
}

void TLessonDesk::NoteEnd() {
  // A lesson ridden to its end: its verdict is kept as its last, and as its best when it is.
  const TLesson* lesson = engine_.Lesson();
  if (lesson && engine_.Phase() == TLessonPhase::Over && !endNoted_) {
    endNoted_ = true;
    endedId_ = lesson->id;
    bests_.Note(lesson->id, engine_.Verdict());
  } else if (engine_.Phase() != TLessonPhase::Over) {
    endNoted_ = false;
  }
  FollowRestart();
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
