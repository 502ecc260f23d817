#include "shell/app/report_card_program.h"

#include <QDateTime>
#include <QFileInfo>
#include <QFont>
#include <QGuiApplication>
#include <cstdio>
#include <map>
#include <ostream>
#include <optional>
#include <string>

#include "platform/regular_file.h"
#include "ride/drive_log.h"
#include "ride/ride_file.h"
#include "shell/app/options.h"
#include "shell/report/report_card.h"
#include "shell/learners/learners.h"
#include "shell/report/report_shelf.h"
#include "shell/ride/replay_viewer.h"
#include "shell/ride/ride_session.h"

namespace {

// When the ride began, in ms since the epoch, as its header says; 0 when it does not say.
std::int64_t RideBeganMs(const std::vector<std::string>& lines) {
  TRideHeader header;
  for (size_t i = 1; i < lines.size(); ++i) {
    try {
      if (!ReadRideHeaderLine(lines[i], header)) break;
    } catch (const std::exception&) {
      break;  // the load has read the header already; a bad line cannot be here
    }
  }
  const QDateTime began = QDateTime::fromString(QString::fromStdString(header.date), Qt::ISODate);
  return began.isValid() ? began.toMSecsSinceEpoch() : 0;
}

// Every drive of the ride, judged as the window's drive log judged it, by its number: a drive
// still going at the file's end is judged as one ended "end of session". Each is dated by the
// ride's start and the ticks run before it.
std::map<int, TDriveRecord> JudgeDrives(const TReplayScript& script) {
  TTraceOptions options = script.options;
  options.keepTelemetry = true;
  TTraceSession session(options);
  session.Create();
  const std::int64_t began = RideBeganMs(script.lines);
  constexpr std::int64_t kMsPerTick = 100;
  TDriveLog log(session.Watch(), nullptr, [&] { return began + session.Ticks() * kMsPerTick; });
  std::map<int, TDriveRecord> drives;
  std::ostream dumps(nullptr);  // what a `dump` line prints goes nowhere
  for (const std::string& line : script.lines) {
    session.Run(line, dumps);
    if (std::optional<TDriveRecord> ended = log.Follow()) drives[ended->drive] = *ended;
  }
  if (std::optional<TDriveRecord> last = log.Current(); last && !last->report.ended) {
    last->report.ended = true;
    last->endedBy = "end of session";
    drives[last->drive] = *last;
  }
  return drives;
}

// The learner whose rides folder holds the ride file, named in the card's language; empty for a
// ride file kept anywhere else.
QString LearnerOfRide(const TOptions& options, const std::string& ride, bool english) {
  const TLearners learners(TRideSession::DataFolder(options.dataDir));
  const std::optional<int> index =
      learners.LearnerOfRides(QFileInfo(QString::fromStdString(ride)).absolutePath());
  return index ? NameShown(learners.All()[static_cast<size_t>(*index)], english) : QString();
}

std::string Drives(size_t n) {
  return n == 0   ? std::string("no drive")
         : n == 1 ? std::string("only 1 drive")
                  : "only " + std::to_string(n) + " drives";
}

}  // namespace

int RunReportCard(const TOptions& options, const std::string& soundBase, bool english) {
  const char* ride = options.reportRide.c_str();
  const char* out = options.reportOut.c_str();
  // Refused before the ride is run: the card would have nowhere to go.
  if (const std::string other = OtherThanARegularFile(options.reportOut); !other.empty()) {
    std::fprintf(stderr, "torvelin: %s is %s, not a regular file: the report card is not written\n",
                 out, other.c_str());
    return 2;
  }
  if (soundBase.empty()) {
    std::fputs("torvelin: cannot judge the ride: no sound folder\n", stderr);
    return 1;
  }
  std::string error;
  std::optional<TReplayScript> script = LoadReplayScript(options.reportRide, soundBase, error);
  if (!script) {
    std::fprintf(stderr, "torvelin: %s: %s\n", ride, error.c_str());
    return 2;
  }
  if (!script->note.empty()) std::fprintf(stderr, "torvelin: %s: %s\n", ride, script->note.c_str());
  std::map<int, TDriveRecord> drives;
  try {
    drives = JudgeDrives(*script);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "torvelin: %s: %s\n", ride, e.what());
    return 2;
  }
  const int last = drives.empty() ? 0 : drives.rbegin()->first;
  const int wanted = options.reportDrive > 0 ? options.reportDrive : last;
  if (drives.empty() || !drives.count(wanted)) {
    if (options.reportDrive > 0)
      std::fprintf(stderr, "torvelin: %s: --drive names drive %d, but the ride has %s\n", ride,
                   wanted, Drives(drives.size()).c_str());
    else
      std::fprintf(stderr, "torvelin: %s: the ride has no drive to print\n", ride);
    return 2;
  }

  // The card is painted, never shown: no window, whatever display there is.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  int argc = 1;
  char name[] = "torvelin";
  char* argv[] = {name, nullptr};
  QGuiApplication app(argc, argv);
  // The charts' labels are set in the application's font: the card's, so that a Japanese card's
  // charts are in the Japanese font too.
  QFont font = QGuiApplication::font();
  font.setFamily(CardFontFamily(english));
  QGuiApplication::setFont(font);

  TSavedReport shown = SavedReportOf(drives.at(wanted));
  shown.ridePath = QString::fromStdString(options.reportRide);
  QString why;
  if (!WriteReportCard(shown, english, QString::fromStdString(options.reportOut), &why,
                       LearnerOfRide(options, options.reportRide, english))) {
    std::fprintf(stderr, "torvelin: the report card cannot be written to %s: %s\n", out,
                 why.toLocal8Bit().constData());
    return 1;
  }
  std::printf("torvelin: the report card of drive %d of %s is written to %s\n", wanted, ride, out);
  return 0;
}
