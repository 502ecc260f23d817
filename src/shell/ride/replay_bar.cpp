/*
 * Turns the state of a replay into pixel positions and texts for a bar in QML. Drives are the
 * model's rows, while the cursor, the moments and the line of text are read apart from them.
 * Positions are worked out when read, from the replay's length and the track's width, so a change
 * of either must be signalled to the rows as well as through changed().
 */
#include "shell/ride/replay_bar.h"

#include <QLocale>
#include <QtQml/qqml.h>
#include <algorithm>
#include <cmath>

TReplayBarModel::TReplayBarModel(QObject* parent) : QAbstractListModel(parent) {}

void TReplayBarModel::SetDrives(std::vector<TDrive> drives) {
  beginResetModel();
  drives_ = std::move(drives);
  endResetModel();
}

void TReplayBarModel::SetLesson(QString title, QString keys, std::vector<TMoment> moments,
                                QVariantList legend) {
  lesson_ = std::move(title);
  keys_ = std::move(keys);
  moments_ = std::move(moments);
  legend_ = std::move(legend);
  emit changed();
}

QVariantList TReplayBarModel::Moments() const {
  QVariantList list;
  for (const TMoment& m : moments_) {
    // A moment beyond the end is held at the track's end, and a replay without length puts it at
    // the start. At 50 s of 200 s on a track 400 wide, x is 100.
    const double along = state_.length > 0 ? std::min(1.0, m.time / state_.length) : 0;
    // Two pixels wide, its left edge on the moment.
    list.push_back(QVariantMap{{QStringLiteral("x"), along * trackWidth_},
                               {QStringLiteral("colour"), QString::fromLatin1(m.colour)}});
  }
  return list;
}

void TReplayBarModel::Show(const TState& state) {
  // True for a shorter replay too: any change of length rescales the spans. Mere progress in time
  // leaves the rows alone and moves just the cursor and the text.
  const bool longer = state.length != state_.length;
  state_ = state;
  if (longer) SpansMoved();
  emit changed();
}

void TReplayBarModel::SetTrackWidth(double width) {
  if (width == trackWidth_) return;
  trackWidth_ = width;
  SpansMoved();
  emit changed();
}

// Without drives there is no first or last index to name, so nothing is sent.
void TReplayBarModel::SpansMoved() {
  if (!drives_.empty()) emit dataChanged(index(0), index(rowCount() - 1));
}

double TReplayBarModel::CursorX() const {
  const double along = state_.length > 0 ? std::min(1.0, state_.time / state_.length) : 0;
  // Three pixels wide, its middle on the moment.
  return along * trackWidth_ - 1;
}

// Seconds below ten get a leading zero: 65.5 gives 1 minute and 5.5 seconds, written 1:05.5.
// Minutes are not split into hours.
QString TReplayBarModel::Clock(double seconds) {
  const double minutes = std::floor(seconds / 60);
  const double rest = seconds - minutes * 60;
  return QString::number(minutes, 'f', 0) + QStringLiteral(":") +
         (rest < 10 ? QStringLiteral("0") : QString()) + QString::number(rest, 'f', 1);
}

QString TReplayBarModel::Line() const {
  return (state_.paused ? QStringLiteral("\u275a\u275a  ") : QStringLiteral("\u25b6  ")) +
         Clock(state_.time) + QStringLiteral(" / ") + Clock(state_.length) +
         QStringLiteral("    ") +
         QString::number(state_.speed, 'g', QLocale::FloatingPointShortest) +
         QStringLiteral("\u00d7    ") + state_.drive;
}

int TReplayBarModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(drives_.size());
}

QVariant TReplayBarModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const TDrive& d = drives_[static_cast<size_t>(index.row())];
  const double length = state_.length;
  switch (role) {
    case SpanX:
      // A drive from 50 s to 100 s of 200 s on a track 400 wide starts at 100 and is 100 wide.
      return length > 0 ? d.from / length * trackWidth_ : 0.0;
    case SpanWidth:
      // Two pixels at the least: a drive of a moment still shows.
      return std::max(2.0, length > 0 ? (d.to - d.from) / length * trackWidth_ : 0.0);
    default:
      return {};
  }
}

QHash<int, QByteArray> TReplayBarModel::roleNames() const {
  return {{SpanX, "spanX"}, {SpanWidth, "spanWidth"}};
}

void RegisterReplayTypes() {
  // The initialiser of a local static runs once, so later calls register nothing again.
  static const bool once = [] {
    qmlRegisterType<TReplayBarModel>("Torvelin.Ride", 1, 0, "ReplayBarModel");
    return true;
  }();
  (void)once;
}
