#include "shell/ride/replay_views.h"

#include <QQuickItem>
#include <algorithm>
#include <cmath>

#include "lesson/lesson_engine.h"
#include "lesson/sight_lines.h"
#include "shell/view/theme.h"
#include "shell/view/view_sync.h"
#include "shell/window/main_window.h"
#include "sim/units.h"

namespace {

// From above: this high over the road, over a point this far ahead of the scooter, so that the
// scooter sits in the lower part of the picture and the street it rides into fills the rest.
constexpr double kAboveHeight = 48;
constexpr double kAboveAhead = 12.5;
// From another road user's seat: the eyes at this share of its height (a driver's in the car, a
// child's under its hair), a little down from level; a car's driver sits right of its middle.
// The camera sees nothing nearer than its own body's reach (a driver's roof and pillars, a
// child's head), so that its body does not fill the picture; a car's bonnet still shows.
constexpr double kEyeShareOfHeight = 0.8;
constexpr double kDriverAcross = 0.22;                                   // of the car's width
constexpr double kDriverNear = 1.3, kChildNear = 0.3, kAboveNear = 0.1;  // units
constexpr double kHeadTurnDegrees = 100;  // how far round from its heading it looks for traffic
constexpr float kSeatPitch = 356;
// The marks: how wide, how far apart the dots of a path and the dashes of a blocked line lie.
constexpr double kLineWidth = 0.4, kPathDot = 0.45, kPathEvery = 1.2, kDash = 0.6;
constexpr double kMarkBar = 2.2, kMarkDisc = 0.9, kConflictCross = 2;
constexpr double kGhostOpacity = 0.5;  // the attentive rider's marks, seen through
// Raised a hair above the road (Y up, units), each mark a little over the one before it so that
// none flickers into another.
constexpr double kPaintHeight = 0.05, kPaintStep = 0.004, kPaintThickness = 0.02;

double Degrees(double radians) { return radians / kRadiansPerDegree; }

void AddStrip(std::vector<TRoadMark>& marks, TGroundPoint a, TGroundPoint b, const char* colour,
              double width, double opacity = 1) {
  const double dx = b.x - a.x, dz = b.z - a.z;
  const double length = std::hypot(dx, dz);
  if (length <= 0) return;
  marks.push_back({(a.x + b.x) / 2, (a.z + b.z) / 2, Degrees(std::atan2(dx, dz)), width, length,
                   colour, false, opacity});
}

void AddDashes(std::vector<TRoadMark>& marks, TGroundPoint a, TGroundPoint b, const char* colour,
               double width, double opacity) {
  const double length = std::hypot(b.x - a.x, b.z - a.z);
  for (double from = 0; from < length; from += 2 * kDash) {
    const double to = std::min(length, from + kDash);
    const auto at = [&](double d) {
      return TGroundPoint{a.x + (b.x - a.x) * d / length, a.z + (b.z - a.z) * d / length};
    };
    AddStrip(marks, at(from), at(to), colour, width, opacity);
  }
}

void AddDisc(std::vector<TRoadMark>& marks, TGroundPoint p, const char* colour, double across) {
  marks.push_back({p.x, p.z, 0, across, across, colour, true, 1});
}

// How far along the way from `eye` to `target` (scene points) the first box stands: 1 when none.
double Reach(const TEye& eye, const TPoint3D& target, const std::vector<TSightBox>& boxes) {
  const auto hits = [&](double t) {
    const double tx = eye.position.X + (target.X - eye.position.X) * t;
    const double ty = eye.position.Y + (target.Y - eye.position.Y) * t;
    const double tz = eye.position.Z + (target.Z - eye.position.Z) * t;
    return std::any_of(boxes.begin(), boxes.end(), [&](const TSightBox& b) {
      return SegmentHitsBox(b, eye.position.X, eye.position.Y, eye.position.Z, tx, ty, tz);
    });
  };
  if (!hits(1)) return 1;
  // A longer part of the line holds what a shorter one does: halve the way to the first box.
  double lo = 0, hi = 1;
  for (int i = 0; i < 24; ++i) {
    const double mid = (lo + hi) / 2;
    (hits(mid) ? hi : lo) = mid;
  }
  return hi;
}

}  // namespace

void TRoadMarksModel::Set(std::vector<TRoadMark> marks) {
  beginResetModel();
  marks_ = std::move(marks);
  endResetModel();
}

int TRoadMarksModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(marks_.size());
}

QVariant TRoadMarksModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const size_t i = static_cast<size_t>(index.row());
  const TRoadMark& m = marks_[i];
  // The ground's frame under the marks' node, in Qt's axes (coordinates.h: z turns about).
  const double y = kPaintHeight + kPaintStep * static_cast<double>(i % 64);
  switch (role) {
    case Place:
      return QVector3D(static_cast<float>(m.x), static_cast<float>(y), static_cast<float>(-m.z));
    case Turn:
      return -m.headingDegrees;
    case Size:
      // Qt's cube and cylinder are 100 across.
      return QVector3D(static_cast<float>(m.width / 100), static_cast<float>(kPaintThickness / 100),
                       static_cast<float>(m.length / 100));
    case Colour: {
      QColor c(QString::fromLatin1(m.colour));
      c.setAlphaF(static_cast<float>(m.opacity));
      return c;
    }
    case Round:
      return m.round;
    default:
      return {};
  }
}

QHash<int, QByteArray> TRoadMarksModel::roleNames() const {
  return {{Place, "place"}, {Turn, "turn"}, {Size, "size"}, {Colour, "colour"}, {Round, "round"}};
}

void TReplayViews::AddScooterMark(std::vector<TRoadMark>& marks, const TGroundPose& pose,
                                  const char* colour, double opacity) {
  // A bar across the scooter's way at its middle, and a disc on it.
  marks.push_back({pose.x, pose.z, pose.headingDegrees + 90, kLineWidth * 1.6, kMarkBar, colour,
                   false, opacity});
  marks.push_back({pose.x, pose.z, 0, kMarkDisc, kMarkDisc, colour, true, opacity});
}

void TReplayViews::Attach(TMainWindow& window) {
  QQuickItem* root = window.rootObject();
  if (!root) return;
  sceneView_ = root->findChild<QObject*>(QStringLiteral("sceneView"));
  riderCamera_ = window.View().ItemFor("Camera1");
  replayCamera_ = root->findChild<QObject*>(QStringLiteral("ReplayCamera"));
  QObject* group = root->findChild<QObject*>(QStringLiteral("ReplayMarks"));
  QObject* ghost = root->findChild<QObject*>(QStringLiteral("ReplayGhost"));
  if (!sceneView_ || !riderCamera_ || !replayCamera_ || !group || !ghost) return;
  replayCamera_->setProperty("fieldOfView", kViewFieldOfViewDegrees);
  camera_.Visible = true;
  group_.Visible = false;
  window.View().AddModel(camera_, replayCamera_);
  window.View().AddModel(group_, group);
  ghost_.Visible = false;
  window.View().AddModel(ghost_, ghost);
  model_ = new TRoadMarksModel(group);
  group->setProperty("marks", QVariant::fromValue(static_cast<QObject*>(model_.data())));
}

const THazardStory* TReplayViews::HazardAt(long long position) const {
  const TLessonStory::TRow* row = story_.RowAt(position);
  const THazardStory* shown = nullptr;
  for (const THazardStory& h : story_.hazards) {
    if (row && h.part != row->part) continue;
    if (!shown) shown = &h;
    if (h.onset && *h.onset <= position) shown = &h;
  }
  return shown;
}

void TReplayViews::Show(TReplayView view, long long position, TTraceSession& session, bool cut) {
  if (!replayCamera_ || !sceneView_) return;
  const TLessonStory::TRow* row = story_.RowAt(position);
  const THazardStory* hazard = HazardAt(position);
  if (view == TReplayView::Seat &&
      (!hazard || !HasEyes(hazard->actorKind) || !PlaceSeat(*hazard, position, session)))
    view = TReplayView::Rider;
  if (view == TReplayView::Above) PlaceAbove(session.Form());
  if (cut || view != shown_) {
    ++camera_.Placements;
    ++group_.Placements;
    ++ghost_.Placements;
  }
  PlaceGhost(position, session.Form());
  group_.Visible = view == TReplayView::Above && row;
  if (group_.Visible) {
    Draw(position, session, *row);
  } else {
    marks_.clear();
    sight_.reset();
    if (model_) model_->Set({});
  }
  if (view != shown_)
    sceneView_->setProperty("camera",
                            QVariant::fromValue(view == TReplayView::Rider ? riderCamera_.data()
                                                                           : replayCamera_.data()));
  shown_ = view;
}

void TReplayViews::PlaceGhost(long long position, const TForm1& form) {
  const TLessonStory::TRow* row = story_.RowAt(position);
  const THazardStory* hazard = HazardAt(position);
  const std::optional<TGroundPose> pose =
      ghostShown_ && row && hazard ? GhostAt(*hazard, position) : std::nullopt;
  // Until the hazard could be seen the attentive rider rode as the rider did: one scooter.
  ghost_.Visible = pose.has_value();
  if (!pose) return;
  // Where the ground is under the scene now, the scooter's own height and lean left out.
  ghost_.Position = {static_cast<float>(pose->x - row->carry.x), form.scooterBody.Position.Y,
                     static_cast<float>(pose->z - row->carry.z)};
  ghost_.RotationAngle.SetX(0);
  ghost_.RotationAngle.SetZ(0);
  ghost_.RotationAngle.SetY(static_cast<float>(std::fmod(pose->headingDegrees + 360.0, 360.0)));
}

void TReplayViews::PlaceAbove(const TForm1& form) {
  // Looking straight down, the street ahead up the picture: the scene's +Z is the main street's
  // way, and the scooter turns under a still picture rather than the town turning about it.
  replayCamera_->setProperty("clipNear", kAboveNear);
  const TPoint3D& s = form.scooterBody.Position;
  camera_.Position = {s.X, static_cast<float>(-kAboveHeight),
                      static_cast<float>(s.Z + kAboveAhead)};
  camera_.RotationAngle.SetX(0);
  camera_.RotationAngle.SetZ(0);
  camera_.RotationAngle.SetY(0);
  camera_.RotationAngle.SetX(270);
}

bool TReplayViews::PlaceSeat(const THazardStory& hazard, long long position,
                             TTraceSession& session) {
  const TLessonEngine* engine = RidingEngine(session);
  const TLessonStory::TRow* row = story_.RowAt(position);
  if (!engine || !row || row->part != hazard.part || hazard.actor >= engine->Actors().size())
    return false;
  const TActor& a = engine->Actors()[hazard.actor];
  const TActorSize size = SizeOf(a.kind);
  const double h = a.headingDegrees * kRadiansPerDegree;
  const double across = a.kind == TActorKind::Car ? kDriverAcross * size.width : 0;
  const double ex = a.x + across * std::cos(h), ez = a.z - across * std::sin(h);
  replayCamera_->setProperty("clipNear", a.kind == TActorKind::Car ? kDriverNear : kChildNear);
  // It looks for the traffic it is about to meet: toward the scooter while that is no further
  // round from its heading than a head turns; otherwise where it goes (a child stepping out
  // looks ahead, and a car ahead's driver at the road in front).
  double look = a.headingDegrees;
  const TPoint3D& s = session.Form().scooterBody.Position;
  const double toScooter = Degrees(std::atan2(s.X - ex, s.Z - ez));
  const double off = std::remainder(toScooter - a.headingDegrees, 360.0);
  if (std::abs(off) <= kHeadTurnDegrees) look = toScooter;
  camera_.Position = {static_cast<float>(ex), static_cast<float>(-kEyeShareOfHeight * size.height),
                      static_cast<float>(ez)};
  camera_.RotationAngle.SetX(0);
  camera_.RotationAngle.SetZ(0);
  camera_.RotationAngle.SetY(static_cast<float>(std::fmod(look + 360.0, 360.0)));
  camera_.RotationAngle.SetX(kSeatPitch);
  return true;
}

void TReplayViews::Draw(long long position, TTraceSession& session, const TLessonStory::TRow& row) {
  // The marks stand on the ground; their node moves with the world, and glides with it.
  group_.Position = {static_cast<float>(-row.carry.x), 0, static_cast<float>(-row.carry.z)};
  std::vector<TRoadMark> marks;
  const THazardStory* shown = HazardAt(position);
  for (const THazardStory& h : story_.hazards) {
    if (h.part != row.part) continue;
    // Where the actor goes: a dot each stretch of its way.
    double since = kPathEvery;
    for (size_t i = 0; i < h.actorPath.size(); ++i) {
      if (i > 0)
        since += std::hypot(h.actorPath[i].x - h.actorPath[i - 1].x,
                            h.actorPath[i].z - h.actorPath[i - 1].z);
      if (since < kPathEvery) continue;
      since = 0;
      AddDisc(marks, h.actorPath[i], theme::kReplayActorPath, kPathDot);
    }
    if (h.conflict) {
      // A cross, so that the actor standing on it still shows.
      for (const double turn : {45.0, 135.0})
        marks.push_back({h.conflict->x, h.conflict->z, turn, kLineWidth, kConflictCross,
                         theme::kReplayConflict, false, 0.75});
    }
    const auto mark = [&](const std::optional<long long>& at, const char* colour) {
      if (!at) return;
      if (const std::optional<TGroundPose> p = story_.ScooterAt(*at))
        AddScooterMark(marks, *p, colour);
    };
    mark(h.lastBrake, theme::kReplayLastBrake);
    mark(h.stop, h.contact ? theme::kReplayContact : theme::kReplayStop);
    mark(h.reaction, theme::kReplayReaction);
    mark(h.visible, theme::kReplaySeen);
  }
  // The attentive rider where it is now, and where it stopped: under the sight line.
  if (ghostShown_ && shown) {
    if (const std::optional<TGroundPose> now = GhostAt(*shown, position)) {
      AddScooterMark(marks, shown->ghost.back(), theme::kReplayGhost, kGhostOpacity);
      AddScooterMark(marks, *now, theme::kReplayGhost, kGhostOpacity);
    }
  }

  // The sight line from the eye the core judged by to the shown hazard's actor, as it stands now.
  sight_.reset();
  const TLessonEngine* engine = RidingEngine(session);
  if (shown && engine && shown->actor < engine->Actors().size()) {
    const TForm1& form = session.Form();
    const TEye eye = EyeOf(form);
    const TActor& actor = engine->Actors()[shown->actor];
    const TSightBox box = SightBoxOf(actor);
    std::vector<TSightBox> boxes = TownSightBoxes(form);
    for (size_t i = 0; i < engine->Actors().size(); ++i)
      if (i != shown->actor) boxes.push_back(SightBoxOf(engine->Actors()[i]));
    // Blocked, toward its middle, ending at the first box on the way. Clear, toward the point of
    // it nearest the eye with nothing between (a car's nose past the corner building, a child's
    // shoulder past the parked car): the part that came into sight.
    const TPoint3D middle{static_cast<float>(actor.x),
                          static_cast<float>(-(box.bottom + box.top) / 2),
                          static_cast<float>(actor.z)};
    TPoint3D target = middle;
    const bool clear = shown->visible && position >= *shown->visible;
    if (clear) {
      const double h = box.headingDegrees * kRadiansPerDegree;
      double nearest = -1;
      for (const double across : {-0.5, 0.0, 0.5})
        for (const double along : {-0.5, 0.0, 0.5}) {
          const TPoint3D p{static_cast<float>(box.x + across * box.width * std::cos(h) +
                                              along * box.length * std::sin(h)),
                           middle.Y,
                           static_cast<float>(box.z - across * box.width * std::sin(h) +
                                              along * box.length * std::cos(h))};
          const double d = std::hypot(p.X - eye.position.X, p.Z - eye.position.Z);
          if ((nearest < 0 || d < nearest) && Reach(eye, p, boxes) == 1) {
            nearest = d;
            target = p;
          }
        }
    }
    TSightLineMark line;
    line.eye = {eye.position.X + row.carry.x, eye.position.Z + row.carry.z};
    line.actor = {target.X + row.carry.x, target.Z + row.carry.z};
    line.clear = clear;
    line.reach = clear ? 1 : Reach(eye, target, boxes);
    if (line.clear) {
      AddStrip(marks, line.eye, line.actor, theme::kReplaySeen, kLineWidth);
    } else {
      const TGroundPoint stop{line.eye.x + (line.actor.x - line.eye.x) * line.reach,
                              line.eye.z + (line.actor.z - line.eye.z) * line.reach};
      AddStrip(marks, line.eye, stop, theme::kReplayBlocked, kLineWidth);
      AddDashes(marks, stop, line.actor, theme::kReplayBlocked, kLineWidth * 0.6, 0.55);
    }
    sight_ = line;
  }
  marks_ = marks;
  if (model_) model_->Set(std::move(marks));
}
