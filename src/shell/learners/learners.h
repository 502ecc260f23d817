// The learners who ride on this computer, and the folder each one's drives, reports and lessons'
// bests are kept in. The list is learners.json in the data folder:
//   {"chosen": "learner-2", "learners": [{"id": "learner-1", "name": "Aiko"}, ...]}
// A learner's name is what someone typed: it is shown, never made a path. Each learner's folder
// is learners/<id> under the data folder, where the id is the program's own ("learner-" and a
// number). The first learner stands for whoever rode before there were learners: their folder is
// the data folder itself, so that the history kept there stays theirs, nothing moved.
#pragma once

#include <QString>
#include <optional>
#include <vector>

struct TLearner {
  QString id;    // empty: the first learner, riding in the data folder itself
  QString name;  // empty for the first learner: the view names it in the language shown
};

// The name `learner` is shown by, in English or Japanese: the first learner has none of their
// own and is named in the language shown.
QString NameShown(const TLearner& learner, bool english);

class TLearners {
 public:
  // Reads the list in `dataFolder` (none there: the first learner alone). `dataFolder` empty keeps
  // nothing. A list that cannot be read is kept aside (DamagedName) with a line on stderr; the
  // learners that still read in it are kept, and a learner's folder the list no longer names is
  // listed again under its id, so that no one's drives drop out of sight. A name that is no
  // regular file (a FIFO) is never opened nor written over.
  explicit TLearners(QString dataFolder);

  // Every learner, the first one first.
  const std::vector<TLearner>& All() const { return learners_; }
  int Chosen() const { return chosen_; }
  // The folder learner `index` rides in: the data folder for the first, learners/<id> under it
  // for the others. Empty when no data folder was given.
  QString FolderOf(int index) const;
  // The learner whose rides folder (TRideSession::RidesFolder of their folder) is `ridesFolder`;
  // none when no learner's is.
  std::optional<int> LearnerOfRides(const QString& ridesFolder) const;

  // Adds a learner by `name` (cleaned: control characters out, spaces run together, at most
  // kMostNameChars characters) and keeps the list; the learner of that name when there is one
  // already. The learner's index, or none when the name is empty once cleaned or the list is full.
  std::optional<int> Add(const QString& name);
  // Chooses learner `index` and keeps the choice for the next start.
  void Choose(int index);

  // What was wrong with the list when it was read; empty when nothing.
  const QString& ReadNote() const { return readNote_; }
  // Why the list could not be kept, after the last Add or Choose; empty when it was.
  const QString& WriteError() const { return writeError_; }

  static QString CleanName(const QString& name);
  static bool SafeId(const QString& id);

  static constexpr int kMostNameChars = 40;
  static constexpr int kMostLearners = 500;

 private:
  void Read();
  void FindLostFolders();
  bool Write();

  QString dataFolder_;
  std::vector<TLearner> learners_;
  int chosen_ = 0;
  QString readNote_, writeError_;
  bool keepOff_ = false;  // a damaged list that could not be kept aside is not written over
};
