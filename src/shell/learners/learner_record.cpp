/*
 * Builds a learner's record from the name in the list and the reports in their rides folder, and
 * writes it as CSV on request. Without a data folder a record still has its name but no history,
 * and writing one fails.
 */
#include "shell/learners/learner_record.h"

#include <QDateTime>

#include "shell/learners/learners.h"
#include "shell/ride/ride_session.h"

QString LearnerRidesFolder(const TLearners& learners, int index) {
  const QString folder = learners.FolderOf(index);
  // No data folder keeps nothing: not the user's, nor the folder the program runs in.
  return folder.isEmpty() ? QString() : TRideSession::RidesFolder(folder.toStdString());
}

TLearnerRecord LearnerRecordOf(const TLearners& learners, int index, bool english) {
  TLearnerRecord record;
  // at() throws for an index outside the list, so callers pass a valid one.
  record.name = NameShown(learners.All().at(static_cast<size_t>(index)), english);
  if (const QString rides = LearnerRidesFolder(learners, index); !rides.isEmpty())
    record.history = ReadHistory(rides);
  return record;
}

std::vector<TLearnerRecord> LearnerRecords(const TLearners& learners, bool english) {
  std::vector<TLearnerRecord> records;
  for (size_t i = 0; i < learners.All().size(); ++i)
    records.push_back(LearnerRecordOf(learners, static_cast<int>(i), english));
  return records;
}

QString WriteLearnerRecord(const TLearners& learners, int index, bool english, QString* error) {
  if (learners.FolderOf(index).isEmpty()) {
    if (error) *error = QStringLiteral("no data folder to write it in");
    return {};
  }
  // The time is taken once and the path kept, so the name returned is that of the file written.
  const QString path = RecordCsvPathIn(learners.FolderOf(index), QDateTime::currentDateTime());
  if (!WriteRecordCsv(LearnerRecordOf(learners, index, english), english, path, error)) return {};
  return path;
}
