#include "shell/report/report_charts.h"

#include <QPainter>
#include <QPainterPath>
#include <QQmlEngine>
#include <algorithm>
#include <cmath>

#include "shell/view/theme.h"
#include "sim/units.h"

namespace {

const QColor kInk(40, 44, 52);
const QColor kGrid(220, 224, 230);
const QColor kAxis(120, 126, 136);
const QColor kSpeed(36, 104, 196);
const QColor kLimit(206, 40, 40);
const QColor kFinding(222, 96, 0);
const QColor kSelected(150, 20, 120);
const QColor kStart(30, 150, 70);
const QColor kTurn(250, 190, 40);
// The score chart's grade bands, in the order of the judge's kGradeBands.
const QColor kBandColours[] = {QColor(214, 240, 218), QColor(232, 244, 214), QColor(250, 244, 210),
                               QColor(252, 228, 208), QColor(250, 214, 214)};
static_assert(std::size(kBandColours) == kGradeBands.size());

QString Q(const std::string& s) { return QString::fromStdString(s); }

// A step of 1, 2 or 5 times a power of ten that gives about `count` divisions of `range`.
double NiceStep(double range, int count) {
  // The lower bound keeps log10 away from zero. A range of 90 in 6 parts gives raw 15 and power
  // 10: 10 is too small, so the step is 20. The step is rounded up, so there are at most about
  // `count` divisions.
  const double raw = std::max(range, 1e-9) / count;
  const double power = std::pow(10.0, std::floor(std::log10(raw)));
  for (double m : {1.0, 2.0, 5.0, 10.0})
    if (raw <= m * power) return m * power;
  // By its construction raw lies below ten times power, so this is reached only through rounding.
  return 10 * power;
}

QFont Font(int pixels, bool bold = false) { return ChartFont(pixels, bold); }

const QColor kOnset(24, 120, 170);

// A hazard's onset: a diamond with "H" and its number.
void OnsetMark(QPainter& p, QPointF at, int number, bool selected) {
  // The chosen mark is larger as well as recoloured, which makes it stand out among close
  // neighbours.
  const double r = selected ? 11 : 8.5;
  QPolygonF diamond;
  diamond << QPointF(at.x(), at.y() - r) << QPointF(at.x() + r, at.y())
          << QPointF(at.x(), at.y() + r) << QPointF(at.x() - r, at.y());
  p.setPen(QPen(Qt::white, 1.5));
  p.setBrush(selected ? kSelected : kOnset);
  p.drawPolygon(diamond);
  p.setPen(Qt::white);
  p.setFont(Font(selected ? 9 : 8, true));
  p.drawText(QRectF(at.x() - r, at.y() - r, 2 * r, 2 * r), Qt::AlignCenter,
             QStringLiteral("H%1").arg(number));
}

// A numbered mark: a disc with the finding's number.
void Mark(QPainter& p, QPointF at, int number, bool selected) {
  const double r = selected ? 9 : 7;
  p.setPen(QPen(Qt::white, 1.5));
  p.setBrush(selected ? kSelected : kFinding);
  p.drawEllipse(at, r, r);
  p.setPen(Qt::white);
  p.setFont(Font(selected ? 11 : 9, true));
  p.drawText(QRectF(at.x() - r, at.y() - r, 2 * r, 2 * r), Qt::AlignCenter,
             QString::number(number));
}

// A hazard's moment on the map, `r` its half size: each kind a shape and a colour of its own, so
// that they tell apart without words and stand off the path's blue line and the other marks.
void MomentMark(QPainter& p, QPointF at, THazardMoment moment, double r) {
  const auto colour = [](const char* c) { return QColor(QString::fromLatin1(c)); };
  const auto polygon = [&](int corners, double outer, double inner, double turn) {
    QPolygonF shape;
    for (int k = 0; k < corners; ++k) {
      const double a = turn + M_PI * k / (corners / 2.0);
      const double d = k % 2 ? inner : outer;
      shape << at + QPointF(d * std::sin(a), -d * std::cos(a));
    }
    return shape;
  };
  p.setPen(QPen(Qt::white, 1.5));
  switch (moment) {
    case THazardMoment::Seen:  // an open eye: a thick ring
      p.setBrush(Qt::white);
      p.drawEllipse(at, r, r);
      p.setPen(QPen(colour(theme::kMomentSeen), r * 0.55));
      p.setBrush(Qt::NoBrush);
      p.drawEllipse(at, r * 0.68, r * 0.68);
      break;
    case THazardMoment::Reacted: {  // a triangle, as the warning sign
      QPolygonF triangle;
      triangle << at + QPointF(0, -r * 1.1) << at + QPointF(r, r * 0.75)
               << at + QPointF(-r, r * 0.75);
      p.setBrush(colour(theme::kMomentReacted));
      p.drawPolygon(triangle);
      break;
    }
    case THazardMoment::LastChance: {  // an hourglass: the time there was
      QPolygonF glass;
      glass << at + QPointF(-r * 0.85, -r) << at + QPointF(r * 0.85, -r) << at
            << at + QPointF(r * 0.85, r) << at + QPointF(-r * 0.85, r) << at;
      p.setBrush(colour(theme::kMomentLastChance));
      p.drawPolygon(glass);
      break;
    }
    case THazardMoment::Stopped:  // an octagon with a white bar, as a stop sign
      p.setBrush(colour(theme::kMomentStopped));
      p.drawPolygon(polygon(8, r * 1.08, r * 1.08, M_PI / 8));
      p.setPen(Qt::NoPen);
      p.setBrush(Qt::white);
      p.drawRect(QRectF(at.x() - r * 0.62, at.y() - r * 0.2, r * 1.24, r * 0.4));
      break;
    case THazardMoment::Met:  // a burst
      p.setBrush(colour(theme::kMomentMet));
      p.drawPolygon(polygon(16, r * 1.4, r * 0.7, 0));
      break;
  }
}

// A hazard's moment's half size: larger for the hazard chosen, and room kept for that.
constexpr double kMomentRadius = 6;
constexpr double kMomentChosenRadius = 8.5;

void Title(QPainter& p, const QRectF& area, const QString& text) {
  p.setPen(kInk);
  p.setFont(Font(13, true));
  p.drawText(area.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignTop, text);
}

// A legend row from the right edge leftwards: each entry a symbol drawn by `draw` and its text.
struct TLegendEntry {
  QString text;
  std::function<void(QPainter&, QRectF)> draw;
};
void Legend(QPainter& p, double right, double top, const std::vector<TLegendEntry>& entries) {
  p.setFont(Font(11));
  const QFontMetricsF m(p.font());
  double x = right;
  for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
    const double w = m.horizontalAdvance(it->text);
    x -= w;
    p.setPen(kInk);
    p.drawText(QPointF(x, top + 11), it->text);
    x -= 22;
    // A symbol may set its own font and pens (a finding's numbered disc is bold): the texts to
    // its left keep the legend's.
    p.save();
    it->draw(p, QRectF(x, top + 2, 18, 10));
    p.restore();
    x -= 12;
  }
}

// Room every mark is placed with: the largest, a chosen finding, and a hair between.
constexpr double kMarkRadius = 11;
constexpr double kRowPitch = 2 * kMarkRadius + 1;

}  // namespace

QFont ChartFont(int pixels, bool bold) {
  QFont f;
  f.setPixelSize(pixels);
  f.setBold(bold);
  return f;
}

std::vector<int> StackRows(const std::vector<double>& xs, double width) {
  std::vector<int> rows;
  rows.reserve(xs.size());
  for (size_t i = 0; i < xs.size(); ++i) {
    int row = 0;
    for (bool clash = true; clash; ++row) {
      clash = false;
      for (size_t j = 0; j < i && !clash; ++j)
        clash = rows[j] == row && std::abs(xs[i] - xs[j]) < width;
      if (!clash) break;
    }
    rows.push_back(row);
  }
  return rows;
}

std::vector<QPointF> NudgeMarks(const std::vector<QPointF>& anchors, double r,
                                const std::vector<QRectF>& keepClear, const QRectF& inside) {
  std::vector<QPointF> placed;
  placed.reserve(anchors.size());
  const QRectF room = inside.adjusted(r, r, -r, -r);
  const auto free = [&](QPointF c) {
    if (!room.contains(c)) return false;
    for (const QPointF& other : placed)
      if (std::hypot(c.x() - other.x(), c.y() - other.y()) < 2 * r + 1) return false;
    for (const QRectF& box : keepClear)
      if (box.adjusted(-r, -r, r, r).contains(c)) return false;
    return true;
  };
  for (const QPointF& anchor : anchors) {
    QPointF at = anchor;
    bool found = free(anchor);
    // Rings outward, each tried from straight up round to the right.
    for (int ring = 1; ring <= 8 && !found; ++ring) {
      const double distance = ring * (r + 1);
      const int steps = 8 + 4 * ring;
      for (int k = 0; k < steps && !found; ++k) {
        const double angle = -M_PI / 2 + 2 * M_PI * k / steps;
        const QPointF c(anchor.x() + distance * std::cos(angle),
                        anchor.y() + distance * std::sin(angle));
        if (free(c)) {
          at = c;
          found = true;
        }
      }
    }
    placed.push_back(at);
  }
  return placed;
}

// ---- speed over time ---------------------------------------------------------------------------
TDriveChart::TDriveChart(QQuickItem* parent) : QQuickPaintedItem(parent) { setAntialiasing(true); }

// A row number means nothing in another report, so the selection is dropped. The onsets stay as
// they are until SetOnsets replaces them.
void TDriveChart::SetDrive(const TDriveReport& report, const TChartLabels& labels) {
  report_ = report;
  labels_ = labels;
  selected_ = -1;
  update();
}

// Rows count the findings first and the onsets after them. The value is not checked here; -1 or a
// row past the end simply highlights nothing.
void TDriveChart::SetSelected(int row) {
  selected_ = row;
  update();
}

void TDriveChart::SetOnsets(std::vector<int> onsets) {
  onsets_ = std::move(onsets);
  update();
}

// Turns the selected row into an index into onsets_, or -1 when it is a finding or no row at all.
// With 3 findings and 2 onsets, row 4 gives onset 1, while rows 2 and 5 give -1.
int TDriveChart::SelectedOnset() const {
  const int findings = static_cast<int>(report_.findings.size());
  const int i = selected_ - findings;
  return selected_ >= findings && i < static_cast<int>(onsets_.size()) ? i : -1;
}

namespace {

// Where a moment (seconds into the drive) and a speed fall on the speed chart's plot.
struct TSpeedScale {
  QRectF plot;
  double seconds = 0, top = 0;
  double X(double s) const { return plot.left() + plot.width() * s / seconds; }
  double Y(double kmh) const { return plot.bottom() - plot.height() * kmh / top; }
};

// The plot under the title and the legend: at least ten seconds across, and up to the next ten
// km/h over the top speed, at least 40.
TSpeedScale SpeedScale(const QRectF& all, const TDriveReport& report) {
  const QRectF plot(all.left() + 40, all.top() + 46, all.width() - 58, all.height() - 46 - 36);
  const double seconds = std::max(report.seconds, 10.0);
  double top = 40;
  for (const TTelemetry& t : report.telemetry) top = std::max(top, t.kmh);
  top = std::ceil(top / 10) * 10;
  return {plot, seconds, top};
}

void SpeedTitleAndLegend(QPainter& p, const QRectF& all, const TChartLabels& labels) {
  Title(p, all, Q(labels.speedTitle));
  Legend(p, all.right() - 4, 18,
         {{Q(labels.speedLegend),
           [](QPainter& q, QRectF r) {
             q.setPen(QPen(kSpeed, 2.2));
             q.drawLine(QPointF(r.left(), r.center().y()), QPointF(r.right(), r.center().y()));
           }},
          {Q(labels.limitLegend),
           [](QPainter& q, QRectF r) {
             q.setPen(QPen(kLimit, 1.6, Qt::DashLine));
             q.drawLine(QPointF(r.left(), r.center().y()), QPointF(r.right(), r.center().y()));
           }},
          {Q(labels.findingLegend), [](QPainter& q, QRectF r) { Mark(q, r.center(), 1, false); }}});
}

// Grid and axes, with their units.
void SpeedGrid(QPainter& p, const QRectF& all, const TSpeedScale& at, const TChartLabels& labels) {
  const QRectF& plot = at.plot;
  p.setFont(Font(10));
  for (double v = 0; v <= at.top + 1e-9; v += 10) {
    p.setPen(QPen(kGrid, 1));
    p.drawLine(QPointF(plot.left(), at.Y(v)), QPointF(plot.right(), at.Y(v)));
    p.setPen(kAxis);
    p.drawText(QRectF(all.left(), at.Y(v) - 7, plot.left() - all.left() - 5, 14),
               Qt::AlignRight | Qt::AlignVCenter, QString::number(v, 'f', 0));
  }
  const double step = NiceStep(at.seconds, 6);
  for (double s = 0; s <= at.seconds + 1e-9; s += step) {
    p.setPen(QPen(kGrid, 1));
    p.drawLine(QPointF(at.X(s), plot.top()), QPointF(at.X(s), plot.bottom()));
    p.setPen(kAxis);
    p.drawText(QRectF(at.X(s) - 30, plot.bottom() + 3, 60, 14), Qt::AlignHCenter | Qt::AlignTop,
               Q(Moment(static_cast<int>(std::lround(s * kTicksPerSecond)))));
  }
  p.setPen(QPen(kAxis, 1.2));
  p.drawLine(plot.bottomLeft(), plot.bottomRight());
  p.drawLine(plot.bottomLeft(), plot.topLeft());
  p.setFont(Font(10, true));
  p.drawText(QRectF(plot.left() + 4, plot.top() - 15, 60, 14), Qt::AlignLeft | Qt::AlignVCenter,
             Q(labels.speedAxis));
  p.drawText(QRectF(plot.left(), plot.bottom() + 18, plot.width(), 14),
             Qt::AlignHCenter | Qt::AlignTop, Q(labels.timeAxis));
}

// Stretches above the limit, shaded.
void ShadeSpeeding(QPainter& p, const TSpeedScale& at, const TDriveReport& report) {
  for (const TFinding& f : report.findings) {
    if (f.rule != TRule::Speeding) continue;
    int end = f.tick;
    for (const TTelemetry& t : report.telemetry)
      if (t.tick >= f.tick && Speeding(t.kmh)) end = t.tick;
    p.fillRect(QRectF(QPointF(at.X(SecondsFromTicks(f.tick)), at.plot.top()),
                      QPointF(at.X(SecondsFromTicks(end)), at.plot.bottom())),
               QColor(206, 40, 40, 28));
  }
}

// The speed, or a word that there is none.
void SpeedLine(QPainter& p, const TSpeedScale& at, const TDriveReport& report,
               const TChartLabels& labels) {
  if (report.telemetry.empty()) {
    p.setPen(kAxis);
    p.setFont(Font(12));
    p.drawText(at.plot, Qt::AlignCenter, Q(labels.noData));
    return;
  }
  QPainterPath path(QPointF(at.X(0), at.Y(0)));
  for (const TTelemetry& t : report.telemetry)
    path.lineTo(at.X(SecondsFromTicks(t.tick)), at.Y(std::min(t.kmh, at.top)));
  p.setPen(QPen(kSpeed, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(Qt::NoBrush);
  p.drawPath(path);
}

void LimitLine(QPainter& p, const TSpeedScale& at) {
  p.setPen(QPen(kLimit, 1.6, Qt::DashLine));
  p.drawLine(QPointF(at.plot.left(), at.Y(kPostedLimitKmh)),
             QPointF(at.plot.right(), at.Y(kPostedLimitKmh)));
}

// The findings, numbered as listed, and the lesson's hazards where they set in, each at its
// moment; marks of moments close together stacked in rows from the top so that every number
// reads. The chosen one drawn last, on top. `selected` is the row picked, `selectedOnset` the
// hazard among the onsets it stands for (-1 for none).
void SpeedMarks(QPainter& p, const TSpeedScale& at, const TDriveReport& report,
                const std::vector<int>& onsets, int selected, int selectedOnset) {
  const size_t findings = report.findings.size();
  std::vector<double> xs;
  for (const TFinding& f : report.findings) xs.push_back(at.X(SecondsFromTicks(f.tick)));
  for (int onset : onsets) xs.push_back(onset < 0 ? -1e9 : at.X(SecondsFromTicks(onset)));
  const std::vector<int> rows = StackRows(xs, kRowPitch);
  const auto drawMark = [&](size_t i) {
    const double x = xs[i];
    const double y = at.plot.top() + 8 + rows[i] * kRowPitch;
    if (i < findings) {
      const bool chosen = static_cast<int>(i) == selected;
      p.setPen(QPen(chosen ? kSelected : kFinding, chosen ? 1.8 : 1, Qt::DotLine));
      p.drawLine(QPointF(x, y), QPointF(x, at.plot.bottom()));
      Mark(p, QPointF(x, y), static_cast<int>(i) + 1, chosen);
    } else {
      const int onset = static_cast<int>(i - findings);
      if (onsets[onset] < 0) return;
      const bool chosen = onset == selectedOnset;
      p.setPen(QPen(chosen ? kSelected : kOnset, chosen ? 1.8 : 1.2, Qt::DashLine));
      p.drawLine(QPointF(x, y), QPointF(x, at.plot.bottom()));
      OnsetMark(p, QPointF(x, y), onset + 1, chosen);
    }
  };
  const int chosenMark = selected >= 0 && selected < static_cast<int>(xs.size()) ? selected : -1;
  for (size_t i = 0; i < xs.size(); ++i)
    if (static_cast<int>(i) != chosenMark) drawMark(i);
  if (chosenMark >= 0) drawMark(chosenMark);
}

}  // namespace

void TSpeedChart::paint(QPainter* painter) {
  QPainter& p = *painter;
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF all(0, 0, width(), height());
  SpeedTitleAndLegend(p, all, labels_);
  const TSpeedScale at = SpeedScale(all, report_);
  SpeedGrid(p, all, at, labels_);
  ShadeSpeeding(p, at, report_);
  SpeedLine(p, at, report_, labels_);
  // The limit's line over the speed: a ride held at exactly the limit must not hide it.
  LimitLine(p, at);
  SpeedMarks(p, at, report_, onsets_, selected_, SelectedOnset());
}

// ---- the path from above -------------------------------------------------------------------------
namespace {

// Where the scooter was at a tick of the drive (the start before the first).
std::pair<double, double> PlaceAt(const std::vector<TTelemetry>& tel, int tick) {
  if (tel.empty() || tick <= 0) return {0, 0};
  const size_t i = std::min<size_t>(static_cast<size_t>(tick - 1), tel.size() - 1);
  return {tel[i].x, tel[i].z};
}

// Where a place on the ground (metres from the start) falls on the map's plot.
struct TMapScale {
  QRectF plot;
  double scale = 1, cx = 0, cz = 0;
  QPointF P(double x, double z) const {
    return QPointF(plot.center().x() + (x - cx) * scale, plot.center().y() - (z - cz) * scale);
  }
};

// The same scale both ways, at least 40 m across, centred, with room inside the frame for a mark
// on the path's very edge (the end square on the top edge stood half outside).
TMapScale MapScale(const QRectF& plot, const std::vector<TTelemetry>& tel) {
  double minX = 0, maxX = 0, minZ = 0, maxZ = 0;
  for (const TTelemetry& t : tel) {
    minX = std::min(minX, t.x);
    maxX = std::max(maxX, t.x);
    minZ = std::min(minZ, t.z);
    maxZ = std::max(maxZ, t.z);
  }
  const QRectF inner =
      plot.adjusted(kMarkRadius + 2, kMarkRadius + 2, -kMarkRadius - 2, -kMarkRadius - 2);
  const double scale = std::min(inner.width() / std::max(maxX - minX, 40.0),
                                inner.height() / std::max(maxZ - minZ, 40.0));
  const double cx = (minX + maxX) / 2, cz = (minZ + maxZ) / 2;
  return {plot, scale, cx, cz};
}

// A grid in metres, labelled along the left and the bottom.
void MapGrid(QPainter& p, const QRectF& all, const TMapScale& m, const TChartLabels& labels) {
  const QRectF& plot = m.plot;
  const double scale = m.scale, cx = m.cx, cz = m.cz;
  p.fillRect(plot, QColor(246, 247, 242));
  const double step = NiceStep(std::max(plot.width(), plot.height()) / scale, 5);
  p.setFont(Font(10));
  const double x0 = cx - plot.width() / 2 / scale, x1 = cx + plot.width() / 2 / scale;
  const double z0 = cz - plot.height() / 2 / scale, z1 = cz + plot.height() / 2 / scale;
  for (double x = std::ceil(x0 / step) * step; x <= x1; x += step) {
    p.setPen(QPen(kGrid, 1));
    p.drawLine(QPointF(m.P(x, 0).x(), plot.top()), QPointF(m.P(x, 0).x(), plot.bottom()));
    p.setPen(kAxis);
    p.drawText(QRectF(m.P(x, 0).x() - 30, plot.bottom() + 3, 60, 14),
               Qt::AlignHCenter | Qt::AlignTop, QString::number(x, 'f', 0));
  }
  for (double z = std::ceil(z0 / step) * step; z <= z1; z += step) {
    p.setPen(QPen(kGrid, 1));
    p.drawLine(QPointF(plot.left(), m.P(0, z).y()), QPointF(plot.right(), m.P(0, z).y()));
    p.setPen(kAxis);
    p.drawText(QRectF(all.left(), m.P(0, z).y() - 7, plot.left() - all.left() - 5, 14),
               Qt::AlignRight | Qt::AlignVCenter, QString::number(z, 'f', 0));
  }
  p.setPen(QPen(kAxis, 1.2));
  p.setBrush(Qt::NoBrush);
  p.drawRect(plot);
  p.setFont(Font(10, true));
  p.drawText(QRectF(plot.left(), plot.bottom() + 16, plot.width(), 14),
             Qt::AlignHCenter | Qt::AlignTop, Q(labels.mapAxis));
}

// Turns, drawn under the path.
void MapTurns(QPainter& p, const TMapScale& m, const TDriveReport& report) {
  const auto& tel = report.telemetry;
  for (const auto& t : report.turns) {
    const int end = t.ended >= 0 ? t.ended : report.ticks;
    QPainterPath turn(m.P(PlaceAt(tel, t.began).first, PlaceAt(tel, t.began).second));
    for (int k = t.began + 1; k <= end; ++k)
      turn.lineTo(m.P(PlaceAt(tel, k).first, PlaceAt(tel, k).second));
    p.setPen(QPen(kTurn, 9, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(turn);
  }
}

void MapPath(QPainter& p, const TMapScale& m, const std::vector<TTelemetry>& tel) {
  QPainterPath path(m.P(0, 0));
  for (const TTelemetry& t : tel) path.lineTo(m.P(t.x, t.z));
  p.setPen(QPen(kSpeed, 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.drawPath(path);
}

// Stop markings crossed: a short white bar with a dark edge across the way.
void MapCrossings(QPainter& p, const TMapScale& m, const TDriveReport& report) {
  const auto& tel = report.telemetry;
  for (int c : report.crossings) {
    const auto [x, z] = PlaceAt(tel, c);
    const size_t i =
        std::min<size_t>(static_cast<size_t>(std::max(c - 1, 0)), tel.empty() ? 0 : tel.size() - 1);
    const double heading = tel.empty() ? 0 : tel[i].heading * M_PI / 180;
    const QPointF centre = m.P(x, z);
    const QPointF across(std::cos(heading) * 8, std::sin(heading) * 8);
    p.setPen(QPen(kInk, 5, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(centre - across, centre + across);
    p.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(centre - across, centre + across);
  }
}

// The start, a disc, and the end, a square.
void MapStartAndEnd(QPainter& p, const TMapScale& m, const std::vector<TTelemetry>& tel) {
  p.setPen(QPen(Qt::white, 1.5));
  p.setBrush(kStart);
  p.drawEllipse(m.P(0, 0), 6, 6);
  if (!tel.empty()) {
    p.setBrush(kInk);
    const QPointF e = m.P(tel.back().x, tel.back().z);
    p.drawRect(QRectF(e.x() - 5, e.y() - 5, 10, 10));
  }
}

// The map's marks where they happened, before they are nudged: the findings, then the hazards
// that set in, each with its index among the rows (findings, then onsets).
struct TMapAnchors {
  std::vector<QPointF> anchors;
  std::vector<size_t> which;
};
TMapAnchors MapAnchors(const TMapScale& m, const TDriveReport& report,
                       const std::vector<int>& onsets) {
  const auto& tel = report.telemetry;
  const size_t findings = report.findings.size();
  TMapAnchors a;
  for (size_t i = 0; i < findings; ++i) {
    const auto [x, z] = PlaceAt(tel, report.findings[i].tick);
    a.anchors.push_back(m.P(x, z));
    a.which.push_back(i);
  }
  for (size_t i = 0; i < onsets.size(); ++i) {
    if (onsets[i] < 0) continue;
    const auto [x, z] = PlaceAt(tel, onsets[i]);
    a.anchors.push_back(m.P(x, z));
    a.which.push_back(findings + i);
  }
  return a;
}

// What the marks keep off: the start, the end and the stop markings.
std::vector<QRectF> MapKeepClear(const TMapScale& m, const TDriveReport& report) {
  const auto& tel = report.telemetry;
  std::vector<QRectF> keepClear{QRectF(m.P(0, 0) - QPointF(6, 6), QSizeF(12, 12))};
  if (!tel.empty()) {
    const QPointF e = m.P(tel.back().x, tel.back().z);
    keepClear.emplace_back(e - QPointF(6, 6), QSizeF(12, 12));
  }
  for (int c : report.crossings) {
    const auto [x, z] = PlaceAt(tel, c);
    keepClear.emplace_back(m.P(x, z) - QPointF(9, 9), QSizeF(18, 18));
  }
  return keepClear;
}

// A mark moved from its spot keeps a thin line to a dot there.
void Leader(QPainter& p, QPointF anchor, QPointF placed) {
  if (QLineF(anchor, placed).length() <= 0.5) return;
  p.setPen(QPen(kInk, 1));
  p.drawLine(anchor, placed);
  p.setPen(Qt::NoPen);
  p.setBrush(kInk);
  p.drawEllipse(anchor, 2, 2);
}

// The hazards' moments where they happened, before they are nudged, each with its hazard.
struct TMomentAnchors {
  std::vector<QPointF> anchors;
  std::vector<THazardMoment> moments;
  std::vector<size_t> hazard;
};
TMomentAnchors MomentAnchors(const TMapScale& m, const TDriveReport& report,
                             const std::vector<TSavedHazard>& hazards) {
  TMomentAnchors a;
  for (size_t h = 0; h < hazards.size(); ++h)
    for (const THazardMark& mark : HazardMarks(hazards[h], report.telemetry)) {
      a.anchors.push_back(m.P(mark.x, mark.z));
      a.moments.push_back(mark.moment);
      a.hazard.push_back(h);
    }
  return a;
}

// The findings and the lesson's hazards where they happened, nudged off each other, the start,
// the end and the stop markings, then each hazard's moments nudged off all of those and each
// other: a mark moved from its spot keeps a thin line to a dot there. The chosen one drawn last,
// on top, and the chosen hazard's moments larger over everything. `selected` is the row picked,
// `selectedOnset` the hazard among the onsets it stands for (-1 for none).
void MapMarks(QPainter& p, const TMapScale& m, const TDriveReport& report,
              const std::vector<int>& onsets, const std::vector<TSavedHazard>& hazards,
              int selected, int selectedOnset) {
  const size_t findings = report.findings.size();
  const TMapAnchors marks = MapAnchors(m, report, onsets);
  const std::vector<QPointF>& anchors = marks.anchors;
  const std::vector<size_t>& which = marks.which;
  std::vector<QRectF> keepClear = MapKeepClear(m, report);
  const std::vector<QPointF> placed = NudgeMarks(anchors, kMarkRadius, keepClear, m.plot);
  // Placed as the chosen hazard's are drawn, so that choosing one moves none.
  for (const QPointF& c : placed)
    keepClear.emplace_back(c - QPointF(kMarkRadius, kMarkRadius),
                           QSizeF(2 * kMarkRadius, 2 * kMarkRadius));
  const TMomentAnchors moments = MomentAnchors(m, report, hazards);
  const std::vector<QPointF> momentsPlaced =
      NudgeMarks(moments.anchors, kMomentChosenRadius, keepClear, m.plot);
  const auto drawMoments = [&](bool chosen) {
    for (size_t k = 0; k < moments.anchors.size(); ++k)
      if ((static_cast<int>(moments.hazard[k]) == selectedOnset) == chosen)
        MomentMark(p, momentsPlaced[k], moments.moments[k],
                   chosen ? kMomentChosenRadius : kMomentRadius);
  };
  // Their lines first, under every mark: one that crosses a mark does not hide it.
  for (size_t k = 0; k < moments.anchors.size(); ++k)
    Leader(p, moments.anchors[k], momentsPlaced[k]);
  const auto drawMark = [&](size_t k) {
    const size_t i = which[k];
    Leader(p, anchors[k], placed[k]);
    if (i < findings)
      Mark(p, placed[k], static_cast<int>(i) + 1, static_cast<int>(i) == selected);
    else
      OnsetMark(p, placed[k], static_cast<int>(i - findings) + 1,
                static_cast<int>(i - findings) == selectedOnset);
  };
  drawMoments(false);
  int chosenMark = -1;
  for (size_t k = 0; k < which.size(); ++k)
    if (static_cast<int>(which[k]) == selected) chosenMark = static_cast<int>(k);
  for (size_t k = 0; k < which.size(); ++k)
    if (static_cast<int>(k) != chosenMark) drawMark(k);
  if (chosenMark >= 0) drawMark(chosenMark);
  drawMoments(true);
}

// Which of the hazards' moments the map shows, in their order.
std::vector<THazardMoment> MomentsShown(const TDriveReport& report,
                                        const std::vector<TSavedHazard>& hazards) {
  std::vector<THazardMoment> shown;
  for (const TSavedHazard& h : hazards)
    for (const THazardMark& mark : HazardMarks(h, report.telemetry))
      if (std::find(shown.begin(), shown.end(), mark.moment) == shown.end())
        shown.push_back(mark.moment);
  std::sort(shown.begin(), shown.end());
  return shown;
}

// Under the map's own legend, a row for the hazards' moments it shows.
void MomentLegend(QPainter& p, double right, double top, const std::vector<THazardMoment>& shown,
                  const TChartLabels& labels) {
  std::vector<TLegendEntry> entries;
  for (THazardMoment moment : shown) {
    const std::string* text = nullptr;
    switch (moment) {
      case THazardMoment::Seen:
        text = &labels.seenLegend;
        break;
      case THazardMoment::Reacted:
        text = &labels.reactedLegend;
        break;
      case THazardMoment::LastChance:
        text = &labels.lastChanceLegend;
        break;
      case THazardMoment::Stopped:
        text = &labels.stoppedLegend;
        break;
      case THazardMoment::Met:
        text = &labels.metLegend;
        break;
    }
    entries.push_back({Q(*text), [moment](QPainter& q, QRectF r) {
                         MomentMark(q, r.center(), moment, kMomentRadius);
                       }});
  }
  Legend(p, right, top, entries);
}

// The legend under the map, each symbol as the map draws it.
void MapLegend(QPainter& p, const QRectF& all, const TChartLabels& labels) {
  Legend(
      p, all.right() - 4, all.bottom() - 16,
      {{Q(labels.startLegend),
        [](QPainter& q, QRectF r) {
          q.setPen(QPen(Qt::white, 1.5));
          q.setBrush(kStart);
          q.drawEllipse(r.center(), 5, 5);
        }},
       {Q(labels.endLegend),
        [](QPainter& q, QRectF r) {
          q.setPen(QPen(Qt::white, 1.5));
          q.setBrush(kInk);
          q.drawRect(QRectF(r.center().x() - 5, r.center().y() - 5, 10, 10));
        }},
       {Q(labels.crossingLegend),
        [](QPainter& q, QRectF r) {
          q.setPen(QPen(kInk, 5, Qt::SolidLine, Qt::FlatCap));
          q.drawLine(QPointF(r.left() + 2, r.center().y()), QPointF(r.right() - 2, r.center().y()));
          q.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::FlatCap));
          q.drawLine(QPointF(r.left() + 2, r.center().y()), QPointF(r.right() - 2, r.center().y()));
        }},
       {Q(labels.turnLegend),
        [](QPainter& q, QRectF r) {
          q.setPen(QPen(kTurn, 8, Qt::SolidLine, Qt::RoundCap));
          q.drawLine(QPointF(r.left() + 3, r.center().y()), QPointF(r.right() - 3, r.center().y()));
        }},
       {Q(labels.findingLegend), [](QPainter& q, QRectF r) { Mark(q, r.center(), 1, false); }}});
}

}  // namespace

void TPathMap::paint(QPainter* painter) {
  QPainter& p = *painter;
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF all(0, 0, width(), height());
  Title(p, all, Q(labels_.mapTitle));
  // A lesson's moments take a second row of the legend, under the plot.
  const std::vector<THazardMoment> moments = MomentsShown(report_, hazards_);
  const double momentRow = moments.empty() ? 0 : 16;
  const QRectF plot(all.left() + 40, all.top() + 22, all.width() - 50,
                    all.height() - 22 - 52 - momentRow);
  const auto& tel = report_.telemetry;
  const TMapScale m = MapScale(plot, tel);
  MapGrid(p, all, m, labels_);

  p.save();
  p.setClipRect(plot);
  MapTurns(p, m, report_);
  MapPath(p, m, tel);
  MapCrossings(p, m, report_);
  MapStartAndEnd(p, m, tel);
  MapMarks(p, m, report_, onsets_, hazards_, selected_, SelectedOnset());
  p.restore();

  MapLegend(p, all.adjusted(0, 0, 0, -momentRow), labels_);
  if (!moments.empty()) MomentLegend(p, all.right() - 4, all.bottom() - 16, moments, labels_);
  if (tel.empty()) {
    p.setPen(kAxis);
    p.setFont(Font(12));
    p.drawText(plot.adjusted(0, 30, 0, 0), Qt::AlignHCenter | Qt::AlignTop, Q(labels_.noData));
  }
}

void TPathMap::SetHazards(std::vector<TSavedHazard> hazards) {
  hazards_ = std::move(hazards);
  update();
}

// ---- scores of past drives ------------------------------------------------------------------------
TScoreChart::TScoreChart(QQuickItem* parent) : QQuickPaintedItem(parent) { setAntialiasing(true); }

// The scores are drawn from left to right in the order given. paint() reads the first and last
// date as soon as there is one score, so dates must not be empty then.
void TScoreChart::SetScores(const std::vector<int>& scores, const std::vector<std::string>& dates,
                            const THistoryText& text) {
  scores_ = scores;
  dates_ = dates;
  text_ = text;
  selected_ = -1;
  update();
}

// An index that matches no score, such as -1, leaves all points plain.
void TScoreChart::SetSelected(int index) {
  selected_ = index;
  update();
}

namespace {

// Where a drive (its place in the list) and a score fall on the score chart's plot.
struct TScoreScale {
  QRectF plot;
  int n = 0;
  double X(int i) const {
    return n <= 1 ? plot.center().x() : plot.left() + 10 + (plot.width() - 20) * i / (n - 1);
  }
  double Y(double score) const { return plot.bottom() - plot.height() * score / kFullScore; }
};

// The grade bands as the judge gives them, from A at the top down to E, the grid and the axes.
void ScoreGrid(QPainter& p, const QRectF& all, const TScoreScale& at, const THistoryText& text) {
  const QRectF& plot = at.plot;
  p.setFont(Font(10, true));
  int to = kFullScore;
  for (size_t i = 0; i < kGradeBands.size(); ++i) {
    const TGradeBand& b = kGradeBands[i];
    const QRectF band(QPointF(plot.left(), at.Y(to)), QPointF(plot.right(), at.Y(b.from)));
    p.fillRect(band, kBandColours[i]);
    p.setPen(kAxis);
    p.drawText(QRectF(plot.right() + 3, band.top(), 14, band.height()), Qt::AlignCenter,
               QString(QChar(b.grade)));
    to = b.from;
  }
  p.setFont(Font(10));
  for (int v = 0; v <= kFullScore; v += 20) {
    p.setPen(QPen(QColor(255, 255, 255, 180), 1));
    p.drawLine(QPointF(plot.left(), at.Y(v)), QPointF(plot.right(), at.Y(v)));
    p.setPen(kAxis);
    p.drawText(QRectF(all.left(), at.Y(v) - 7, plot.left() - all.left() - 5, 14),
               Qt::AlignRight | Qt::AlignVCenter, QString::number(v));
  }
  p.setPen(QPen(kAxis, 1.2));
  p.drawLine(plot.bottomLeft(), plot.bottomRight());
  p.drawLine(plot.bottomLeft(), plot.topLeft());
  p.setFont(Font(10, true));
  p.drawText(QRectF(plot.left() + 4, plot.top() - 16, 80, 14), Qt::AlignLeft | Qt::AlignVCenter,
             Q(text.chartAxis));
  p.drawText(QRectF(plot.left(), plot.bottom() + 18, plot.width(), 14),
             Qt::AlignHCenter | Qt::AlignTop, Q(text.chartTimeAxis));
}

// The first and the last date under the axis.
void ScoreDates(QPainter& p, const TScoreScale& at, const std::vector<std::string>& dates) {
  const QRectF& plot = at.plot;
  p.setFont(Font(10));
  p.setPen(kAxis);
  if (at.n == 1)  // under its point, in the middle
    p.drawText(QRectF(at.X(0) - 80, plot.bottom() + 3, 160, 14), Qt::AlignHCenter | Qt::AlignTop,
               Q(dates.front()));
  else
    p.drawText(QRectF(plot.left(), plot.bottom() + 3, 160, 14), Qt::AlignLeft | Qt::AlignTop,
               Q(dates.front()));
  if (at.n > 1)
    p.drawText(QRectF(plot.right() - 160, plot.bottom() + 3, 160, 14),
               Qt::AlignRight | Qt::AlignTop, Q(dates.back()));
}

// The scores joined by a line, each a dot, the chosen one larger.
void ScoreLine(QPainter& p, const TScoreScale& at, const std::vector<int>& scores, int selected) {
  QPainterPath line(QPointF(at.X(0), at.Y(scores[0])));
  for (int i = 1; i < at.n; ++i) line.lineTo(at.X(i), at.Y(scores[i]));
  p.setPen(QPen(kSpeed, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(Qt::NoBrush);
  p.drawPath(line);
  for (int i = 0; i < at.n; ++i) {
    const bool chosen = i == selected;
    p.setPen(QPen(Qt::white, 1.5));
    p.setBrush(chosen ? kSelected : kSpeed);
    p.drawEllipse(QPointF(at.X(i), at.Y(scores[i])), chosen ? 6.5 : 4.5, chosen ? 6.5 : 4.5);
  }
}

}  // namespace

void TScoreChart::paint(QPainter* painter) {
  QPainter& p = *painter;
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF all(0, 0, width(), height());
  Title(p, all, Q(text_.chartTitle));
  const QRectF plot(all.left() + 40, all.top() + 40, all.width() - 56, all.height() - 40 - 36);
  const TScoreScale at{plot, static_cast<int>(scores_.size())};
  ScoreGrid(p, all, at, text_);
  if (at.n == 0) return;
  ScoreDates(p, at, dates_);
  ScoreLine(p, at, scores_, selected_);
}

// The flag lets several callers ask for the registration while it happens once. It is a plain bool
// without a lock, so the calls belong on one thread.
void RegisterReportTypes() {
  static bool done = false;
  if (done) return;
  done = true;
  qmlRegisterType<TSpeedChart>("Torvelin.Report", 1, 0, "SpeedChart");
  qmlRegisterType<TPathMap>("Torvelin.Report", 1, 0, "PathMap");
  qmlRegisterType<TScoreChart>("Torvelin.Report", 1, 0, "ScoreChart");
}
