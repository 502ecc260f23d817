// What the replay's bar along the bottom of the view shows (ReplayBar.qml): where the replay is,
// how long the ride file is, how fast it plays and where the drives lie. The replay writes what it
// is at; the figures of the bar are worked out here, and the bar only lays them out.
#pragma once

#include <QAbstractListModel>
#include <QString>
#include <vector>

class TReplayBarModel : public QAbstractListModel {
  Q_OBJECT
  // How wide the track is, in pixels: the bar's layout tells it. Every place on the track below is
  // in pixels from its left end.
  Q_PROPERTY(double trackWidth READ TrackWidth WRITE SetTrackWidth NOTIFY changed)
  // The cursor's left edge.
  Q_PROPERTY(double cursorX READ CursorX NOTIFY changed)
  // The line under the track: playing or paused, the time and the length, the speed, the drive.
  Q_PROPERTY(QString line READ Line NOTIFY changed)
  // As a list, the drives: one row a drive, its span on the track (the roles spanX, spanWidth).
  // A ride with a lesson: its title, the replay's keys, each hazard's moments on the track (x and
  // colour of each) and, seen from above, what each mark on the road means (text and colour).
  Q_PROPERTY(QString lesson READ Lesson NOTIFY changed)
  Q_PROPERTY(QString keys READ Keys NOTIFY changed)
  Q_PROPERTY(QVariantList moments READ Moments NOTIFY changed)
  Q_PROPERTY(QVariantList legend READ Legend NOTIFY changed)
  Q_PROPERTY(bool legendShown READ LegendShown NOTIFY changed)

 public:
  struct TDrive {
    double from, to;  // seconds from the start of the ride file
  };
  struct TState {
    double time = 0;    // seconds from the start of the ride file
    double length = 0;  // seconds the whole ride file lasts
    double speed = 1;
    bool paused = false;
    QString drive;             // which drive the replay is in, and how it stands
    bool legendShown = false;  // the view from above is shown
  };
  // A lesson's moment on the track: an onset, the moment it could first be seen, a reaction.
  struct TMoment {
    double time;         // seconds from the start of the ride file
    const char* colour;  // theme.h
  };

  explicit TReplayBarModel(QObject* parent = nullptr);

  // Where the drives lie; given once, when the replay is attached.
  void SetDrives(std::vector<TDrive> drives);
  void Show(const TState& state);
  // The lesson ridden (none: the bar as for any ride); given once, when the replay is attached.
  void SetLesson(QString title, QString keys, std::vector<TMoment> moments, QVariantList legend);
  const std::vector<TMoment>& MomentTimes() const { return moments_; }
  const TState& State() const { return state_; }

  double TrackWidth() const { return trackWidth_; }
  void SetTrackWidth(double width);
  double CursorX() const;
  QString Line() const;
  QString Lesson() const { return lesson_; }
  QString Keys() const { return keys_; }
  QVariantList Moments() const;
  QVariantList Legend() const { return legend_; }
  bool LegendShown() const { return state_.legendShown && !legend_.isEmpty(); }
  // A time as the bar writes it: minutes and seconds to a tenth (1:05.3).
  static QString Clock(double seconds);

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;

 signals:
  void changed();

 private:
  enum TRole { SpanX = Qt::UserRole, SpanWidth };
  void SpansMoved();

  std::vector<TDrive> drives_;
  QString lesson_, keys_;
  std::vector<TMoment> moments_;
  QVariantList legend_;
  TState state_;
  double trackWidth_ = 0;
};

// Makes the replay's types known to QML (import Torvelin.Ride). Call before loading the bar.
void RegisterReplayTypes();
