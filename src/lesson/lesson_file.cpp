/*
 * Turns a folder of JSON lesson files into a list of checked lessons and a list of faults, one
 * fault for each file that was refused. ReadLessonFolder reads the files in path order and hands
 * each text to ReadLesson, which parses it, builds the lesson and stamps it with a hash of its
 * bytes. The building goes through TObject, a reader that remembers which fields were asked for
 * and refuses the rest. A wrong value throws a TLessonFileError that begins with the value's path,
 * such as hazards[0].trigger, so the first fault in a file ends its reading. The order of reading
 * counts: origin and actors must stand in the lesson before the hazards, which are checked against
 * them.
 */
#include "lesson/lesson_file.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <set>

#include <nlohmann/json.hpp>

#include "platform/regular_file.h"

namespace {

using nlohmann::json;

// What a lesson file holds, with room to spare: a few kilobytes, its texts a paragraph at most
// (a debrief; in Japanese three bytes a character). A file past these is refused before any of it
// reaches the lessons' list.
constexpr std::uintmax_t kMostFileBytes = 1024 * 1024;
// Counted in bytes of UTF-8, not in characters: 24576 bytes hold 8192 Japanese characters of three
// bytes each.
constexpr size_t kMostTextBytes = 24 * 1024;

// Being [[noreturn]], this may end a function that returns a value, as in ReadKind, and code after
// a check may rely on the check having held. An empty `where` stands for the document as a whole
// and adds no prefix.
[[noreturn]] void Fail(const std::string& where, const std::string& what) {
  throw TLessonFileError(where.empty() ? what : where + ": " + what);
}

// A figure as a message names it: 86400, 0.5, 1e+308.
std::string Figure(double v) {
  // %g writes at most six significant digits, so any double fits, sign and exponent included.
  char text[32];
  std::snprintf(text, sizeof text, "%g", v);
  return text;
}

// The JSON library's message without its tag: "[json.exception.parse_error.101] parse error at
// line 3, column 5: ..." as "parse error at line 3, column 5: ...".
std::string Untagged(const std::exception& e) {
  // Cuts at the first "] ", which closes the tag; a message without one comes back whole.
  std::string what = e.what();
  if (const size_t tag = what.find("] "); tag != std::string::npos) what = what.substr(tag + 2);
  return what;
}

// The article is part of the returned text, since it is put straight after "found ". Both integer
// types and the float type read as "a number", so a caller that wants a whole number says so in
// its own half of the message.
std::string KindOf(const json& j) {
  switch (j.type()) {
    case json::value_t::null:
      return "null";
    case json::value_t::object:
      return "an object";
    case json::value_t::array:
      return "a list";
    case json::value_t::string:
      return "a text";
    case json::value_t::boolean:
      return "true or false";
    case json::value_t::number_integer:
    case json::value_t::number_unsigned:
    case json::value_t::number_float:
      return "a number";
    default:
      return "something else";
  }
}

// One JSON object read field by field. Every field must be taken; Finish() refuses whatever is
// left, so that a misspelt field is named instead of silently meaning its default.
class TObject {
 public:
  // Keeps a reference to `j`, not a copy, so the parsed document must outlive this reader. The
  // check uses where_ because `where` has been moved from by then.
  TObject(const json& j, std::string where) : j_(j), where_(std::move(where)) {
    if (!j_.is_object()) Fail(where_, "expected an object, found " + KindOf(j_));
  }

  // Asking does not take the field: one that is tested here but never read is still refused by
  // Finish().
  bool Has(const std::string& key) const { return j_.contains(key); }
  std::string Where(const std::string& key) const {
    return where_.empty() ? key : where_ + "." + key;
  }
  const std::string& Path() const { return where_; }

  // The one place where a field is marked as taken, so every reader below must come through here
  // for Finish() to know of it. The reference points into the document.
  const json& Field(const std::string& key) {
    if (!j_.contains(key)) Fail(where_, "missing field '" + key + "'");
    taken_.insert(key);
    return j_.at(key);
  }

  // A number within `most` either way: a figure past what the engine holds would overflow where
  // it is turned into ticks or units, or print as thirty digits.
  double Number(const std::string& key, double most) {
    const json& v = Field(key);
    if (!v.is_number()) Fail(Where(key), "expected a number, found " + KindOf(v));
    const double n = v.get<double>();
    if (!std::isfinite(n) || n < -most || n > most)
      Fail(Where(key), "must be from " + Figure(-most) + " to " + Figure(most));
    return n;
  }
  // The fallback is returned as it is, without a check against `most`.
  double Number(const std::string& key, double most, double fallback) {
    return Has(key) ? Number(key, most) : fallback;
  }
  // More than 0 (or from 0 with `zero`), at most `most`.
  double Positive(const std::string& key, double most, bool zero = false) {
    const json& v = Field(key);
    if (!v.is_number()) Fail(Where(key), "expected a number, found " + KindOf(v));
    const double n = v.get<double>();
    // Written as a negated comparison so that a NaN, for which every comparison is false, is
    // refused as well.
    if (zero ? !(n >= 0) : !(n > 0))
      Fail(Where(key), zero ? "must not be below 0" : "must be more than 0");
    if (!(n <= most)) Fail(Where(key), "must be at most " + Figure(most));
    return n;
  }
  // Here 0 is a legal value as well as the usual fallback, so a field left out and a field set to
  // 0 read the same.
  double NotBelowZero(const std::string& key, double most, double fallback = 0) {
    return Has(key) ? Positive(key, most, /*zero=*/true) : fallback;
  }

  int Integer(const std::string& key, int fallback, int low, int high) {
    if (!Has(key)) return fallback;
    const json& v = Field(key);
    // The test goes by how the number is written: 3 passes, while 3.0 is stored as a float and is
    // refused.
    if (!v.is_number_integer()) Fail(Where(key), "expected a whole number, found " + KindOf(v));
    // An unsigned figure too big for long long comes out negative here. The range check still
    // refuses it as long as `low` is 0 or more, as it is for the present callers.
    const auto n = v.get<long long>();
    if (n < low || n > high)
      Fail(Where(key), "must be from " + std::to_string(low) + " to " + std::to_string(high));
    return static_cast<int>(n);
  }

  bool Bool(const std::string& key, bool fallback) {
    if (!Has(key)) return fallback;
    // No conversion from other types: 0, 1 and "true" are refused.
    const json& v = Field(key);
    if (!v.is_boolean()) Fail(Where(key), "expected true or false, found " + KindOf(v));
    return v.get<bool>();
  }

  std::string Text(const std::string& key) {
    const json& v = Field(key);
    if (!v.is_string()) Fail(Where(key), "expected a text, found " + KindOf(v));
    std::string s = v.get<std::string>();
    if (s.empty()) Fail(Where(key), "must not be empty");
    // Every text ends at a NUL where it is shown or compared as a C string: the lesson would
    // show and be named otherwise than its file says.
    if (s.find('\0') != std::string::npos) Fail(Where(key), "holds a NUL character (\\u0000)");
    if (s.size() > kMostTextBytes)
      Fail(Where(key), std::to_string(s.size()) + " bytes long, more than a lesson's text holds (" +
                           std::to_string(kMostTextBytes) + ")");
    return s;
  }

  // An empty list is refused, so callers can count on at least one item; an optional list is left
  // out of the file rather than written as [].
  const json& List(const std::string& key) {
    const json& v = Field(key);
    if (!v.is_array()) Fail(Where(key), "expected a list, found " + KindOf(v));
    if (v.empty()) Fail(Where(key), "must not be empty");
    return v;
  }

  // The child keeps its own record of taken fields. The parent's Finish() sees only that the key
  // was read, so the child needs a Finish() of its own or a misspelt field inside it goes
  // unnoticed.
  TObject Object(const std::string& key) { return TObject(Field(key), Where(key)); }

  // Call it after the last read, since a field not yet taken counts as unknown. It throws, and so
  // is an explicit call rather than the destructor's work.
  void Finish() const {
    for (const auto& [key, value] : j_.items())
      if (!taken_.count(key)) Fail(where_, "unknown field '" + key + "'");
  }

 private:
  const json& j_;
  std::string where_;
  std::set<std::string> taken_;
};

// The index counts from 0, as in the file's own list: the second hazard is "hazards[1]".
std::string Item(const std::string& where, size_t i) {
  return where + "[" + std::to_string(i) + "]";
}

// Both languages are required. A braced list is evaluated from left to right, so when both are
// missing it is "en" that gets named.
TBilingual ReadBilingual(TObject& parent, const std::string& key) {
  TObject o = parent.Object(key);
  TBilingual text{o.Text("en"), o.Text("ja")};
  o.Finish();
  return text;
}

// Takes the reader by value, so that a caller can pass a temporary; it is finished here, and a
// point with a third field is refused.
TLessonPoint ReadPoint(TObject o) {
  TLessonPoint p{o.Number("x_m", kMostLessonMetres), o.Number("z_m", kMostLessonMetres)};
  o.Finish();
  return p;
}

// The step's type follows from which key is present, not from a field that names it. Each branch
// takes only the fields that belong to its type, so a "pace" beside "go" is left over and refused
// by Finish().
TMotionStep ReadStep(const json& j, const std::string& where) {
  TObject o(j, where);
  TMotionStep s;
  using T = TMotionStep::TType;
  const char* kinds[] = {"go", "wait_s", "follow_kmh", "brake_mps2", "cruise_kmh"};
  // Counted before anything is read: an empty step gives 0 and one with both "go" and "wait_s"
  // gives 2, and both are refused. With exactly one present, the order of the branches below does
  // not matter.
  int found = 0;
  for (const char* k : kinds) found += o.Has(k) ? 1 : 0;
  if (found != 1)
    Fail(where, "a step holds exactly one of go, wait_s, follow_kmh, brake_mps2, cruise_kmh");
  if (o.Has("go")) {
    s.type = T::Go;
    const json& points = o.List("go");
    for (size_t i = 0; i < points.size(); ++i)
      s.points.push_back(ReadPoint(TObject(points[i], Item(o.Where("go"), i))));
    s.speedKmh = o.Positive("speed_kmh", kMostLessonKmh);
  } else if (o.Has("wait_s")) {
    s.type = T::Wait;
    s.seconds = o.NotBelowZero("wait_s", kMostLessonSeconds);
  } else if (o.Has("follow_kmh")) {
    s.type = T::Follow;
    s.speedKmh = o.Positive("follow_kmh", kMostLessonKmh);
    // Left out, the pace is 1.0; written, it must be above 0.
    s.pace = o.Has("pace") ? o.Positive("pace", kMostLessonPace) : 1.0;
  } else if (o.Has("brake_mps2")) {
    s.type = T::Brake;
    s.mps2 = o.Positive("brake_mps2", kMostLessonMps2);
  } else {
    s.type = T::Cruise;
    s.speedKmh = o.Positive("cruise_kmh", kMostLessonKmh);
    // Optional, unlike the figure for "brake_mps2": left out, it is stored as 0.
    s.mps2 = o.NotBelowZero("accel_mps2", kMostLessonMps2);
  }
  o.Finish();
  return s;
}

// With `required` false a missing key gives no steps. A key that is present must still hold a list
// with something in it, because List() refuses an empty one.
std::vector<TMotionStep> ReadSteps(TObject& parent, const std::string& key, bool required) {
  std::vector<TMotionStep> steps;
  if (!required && !parent.Has(key)) return steps;
  const json& list = parent.List(key);
  for (size_t i = 0; i < list.size(); ++i)
    steps.push_back(ReadStep(list[i], Item(parent.Where(key), i)));
  return steps;
}

// Only the member for the key found is set; the other two keep their initial state, which is how
// the kind of trigger can be told later.
TTrigger ReadTrigger(TObject o) {
  TTrigger t;
  const int kinds =
      (o.Has("time_s") ? 1 : 0) + (o.Has("distance_m") ? 1 : 0) + (o.Has("after_s") ? 1 : 0);
  if (kinds != 1) Fail(o.Path(), "a trigger holds exactly one of time_s, distance_m and after_s");
  if (o.Has("time_s"))
    t.seconds = o.Positive("time_s", kMostLessonSeconds);
  else if (o.Has("distance_m"))
    t.metres = o.Positive("distance_m", kMostLessonMetres);
  else
    t.afterSeconds = o.Positive("after_s", kMostLessonSeconds);
  o.Finish();
  return t;
}

// A range [low, high] of a lesson's variation, within `most` either way.
TRange ReadRange(TObject& o, const std::string& key, double most) {
  // Read through Field() and checked by hand, since the list's items have no keys for TObject's
  // number readers. The size and types are tested before get(), which would otherwise throw the
  // library's own exception without the field's path.
  const json& v = o.Field(key);
  const std::string where = o.Where(key);
  if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number())
    Fail(where, "expected [low, high], two numbers");
  TRange r{v[0].get<double>(), v[1].get<double>()};
  if (!std::isfinite(r.low) || !std::isfinite(r.high)) Fail(where, "expected two finite numbers");
  // Equal ends are allowed: [2, 2] is a range of one value.
  if (!(r.low <= r.high)) Fail(where, "the low end is above the high end");
  // As low is not above high by now, one test at each end is enough: with `most` 5, [-6, 1] fails
  // at its low end and [1, 6] at its high end. The message casts `most` to int, which suits whole
  // limits such as 5, 60 and 100.
  if (r.low < -most || r.high > most)
    Fail(where, "must lie within " + std::to_string(static_cast<int>(most)) + " either way");
  return r;
}

// Tries the kinds in turn and collects their names on the way, so by the time none has matched the
// list for the message is complete.
TActorKind ReadKind(TObject& o) {
  const std::string kind = o.Text("kind");
  std::string names;  // "car, child or ball", for the fault
  for (const TActorKind k : kActorKinds) {
    if (kind == ActorKindName(k)) return k;
    // Nothing goes before the first name, " or " before the last and a comma between the others;
    // std::end(...)[-1] is the array's last element.
    const char* joint = names.empty() ? "" : k == std::end(kActorKinds)[-1] ? " or " : ", ";
    names += joint + std::string(ActorKindName(k));
  }
  Fail(o.Where("kind"), "unknown kind '" + kind + "' (" + names + ")");
}

// all_of holds for an empty string, so an empty id would pass here; the callers read ids with
// Text(), which has already refused it.
void CheckId(const std::string& id, const std::string& where) {
  const bool plain = std::all_of(id.begin(), id.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
  });
  if (!plain) Fail(where, "'" + id + "' is not an id of small letters, digits and '-'");
}

// An actor comes to rest when it brakes, waits, or its last step takes it somewhere.
bool ComesToRest(const std::vector<TMotionStep>& steps) {
  // A brake or a wait counts wherever it stands in the list, so brake then cruise passes. Without
  // either, the last step decides: cruise then go passes, go then cruise does not, and neither
  // does an empty list.
  for (const TMotionStep& s : steps)
    if (s.type == TMotionStep::TType::Brake || s.type == TMotionStep::TType::Wait) return true;
  return !steps.empty() && steps.back().type == TMotionStep::TType::Go;
}

// Needs `lesson` with its origin and all its actors already read: actor names are looked up in it,
// and a full stop is allowed only for a crossing.
TLessonHazard ReadHazard(const json& j, const std::string& where, const TLesson& lesson) {
  TObject o(j, where);
  TLessonHazard h;
  h.id = o.Text("id");
  CheckId(h.id, o.Where("id"));
  h.actor = o.Text("actor");
  if (!lesson.Actor(h.actor)) Fail(o.Where("actor"), "no actor '" + h.actor + "'");
  h.trigger = ReadTrigger(o.Object("trigger"));
  // Read before "conflict", because "where-it-stops" is checked against these steps.
  h.onset = ReadSteps(o, "onset", true);
  const json& conflict = o.Field("conflict");
  if (conflict.is_string()) {
    // The word sets nothing in h.conflict: the point is left open, to be found from where the
    // actor comes to rest. Any other text is a fault.
    if (conflict.get<std::string>() != "where-it-stops")
      Fail(o.Where("conflict"), "expected a point or \"where-it-stops\"");
    if (!ComesToRest(h.onset))
      Fail(o.Where("onset"), "never comes to rest, so it has no place to stop");
  } else {
    h.conflict = ReadPoint(TObject(conflict, o.Where("conflict")));
  }
  if (o.Has("criteria")) {
    TObject c = o.Object("criteria");
    // The 3 applies when "criteria" is present without "min_points"; with no "criteria" at all,
    // the struct's own defaults stand.
    h.criteria.minPoints = c.Integer("min_points", 3, 0, 5);
    h.criteria.fullStop = c.Bool("full_stop", false);
    c.Finish();
    if (h.criteria.fullStop && lesson.origin != TLessonOrigin::Crossing)
      Fail(c.Where("full_stop"), "a full stop needs the crossing's marking (origin \"crossing\")");
  }
  if (o.Has("cues")) {
    const json& cues = o.List("cues");
    for (size_t i = 0; i < cues.size(); ++i) {
      TObject c(cues[i], Item(o.Where("cues"), i));
      TLessonCue cue;
      cue.actor = c.Text("actor");
      if (!lesson.Actor(cue.actor)) Fail(c.Where("actor"), "no actor '" + cue.actor + "'");
      // A cue has to move some other actor, as a ball rolling out ahead of the child does; the
      // hazard's own actor is set going by "onset".
      if (cue.actor == h.actor) Fail(c.Where("actor"), "the hazard's own actor moves at its onset");
      cue.trigger = ReadTrigger(c.Object("trigger"));
      cue.motion = ReadSteps(c, "motion", true);
      c.Finish();
      h.cues.push_back(std::move(cue));
    }
  }
  o.Finish();
  return h;
}

}  // namespace

// The 64-bit FNV-1a hash, written as small hex digits with leading zeros so that its length stays
// the same. For an empty input the loop does not run and the starting value itself is printed.
std::string LessonHash(const std::string& bytes) {
  std::uint64_t h = 0xcbf29ce484222325ULL;
  for (const char c : bytes) {
    // The cast keeps bytes from 0x80 up, as in Japanese text, between 128 and 255. Where char is
    // signed they would be sign-extended and flip the upper bits too, giving another hash on
    // another platform.
    h ^= static_cast<unsigned char>(c);
    h *= 0x100000001b3ULL;
  }
  char text[kLessonHashDigits + 1];
  std::snprintf(text, sizeof text, "%0*llx", static_cast<int>(kLessonHashDigits),
                static_cast<unsigned long long>(h));
  return text;
}

namespace {

// Declared ahead because ReadLesson, outside the unnamed namespace, calls it before its definition
// further down.
TLesson ReadLessonJson(const json& j, const std::string& expectedId);

}  // namespace

// Turns the JSON library's exceptions into TLessonFileError, so that a caller has one type to
// expect for a bad file. The two specific catches must stay ahead of json::exception, their base,
// or they would never be reached.
TLesson ReadLesson(const std::string& text, const std::string& expectedId) {
  json j;
  try {
    j = json::parse(text);
  } catch (const json::parse_error& e) {
    Fail("", "not JSON: " + Untagged(e));
  } catch (const json::out_of_range& e) {
    // A number past what a double holds (1e999): JSON allows it, the reader cannot. The library
    // names the number but not where it stands; its first place in the text is named for it.
    const std::string what = Untagged(e);
    // Stays empty when the message quotes no number or the quoted text is not found, and the fault
    // is then given without a place.
    std::string where;
    if (const size_t open = what.find('\''), close = what.rfind('\'');
        open != std::string::npos && close > open + 1) {
      if (const size_t at = text.find(what.substr(open + 1, close - open - 1));
          at != std::string::npos) {
        const size_t lineStart = text.rfind('\n', at);
        where = " at line " +
                std::to_string(std::count(text.begin(), text.begin() + at, '\n') + 1) +
                ", column " +
                std::to_string(at - (lineStart == std::string::npos ? 0 : lineStart + 1) + 1);
      }
    }
    Fail("", "a number out of range" + where + ": " + what);
  } catch (const json::exception& e) {
    Fail("", "not JSON: " + Untagged(e));
  }
  TLesson lesson;
  try {
    lesson = ReadLessonJson(j, expectedId);
  } catch (const json::exception& e) {
    // Not expected of a document that parsed, but a fault of this file all the same.
    Fail("", Untagged(e));
  }
  // Taken over the text as read, not over the parsed values, so a change of spacing alone gives
  // another hash.
  lesson.hash = LessonHash(text);
  return lesson;
}

namespace {

// Follows the order in which the parts depend on each other: origin, then what varies, then
// actors, then hazards.
TLesson ReadLessonJson(const json& j, const std::string& expectedId) {
  TObject o(j, "");
  TLesson lesson;
  lesson.id = o.Text("id");
  CheckId(lesson.id, "id");
  // An empty expectedId skips the comparison, for a text that does not come from a named file.
  if (!expectedId.empty() && lesson.id != expectedId)
    Fail("id", "'" + lesson.id + "' differs from the file's name '" + expectedId + "'");
  lesson.order = o.Integer("order", 0, 0, 999);
  lesson.title = ReadBilingual(o, "title");
  lesson.brief = ReadBilingual(o, "brief");
  lesson.debrief = ReadBilingual(o, "debrief");
  const std::string origin = o.Text("origin");
  if (origin == "crossing")
    lesson.origin = TLessonOrigin::Crossing;
  else if (origin == "street")
    lesson.origin = TLessonOrigin::Street;
  else
    Fail("origin", "unknown origin '" + origin + "' (crossing or street)");

  if (o.Has("vary")) {
    TObject v = o.Object("vary");
    // Each limit is in the unit its key names: 5 and 60 seconds here, 100 metres for the shift
    // below. An absent key leaves that variation unset.
    if (v.Has("trigger_s")) lesson.variation.triggerSeconds = ReadRange(v, "trigger_s", 5);
    if (v.Has("after_s")) lesson.variation.afterSeconds = ReadRange(v, "after_s", 60);
    if (v.Has("shift_z_m")) {
      if (lesson.origin != TLessonOrigin::Street)
        Fail(v.Where("shift_z_m"), "only a \"street\" lesson moves along the street");
      lesson.variation.shiftMetres = ReadRange(v, "shift_z_m", 100);
    }
    v.Finish();
  }

  if (o.Has("conditions")) {
    TObject c = o.Object("conditions");
    if (c.Has("wet")) {
      // The presence of "wet" is what makes the road wet: "wet": {} is enough and takes both
      // default factors. A factor that is given must be above 0 and at most 1, so it can lower the
      // grip but not raise it.
      TObject w = c.Object("wet");
      TRoadGrip grip;
      grip.brake = w.Has("brake") ? w.Positive("brake", 1) : kWetBrakeFactor;
      grip.lean = w.Has("lean") ? w.Positive("lean", 1) : kWetLeanFactor;
      w.Finish();
      lesson.wet = grip;
    }
    c.Finish();
  }

  const json& actors = o.List("actors");
  // Checked before any actor is read, so an overlong list is refused as a whole.
  if (actors.size() > kMostLessonActors)
    Fail("actors", std::to_string(actors.size()) + " actors, more than the view draws (" +
                       std::to_string(kMostLessonActors) + ")");
  for (size_t i = 0; i < actors.size(); ++i) {
    TObject a(actors[i], Item("actors", i));
    TLessonActor actor;
    actor.id = a.Text("id");
    CheckId(actor.id, a.Where("id"));
    // Looks among the actors already stored, so it is the second of two equal ids that is named.
    // It has to run before the push_back, or each actor would find itself.
    if (lesson.Actor(actor.id)) Fail(a.Where("id"), "a second actor '" + actor.id + "'");
    actor.kind = ReadKind(a);
    actor.start = ReadPoint(a.Object("start"));
    actor.headingDegrees = a.Number("heading_deg", kMostLessonDegrees, 0);
    actor.solid = a.Bool("solid", true);
    // Optional: an actor without it gets no steps of its own and may still be moved by a cue or an
    // onset.
    actor.motion = ReadSteps(a, "motion", false);
    a.Finish();
    lesson.actors.push_back(std::move(actor));
  }
  const json& hazards = o.List("hazards");
  for (size_t i = 0; i < hazards.size(); ++i) {
    // All actors are in the lesson by now, so a hazard may name any of them, whatever their order
    // in the file.
    TLessonHazard h = ReadHazard(hazards[i], Item("hazards", i), lesson);
    for (const TLessonHazard& other : lesson.hazards)
      if (other.id == h.id) Fail(Item("hazards", i) + ".id", "a second hazard '" + h.id + "'");
    lesson.hazards.push_back(std::move(h));
  }
  // Unknown fields at the top level come to light only here, after every known part has been read
  // without a fault.
  o.Finish();
  return lesson;
}

}  // namespace

// The pointer goes into the `lessons` vector and holds only until that vector is changed or
// destroyed. nullptr means no lesson with this id was loaded; FaultOf can tell whether its file
// was refused.
const TLesson* TLessonLibrary::Find(const std::string& id) const {
  for (const TLesson& l : lessons)
    if (l.id == id) return &l;
  return nullptr;
}

// Compares the file name without its folder: the id "ball" finds a fault of "lessons/ball.json".
// The pointer holds as long as `faults` is unchanged.
const TLessonFault* TLessonLibrary::FaultOf(const std::string& id) const {
  for (const TLessonFault& f : faults)
    if (std::filesystem::path(f.file).filename() == id + ".json") return &f;
  return nullptr;
}

// Joined with ", " in the library's order; an empty string when no lesson was loaded.
std::string TLessonLibrary::Ids() const {
  std::string ids;
  for (const TLesson& l : lessons) ids += (ids.empty() ? "" : ", ") + l.id;
  return ids;
}

// Reports its failures in the library's `faults` rather than throwing for a bad file, so a caller
// should look there even when some lessons were loaded.
TLessonLibrary ReadLessonFolder(const std::string& folder) {
  namespace fs = std::filesystem;
  TLessonLibrary library;
  std::vector<fs::path> files;
  std::error_code ec;
  // The error_code forms are used so that an unreadable folder sets `ec` instead of throwing. An
  // error part way through also ends the loop and is reported below, and the names gathered until
  // then are dropped.
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
    if (it->path().extension() == ".json") files.push_back(it->path());
  if (ec) {
    library.faults.push_back({folder, "cannot read the folder (" + ec.message() + ")"});
    return library;
  }
  // The order of a folder's listing is the file system's; the library's is the course's.
  std::sort(files.begin(), files.end());
  for (const fs::path& file : files) {
    // A regular file past the cap is named with its size before a byte of it is read; whatever
    // else stands under the name (a FIFO, a device, a folder) is refused by the reader at once.
    if (const std::uintmax_t size = fs::file_size(file, ec); !ec && size > kMostFileBytes) {
      // Reached only when the size could be read. If file_size fails, the test is passed over and
      // ReadRegularFile has the say; `ec` is set afresh for each file.
      library.faults.push_back({file.string(), std::to_string(size) +
                                                   " bytes, more than a lesson file holds (" +
                                                   std::to_string(kMostFileBytes) + ")"});
      continue;
    }
    std::string error;
    const std::optional<std::string> text = ReadRegularFile(file.string(), kMostFileBytes, error);
    if (!text) {
      library.faults.push_back({file.string(), error});
      continue;
    }
    // Whatever goes wrong with one file is that file's fault: the others still load.
    try {
      // The stem is the id the lesson must carry, and names in one folder differ, so no two loaded
      // lessons share an id. It is never empty: a file called just ".json" has no extension by the
      // library's rules and was not gathered.
      library.lessons.push_back(ReadLesson(*text, file.stem().string()));
    } catch (const TLessonFileError& e) {
      // These messages already name the field at fault; the wider catch below adds "cannot be
      // read: " to messages that were not written for a lesson's author.
      library.faults.push_back({file.string(), e.what()});
    } catch (const std::exception& e) {
      library.faults.push_back({file.string(), std::string("cannot be read: ") + e.what()});
    }
  }
  // Stable, so lessons with the same "order" keep the path order from the sort above: a with 2, b
  // with 1 and c with 1 become b, c, a. A lesson without the field counts as 0 and comes first.
  std::stable_sort(library.lessons.begin(), library.lessons.end(),
                   [](const TLesson& a, const TLesson& b) { return a.order < b.order; });
  return library;
}
