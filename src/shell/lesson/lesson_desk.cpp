#include "shell/lesson/lesson_desk.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QQuickItem>
#include <QRandomGenerator>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>

#include "app/catalogue.h"
#include "app/form.h"
#include "controls/gamepad.h"
#include "lesson/scoring.h"
#include "lesson/variation.h"
#include "platform/regular_file.h"
#include "shell/input/key_map.h"
#include "shell/lesson/lesson_list_model.h"
#include "shell/ride/ride_session.h"
#include "shell/ride/saved_file.h"
#include "shell/view/lesson_notes.h"
#include "shell/window/main_window.h"

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

namespace tl = texts::lessons;
// A text of the lessons' in the language shown.
QString T(const TTextPair& pair, bool english) { return QString::fromUtf8(Text(pair, english)); }

std::optional<TLessonRecord> RecordOf(const QJsonValue& v) {
  if (!v.isObject()) return std::nullopt;
  const QJsonObject o = v.toObject();
  if (!o.value("points").isDouble() || !o.value("most").isDouble()) return std::nullopt;
  // The points as written: toInt() gives 0 for any number that is not whole (a 4.7).
  TLessonRecord r{o.value("points").toDouble(), o.value("most").toInt(), std::nullopt};
  if (!std::isfinite(r.points)) return std::nullopt;
  if (o.value("passed").isBool()) r.passed = o.value("passed").toBool();
  // A date that does not read is as none: the points and the verdict still stand.
  if (o.value("date").isString())
    r.date = QDate::fromString(o.value("date").toString(), Qt::ISODate);
  return r;
}

// The points as the list shows them: whole points as they are, any other as written (4.7).
QString PointsText(double points) { return QString::number(points, 'g', 6); }

// What a file of bests is allowed to hold: some hundred bytes a lesson, for thousands of lessons.
constexpr std::size_t kMostBestsBytes = 4 * 1024 * 1024;

// The entries of a damaged object that still read, each on its own: `{"a": {...}, "b": {...}`
// (its closing brace lost) gives a and b. The text is cut at the object's top-level commas, outside
// strings, and each piece read as an object of one entry; a piece cut off or garbled is dropped.
QJsonObject ReadableEntries(const QByteArray& text) {
  QJsonObject readable;
  const qsizetype open = text.indexOf('{');
  if (open < 0) return readable;
  qsizetype from = open + 1;
  const auto take = [&](qsizetype to) {
    const QJsonDocument piece = QJsonDocument::fromJson('{' + text.mid(from, to - from) + '}');
    const QJsonObject o = piece.object();
    for (auto it = o.begin(); it != o.end(); ++it) readable.insert(it.key(), it.value());
  };
  int depth = 0;
  bool inString = false, escaped = false;
  for (qsizetype i = open + 1; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      if (escaped)
        escaped = false;
      else if (c == '\\')
        escaped = true;
      else if (c == '"')
        inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '{' || c == '[') {
      ++depth;
    } else if (c == '}' || c == ']') {
      if (depth == 0) {
        take(i);
        return readable;
      }
      --depth;
    } else if (c == ',' && depth == 0) {
      take(i);
      from = i + 1;
    }
  }
  take(text.size());
  return readable;
}

QJsonObject RecordJson(const TLessonRecord& r) {
  QJsonObject o{{"points", r.points}, {"most", r.most}};
  if (r.passed) o["passed"] = *r.passed;
  if (r.date.isValid()) o["date"] = r.date.toString(Qt::ISODate);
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
  if (path_.isEmpty()) return;
  const std::string local = QFile::encodeName(path_).toStdString();
  const std::string kind = KindOfFile(local);
  if (kind == "missing") return;
  if (kind != "a regular file") {
    // Never opened (a FIFO would hold the start for good), and never replaced: SaveWhole refuses
    // a name that is no regular file, so no best is kept this session.
    readNote_ = QStringLiteral(
                    "%1 is %2, not a regular file: it is left as it is, and no best is "
                    "kept")
                    .arg(path_, QString::fromStdString(kind));
    std::fprintf(stderr, "torvelin: the lessons' best points cannot be read: %s\n",
                 readNote_.toLocal8Bit().constData());
    return;
  }
  std::string why;
  const std::optional<std::string> text = ReadRegularFile(local, kMostBestsBytes, why);
  QJsonParseError error{};
  QJsonObject o;
  if (text) {
    const QJsonDocument doc = QJsonDocument::fromJson(
        QByteArray(text->data(), static_cast<qsizetype>(text->size())), &error);
    if (doc.isObject())
      o = doc.object();
    else
      why = error.error != QJsonParseError::NoError
                ? error.errorString().toStdString() + " at byte " + std::to_string(error.offset)
                : "no JSON object";
  }
  const bool damaged = !why.empty();
  if (damaged && text)
    o = ReadableEntries(QByteArray(text->data(), static_cast<qsizetype>(text->size())));
  for (auto it = o.begin(); it != o.end(); ++it) {
    TKept& kept = kept_[it.key().toStdString()];
    if (it.value().isDouble() && std::isfinite(it.value().toDouble())) {
      // The earlier form: the best's points alone, its verdict not known.
      kept.best = TLessonRecord{it.value().toDouble(), 0, std::nullopt};
    } else if (it.value().isObject()) {
      kept.best = RecordOf(it.value().toObject().value("best"));
      kept.last = RecordOf(it.value().toObject().value("last"));
    }
    if (!kept.best && !kept.last) kept_.erase(it.key().toStdString());
  }
  if (!damaged) return;
  // The damaged file is kept aside before the next ride's end writes the bests anew, so that what
  // it held stays to be looked at; the entries that still read are carried over.
  QString asideError;
  const QString aside = KeepAside(path_, &asideError);
  if (aside.isEmpty()) {
    // Left where it is, it would be overwritten at the next ride's end: nothing is written.
    keepOff_ = true;
    readNote_ = QStringLiteral(
                    "%1 cannot be read (%2) nor kept aside (%3): no best is written "
                    "over it")
                    .arg(path_, QString::fromStdString(why), asideError);
  } else {
    readNote_ = QStringLiteral(
                    "%1 cannot be read (%2): it is kept as %3, and %4 of its lessons "
                    "are carried over")
                    .arg(path_, QString::fromStdString(why), aside)
                    .arg(kept_.size());
  }
  std::fprintf(stderr, "torvelin: the lessons' best points: %s\n",
               readNote_.toLocal8Bit().constData());
}

std::optional<TLessonRecord> TLessonBests::BestOf(const std::string& id) const {
  const auto it = kept_.find(id);
  return it == kept_.end() ? std::nullopt : it->second.best;
}

std::optional<TLessonRecord> TLessonBests::LastOf(const std::string& id) const {
  const auto it = kept_.find(id);
  return it == kept_.end() ? std::nullopt : it->second.last;
}

double TLessonBests::Best(const std::string& id) const {
  const std::optional<TLessonRecord> best = BestOf(id);
  return best ? best->points : -1;
}

bool TLessonBests::Note(const std::string& id, const TLessonVerdict& verdict, QDate date) {
  const TLessonRecord ride{static_cast<double>(verdict.points), verdict.most, verdict.passed, date};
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
  if (keepOff_) {
    writeError_ = QStringLiteral("the damaged file could not be kept aside");
    std::fprintf(stderr, "torvelin: the lessons' best points are not written to %s: %s\n",
                 path_.toLocal8Bit().constData(), writeError_.toLocal8Bit().constData());
    return false;
  }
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
  RegisterLessonTypes();
  list_ = window.AddView(QStringLiteral("qrc:/qml/LessonList.qml"), "the lessons");
  if (list_) {
    list_->setZ(1000);
    list_->setVisible(false);
    listModel_ = list_->findChild<TLessonListModel*>();
  }
  notes_ = root->findChild<TLessonNotes*>();
  window.installEventFilter(this);
  connect(&window, &TMainWindow::lessonsRequested, this, &TLessonDesk::OpenList);
  // A lesson ends in a tick (or with a key, after which Follow runs).
  connect(&window, &TMainWindow::ticked, this, &TLessonDesk::NoteEnd);
  window.AddPadFilter([this](int code, char32_t character) { return PadPress(code, character); });
  Follow();
}

QString TLessonDesk::KeyText(TCommand command) const {
  return KeyName(window_ ? window_->Keys().Key(command) : TKeyMap().Key(command));
}

bool TLessonDesk::PadPress(int code, char32_t character) {
  if (!listOpen_) return false;
  ApplyListPad(code, character, kLessonsKeyCode,
               {[this](int by) { Move(by); }, [this] { Choose(); }, [this] { CloseList(); }});
  return true;
}

bool TLessonDesk::MayOpen() const {
  // On the start screen before the engine start, as the trace tool's `lesson` is allowed.
  // With every lesson file broken the list still opens, to say which and why.
  return !form_.gbIgnition && form_.startScreen.Visible &&
         (!library_.lessons.empty() || !library_.faults.empty());
}

void TLessonDesk::OpenList() {
  FollowRestart();
  if (listOpen_ || !list_ || !MayOpen()) return;
  listOpen_ = true;
  if (course_.Phase() != TLessonPhase::None) {
    selected_ = CourseRow();
  } else if (const TLesson* chosen = engine_.Lesson()) {
    for (size_t i = 0; i < library_.lessons.size(); ++i)
      if (library_.lessons[i].id == chosen->id) selected_ = static_cast<int>(i);
    // Just ridden to its end: a lesson not passed is offered again; once passed, the next in the
    // teaching order the learner has not passed yet (after the last, from the first again), or
    // the next one when every lesson is passed.
    if (endedId_ == chosen->id && endedPassed_) selected_ = NextNotPassed(selected_);
  }
  WriteList();
  list_->setVisible(true);
  window_->Hold(true);
}

void TLessonDesk::CloseList() {
  if (!listOpen_) return;
  listOpen_ = false;
  // list_ becomes null if its item is destroyed; the hold below must be released even then.
  if (list_) list_->setVisible(false);
  window_->Hold(false);
}

int TLessonDesk::NextNotPassed(int after) const {
  const int n = static_cast<int>(library_.lessons.size());
  for (int k = 1; k < n; ++k) {
    const int i = (after + k) % n;
    const std::optional<TLessonRecord> best = bests_.BestOf(library_.lessons[i].id);
    if (!best || !best->passed.value_or(false)) return i;
  }
  return (after + 1) % n;
}

int TLessonDesk::CourseRow() const {
  return library_.lessons.empty() ? -1 : static_cast<int>(library_.lessons.size());
}

void TLessonDesk::Move(int by) {
  if (!listOpen_ || library_.lessons.empty()) return;
  selected_ = std::clamp(selected_ + by, 0, CourseRow());
  WriteList();
}

void TLessonDesk::Choose() {
  if (!listOpen_ || selected_ < 0 || selected_ > CourseRow()) return;
  if (selected_ == CourseRow())
    ChooseCourse();
  else
    ChooseLesson(static_cast<size_t>(selected_));
  CloseList();
  Follow();
}

namespace {
// A seed for a ride's draw: never 0, which is the fixed ride a test script asks for.
std::uint32_t FreshSeed() {
  return static_cast<std::uint32_t>(QRandomGenerator::global()->bounded(1u, kMostLessonSeed + 1));
}
}  // namespace

void TLessonDesk::ChooseCourse() {
  // The lessons not passed yet come more often (DrawCourse): the best ride of each says.
  std::set<std::string> passed;
  for (const TLesson& lesson : library_.lessons)
    if (const std::optional<TLessonRecord> best = bests_.BestOf(lesson.id);
        best && best->passed.value_or(false))
      passed.insert(lesson.id);
  // Each ride draws its own course, so that it cannot be learnt by heart; the ride file keeps the
  // seed and the lessons drawn, so that its replay rides the same one.
  const std::uint32_t seed = FreshSeed();
  engine_.Clear();
  course_.Choose(seed, DrawCourse(library_, seed, passed), library_);
  lastPhase_ = engine_.Phase();
  lastCoursePhase_ = course_.Phase();
  endNoted_ = false;
  if (session_) session_->CourseChosen();
}

void TLessonDesk::ChooseLesson(size_t index) {
  const TLesson& lesson = library_.lessons[index];
  // Each ride draws its own variation, so that the hazard's moment is not learnt by heart; the
  // ride file keeps the seed, so that its replay meets the same one.
  const std::uint32_t seed = FreshSeed();
  course_.Clear();
  lastCoursePhase_ = course_.Phase();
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
  // A course ridden again draws a course anew, as a lesson draws its variation anew.
  const TLessonPhase coursePhase = course_.Phase();
  if (coursePhase == TLessonPhase::Chosen &&
      (lastCoursePhase_ == TLessonPhase::Running || lastCoursePhase_ == TLessonPhase::Over))
    ChooseCourse();
  lastCoursePhase_ = course_.Phase();
}

void TLessonDesk::WriteList() {
  if (!listModel_) return;
  const bool en = English();
  TLessonListText text;
  text.title = T(tl::kTitle, en);
  text.subtitle = T(tl::kSubtitle, en);
  std::vector<TLessonRow> rows;
  for (const TLesson& lesson : library_.lessons) {
    TLessonRow row;
    row.title = Q(lesson.title.In(en));
    row.brief = Q(lesson.brief.In(en));
    // As the engine judged each ride: never worked out again from the points.
    const int most = kMostPoints * static_cast<int>(lesson.hazards.size());
    const auto line = [&](const std::optional<TLessonRecord>& r, bool best) {
      const int of = r->most > 0 ? r->most : most;
      QString text = T(best ? tl::kBest : tl::kLast, en).arg(PointsText(r->points)).arg(of);
      if (r->passed) text += T(*r->passed ? tl::kPassed : tl::kNotPassed, en);
      if (r->date.isValid())
        text += T(tl::kRiddenOn, en).arg(r->date.toString(T(tl::kDateFormat, en)));
      return text;
    };
    const std::optional<TLessonRecord> best = bests_.BestOf(lesson.id);
    const std::optional<TLessonRecord> last = bests_.LastOf(lesson.id);
    row.best = best ? line(best, true) : T(tl::kNotRidden, en);
    row.last = last ? line(last, false) : QString();
    row.passed = best && best->passed.value_or(false);
    row.lastPassed = last && last->passed.value_or(false);
    rows.push_back(row);
  }
  if (CourseRow() >= 0) {
    TLessonRow row;
    row.title = T(tl::kCourseTitle, en).arg(kCourseLessons);
    row.brief = T(tl::kCourseBrief, en).arg(kCourseLessons);
    row.best = T(tl::kCourseDrawn, en);
    rows.push_back(row);
  }
  const bool none = library_.lessons.empty();
  if (none) text.none = T(tl::kNone, en);
  text.keys = T(none ? tl::kKeysNone : tl::kKeys, en);
  QStringList faults;
  for (const TLessonFault& f : library_.faults) faults << Q(f.Text());
  QString notes;
  // One skipped file a line, below the rows.
  if (!faults.isEmpty()) notes = T(tl::kSkipped, en) + faults.join(QStringLiteral("\n"));
  if (!bests_.ReadNote().isEmpty())
    notes += (notes.isEmpty() ? QString() : QStringLiteral("\n")) +
             T(tl::kBestsNote, en).arg(bests_.ReadNote());
  if (!bests_.WriteError().isEmpty())
    notes += (notes.isEmpty() ? QString() : QStringLiteral("\n")) +
             T(tl::kLastNotKept, en).arg(bests_.WriteError());
  text.faults = notes;
  listModel_->Write(std::move(text), std::move(rows), selected_);
}

void TLessonDesk::Follow() {
  const bool en = English();
  if (notes_) notes_->SetStartHint(MayOpen() ? T(tl::kStartHint, en).arg(KeyText()) : QString());
  const TLesson* lesson = engine_.Lesson();
  if (notes_) {
    const QString hint =
        T(tl::kBriefHint, en).arg(KeyText(), KeyText(TCommand::BrakeUp), KeyText(TCommand::Engine));
    if (course_.Phase() == TLessonPhase::Chosen && !form_.gbIgnition)
      notes_->ShowBrief(T(tl::kCourseTitle, en).arg(kCourseLessons),
                        T(tl::kCourseBrief, en).arg(kCourseLessons), hint);
    else if (lesson && engine_.Phase() == TLessonPhase::Chosen && !form_.gbIgnition)
      notes_->ShowBrief(Q(lesson->title.In(en)), Q(lesson->brief.In(en)), hint);
    else
      notes_->HideBrief();
  }
  NoteEnd();
}

void TLessonDesk::NoteEnd() {
  // A lesson ridden to its end: its verdict is kept as its last, and as its best when it is.
  const TLesson* lesson = engine_.Lesson();
  if (lesson && engine_.Phase() == TLessonPhase::Over && !endNoted_) {
    endNoted_ = true;
    endedId_ = lesson->id;
    endedPassed_ = engine_.Verdict().passed;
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
    // Returning false leaves the key to the window. Follow is queued rather than called here
    // because at this point the form has not yet acted on the key.
    return false;
  }
  // Tested before the fixed keys, so the rider's own lessons key closes the list even if it is one
  // of those below.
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
