// The learners' list kept in the data folder: it reads back as written, a name never reaches the
// file system (whatever it holds, each learner's folder is one of the program's own under the data
// folder), a list that cannot be read is kept aside and the learners' folders stay in sight, and a
// list that is no regular file is never opened nor written over.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/types.h>

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <string>
#include <vector>

#include "shell/learners/learners.h"

namespace {

QString Read(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}
void Write(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}
// Every name under `folder`, relative to it.
std::vector<std::string> Everything(const QString& folder) {
  std::vector<std::string> names;
  QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) names.push_back(QDir(folder).relativeFilePath(it.next()).toStdString());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(Learners, TheFirstLearnerAloneRidesInTheDataFolderItself) {
  QTemporaryDir dir;
  const TLearners learners(dir.path());
  ASSERT_EQ(learners.All().size(), 1u);
  EXPECT_EQ(learners.Chosen(), 0);
  EXPECT_TRUE(learners.All()[0].id.isEmpty());
  EXPECT_EQ(learners.FolderOf(0), dir.path()) << "an existing user's rides stay where they are";
  EXPECT_TRUE(learners.ReadNote().isEmpty());
  EXPECT_TRUE(Everything(dir.path()).empty()) << "reading writes nothing";
  EXPECT_TRUE(TLearners(QString()).FolderOf(0).isEmpty()) << "no data folder, nothing kept";
}

TEST(Learners, TheListAndTheChoiceReadBackAsWritten) {
  QTemporaryDir dir;
  {
    TLearners learners(dir.path());
    ASSERT_EQ(learners.Add("Aiko"), 1);
    ASSERT_EQ(learners.Add("  Ben   Ito "), 2);
    EXPECT_EQ(learners.Add("Aiko"), 1) << "a name there already is that learner";
    learners.Choose(2);
    EXPECT_TRUE(learners.WriteError().isEmpty()) << learners.WriteError().toStdString();
  }
  const TLearners again(dir.path());
  ASSERT_EQ(again.All().size(), 3u);
  EXPECT_EQ(again.All()[1].name, "Aiko");
  EXPECT_EQ(again.All()[2].name, "Ben Ito");
  EXPECT_EQ(again.All()[1].id, "learner-1");
  EXPECT_EQ(again.All()[2].id, "learner-2");
  EXPECT_EQ(again.Chosen(), 2) << "the choice is kept for the next start";
  EXPECT_EQ(again.FolderOf(2), QDir(dir.path()).filePath("learners/learner-2"));
  EXPECT_NE(again.FolderOf(1), again.FolderOf(2));
  EXPECT_TRUE(again.ReadNote().isEmpty());
}

// Whatever a name holds, it is shown (cleaned) and the learner's folder is an id of the program's
// own under the data folder's learners/.
TEST(Learners, NoNameLeavesTheDataFolderOrChangesWhatAPathDoes) {
  struct TCase {
    const char* what;
    QString name;
    QString shown;  // empty: refused
  };
  const QString longName(10000, QLatin1Char('x'));
  const std::vector<TCase> cases = {
      {"a way up", "../x", "../x"},
      {"a folder in it", "a/b", "a/b"},
      {"nothing", "", ""},
      {"spaces alone", " \t ", ""},
      {"10 000 characters", longName, QString(TLearners::kMostNameChars, QLatin1Char('x'))},
      {"control characters", QString::fromUtf8("Ai\nko\x01\x1b[2J\u202e"), "Ai ko [2J"},
      {"controls alone", QString::fromUtf8("\x01\x02\n"), ""},
      {"the folder itself", ".", "."},
      {"the folder above", "..", ".."},
      {"an absolute path", "/etc/passwd", "/etc/passwd"},
      {"a NUL inside", QString::fromUtf8("a\0b", 3), "a b"},
  };
  QTemporaryDir outer;
  const QString data = QDir(outer.path()).filePath("data");
  ASSERT_TRUE(QDir().mkpath(data));
  TLearners learners(data);
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    const std::optional<int> added = learners.Add(c.name);
    if (c.shown.isEmpty()) {
      EXPECT_FALSE(added) << "an empty name is no learner";
      continue;
    }
    ASSERT_TRUE(added);
    EXPECT_EQ(learners.All()[static_cast<size_t>(*added)].name, c.shown);
    const QString folder = learners.FolderOf(*added);
    ASSERT_TRUE(QDir().mkpath(folder));
    EXPECT_EQ(QFileInfo(folder).canonicalPath(), QFileInfo(data + "/learners").canonicalFilePath())
        << folder.toStdString();
    EXPECT_TRUE(TLearners::SafeId(QFileInfo(folder).fileName())) << folder.toStdString();
  }
  // Above the data folder nothing was made; in it, the list and one folder per learner.
  EXPECT_EQ(Everything(outer.path()).front(), "data");
  for (const std::string& name : Everything(outer.path()))
    EXPECT_TRUE(name == "data" || name == "data/learners.json" || name == "data/learners" ||
                name.rfind("data/learners/learner-", 0) == 0)
        << name;
  // The names read back as they were shown.
  const TLearners again(data);
  EXPECT_EQ(again.All().size(), learners.All().size());
  for (size_t i = 1; i < again.All().size(); ++i)
    EXPECT_EQ(again.All()[i].name, learners.All()[i].name);
}

// A list written by hand (or by a hostile hand): an id not of the program's own form is never a
// folder, and the learner is skipped by a note; the others stay.
TEST(Learners, AListNamingFoldersOfItsOwnSkipsThoseLearners) {
  QTemporaryDir dir;
  Write(QDir(dir.path()).filePath("learners.json"),
        R"({"chosen": "../..", "learners": [
              {"id": "../..", "name": "up"}, {"id": "/tmp", "name": "abs"},
              {"id": "learner-1/../../x", "name": "through"}, {"id": "learner-01", "name": "zero"},
              {"id": "learner-3", "name": "Chika"}, {"id": "learner-3", "name": "twice"},
              {"id": "learner-4", "name": "\u0007"}, {"id": 5, "name": "number"}]})");
  const TLearners learners(dir.path());
  ASSERT_EQ(learners.All().size(), 2u);
  EXPECT_EQ(learners.All()[1].name, "Chika");
  EXPECT_EQ(learners.Chosen(), 0) << "a choice naming no learner rides as the first";
  EXPECT_NE(learners.ReadNote().indexOf("7 learner(s)"), -1) << learners.ReadNote().toStdString();
}

// A list cut off (a crash, a disk full before this program wrote whole) or garbled: kept aside
// as it is, said, and every learner's folder still on the disk listed again under its id, so that
// no one's drives drop out of sight; the next learner added takes a number of its own.
TEST(Learners, ADamagedListIsKeptAsideAndTheLearnersFoldersStayInSight) {
  for (const QByteArray& bytes : {QByteArray(R"({"chosen": "learner-2", "learners": [{"id": "lea)"),
                                  QByteArray("\xff\xfe garbage"), QByteArray("[1, 2]")}) {
    SCOPED_TRACE(bytes.toStdString());
    QTemporaryDir dir;
    const QString list = QDir(dir.path()).filePath("learners.json");
    Write(list, bytes);
    ASSERT_TRUE(QDir().mkpath(QDir(dir.path()).filePath("learners/learner-2/rides")));
    ASSERT_TRUE(QDir().mkpath(QDir(dir.path()).filePath("learners/not-a-learner")));
    TLearners learners(dir.path());
    EXPECT_NE(learners.ReadNote().indexOf("cannot be read"), -1)
        << learners.ReadNote().toStdString();
    EXPECT_FALSE(QFile::exists(list));
    const QStringList aside = QDir(dir.path()).entryList({"learners.json.damaged-*"}, QDir::Files);
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(Read(QDir(dir.path()).filePath(aside[0])).toUtf8(),
              QString::fromUtf8(bytes).toUtf8());
    ASSERT_EQ(learners.All().size(), 2u);
    EXPECT_EQ(learners.All()[1].id, "learner-2");
    EXPECT_EQ(learners.FolderOf(1), QDir(dir.path()).filePath("learners/learner-2"));
    // The next one added never rides into a folder that is there already.
    ASSERT_EQ(learners.Add("Dai"), 2);
    EXPECT_EQ(learners.All()[2].id, "learner-3");
    EXPECT_TRUE(learners.WriteError().isEmpty()) << learners.WriteError().toStdString();
    EXPECT_EQ(TLearners(dir.path()).All().size(), 3u) << "a fresh list is kept";
  }
}

TEST(Learners, AListThatIsNoRegularFileIsNeitherOpenedNorWrittenOver) {
  QTemporaryDir dir;
  const QString list = QDir(dir.path()).filePath("learners.json");
  ASSERT_EQ(mkfifo(QFile::encodeName(list).constData(), 0600), 0);
  TLearners learners(dir.path());  // a FIFO's open would block here for good
  EXPECT_NE(learners.ReadNote().indexOf("a FIFO"), -1) << learners.ReadNote().toStdString();
  ASSERT_TRUE(learners.Add("Emi"));
  EXPECT_FALSE(learners.WriteError().isEmpty());
  EXPECT_EQ(QFileInfo(list).isFile(), false) << "the FIFO is left as it is";
  EXPECT_EQ(QFileInfo(list).exists(), true);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
