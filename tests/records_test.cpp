// The records the window program keeps between runs (a drive's report, the lessons' bests, the
// settings): on a full disk the old file stays byte for byte and the failure is said; a damaged
// record is kept aside under its moment with what still reads of it carried over; and a name that
// is no regular file (a FIFO) is neither waited on nor replaced.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <map>
#include <sched.h>
#include <string>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "shell/lesson/lesson_desk.h"
#include "shell/report/report_file.h"
#include "shell/ride/saved_file.h"
#include "shell/settings/settings.h"

namespace {

QByteArray ReadAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(unreadable)");
}

void WriteAll(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
  ASSERT_EQ(f.write(bytes), bytes.size());
}

// The names in `folder`, sorted.
QStringList Names(const QString& folder) {
  return QDir(folder).entryList(
      QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// ---- a small full disk -----------------------------------------------------------------------

constexpr int kNoSmallDisk = 77;

// Mounts a tmpfs of 128 KiB (room for a dated lessons-best file of 120 lessons beside its old one)
// on `folder` in a mount namespace of this (forked, single-threaded) process only. As root a mount
// namespace is enough; otherwise a user namespace maps us to root.
bool MountSmallDisk(const std::string& folder) {
  if (::unshare(CLONE_NEWNS) != 0) {
    const uid_t uid = ::getuid();
    const gid_t gid = ::getgid();
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return false;
    const auto put = [](const char* file, const std::string& text) {
      const int fd = ::open(file, O_WRONLY);
      const bool ok = fd >= 0 && ::write(fd, text.data(), text.size()) == ssize_t(text.size());
      if (fd >= 0) ::close(fd);
      return ok;
    };
    put("/proc/self/setgroups", "deny");
    if (!put("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
        !put("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1"))
      return false;
  }
  // Nothing mounted here reaches the parent's namespace.
  ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr);
  return ::mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=128k") == 0;
}

// Fills the file system of `folder` with a file of its own, then gives back `room` bytes of it.
void FillUp(const QString& folder, qint64 room) {
  const std::string filler = QDir(folder).filePath("filler").toStdString();
  const int fd = ::open(filler.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return;
  const std::string block(4096, 'f');
  off_t size = 0;
  for (ssize_t n; (n = ::write(fd, block.data(), block.size())) > 0;) size += n;
  if (room > 0) ::ftruncate(fd, size > room ? size - room : 0);
  ::close(fd);
}

// What a child on the small disk found, as "key=value" lines, and what it said on standard error.
struct TOutcome {
  int status = -1;
  std::map<std::string, std::string> found;
  std::string said;
};

// Runs `body` in a child process with `folder` on a small disk of its own; `body` writes what it
// finds into the map, which comes back here. The child's standard error is caught.
TOutcome OnSmallDisk(const QString& folder,
                     const std::function<void(std::map<std::string, std::string>&)>& body) {
  const QString results = folder + ".found", said = folder + ".said";
  std::fflush(stderr);
  TOutcome outcome;
  const pid_t child = ::fork();
  if (child == 0) {
    if (!MountSmallDisk(folder.toStdString())) ::_exit(kNoSmallDisk);
    const int err = ::open(said.toLocal8Bit().constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (err >= 0) ::dup2(err, 2);
    std::map<std::string, std::string> found;
    body(found);
    std::FILE* out = std::fopen(results.toLocal8Bit().constData(), "w");
    for (const auto& [key, value] : found) std::fprintf(out, "%s=%s\n", key.c_str(), value.c_str());
    std::fclose(out);
    std::fflush(stderr);
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  for (const QByteArray& line : ReadAll(results).split('\n')) {
    const qsizetype eq = line.indexOf('=');
    if (eq > 0) outcome.found[line.left(eq).toStdString()] = line.mid(eq + 1).toStdString();
  }
  outcome.said = ReadAll(said).toStdString();
  return outcome;
}

// A report whose drive rode `ticks` ticks: some 45 bytes a tick of telemetry.
TSavedReport ReportOf(const QString& folder, int ticks) {
  TSavedReport saved;
  saved.ridePath = QDir(folder).filePath("2027-01-03_10-00-00.ride");
  saved.drive = 1;
  saved.started = QDateTime(QDate(2027, 1, 3), QTime(10, 0, 0));
  saved.report.ticks = ticks;
  saved.report.ended = true;
  for (int t = 0; t < ticks; ++t) {
    TTelemetry row;
    row.tick = t;
    row.kmh = 20.25;
    row.x = t * 0.5;
    saved.report.telemetry.push_back(row);
  }
  return saved;
}

TLessonVerdict Ridden(int points) {
  return TLessonVerdict{true, points >= 4, points, 5, TLessonEnd::Completed};
}

// Each kind of record: written once while there is room, then a larger one over it on a full disk
// with `room` bytes left (none, or less than the new file needs), then once more after room was
// made. `write` returns whether it was kept, and why not in its second argument.
struct TKind {
  const char* name;
  const char* file;
  std::function<void(const QString& path)> writeOld;
  std::function<bool(const QString& path, std::string& why)> writeNew;
};

const TKind kKinds[] = {
    {"report", "2027-01-03_10-00-00-drive1.report.json",
     [](const QString& path) {
       QString error;
       SaveReport(ReportOf(QFileInfo(path).path(), 40), &error);
     },
     [](const QString& path, std::string& why) {
       QString error;
       const bool kept = SaveReport(ReportOf(QFileInfo(path).path(), 400), &error);
       why = error.toStdString();
       return kept;
     }},
    {"bests", "lessons-best.json",
     [](const QString& path) {
       TLessonBests bests(path);
       for (int i = 0; i < 60; ++i) bests.Note("lesson-" + std::to_string(i), Ridden(2));
     },
     [](const QString& path, std::string& why) {
       TLessonBests bests(path);
       for (int i = 60; i < 120; ++i) bests.Note("lesson-" + std::to_string(i), Ridden(5));
       why = bests.WriteError().toStdString();
       return why.empty();
     }},
    {"settings", "torvelin.ini",
     [](const QString& path) {
       // A key of a later version, long enough that the new file needs more than the room left.
       WriteAll(path, "[later]\nnote=" + QByteArray(9000, 'n') + "\n");
       QSettings store(path, QSettings::IniFormat);
       TSettings s;
       s.language = "en";
       SaveSettings(store, s);
     },
     [](const QString& path, std::string& why) {
       QSettings store(path, QSettings::IniFormat);
       TSettings s;
       s.language = "ja";
       s.masterVolume = 35;
       QString error;
       const bool kept = SaveSettings(store, s, &error);
       why = error.toStdString();
       return kept;
     }},
};

class FullDisk : public ::testing::TestWithParam<std::tuple<int, qint64>> {};

TEST_P(FullDisk, LeavesTheOldRecordByteForByteAndSaysWhy) {
  const TKind& kind = kKinds[std::get<0>(GetParam())];
  const qint64 room = std::get<1>(GetParam());
  QTemporaryDir scratch;
  ASSERT_TRUE(scratch.isValid());
  const QString folder = scratch.filePath("data");
  ASSERT_TRUE(QDir().mkpath(folder));
  const TOutcome outcome = OnSmallDisk(folder, [&](std::map<std::string, std::string>& found) {
    const QString path = QDir(folder).filePath(kind.file);
    kind.writeOld(path);
    const QByteArray old = ReadAll(path);
    found["old bytes"] = std::to_string(old.size());
    FillUp(folder, room);
    std::string why;
    found["kept on the full disk"] = kind.writeNew(path, why) ? "yes" : "no";
    found["why"] = why;
    found["old file as it was"] = ReadAll(path) == old ? "yes" : "no";
    QStringList left = Names(folder);
    left.removeAll("filler");
    found["names"] = left.join(' ').toStdString();
    // With room again the same write keeps the new record: the failure was the disk's.
    QFile::remove(QDir(folder).filePath("filler"));
    found["kept with room"] = kind.writeNew(path, why) ? "yes" : "no";
    found["why2"] = why;
    found["new file"] = ReadAll(path) != old && !ReadAll(path).isEmpty() ? "yes" : "no";
  });
  if (outcome.status == kNoSmallDisk)
    GTEST_SKIP() << "no tmpfs can be mounted here (unshare or mount refused)";
  ASSERT_EQ(outcome.status, 0) << outcome.said;
  auto found = outcome.found;
  SCOPED_TRACE(std::string(kind.name) + " with " + std::to_string(room) +
               " bytes left; said: " + outcome.said);
  EXPECT_NE(found["old bytes"], "0") << "the old record was not written while there was room";
  EXPECT_EQ(found["kept on the full disk"], "no");
  EXPECT_EQ(found["old file as it was"], "yes");
  EXPECT_EQ(found["names"], kind.file) << "a temporary file was left beside the record";
  EXPECT_NE(found["why"].find("No space left on device"), std::string::npos) << found["why"];
  EXPECT_EQ(found["kept with room"], "yes") << found["why2"];
  EXPECT_EQ(found["new file"], "yes");
  // The bests say it themselves, naming the file; the report's and the settings' callers print
  // the reason they are given (the report desk, the program), and the report view shows it.
  if (std::string(kind.name) == "bests") {
    EXPECT_NE(outcome.said.find("cannot be written to " + folder.toStdString() + "/" + kind.file),
              std::string::npos);
    EXPECT_NE(outcome.said.find("No space left on device"), std::string::npos);
  }
}

INSTANTIATE_TEST_SUITE_P(EachKindOfRecord, FullDisk,
                         ::testing::Combine(::testing::Values(0, 1, 2),
                                            ::testing::Values(qint64(0), qint64(4096))),
                         [](const auto& info) {
                           return std::string(kKinds[std::get<0>(info.param)].name) +
                                  (std::get<1>(info.param) == 0 ? "_NoRoom"
                                                                : "_LessRoomThanNeeded");
                         });

// ---- damaged records -------------------------------------------------------------------------

// Standard error while `run` runs.
std::string Said(const std::function<void()>& run) {
  std::fflush(stderr);
  char name[] = "/tmp/records-said-XXXXXX";
  const int fd = ::mkstemp(name);
  const int saved = ::dup(2);
  ::dup2(fd, 2);
  run();
  std::fflush(stderr);
  ::dup2(saved, 2);
  ::close(saved);
  ::close(fd);
  const std::string said = ReadAll(name).toStdString();
  ::unlink(name);
  return said;
}

QStringList Damaged(const QString& folder, const QString& file) {
  return QDir(folder).entryList({file + ".damaged-*"}, QDir::Files, QDir::Name);
}

TEST(DamagedRecord, TheNameIsTheRecordsWithTheMomentInLocalTime) {
  EXPECT_EQ(DamagedName("/d/lessons-best.json", QDateTime(QDate(2027, 1, 3), QTime(10, 0, 0))),
            "/d/lessons-best.json.damaged-2027-01-03_10-00-00");
}

TEST(DamagedRecord, BestsThatCannotBeReadAreKeptAsideWithWhatStillReadsCarriedOver) {
  // Four bests, the closing brace lost; an entry cut off in the middle; a file of no JSON.
  const QByteArray four =
      R"({"crossing-car": {"best": {"points": 2, "most": 5, "passed": false}},
 "sudden-braking-ahead": {"best": {"points": 5, "most": 5, "passed": true}, "last": {"points": 3, "most": 5}},
 "oncoming-right-turn": 4,
 "child-behind-parked-car": {"best": {"points": 1, "most": 5}}
)";
  const struct {
    const char* what;
    QByteArray text;
    std::map<std::string, double> carried;
  } cases[] = {
      {"its closing brace lost",
       four,
       {{"crossing-car", 2},
        {"sudden-braking-ahead", 5},
        {"oncoming-right-turn", 4},
        {"child-behind-parked-car", 1}}},
      {"cut in its last entry",
       R"({"crossing-car": {"best": {"points": 2, "most": 5}}, "oncoming-right-turn": {"best": {"poi)",
       {{"crossing-car", 2}}},
      {"an entry garbled among good ones",
       R"({"crossing-car": 3, "sudden-braking-ahead": {"best": {"points": five}}, "oncoming-right-turn": 4})",
       {{"crossing-car", 3}, {"oncoming-right-turn", 4}}},
      {"no JSON at all", "\x01\x02 not a bests file", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    QTemporaryDir dir;
    const QString path = dir.filePath("lessons-best.json");
    WriteAll(path, c.text);
    std::optional<TLessonBests> bests;
    const std::string said = Said([&] { bests.emplace(path); });
    const QStringList aside = Damaged(dir.path(), "lessons-best.json");
    ASSERT_EQ(aside.size(), 1) << said;
    EXPECT_EQ(ReadAll(dir.filePath(aside[0])), c.text) << "the damaged file is kept as it was";
    EXPECT_FALSE(QFile::exists(path)) << "nothing stands in its place until a ride is kept";
    EXPECT_NE(said.find(dir.filePath(aside[0]).toStdString()), std::string::npos) << said;
    EXPECT_NE(said.find(path.toStdString()), std::string::npos) << said;
    EXPECT_FALSE(bests->ReadNote().isEmpty());
    for (const char* id : {"crossing-car", "sudden-braking-ahead", "oncoming-right-turn",
                           "child-behind-parked-car"}) {
      const auto it = c.carried.find(id);
      EXPECT_EQ(bests->Best(id), it == c.carried.end() ? -1 : it->second) << id;
    }
    // The next ride's end writes the bests anew beside the kept file, the carried ones with it.
    bests->Note("crossing-car", Ridden(5));
    TLessonBests again(path);
    EXPECT_EQ(again.Best("crossing-car"), 5);
    for (const auto& [id, points] : c.carried) {
      if (std::string(id) != "crossing-car") {
        EXPECT_EQ(again.Best(id), points) << id;
      }
    }
    EXPECT_EQ(Damaged(dir.path(), "lessons-best.json"), aside) << "the kept file stays alone";
  }
}

TEST(DamagedRecord, BestsOfPointsNotWholeReadAsWritten) {
  QTemporaryDir dir;
  const QString path = dir.filePath("lessons-best.json");
  WriteAll(path,
           R"({"crossing-car": 4.7, "oncoming-right-turn": {"best": {"points": 2.5, "most": 5}}})");
  TLessonBests bests(path);
  EXPECT_DOUBLE_EQ(bests.Best("crossing-car"), 4.7);
  EXPECT_DOUBLE_EQ(bests.Best("oncoming-right-turn"), 2.5);
  EXPECT_TRUE(Damaged(dir.path(), "lessons-best.json").isEmpty()) << "a readable file stays";
}

TEST(DamagedRecord, DamagedSettingsAreKeptAsideBeforeTheDefaultsAreWrittenOverThem) {
  QTemporaryDir dir;
  const QString path = dir.filePath("torvelin.ini");
  const QByteArray damaged = "[volume]\nmaster=35\nengine=loud\n";
  WriteAll(path, damaged);
  std::string problem;
  {
    QSettings store(path, QSettings::IniFormat);
    LoadSettings(store, &problem);
  }
  const QStringList aside = Damaged(dir.path(), "torvelin.ini");
  ASSERT_EQ(aside.size(), 1) << problem;
  EXPECT_EQ(ReadAll(dir.filePath(aside[0])), damaged);
  EXPECT_NE(problem.find("kept as " + dir.filePath(aside[0]).toStdString()), std::string::npos)
      << problem;
  TSettings s;
  s.language = "en";
  QSettings store(path, QSettings::IniFormat);
  ASSERT_TRUE(SaveSettings(store, s));
  EXPECT_EQ(ReadAll(dir.filePath(aside[0])), damaged) << "the save left the kept file alone";
}

// ---- names that are no regular file ----------------------------------------------------------

// Runs `run` in a child that SIGALRM ends after `seconds`: a FIFO opened for reading would block
// the test for good. The child's exit status, or 128 + the signal that ended it.
int WithinSeconds(unsigned seconds, const std::function<int()>& run) {
  std::fflush(stderr);
  const pid_t child = ::fork();
  if (child == 0) {
    ::alarm(seconds);
    ::_exit(run());
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

TEST(NotARegularFile, AFifoAsSettingsOrBestsIsRefusedByNameAtOnceAndNeverReplaced) {
  QTemporaryDir dir;
  ASSERT_TRUE(QDir(dir.path()).mkpath("torvelin"));
  const QString settings = dir.filePath("torvelin/torvelin.ini"),
                bests = dir.filePath("lessons-best.json"), later = dir.filePath("later.ini");
  for (const QString& fifo : {settings, bests})
    ASSERT_EQ(::mkfifo(fifo.toLocal8Bit().constData(), 0644), 0);
  const int status = WithinSeconds(10, [&] {
    // The program's own store, before QSettings reads it.
    ::setenv("XDG_CONFIG_HOME", dir.path().toLocal8Bit().constData(), 1);
    std::string problem;
    if (SettingsPath() != settings || OpenSettingsStore(&problem) != nullptr ||
        problem.find(settings.toStdString() + " is a FIFO, not a regular file") ==
            std::string::npos)
      return 1;
    // A store whose file became a FIFO since it was read.
    WriteAll(later, "language=en\n");
    QSettings store(later, QSettings::IniFormat);
    if (LoadSettings(store, &problem).language != "en") return 2;
    ::unlink(later.toLocal8Bit().constData());
    ::mkfifo(later.toLocal8Bit().constData(), 0644);
    QString error;
    if (SaveSettings(store, DefaultSettings(), &error) || !error.contains("FIFO")) return 3;
    TLessonBests kept(bests);
    if (!kept.ReadNote().contains("a FIFO")) return 4;
    kept.Note("crossing-car", Ridden(4));
    if (kept.WriteError().isEmpty()) return 5;
    return 0;
  });
  EXPECT_EQ(status, 0) << "1-5: the check that failed; 142: it blocked (SIGALRM)";
  for (const QString& fifo : {settings, bests, later}) {
    struct stat st {};
    ASSERT_EQ(::stat(fifo.toLocal8Bit().constData(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode)) << fifo.toStdString() << " was replaced";
  }
  EXPECT_TRUE(Damaged(dir.path(), "lessons-best.json").isEmpty()) << "a FIFO is no damaged record";
}

TEST(NotARegularFile, AFifoAmongTheReportsIsNamedAndSkipped) {
  QTemporaryDir dir;
  QString error;
  ASSERT_TRUE(SaveReport(ReportOf(dir.path(), 10), &error)) << error.toStdString();
  const QString fifo = dir.filePath("2027-01-03_10-00-00-drive2.report.json");
  ASSERT_EQ(::mkfifo(fifo.toLocal8Bit().constData(), 0644), 0);
  const int status = WithinSeconds(10, [&] {
    const TReportHistory h = ReadHistory(dir.path());
    return h.reports.size() == 1 && h.skipped.size() == 1 &&
                   h.skipped[0] ==
                       "2027-01-03_10-00-00-drive2.report.json: is a FIFO, not a regular file"
               ? 0
               : 1;
  });
  EXPECT_EQ(status, 0) << "1: not named as a FIFO; 142: it blocked (SIGALRM)";
  TSavedReport over = ReportOf(dir.path(), 10);
  over.drive = 2;
  EXPECT_FALSE(SaveReport(over, &error));
  EXPECT_TRUE(error.contains("FIFO")) << error.toStdString();
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
