// Lesson files: one JSON file per lesson, named after its id (lessons/crossing-car.json). A file
// that is not JSON, lacks a field, holds a value of the wrong kind or out of range, or holds a
// field this reader does not know is refused whole, with the file and the fault named: a lesson
// half understood would be ridden otherwise than it was written. The other files still load.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "lesson/lesson.h"

struct TLessonFileError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The lesson in `text`; `expectedId` is the name of its file without ".json" (empty: any id).
// Throws TLessonFileError saying what is wrong, with the place in the file (`hazards[0].trigger`).
TLesson ReadLesson(const std::string& text, const std::string& expectedId = "");

struct TLessonFault {
  std::string file;  // the path as it was read
  std::string what;
  std::string Text() const { return file + ": " + what; }
};

struct TLessonLibrary {
  std::vector<TLesson> lessons;  // in the course's order (each one's `order`, then its id)
  std::vector<TLessonFault> faults;

  const TLesson* Find(const std::string& id) const;
  // The fault of the file that would have held lesson `id`; nullptr when it had none.
  const TLessonFault* FaultOf(const std::string& id) const;
  // The ids of the lessons read, joined with ", ".
  std::string Ids() const;
};

// Every *.json file in `folder`. A folder that cannot be read is one fault of its own.
TLessonLibrary ReadLessonFolder(const std::string& folder);
