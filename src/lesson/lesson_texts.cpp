/*
 * Turns the lesson engine's message codes into catalogue text in the language asked for, and an
 * actor's kind into its collision message, which LessonText can then put into words.
 */
#include "lesson/lesson_texts.h"

#include "app/catalogue.h"

const char* LessonText(TLessonMsg msg, bool english) {
  switch (msg) {
    case TLessonMsg::Passed:
      return Text(texts::lesson::kPassed, english);
    case TLessonMsg::NotPassed:
      return Text(texts::lesson::kNotPassed, english);
    case TLessonMsg::LeftTheStreet:
      return Text(texts::lesson::kLeftTheStreet, english);
    case TLessonMsg::StoodStill:
      return Text(texts::lesson::kStoodStill, english);
    case TLessonMsg::RideOn:
      return Text(texts::lesson::kRideOn, english);
    case TLessonMsg::CollisionCar:
      return Text(texts::lesson::kCollisionCar, english);
    case TLessonMsg::CollisionChild:
      return Text(texts::lesson::kCollisionChild, english);
    case TLessonMsg::CollisionBall:
      return Text(texts::lesson::kCollisionBall, english);
    case TLessonMsg::CoursePassed:
      return Text(texts::lesson::kCoursePassed, english);
    case TLessonMsg::CourseNotPassed:
      return Text(texts::lesson::kCourseNotPassed, english);
  }
  // Reached only by a value outside the enumeration; with no default case, a compiler's switch
  // warning can point out a message added without its text.
  return "";
}

TLessonMsg CollisionWith(TActorKind kind) {
  switch (kind) {
    case TActorKind::Car:
      return TLessonMsg::CollisionCar;
    case TActorKind::Child:
      return TLessonMsg::CollisionChild;
    case TActorKind::Ball:
      return TLessonMsg::CollisionBall;
  }
  // A kind outside the three still gets a message that has a text, the car's.
  return TLessonMsg::CollisionCar;
}
