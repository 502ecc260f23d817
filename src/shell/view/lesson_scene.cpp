#include "shell/view/lesson_scene.h"

#include "lesson/lesson_engine.h"
#include "world/kei_car.h"

namespace {

// Where each kind's model has its origin, in the form's frame (Y down): a car's where the kei
// car's is, a child's feet and the ball's resting point on the road.
float HeightOf(TActorKind kind) { return kind == TActorKind::Car ? kKeiCarOriginY : 0.0f; }

}  // namespace

TLessonScene::TLessonScene()
    : models_{TModel3D{"LessonActor1"}, TModel3D{"LessonActor2"}, TModel3D{"LessonActor3"},
              TModel3D{"LessonActor4"}} {
  for (TModel3D& m : models_) m.Visible = false;
}

std::vector<TModel3D*> TLessonScene::Models() {
  std::vector<TModel3D*> models;
  for (TModel3D& m : models_) models.push_back(&m);
  return models;
}

void TLessonScene::Follow(const TLessonEngine* engine) {
  const bool shows =
      engine && engine->Lesson() &&
      (engine->Phase() == TLessonPhase::Running || engine->Phase() == TLessonPhase::Over);
  const std::vector<TActor> none;
  const std::vector<TActor>& actors = shows ? engine->Actors() : none;
  for (size_t i = 0; i < kSlots; ++i) {
    TModel3D& m = models_[i];
    if (i >= actors.size()) {
      m.Visible = false;
      kinds_[i].clear();
      brakeLamps_[i] = false;
      continue;
    }
    const TActor& a = actors[i];
    // Coming into sight, or put somewhere new by the engine: the view cuts to it.
    if (!m.Visible || a.placements != seen_[i]) ++m.Placements;
    seen_[i] = a.placements;
    kinds_[i] = ActorKindName(a.kind);
    brakeLamps_[i] = a.brakeLamps;
    m.Position.X = static_cast<float>(a.x);
    m.Position.Y = HeightOf(a.kind);
    m.Position.Z = static_cast<float>(a.z);
    m.RotationAngle.SetY(static_cast<float>(a.headingDegrees));
    m.Visible = true;
  }
}
