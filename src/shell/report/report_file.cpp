/*
 * Writes a finished drive's report as JSON beside its ride file, reads one back, and lists a
 * folder of them for the history. ReportJson and ReadReport are two halves of one format: a key, a
 * unit or a row length changed in one has to change in the other, and reports already on disk must
 * still read. Reading takes nothing on faith: each value passes a check of kind and of size or
 * range, and the first that fails throws TBadReport, so a report comes back whole or not at all.
 * ReadHistory builds on that, setting a refused file aside with its reason while the rest are
 * listed.
 */
#include "shell/report/report_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <cmath>

#include "platform/regular_file.h"
#include "sim/mission.h"
#include "shell/ride/saved_file.h"

namespace {

constexpr const char* kFormat = "torvelin-report";
// The reader takes versions from 1 up to this one. Keys added since the first reports did not
// raise it: the reader tests whether they are there and keeps the defaults when they are not.
constexpr int kVersion = 1;
// Both the name a report is saved under and the history's file filter use this; after a change,
// reports kept under the old ending would no longer be listed.
const QString kSuffix = QStringLiteral(".report.json");

std::optional<TRule> RuleOf(const QString& id) { return RuleOfId(id.toStdString()); }

// The nearest multiple of `unit`, halves away from zero: 12.346 with 0.01 becomes round(1234.6) =
// 1235 units, so 12.35. It keeps the file small, as telemetry has a row a tick, at the price that
// a report read back differs slightly from the one in memory.
double Round(double v, double unit) { return std::round(v / unit) * unit; }

// Thrown by the reading helpers below and turned into the caller's error text by ReadReport. It
// derives from no standard exception, so a helper called outside that try block would let it
// escape.
struct TBadReport {
  QString why;
};

// What a report of ours can hold, with room to spare, so that a file past it is taken as damaged
// before anything of it is drawn. A drive writes one telemetry row of about 60 bytes a tick:
// 1,000,000 ticks (more than 27 hours of riding) is some 60 MB. A finding's text is a sentence or
// two; a lesson's title a line, its debrief a paragraph; an id a word.
constexpr std::size_t kMostFileBytes = 96u * 1024 * 1024;
constexpr qsizetype kMostRows = 1'000'000;  // telemetry rows, crossings, turns
constexpr qsizetype kMostFindings = 100'000;
// Bounds a lesson's hazards and also the number of lessons in a course. With at most 5 points a
// hazard, it sets the highest total a verdict may hold as well: 5 * 64 = 320.
constexpr qsizetype kMostHazards = 64;
// Lengths are counted as QString counts them, in UTF-16 units, so a character outside the basic
// plane counts as two.
constexpr qsizetype kMostSentence = 2'000;   // a finding's text, in characters
constexpr qsizetype kMostParagraph = 8'000;  // a lesson's debrief
constexpr qsizetype kMostLine = 300;         // a title, the ride file's name
constexpr qsizetype kMostWord = 64;          // an id, a rule, a grade

QString Text(const QJsonObject& o, const char* key, qsizetype most);

QJsonArray Array(const QJsonObject& o, const char* key, qsizetype most);

// A key that is absent gives a value of type Undefined, which matches no type asked for here, so
// absent, null and wrong kind all end in the same error. A key that may be missing must therefore
// be tested by the caller first.
QJsonValue Need(const QJsonObject& o, const char* key, QJsonValue::Type type) {
  const QJsonValue v = o.value(QLatin1String(key));
  if (v.type() != type)
    throw TBadReport{QStringLiteral("'%1' is missing or of the wrong kind").arg(key)};
  return v;
}

// The limit itself is still allowed: an id of 64 characters passes with kMostWord, one of 65 does
// not.
QString Text(const QJsonObject& o, const char* key, qsizetype most) {
  QString text = Need(o, key, QJsonValue::String).toString();
  if (text.size() > most)
    throw TBadReport{QStringLiteral("'%1' is %2 characters long, more than a report holds (%3)")
                         .arg(key)
                         .arg(text.size())
                         .arg(most)};
  return text;
}

// Checks the count but not the entries; each loop over the result has to check the kind of what it
// takes out.
QJsonArray Array(const QJsonObject& o, const char* key, qsizetype most) {
  QJsonArray a = Need(o, key, QJsonValue::Array).toArray();
  if (a.size() > most)
    throw TBadReport{QStringLiteral("'%1' holds %2 entries, more than a report holds (%3)")
                         .arg(key)
                         .arg(a.size())
                         .arg(most)};
  return a;
}

// Both bounds are inclusive. The range check has to come before any cast to int, since converting
// a double that does not fit is undefined; the 1e9 used for ticks lies below the int limit of
// 2,147,483,647. A fraction passes and is cut by the cast: 3.7 becomes 3.
double Number(const QJsonObject& o, const char* key, double low, double high) {
  const double v = Need(o, key, QJsonValue::Double).toDouble();
  if (!std::isfinite(v) || v < low || v > high)
    throw TBadReport{QStringLiteral("'%1' is out of range").arg(key)};
  return v;
}

// The drive's mission, by its name (MissionName). A report kept before the missions were named
// holds its mode's number, from the Test Drive's to the third's.
int MissionMode(const QJsonObject& o) {
  // A missing 'mission' is no number either, so it falls through to Text, which reports it.
  if (o.value(QLatin1String("mission")).isDouble())
    return static_cast<int>(
        Number(o, "mission", ModeOf(TMission::TestDrive), ModeOf(TMission::Third)));
  const std::optional<TMission> mission =
      MissionOfName(Text(o, "mission", kMostWord).toStdString());
  if (!mission) throw TBadReport{QStringLiteral("'mission' names no mission")};
  return ModeOf(*mission);
}

}  // namespace

// "a.ride" and drive 2 give "a-drive2.report.json"; a path without the ending is kept whole before
// the suffix. The number is put into the literal alone, so a "%1" in a folder's name stays as it
// is.
QString ReportPathFor(const QString& ridePath, int drive) {
  QString stem = ridePath;
  if (stem.endsWith(QStringLiteral(".ride"))) stem.chop(5);
  return stem + QStringLiteral("-drive%1").arg(drive) + kSuffix;
}

QByteArray ReportJson(const TSavedReport& saved) {
  const TDriveReport& r = saved.report;
  QJsonObject o;
  o["format"] = kFormat;
  o["version"] = kVersion;
  // Just the file's name, without its folder: ReadReport joins it to the folder the report is read
  // from, so the two files can be moved together.
  o["ride"] = QFileInfo(saved.ridePath).fileName();
  o["drive"] = saved.drive;
  // This form holds whole seconds, so two drives begun within the same second read back with equal
  // starts; ReadHistory's sort allows for that.
  o["started"] = saved.started.toString(Qt::ISODate);
  o["mission"] = QString::fromStdString(MissionName(r.mission));
  o["ended"] = r.ended;
  if (!saved.endedBy.isEmpty()) o["ended_by"] = saved.endedBy;
  if (!saved.rideStopped.isEmpty()) o["ride_file_stopped"] = saved.rideStopped;
  o["ticks"] = r.ticks;
  o["seconds"] = r.seconds;
  o["distance_m"] = Round(r.distanceMetres, 0.01);
  o["top_kmh"] = Round(r.topKmh, 0.01);
  o["mean_kmh"] = Round(r.meanKmh, 0.01);
  // Score and grade are worked out from the report and written for whoever reads the JSON;
  // ReadReport does not take them back from the file.
  o["score"] = r.Score();
  o["grade"] = QString(QChar(r.Grade()));
  QJsonArray findings;
  // Rules are stored by id rather than by number, so their order in the enum may change. An id
  // that is renamed makes the older reports holding it unreadable, as an unknown rule refuses the
  // whole file.
  for (const TFinding& f : r.findings)
    findings.append(QJsonObject{{"rule", RuleId(f.rule)},
                                {"tick", f.tick},
                                {"en", QString::fromStdString(f.detailsEnglish)},
                                {"ja", QString::fromStdString(f.detailsJapanese)}});
  o["findings"] = findings;
  // One row a tick: tick, km/h, heading, x, z (metres), lean, throttle, brake, signals (1 left, 2 right).
  QJsonArray telemetry;
  // The reader goes by position and demands exactly nine entries, so a column added here would
  // turn away every report already kept. Both signals lit give 1 + 2 = 3.
  for (const TTelemetry& t : r.telemetry)
    telemetry.append(QJsonArray{t.tick, Round(t.kmh, 0.01), Round(t.heading, 0.01),
                                Round(t.x, 0.01), Round(t.z, 0.01), t.lean, t.throttle, t.brake,
                                int(t.signalLeft) + 2 * int(t.signalRight)});
  o["telemetry"] = telemetry;
  QJsonArray crossings;
  for (int c : r.crossings) crossings.append(c);
  o["crossings"] = crossings;
  QJsonArray turns;
  for (const auto& t : r.turns) turns.append(QJsonArray{t.began, t.ended, t.sign});
  o["turns"] = turns;
  if (saved.lesson) {
    const TSavedLesson& l = *saved.lesson;
    QJsonArray hazards;
    for (const TSavedHazard& h : l.hazards) {
      QJsonObject j{{"id", QString::fromStdString(h.id)},
                    {"contact", h.contact},
                    {"points", h.points},
                    {"passed", h.passed}};
      // These three keys are written for every hazard, as null when there is no value: the reader
      // accepts null for them but refuses a hazard in which one is absent.
      j["onset_tick"] = h.onsetTick ? QJsonValue(*h.onsetTick) : QJsonValue();
      j["reaction_ms"] = h.reactionMs ? QJsonValue(double(*h.reactionMs)) : QJsonValue();
      j["min_gap_m"] = h.minGapMetres ? QJsonValue(Round(*h.minGapMetres, 0.01)) : QJsonValue();
      // The story of the hazard as the rider saw it (from the reaction timed from visibility on).
      if (h.missed) {
        // `missed` marks the whole group: the reader looks at the keys below only when this one is
        // there, so none of them may be written without it.
        j["missed"] = MissedId(*h.missed);
        j["visible_tick"] = h.visibleTick ? QJsonValue(*h.visibleTick) : QJsonValue();
        j["anticipated"] = h.anticipated;
        j["visible_kmh"] =
            h.visibleSpeedKmh ? QJsonValue(Round(*h.visibleSpeedKmh, 0.01)) : QJsonValue();
        j["visible_room_m"] =
            h.visibleRoomMetres ? QJsonValue(Round(*h.visibleRoomMetres, 0.01)) : QJsonValue();
        j["visible_time_ms"] =
            h.visibleTimeMs ? QJsonValue(double(*h.visibleTimeMs)) : QJsonValue();
        j["window_ms"] = h.windowMs ? QJsonValue(double(*h.windowMs)) : QJsonValue();
        j["full_stop"] = h.fullStop;
        j["min_points"] = h.minPoints;
        j["needs_full_stop"] = h.needsFullStop;
      }
      hazards.append(j);
    }
    o["lesson"] =
        QJsonObject{{"id", QString::fromStdString(l.id)},
                    {"title", QJsonObject{{"en", QString::fromStdString(l.titleEnglish)},
                                          {"ja", QString::fromStdString(l.titleJapanese)}}},
                    {"debrief", QJsonObject{{"en", QString::fromStdString(l.debriefEnglish)},
                                            {"ja", QString::fromStdString(l.debriefJapanese)}}},
                    {"hazards", hazards}};
    // Shared by the lesson's own verdict and those of a course's parts. `end` is left out when it
    // is not known, and the reader then leaves it unset.
    const auto verdictJson = [](const TSavedVerdict& verdict) {
      QJsonObject v{{"passed", verdict.passed}, {"points", verdict.points}, {"most", verdict.most}};
      if (verdict.end) v["end"] = EndId(*verdict.end);
      return v;
    };
    // A copy, since Qt's JSON objects are values: what is added to it reaches the report only when
    // it is assigned back below.
    QJsonObject lesson = o["lesson"].toObject();
    if (l.verdict) lesson["verdict"] = verdictJson(*l.verdict);
    // A course's lessons, whose hazards follow one another in `hazards`.
    if (!l.parts.empty()) {
      QJsonArray parts;
      // Each part stores how many hazards it owns, not which. With counts 2 and 3, the first part
      // has entries 0 and 1 of the lesson's list and the second 2 to 4, so the order of parts and
      // hazards must be kept. The cast picks one of QJsonValue's number constructors, between
      // which a size_t would be ambiguous.
      for (const TSavedCoursePart& p : l.parts)
        parts.append(
            QJsonObject{{"id", QString::fromStdString(p.id)},
                        {"title", QJsonObject{{"en", QString::fromStdString(p.titleEnglish)},
                                              {"ja", QString::fromStdString(p.titleJapanese)}}},
                        {"debrief", QJsonObject{{"en", QString::fromStdString(p.debriefEnglish)},
                                                {"ja", QString::fromStdString(p.debriefJapanese)}}},
                        {"hazards", static_cast<qint64>(p.hazards)},
                        {"verdict", verdictJson(p.verdict)}});
      lesson["parts"] = parts;
    }
    o["lesson"] = lesson;
  }
  // Compact JSON escapes line breaks inside strings, so the file is a single line closed by this
  // newline.
  return QJsonDocument(o).toJson(QJsonDocument::Compact) + '\n';
}

// The target comes from the ride's path and the drive's number, not from `saved.path`.
bool SaveReport(const TSavedReport& saved, QString* error) {
  return SaveWhole(ReportPathFor(saved.ridePath, saved.drive), ReportJson(saved), error);
}

namespace {

// The lesson of a report, written by ReportJson; throws TBadReport for one that is damaged.
TSavedLesson ReadSavedLesson(const QJsonValue& value) {
  if (!value.isObject()) throw TBadReport{QStringLiteral("'lesson' is no object")};
  const QJsonObject o = value.toObject();
  const auto text = [](const QJsonObject& in, const char* key, qsizetype most) {
    return Text(in, key, most).toStdString();
  };
  TSavedLesson l;
  l.id = text(o, "id", kMostWord);
  const QJsonObject title = Need(o, "title", QJsonValue::Object).toObject();
  const QJsonObject debrief = Need(o, "debrief", QJsonValue::Object).toObject();
  l.titleEnglish = text(title, "en", kMostLine);
  l.titleJapanese = text(title, "ja", kMostLine);
  l.debriefEnglish = text(debrief, "en", kMostParagraph);
  l.debriefJapanese = text(debrief, "ja", kMostParagraph);
  for (const QJsonValue& v : Array(o, "hazards", kMostHazards)) {
    if (!v.isObject()) throw TBadReport{QStringLiteral("a hazard is no object")};
    const QJsonObject h = v.toObject();
    TSavedHazard s;
    s.id = text(h, "id", kMostWord);
    s.contact = Need(h, "contact", QJsonValue::Bool).toBool();
    s.passed = Need(h, "passed", QJsonValue::Bool).toBool();
    s.points = static_cast<int>(Number(h, "points", 0, 5));
    // null where the hazard had none (no onset, no reaction, no gap measured)
    const auto given = [&h](const char* key) { return !h.value(key).isNull(); };
    // `given` is false for null alone. An absent key counts as given, and Number then throws,
    // which is how a hazard without its three basic keys is refused.
    if (given("onset_tick")) s.onsetTick = static_cast<int>(Number(h, "onset_tick", 0, 1e9));
    if (given("reaction_ms"))
      s.reactionMs = static_cast<long long>(Number(h, "reaction_ms", 0, 1e12));
    if (given("min_gap_m")) s.minGapMetres = Number(h, "min_gap_m", 0, 1e9);
    // Absent in a report kept before the reaction was timed from the hazard's visibility: the
    // story is then not known, and the row says what the report held.
    if (h.contains(QLatin1String("missed"))) {
      s.missed = MissedOf(text(h, "missed", kMostWord));
      if (!s.missed) throw TBadReport{QStringLiteral("a hazard missed by an unknown criterion")};
      // Looser than `given`: absent and null both leave the field at its default, so a key of this
      // group can be missing without costing the report.
      const auto present = [&h](const char* key) {
        return h.contains(QLatin1String(key)) && !h.value(QLatin1String(key)).isNull();
      };
      if (present("visible_tick"))
        s.visibleTick = static_cast<int>(Number(h, "visible_tick", 0, 1e9));
      if (present("anticipated")) s.anticipated = Need(h, "anticipated", QJsonValue::Bool).toBool();
      if (present("visible_kmh")) s.visibleSpeedKmh = Number(h, "visible_kmh", 0, 1e4);
      // The one measure here that may be below zero.
      if (present("visible_room_m")) s.visibleRoomMetres = Number(h, "visible_room_m", -1e6, 1e9);
      if (present("visible_time_ms"))
        s.visibleTimeMs = static_cast<long long>(Number(h, "visible_time_ms", 0, 1e12));
      if (present("window_ms"))
        s.windowMs = static_cast<long long>(Number(h, "window_ms", 0, 1e12));
      if (present("full_stop")) s.fullStop = Need(h, "full_stop", QJsonValue::Bool).toBool();
      if (present("min_points")) s.minPoints = static_cast<int>(Number(h, "min_points", 0, 5));
      if (present("needs_full_stop"))
        s.needsFullStop = Need(h, "needs_full_stop", QJsonValue::Bool).toBool();
    }
    l.hazards.push_back(s);
  }
  // Takes the object that holds the "verdict" key, not the verdict itself, so the same code serves
  // the lesson and each of its parts.
  const auto readVerdict = [&](const QJsonObject& in) {
    const QJsonObject v = Need(in, "verdict", QJsonValue::Object).toObject();
    TSavedVerdict verdict;
    verdict.passed = Need(v, "passed", QJsonValue::Bool).toBool();
    verdict.points = static_cast<int>(Number(v, "points", 0, 5.0 * kMostHazards));
    verdict.most = static_cast<int>(Number(v, "most", 0, 5.0 * kMostHazards));
    if (v.contains(QLatin1String("end"))) {
      verdict.end = EndOf(text(v, "end", kMostWord));
      if (!verdict.end) throw TBadReport{QStringLiteral("a lesson that ended in an unknown way")};
    }
    return verdict;
  };
  if (o.contains(QLatin1String("verdict"))) l.verdict = readVerdict(o);
  // A course's lessons: between them they hold every one of its hazards, no more.
  if (o.contains(QLatin1String("parts"))) {
    // The counts must add up to the list's length, or handing out the hazards part by part would
    // run past its end or leave some over. For 5 hazards, parts of 2 and 3 pass and parts of 2 and
    // 2 are refused; an empty `parts` passes only for a lesson without hazards.
    size_t hazards = 0;
    for (const QJsonValue& v : Array(o, "parts", kMostHazards)) {
      if (!v.isObject()) throw TBadReport{QStringLiteral("a course's lesson is no object")};
      const QJsonObject p = v.toObject();
      TSavedCoursePart part;
      part.id = text(p, "id", kMostWord);
      const QJsonObject t = Need(p, "title", QJsonValue::Object).toObject();
      const QJsonObject d = Need(p, "debrief", QJsonValue::Object).toObject();
      part.titleEnglish = text(t, "en", kMostLine);
      part.titleJapanese = text(t, "ja", kMostLine);
      part.debriefEnglish = text(d, "en", kMostParagraph);
      part.debriefJapanese = text(d, "ja", kMostParagraph);
      part.hazards = static_cast<size_t>(Number(p, "hazards", 0, kMostHazards));
      part.verdict = readVerdict(p);
      hazards += part.hazards;
      l.parts.push_back(part);
    }
    if (hazards != l.hazards.size())
      throw TBadReport{QStringLiteral("a course's lessons do not hold its hazards")};
  }
  return l;
}

}  // namespace

// Gives nothing for a file that can't be read or fails a check, with the reason in `error` unless
// that is null. No half-filled report gets out, as the result is local until every check has
// passed.
std::optional<TSavedReport> ReadReport(const QString& path, QString* error) {
  // Refused before it is read: a FIFO, a device or a folder under a report's name, and a file
  // larger than any report (counted over what is read).
  std::string why;
  const std::optional<std::string> bytes =
      ReadRegularFile(QFile::encodeName(path).toStdString(), kMostFileBytes, why);
  if (!bytes) {
    // The test is for a message that begins with "more than", the wording ReadRegularFile is
    // expected to use for a file over the limit. Were it reworded, the message would lose its
    // ending, but the file would still be refused.
    if (error)
      *error = why.rfind("more than", 0) == 0
                   ? QStringLiteral("%1, more than a report holds").arg(QString::fromStdString(why))
                   : QString::fromStdString(why);
    return std::nullopt;
  }
  try {
    // fromRawData does not copy, so `bytes` must outlive the parse; it is declared outside the try
    // block and lasts to the end of the function.
    QJsonParseError parse;
    const QJsonDocument doc = QJsonDocument::fromJson(
        QByteArray::fromRawData(bytes->data(), static_cast<qsizetype>(bytes->size())), &parse);
    if (parse.error != QJsonParseError::NoError) throw TBadReport{parse.errorString()};
    if (!doc.isObject()) throw TBadReport{QStringLiteral("no JSON object")};
    const QJsonObject o = doc.object();
    if (o.value("format").toString() != QLatin1String(kFormat))
      throw TBadReport{QStringLiteral("not a ride report")};
    // Checked ahead of the other fields, so a newer file is named as such instead of failing on
    // some key whose meaning has changed.
    if (Number(o, "version", 1, 1e9) > kVersion)
      throw TBadReport{QStringLiteral("written by a newer version")};
    TSavedReport s;
    s.path = path;
    s.ridePath = QFileInfo(path).dir().filePath(Text(o, "ride", kMostLine));
    s.drive = static_cast<int>(Number(o, "drive", 1, 1e9));
    s.started = QDateTime::fromString(Text(o, "started", kMostWord), Qt::ISODate);
    // Needed by the history, which sorts by this date.
    if (!s.started.isValid()) throw TBadReport{QStringLiteral("'started' is no date")};
    TDriveReport& r = s.report;
    r.mission = MissionMode(o);
    r.ended = Need(o, "ended", QJsonValue::Bool).toBool();
    // Newer than the first reports: absent, the drive ended by itself and its ride file went on.
    if (o.contains(QLatin1String("ended_by"))) s.endedBy = Text(o, "ended_by", kMostLine);
    if (o.contains(QLatin1String("ride_file_stopped")))
      s.rideStopped = Text(o, "ride_file_stopped", kMostLine);
    r.ticks = static_cast<int>(Number(o, "ticks", 0, 1e9));
    r.seconds = Number(o, "seconds", 0, 1e8);
    r.distanceMetres = Number(o, "distance_m", 0, 1e9);
    r.topKmh = Number(o, "top_kmh", 0, 1e4);
    r.meanKmh = Number(o, "mean_kmh", 0, 1e4);
    for (const QJsonValue& v : Array(o, "findings", kMostFindings)) {
      if (!v.isObject()) throw TBadReport{QStringLiteral("a finding is no object")};
      const QJsonObject f = v.toObject();
      const std::optional<TRule> rule = RuleOf(Text(f, "rule", kMostWord));
      if (!rule) throw TBadReport{QStringLiteral("a finding of an unknown rule")};
      r.findings.push_back(TFinding{*rule, static_cast<int>(Number(f, "tick", 0, 1e9)),
                                    Text(f, "en", kMostSentence).toStdString(),
                                    Text(f, "ja", kMostSentence).toStdString()});
    }
    for (const QJsonValue& v : Array(o, "telemetry", kMostRows)) {
      // An entry that is no array turns into an empty one here, so the length check refuses it
      // too.
      const QJsonArray a = v.toArray();
      if (a.size() != 9) throw TBadReport{QStringLiteral("a telemetry row of the wrong length")};
      for (const QJsonValue& x : a)
        if (!x.isDouble() || !std::isfinite(x.toDouble()))
          throw TBadReport{QStringLiteral("a telemetry value is no number")};
      TTelemetry t;
      t.tick = a[0].toInt();
      t.kmh = a[1].toDouble();
      t.heading = a[2].toDouble();
      t.x = a[3].toDouble();
      t.z = a[4].toDouble();
      t.lean = a[5].toInt();
      t.throttle = a[6].toInt();
      t.brake = a[7].toInt();
      // Undoes the writer's sum: 2 has bit 2 alone, the right signal, and 3 has both.
      t.signalLeft = a[8].toInt() & 1;
      t.signalRight = a[8].toInt() & 2;
      r.telemetry.push_back(t);
    }
    for (const QJsonValue& v : Array(o, "crossings", kMostRows)) {
      if (!v.isDouble()) throw TBadReport{QStringLiteral("a crossing is no number")};
      r.crossings.push_back(v.toInt());
    }
    for (const QJsonValue& v : Array(o, "turns", kMostRows)) {
      const QJsonArray a = v.toArray();
      if (a.size() != 3) throw TBadReport{QStringLiteral("a turn of the wrong length")};
      r.turns.push_back({a[0].toInt(), a[1].toInt(), a[2].toInt()});
    }
    if (o.contains("lesson")) s.lesson = ReadSavedLesson(o.value("lesson"));
    return s;
  } catch (const TBadReport& bad) {
    if (error) *error = bad.why;
    return std::nullopt;
  }
}

// Each report is read and parsed in full, telemetry included, so the time and memory taken grow
// with the folder. A folder that does not exist gives an empty history.
TReportHistory ReadHistory(const QString& folder) {
  TReportHistory h;
  // QDir::System lets FIFOs, devices and broken links through the filter, so that one under a
  // report's name appears among the skipped with a reason instead of silently missing.
  const QFileInfoList files = QDir(folder).entryInfoList({QStringLiteral("*") + kSuffix},
                                                         QDir::Files | QDir::System, QDir::Name);
  for (const QFileInfo& info : files) {
    QString why;
    if (std::optional<TSavedReport> r = ReadReport(info.filePath(), &why))
      h.reports.push_back(std::move(*r));
    else
      h.skipped.push_back(info.fileName() + QStringLiteral(": ") + why);
  }
  // Oldest first. Being stable, the sort leaves drives with equal starts in the order of their
  // file names, which is by character: "-drive10" comes before "-drive2".
  std::stable_sort(
      h.reports.begin(), h.reports.end(),
      [](const TSavedReport& a, const TSavedReport& b) { return a.started < b.started; });
  for (const TSavedReport& r : h.reports) {
    if (r.rideStopped.isEmpty()) continue;
    const QString ride = QFileInfo(r.ridePath).fileName();
    // Several drives of one ride can each carry the reason its file stopped; the ride is listed
    // once, with the reason from the earliest of them, as the reports are already in order of
    // start.
    if (std::none_of(h.stoppedRides.begin(), h.stoppedRides.end(),
                     [&](const auto& s) { return s.first == ride; }))
      h.stoppedRides.emplace_back(ride, r.rideStopped);
  }
  return h;
}
