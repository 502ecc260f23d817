// What stands under a file's name is refused by name before a byte is read, and a regular file is
// read whole up to its cap, counted over what was read.
#include "platform/regular_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Runs the regular-file functions against real files, links and special files made on disk. Each
// test gets a folder of its own, made before its body and removed with all it holds afterwards, so
// every path is built from that folder. The tests compare the text read, the refusal's wording and
// the kind named, so that the four functions must agree about one path.
class RegularFile : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() /
              ("torvelin-regular-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A folder left by a killed run under a reused process id would make mkfifo or bind fail on a
    // name already there.
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }
  std::string Write(const std::string& name, const std::string& text) {
    const fs::path path = folder_ / name;
    // The unnamed stream is closed at the end of this statement, so the bytes are in the file
    // before the path is returned.
    std::ofstream(path, std::ios::binary) << text;
    return path.string();
  }
  fs::path folder_;
};

TEST_F(RegularFile, ReadsARegularFileWholeAndItsLinkTheSame) {
  // The length is given because the text holds a zero byte: 8 bytes to the newline, the zero, 4 of
  // "tail" and the literal's own terminator make 14.
  const std::string path = Write("a.json", std::string("{\"a\":1}\n\0tail", 14));
  std::string error;
  EXPECT_EQ(ReadRegularFile(path, 14, error).value_or("?"), std::string("{\"a\":1}\n\0tail", 14));
  fs::create_symlink(path, folder_ / "link.json");
  EXPECT_EQ(ReadRegularFile((folder_ / "link.json").string(), 14, error)->size(), 14u);
  EXPECT_TRUE(IsRegularFile(path));
  EXPECT_EQ(KindOfFile(path), "a regular file");
  EXPECT_EQ(OtherThanARegularFile(path), "");
  EXPECT_EQ(ReadRegularFile(Write("empty.json", ""), 10, error).value_or("?"), "");
}

TEST_F(RegularFile, RefusesMoreThanItsCapCountedOverWhatWasRead) {
  const std::string path = Write("big.json", std::string(100001, 'x'));
  std::string error;
  EXPECT_FALSE(ReadRegularFile(path, 100000, error));
  EXPECT_EQ(error, "more than 100000 bytes");
  EXPECT_TRUE(ReadRegularFile(path, 100001, error));
}

// Each of these would block the open, never end, or read as nothing; each is refused at once.
TEST_F(RegularFile, RefusesWhatIsNoRegularFileByNameWithoutBlocking) {
  const std::string fifo = (folder_ / "fifo.json").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  fs::create_directories(folder_ / "dir.json");
  fs::create_symlink("/dev/zero", folder_ / "zero.json");
  const std::string socketPath = (folder_ / "s.json").string();
  const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // Strictly less, since copy writes no terminator: the zeroed byte after the path ends it.
  ASSERT_LT(socketPath.size(), sizeof address.sun_path);
  socketPath.copy(address.sun_path, socketPath.size());
  ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  const struct {
    std::string path, kind, error;
  } rows[] = {
      {fifo, "a FIFO", "is a FIFO, not a regular file"},
      {(folder_ / "dir.json").string(), "a folder", "is a folder, not a regular file"},
      {(folder_ / "zero.json").string(), "a device", "is a device, not a regular file"},
      {(folder_ / "missing.json").string(), "missing",
       "cannot be opened (No such file or directory)"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.path);
    std::string error;
    EXPECT_FALSE(ReadRegularFile(row.path, 1 << 20, error));
    EXPECT_EQ(error, row.error);
    EXPECT_EQ(KindOfFile(row.path), row.kind);
    EXPECT_FALSE(IsRegularFile(row.path));
    // A missing path gives "", as a regular file does, so an empty answer does not prove that the
    // file exists.
    EXPECT_EQ(OtherThanARegularFile(row.path), row.kind == "missing" ? "" : row.kind);
  }
  // A socket cannot be opened as a file at all; stat names it.
  std::string error;
  EXPECT_FALSE(ReadRegularFile(socketPath, 1 << 20, error));
  EXPECT_EQ(KindOfFile(socketPath), "a socket");
  ::close(sock);
}

}  // namespace
