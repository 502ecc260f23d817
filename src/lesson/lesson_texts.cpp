#include "lesson/lesson_texts.h"

const char* LessonText(TLessonMsg msg, bool english) {
  switch (msg) {
    case TLessonMsg::Passed:
      return english ? "Lesson over: passed" : "教習終了：合格";
    case TLessonMsg::NotPassed:
      return english ? "Lesson over: not passed" : "教習終了：不合格";
    case TLessonMsg::LeftTheStreet:
      return english ? "You left the main street: the lesson is over"
                     : "本通りを外れたため、教習を終了しました";
    case TLessonMsg::StoodStill:
      return english ? "You stood still for 20 s: lesson over, not passed (it is passed by "
                       "riding on past the hazard)"
                     : "20秒停止したため教習終了：不合格（危険の先まで走りきると合格です）";
    case TLessonMsg::RideOn:
      return english ? "The way is clear: ride on" : "進路が空きました：発進してください";
    case TLessonMsg::CollisionCar:
      return english ? "Collision with a car" : "車へ衝突";
    case TLessonMsg::CollisionChild:
      return english ? "Collision with a child" : "子どもへ衝突";
    case TLessonMsg::CollisionBall:
      return english ? "Collision with a ball" : "ボールへ衝突";
  }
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
  return TLessonMsg::CollisionCar;
}
