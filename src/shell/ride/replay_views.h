// The explanation replay's views of a lesson: from above, following the scooter with the hazard
// drawn on the road, and from the seat of the hazard's other road user. Both are drawn from the
// core's figures (the session's form and lesson engine, the story collected ahead) into a camera
// and marks of the replay's own: nothing of the form or the session changes, so the ride's state
// and every dump stay as the trace tool gives them.
#pragma once

#include <QAbstractListModel>
#include <QColor>
#include <QPointer>
#include <QVector3D>
#include <optional>
#include <vector>

#include "platform/components.h"
#include "shell/ride/replay_story.h"

class TMainWindow;

enum class TReplayView { Rider, Above, Seat };

// One flat mark on the road, in the ground's frame (units, the scene's axes: x right, z ahead).
struct TRoadMark {
  double x = 0, z = 0;
  double headingDegrees = 0;  // a strip's way: 0 along +z, 90 along +x
  double width = 0, length = 0;
  const char* colour = nullptr;  // theme.h
  bool round = false;            // a disc `width` across
  double opacity = 1;
};

// The marks as the scene's ReplayMarks lays them out.
class TRoadMarksModel : public QAbstractListModel {
  Q_OBJECT
 public:
  using QAbstractListModel::QAbstractListModel;
  void Set(std::vector<TRoadMark> marks);
  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;

 private:
  enum TRole { Place = Qt::UserRole, Turn, Size, Colour, Round };
  std::vector<TRoadMark> marks_;
};

// The sight line from the rider's eye toward a hazard's actor, as drawn from above.
struct TSightLineMark {
  TGroundPoint eye, actor;
  // Where the first box between them stands (blocked lines), as a share of the way to the actor.
  double reach = 1;
  bool clear = false;  // the core had the hazard in sight by now (from its visible tick on)
};

class TReplayViews {
 public:
  explicit TReplayViews(const TLessonStory& story) : story_(story) {}

  // Ties the views to the window's scene: its replay camera and marks.
  void Attach(TMainWindow& window);
  // Shows `view` at `position` of `session` (cut: a new moment, not a glide to it). The rider's
  // view gives the window's own camera back and hides the marks.
  void Show(TReplayView view, long long position, TTraceSession& session, bool cut);

  // The hazard shown at `position`: the last one whose onset has come, else the first of the
  // lesson ridden then; nullptr when the story has none.
  const THazardStory* HazardAt(long long position) const;
  // The attentive rider shown (every view) or not.
  void ShowGhost(bool shown) { ghostShown_ = shown; }
  bool GhostShown() const { return ghostShown_; }
  // The ghost scooter as the last Show placed it in the scene (for the tests).
  const TModel3D& Ghost() const { return ghost_; }

  // Whether the hazard's other road user has eyes to look from (a driver, a child).
  static bool HasEyes(TActorKind kind) { return kind != TActorKind::Ball; }

  // What the last Show drew (for the tests): the marks, the sight line, the replay camera.
  const std::vector<TRoadMark>& Marks() const { return marks_; }
  const std::optional<TSightLineMark>& SightLine() const { return sight_; }
  const TModel3D& Camera() const { return camera_; }
  const TModel3D& MarksNode() const { return group_; }

  // The marks of one scooter on the ground: a bar across its way and a disc, in `colour`. The
  // attentive rider's ghost is drawn with this too, a pose a tick, translucent (opacity < 1).
  static void AddScooterMark(std::vector<TRoadMark>& marks, const TGroundPose& pose,
                             const char* colour, double opacity = 1);

 private:
  void Draw(long long position, TTraceSession& session, const TLessonStory::TRow& row);
  void PlaceAbove(const TForm1& form);
  // The ghost scooter in the scene at `position`, hidden where there is none to show.
  void PlaceGhost(long long position, const TForm1& form);
  bool PlaceSeat(const THazardStory& hazard, long long position, TTraceSession& session);

  const TLessonStory& story_;
  QPointer<QObject> sceneView_, riderCamera_, replayCamera_;
  TModel3D camera_{"ReplayCamera"};
  TModel3D group_{"ReplayMarks"};
  TModel3D ghost_{"ReplayGhost"};
  bool ghostShown_ = true;
  QPointer<TRoadMarksModel> model_;
  std::vector<TRoadMark> marks_;
  std::optional<TSightLineMark> sight_;
  TReplayView shown_ = TReplayView::Rider;
};
