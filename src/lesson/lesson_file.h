// Lesson files: one JSON file per lesson, named after its id (lessons/crossing-car.json). A file
// that is not JSON, lacks a field, holds a value of the wrong kind or out of range, or holds a
// field this reader does not know is refused whole, with the file and the fault named: a lesson
// half understood would be ridden otherwise than it was written. The other files still load.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "lesson/lesson.h"

// What the reader takes of each figure, beyond which a file is refused naming the field: what the
// engine holds without overflowing a conversion, and far past any lesson of a street. Times (a
// wait, a trigger's seconds) within the day a ride runs; places and distances within 10 km of the
// lesson's origin; speeds up to 200 km/h; a change of speed up to 20 m/s² (twice what a car's
// brakes can); a pace up to 10 times the scooter's; a heading within a turn either way.
inline constexpr double kMostLessonSeconds = kTicksInADay / kTicksPerSecond;
inline constexpr double kMostLessonMetres = 10'000;
inline constexpr double kMostLessonKmh = 200;
inline constexpr double kMostLessonMps2 = 20;
inline constexpr double kMostLessonPace = 10;
inline constexpr double kMostLessonDegrees = 360;

// A wet road's grip when its file gives no figure of its own. Stopping-distance tables of road
// safety reckon a braking vehicle's average retardation at about 7 m/s² on a dry road and 3.5 m/s²
// on a wet one: half, and so twice the braking distance. Wet asphalt loses about a fifth of its
// grip or more: four fifths of the dry road's lean. A file's own figure is more than 0 and at most
// 1 (a wet road grips no better than a dry one).
inline constexpr double kWetBrakeFactor = 3.5 / 7.0;
inline constexpr double kWetLeanFactor = 0.8;

struct TLessonFileError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The lesson file's content as a ride file names it: FNV-1a (64 bits) over the file's bytes, as
// they are on the disk, written as 16 lowercase hexadecimal digits. Any change of the file, a
// blank included, is a change of lesson: the reader cannot tell which ones leave the ride alone.
std::string LessonHash(const std::string& bytes);
inline constexpr size_t kLessonHashDigits = 16;

// The lesson in `text`; `expectedId` is the name of its file without ".json" (empty: any id).
// Throws TLessonFileError saying what is wrong, with the place in the file (`hazards[0].trigger`),
// for whatever is wrong with it, the JSON library's own faults included. Its `hash` is
// LessonHash(text).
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
