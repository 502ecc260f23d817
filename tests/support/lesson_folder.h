// The shipped lessons as the tests read them (the build folder's copy, TORVELIN_LESSONS_DIR of the
// test program), and a scratch folder holding a copy of them for a test to add files of every kind
// to; removed afterwards.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "ride/script_session.h"
#include "support/lesson_ids.h"

// The whole of `file`, empty when it cannot be read.
inline std::string ReadText(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class LessonFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char name[] = "/tmp/torvelin-lessons-XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    folder_ = name;
    for (const char* id : kLessonIds)
      std::filesystem::copy_file(
          std::filesystem::path(TORVELIN_LESSONS_DIR) / (std::string(id) + ".json"),
          folder_ / (std::string(id) + ".json"));
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }
  void Write(const std::string& file, const std::string& text) {
    std::ofstream(folder_ / file, std::ios::binary) << text;
  }
  // The crossing car's file with `from` replaced by `to`, as lesson `id`.
  std::string Altered(const std::string& id, const std::string& from, const std::string& to) {
    std::string text = ReadText(folder_ / "crossing-car.json");
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << "the crossing car's file no longer holds " << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    const std::string idField = "\"id\": \"crossing-car\"";
    text.replace(text.find(idField), idField.size(), "\"id\": \"" + id + "\"");
    return text;
  }
  // The trace session's options with this folder's lessons.
  TTraceOptions Options() const {
    TTraceOptions options;
    options.lessonFolder = folder_.string();
    return options;
  }

  std::filesystem::path folder_;
};
