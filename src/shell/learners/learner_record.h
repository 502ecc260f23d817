// The learners' record for the instructor (shell/report/record_csv.h) read from the data folder:
// each learner named as the learners' list names them, with every drive kept in their rides
// folder.
#pragma once

#include <QString>
#include <vector>

#include "shell/report/record_csv.h"

class TLearners;

// Learner `index` (as TLearners::All counts them) and their drives; a report file that cannot be
// read is in the history's `skipped`, the others are read.
TLearnerRecord LearnerRecordOf(const TLearners& learners, int index, bool english);
// Every learner's, the first learner first.
std::vector<TLearnerRecord> LearnerRecords(const TLearners& learners, bool english);
// The rides folder learner `index`'s reports are kept in; empty without a data folder.
QString LearnerRidesFolder(const TLearners& learners, int index);

// Writes learner `index`'s record into their folder (RecordCsvPathIn, at this moment): the
// window's way of handing the instructor the record of the learner riding. The file written, or
// empty with why in `error`.
QString WriteLearnerRecord(const TLearners& learners, int index, bool english, QString* error);
