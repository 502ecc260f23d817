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

 public:
  struct TDrive {
    double from, to;  // seconds from the start of the ride file
  };
  struct TState {
    double time = 0;    // seconds from the start of the ride file
    double length = 0;  // seconds the whole ride file lasts
    double speed = 1;
    bool paused = false;
    QString drive;  // which drive the replay is in, and how it stands
  };

  explicit TReplayBarModel(QObject* parent = nullptr);

  // Where the drives lie; given once, when the replay is attached.
  void SetDrives(std::vector<TDrive> drives);
  void Show(const TState& state);
  const TState& State() const { return state_; }

  double TrackWidth() const { return trackWidth_; }
  void SetTrackWidth(double width);
  double CursorX() const;
  QString Line() const;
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
  TState state_;
  double trackWidth_ = 0;
};

// Makes the replay's types known to QML (import Torvelin.Ride). Call before loading the bar.
void RegisterReplayTypes();
