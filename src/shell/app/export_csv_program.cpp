#include "shell/app/export_csv_program.h"

#include <QDir>
#include <cstdio>
#include <string>

#include "platform/regular_file.h"
#include "shell/app/options.h"
#include "shell/app/startup.h"
#include "shell/learners/learner_record.h"
#include "shell/learners/learners.h"
#include "shell/report/record_csv.h"
#include "shell/ride/ride_session.h"

namespace {

std::string Count(size_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace

int RunExportCsv(const TOptions& options, bool english) {
  const char* out = options.exportCsv.c_str();
  // Refused before a learner is read: the record would have nowhere to go, and a FIFO's open
  // would wait for a reader for good.
  if (const std::string other = OtherThanARegularFile(options.exportCsv); !other.empty()) {
    std::fprintf(stderr, "torvelin: %s is %s, not a regular file: the record is not written\n", out,
                 other.c_str());
    return 2;
  }
  // The data folder as the window finds it, the user's by the application's name.
  NameTheApplication();
  const TLearners learners(TRideSession::DataFolder(options.dataDir));
  const std::vector<TLearnerRecord> records = LearnerRecords(learners, english);
  size_t drives = 0;
  for (size_t i = 0; i < records.size(); ++i) {
    drives += records[i].history.reports.size();
    const QString rides = LearnerRidesFolder(learners, static_cast<int>(i));
    for (const QString& skipped : records[i].history.skipped)
      std::fprintf(stderr, "torvelin: skipped %s\n",
                   QDir(rides).filePath(skipped).toLocal8Bit().constData());
  }
  QString why;
  if (!WriteRecordCsv(records, english, QString::fromStdString(options.exportCsv), &why)) {
    std::fprintf(stderr, "torvelin: the record cannot be written to %s: %s\n", out,
                 why.toLocal8Bit().constData());
    return 1;
  }
  std::printf("torvelin: the record of %s of %s is written to %s\n",
              Count(drives, "drive", "drives").c_str(),
              Count(records.size(), "learner", "learners").c_str(), out);
  return 0;
}
