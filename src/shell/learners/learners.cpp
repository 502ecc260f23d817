/*
 * Keeps the list of learners and the one chosen, in memory and in learners.json in the data
 * folder. The constructor reads the file, and Add and Choose write it back whole after each
 * change. Index 0 is the first learner, who has an empty id and rides in the data folder itself;
 * the others have numbered ids that name their folders. A file that can be neither read nor moved
 * aside sets keepOff_, and from then on nothing is written over it.
 */
#include "shell/learners/learners.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <algorithm>
#include <cstdio>
#include <set>

#include "app/catalogue.h"
#include "platform/regular_file.h"
#include "shell/ride/ride_session.h"
#include "shell/ride/saved_file.h"

namespace {

// Some hundred bytes a learner, for every learner the list may hold.
constexpr std::size_t kMostListBytes = 1024 * 1024;

QString ListPath(const QString& dataFolder) {
  return QDir(dataFolder).filePath(QStringLiteral("learners.json"));
}

void Say(const QString& text) {
  std::fprintf(stderr, "torvelin: %s\n", text.toLocal8Bit().constData());
  std::fflush(stderr);
}

}  // namespace

// The empty id marks the first learner, whose name follows the language and is not stored.
QString NameShown(const TLearner& learner, bool english) {
  return learner.id.isEmpty() ? QString::fromUtf8(Text(texts::learners::kFirst, english))
                              : learner.name;
}

QString TLearners::CleanName(const QString& name) {
  QString kept;
  for (const QChar c : name) {
    // Controls and the marks that turn text around or hide it never reach a line on the screen.
    const QChar::Category category = c.category();
    if (category == QChar::Other_Control || category == QChar::Other_Format ||
        category == QChar::Separator_Line || category == QChar::Separator_Paragraph)
      kept += QLatin1Char(' ');
    else
      kept += c;
  }
  // Also joins the blanks just put in: "Ann", a tab and "Lee" become "Ann Lee". A name of blanks
  // alone ends up empty, which callers refuse.
  kept = kept.simplified();
  if (kept.size() > kMostNameChars) {
    // Cut between characters, never between the halves of one.
    int cut = kMostNameChars;
    if (kept[cut - 1].isHighSurrogate()) --cut;
    // The cut may fall just after a space, hence the second trim: a name once cleaned comes back
    // the same when read from the file.
    kept = kept.left(cut).trimmed();
  }
  return kept;
}

// Numbers run from 1 to 999999 with no leading zero: "learner-12" passes, "learner-012" and "../x"
// do not.
bool TLearners::SafeId(const QString& id) {
  static const QRegularExpression pattern(QStringLiteral("^learner-[1-9][0-9]{0,5}$"));
  return pattern.match(id).hasMatch();
}

TLearners::TLearners(QString dataFolder) : dataFolder_(std::move(dataFolder)) {
  // Put in before anything is read, so the list is never empty and index 0 is valid even without a
  // data folder.
  learners_.push_back({});
  if (dataFolder_.isEmpty()) return;
  Read();
}

void TLearners::Read() {
  const QString path = ListPath(dataFolder_);
  const std::string local = QFile::encodeName(path).toStdString();
  const std::string kind = KindOfFile(local);
  // No file yet is no error: there is just the first learner and no note.
  if (kind == "missing") return;
  if (kind != "a regular file") {
    readNote_ = QStringLiteral(
                    "%1 is %2, not a regular file: it is left as it is, and no "
                    "learner added is kept")
                    .arg(path, QString::fromStdString(kind));
    // Makes Write refuse, so that what stands at that path is not replaced.
    keepOff_ = true;
    Say(readNote_);
    FindLostFolders();
    return;
  }
  std::string error;
  const std::optional<std::string> text = ReadRegularFile(local, kMostListBytes, error);
  QJsonParseError parse{};
  const QJsonDocument doc =
      text ? QJsonDocument::fromJson(QByteArray::fromStdString(*text), &parse) : QJsonDocument{};
  const bool readable = text && parse.error == QJsonParseError::NoError && doc.isObject();
  // For a file that could not be read or parsed this is an empty object, so the loop below finds
  // nothing and the damage is dealt with after it.
  const QJsonObject top = doc.object();
  std::set<QString> ids;
  int skipped = 0;
  for (const QJsonValue& v : top.value(QStringLiteral("learners")).toArray()) {
    const QJsonObject o = v.toObject();
    const QString id = o.value(QStringLiteral("id")).toString();
    const QString name = CleanName(o.value(QStringLiteral("name")).toString());
    // Of two entries with one id the first stays. An entry that is no object has an empty id and
    // is counted as skipped too. The limit includes the first learner.
    if (!SafeId(id) || name.isEmpty() || ids.count(id) ||
        static_cast<int>(learners_.size()) >= kMostLearners) {
      ++skipped;
      continue;
    }
    ids.insert(id);
    learners_.push_back({id, name});
  }
  const QString chosen = top.value(QStringLiteral("chosen")).toString();
  // An id that is not in the list leaves chosen_ as it stood.
  for (size_t i = 1; i < learners_.size(); ++i)
    if (learners_[i].id == chosen) chosen_ = static_cast<int>(i);

  if (readable) {
    if (skipped > 0) {
      readNote_ = QStringLiteral("%1: %2 learner(s) that could not be read were skipped")
                      .arg(path)
                      .arg(skipped);
      Say(readNote_);
    }
    return;
  }
  // Damaged: kept aside, so that the list written next does not take its place unseen.
  const QString why =
      text ? QStringLiteral("it is no list of learners") : QString::fromStdString(error);
  QString asideError;
  const QString aside = KeepAside(path, &asideError);
  // Once the file is moved aside its path is free and later writes go ahead; if that failed,
  // writing stays off to spare the only copy.
  if (aside.isEmpty()) {
    keepOff_ = true;
    readNote_ = QStringLiteral("%1 cannot be read (%2), nor kept aside (%3): it is left as it is")
                    .arg(path, why, asideError);
  } else {
    readNote_ = QStringLiteral("%1 cannot be read (%2): kept as %3")
                    .arg(path, why, QFileInfo(aside).fileName());
  }
  Say(readNote_);
  FindLostFolders();
}

void TLearners::FindLostFolders() {
  // The list is lost, the folders are not: each learner's drives are listed again under the
  // folder's id, for a name to be given anew.
  std::set<QString> known;
  for (const TLearner& l : learners_) known.insert(l.id);
  const QDir folders(QDir(dataFolder_).filePath(QStringLiteral("learners")));
  // Sorted as text, so learner-10 comes before learner-2.
  for (const QString& id : folders.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
    if (!SafeId(id) || known.count(id) || static_cast<int>(learners_.size()) >= kMostLearners)
      continue;
    learners_.push_back({id, id});
  }
}

std::optional<int> TLearners::LearnerOfRides(const QString& ridesFolder) const {
  if (dataFolder_.isEmpty()) return std::nullopt;
  // Compared as absolute paths, so a relative path matches too, and a rides folder not made yet
  // can still be found.
  const QString wanted = QFileInfo(ridesFolder).absoluteFilePath();
  for (size_t i = 0; i < learners_.size(); ++i) {
    const int index = static_cast<int>(i);
    const QString rides = TRideSession::RidesFolder(FolderOf(index).toStdString());
    if (QFileInfo(rides).absoluteFilePath() == wanted) return index;
  }
  return std::nullopt;
}

// An empty result means there is no folder to use: no data folder, or an index outside the list.
// For "learner-3" it is learners/learner-3 in the data folder.
QString TLearners::FolderOf(int index) const {
  if (dataFolder_.isEmpty() || index < 0 || index >= static_cast<int>(learners_.size())) return {};
  const TLearner& l = learners_[static_cast<size_t>(index)];
  if (l.id.isEmpty()) return dataFolder_;
  // Read from a file: a folder is only ever made of an id of the program's own form.
  if (!SafeId(l.id)) return {};
  return QDir(dataFolder_).filePath(QStringLiteral("learners/") + l.id);
}

std::optional<int> TLearners::Add(const QString& name) {
  const QString clean = CleanName(name);
  if (clean.isEmpty()) return std::nullopt;
  // A name already there gives back that learner instead of a second one. This comes before the
  // limit, so it works in a full list too.
  for (size_t i = 1; i < learners_.size(); ++i)
    if (learners_[i].name == clean) return static_cast<int>(i);
  if (static_cast<int>(learners_.size()) >= kMostLearners) return std::nullopt;
  // The next number after every one taken, in the list and on the disk, so that a new learner
  // never rides into a folder left by one who was dropped from a damaged list.
  int most = 0;
  const auto count = [&most](const QString& id) {
    // mid(8) drops "learner-". With learner-1 and learner-3 in the list and a folder learner-7 on
    // the disk, most is 7 and the new id learner-8.
    if (SafeId(id)) most = std::max(most, id.mid(8).toInt());
  };
  for (const TLearner& l : learners_) count(l.id);
  if (!dataFolder_.isEmpty())
    for (const QString& id : QDir(QDir(dataFolder_).filePath(QStringLiteral("learners")))
                                 .entryList(QDir::Dirs | QDir::NoDotAndDotDot))
      count(id);
  // 999999 is the last number SafeId accepts; a higher one would get no folder.
  if (most >= 999999) return std::nullopt;
  learners_.push_back({QStringLiteral("learner-%1").arg(most + 1), clean});
  // A failed write does not undo the addition: the learner stays for this session and writeError_
  // holds the reason.
  Write();
  return static_cast<int>(learners_.size()) - 1;
}

// Writes even when the index is the one already chosen, which gives a failed save another try.
void TLearners::Choose(int index) {
  if (index < 0 || index >= static_cast<int>(learners_.size())) return;
  chosen_ = index;
  Write();
}

bool TLearners::Write() {
  // Cleared first, so the error speaks only of the latest write. Having no data folder counts as
  // success, since there is nothing to keep.
  writeError_.clear();
  if (dataFolder_.isEmpty()) return true;
  if (keepOff_) {
    writeError_ = QStringLiteral("%1 is left as it was found").arg(ListPath(dataFolder_));
    return false;
  }
  QJsonArray list;
  // Starts at 1: the first learner is not listed, and when they are chosen "chosen" is written as
  // an empty id.
  for (size_t i = 1; i < learners_.size(); ++i)
    list.append(QJsonObject{{"id", learners_[i].id}, {"name", learners_[i].name}});
  const QJsonObject top{{"chosen", learners_[static_cast<size_t>(chosen_)].id}, {"learners", list}};
  if (!QDir().mkpath(dataFolder_)) {
    writeError_ = QStringLiteral("cannot make the folder %1").arg(dataFolder_);
  } else if (SaveWhole(ListPath(dataFolder_), QJsonDocument(top).toJson(), &writeError_)) {
    return true;
  }
  // Reached when either the folder or the file could not be written; writeError_ tells which.
  Say(QStringLiteral("the learners cannot be kept in %1: %2")
          .arg(ListPath(dataFolder_), writeError_));
  return false;
}
