/*
 * Paints one small plot for each lesson, laid out in a grid under a heading and a shared legend.
 * SetProgress stores the figures and texts and asks for a repaint; paint later works from those
 * copies alone. It has ProgressColumns choose the grid, cuts the space into equal cells and hands
 * each to LessonPlot. The helpers share one painter and leave their pen, brush and font set on it,
 * so each sets what it needs before drawing.
 */
#include "shell/report/progress_chart.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QQmlEngine>
#include <algorithm>
#include <cmath>

#include "shell/report/report_charts.h"
#include "shell/view/theme.h"

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }
QColor C(const char* colour) { return QColor(QString::fromLatin1(colour)); }

QFont Font(int pixels, bool bold = false) { return ChartFont(pixels, bold); }

const QColor kGrid(220, 224, 230);
const QColor kAxis(120, 126, 136);
const QColor kJoin(150, 158, 170);

constexpr double kLegendHeight = 22;
constexpr double kPlotGap = 10;

// An attempt's mark: a disc for the lesson alone, a ring for one met in a course.
void AttemptMark(QPainter& p, QPointF at, const QColor& colour, bool inCourse, double r = 4.5) {
  // The ring is filled white so that the joining line, drawn before it, does not show through its
  // middle.
  if (inCourse) {
    p.setPen(QPen(colour, 2));
    p.setBrush(Qt::white);
  } else {
    // The thin white rim sets the disc off from the line and from a neighbour it overlaps.
    p.setPen(QPen(Qt::white, 1.2));
    p.setBrush(colour);
  }
  p.drawEllipse(at, r, r);
}

// The legend along the top, from the left: passed, not passed, alone, in a course, pass line.
void Legend(QPainter& p, const QRectF& row, const TProgressText& t) {
  p.setFont(Font(11));
  const QFontMetricsF m(p.font());
  double x = row.left() + 2;
  const double y = row.center().y();
  // Each label moves x on by its own width plus 16, so the entries' places follow from the order
  // of the calls below.
  const auto label = [&](const std::string& text) {
    const QString s = Q(text);
    p.setPen(kAxis);
    p.drawText(QRectF(x, row.top(), m.horizontalAdvance(s) + 2, row.height()),
               Qt::AlignLeft | Qt::AlignVCenter, s);
    x += m.horizontalAdvance(s) + 16;
  };
  AttemptMark(p, {x + 5, y}, C(theme::kPassed), false);
  x += 14;
  label(t.passedLegend);
  AttemptMark(p, {x + 5, y}, C(theme::kGradeBelow), false);
  x += 14;
  label(t.notPassedLegend);
  // The next two entries explain the shape of a mark and not its colour, hence the neutral grey.
  AttemptMark(p, {x + 5, y}, kAxis, false);
  x += 14;
  label(t.aloneLegend);
  AttemptMark(p, {x + 5, y}, kAxis, true);
  x += 14;
  label(t.inCourseLegend);
  p.setPen(QPen(C(theme::kPassed), 1.5, Qt::DashLine));
  p.drawLine(QPointF(x, y), QPointF(x + 22, y));
  x += 28;
  label(t.passLegend);
  // What runs along each plot, at the row's right end.
  p.setPen(kAxis);
  p.drawText(QRectF(x, row.top(), std::max(0.0, row.right() - x - 2), row.height()),
             Qt::AlignRight | Qt::AlignVCenter, Q(t.attemptsAxis));
}

// One lesson's plot in `area`: its title and its line, the points over the attempts.
void LessonPlot(QPainter& p, const QRectF& area, const TLessonProgress& lesson,
                const std::string& line) {
  p.setPen(QPen(kGrid, 1));
  p.setBrush(Qt::NoBrush);
  p.drawRoundedRect(area.adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
  const QRectF inner = area.adjusted(8, 6, -8, -6);
  p.setFont(Font(12, true));
  p.setPen(C(theme::kInk));
  const QFontMetricsF titleMetrics(p.font());
  p.drawText(QRectF(inner.left(), inner.top(), inner.width(), 16), Qt::AlignLeft | Qt::AlignTop,
             titleMetrics.elidedText(Q(lesson.title), Qt::ElideRight, inner.width()));
  p.setFont(Font(10));
  p.setPen(kAxis);
  p.drawText(QRectF(inner.left(), inner.top() + 17, inner.width(), 14),
             Qt::AlignLeft | Qt::AlignTop, Q(line));

  // At least 1, because the scale below divides by it.
  const int most = std::max(1, lesson.Most());
  // The left 18 pixels hold the scale's numbers and the top 38 the title and line. The height
  // stays at 10 or more, so a very low cell cannot turn the plot upside down.
  const QRectF plot(inner.left() + 18, inner.top() + 38, inner.width() - 26,
                    std::max(10.0, inner.height() - 44));
  // Painter y grows downwards, so points count up from the bottom: with most 4 and a plot 80 high,
  // 3 points lie 60 above it. Values outside 0 to most land on the nearer edge.
  const auto y = [&](double points) {
    return plot.bottom() - plot.height() * std::clamp(points, 0.0, double(most)) / most;
  };
  // The points' grid: every point up to five, else the ends and the middle.
  p.setFont(Font(9));
  const int step = most <= 5 ? 1 : std::max(1, most / 2);
  for (int v = 0; v <= most; v += step) {
    p.setPen(QPen(kGrid, 1));
    p.drawLine(QPointF(plot.left(), y(v)), QPointF(plot.right(), y(v)));
    p.setPen(kAxis);
    p.drawText(QRectF(inner.left(), y(v) - 6, 14, 12), Qt::AlignRight | Qt::AlignVCenter,
               QString::number(v));
  }
  p.setPen(QPen(C(theme::kPassed), 1.5, Qt::DashLine));
  p.drawLine(QPointF(plot.left(), y(lesson.PassLine())),
             QPointF(plot.right(), y(lesson.PassLine())));

  // With more attempts than the cap, the last n in the list are drawn and `first` skips the ones
  // before them.
  const size_t n = std::min(lesson.attempts.size(), TProgressChart::kMostAttemptsShown);
  if (n == 0) return;
  const size_t first = lesson.attempts.size() - n;
  // The 6 pixels left at either end keep the outermost marks inside the plot: 5 attempts over a
  // width of 112 stand 25 apart. A single attempt goes in the centre, which also avoids dividing
  // by n - 1 = 0.
  const auto x = [&](size_t i) {
    return n == 1 ? plot.center().x() : plot.left() + 6 + (plot.width() - 12) * i / (n - 1);
  };
  QPainterPath join;
  for (size_t i = 0; i < n; ++i) {
    // For example, 3 of 6 points in a lesson that now gives 4 are drawn at 2.
    const TLessonAttempt& a = lesson.attempts[first + i];
    // An attempt of another scale (a lesson file changed since) is drawn at its share.
    const double points = a.most > 0 ? double(a.points) * most / a.most : 0;
    const QPointF at(x(i), y(points));
    if (i == 0)
      join.moveTo(at);
    else
      join.lineTo(at);
  }
  p.setPen(QPen(kJoin, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(Qt::NoBrush);
  p.drawPath(join);
  // A second pass, so that the whole line lies beneath the marks. The height must be worked out as
  // in the first pass, or the marks would leave the line.
  for (size_t i = 0; i < n; ++i) {
    const TLessonAttempt& a = lesson.attempts[first + i];
    const double points = a.most > 0 ? double(a.points) * most / a.most : 0;
    AttemptMark(p, {x(i), y(points)}, C(a.passed ? theme::kPassed : theme::kGradeBelow),
                a.inCourse);
  }
}

}  // namespace

// Tries each number of columns and keeps the one with the largest cells, a cell counting by its
// height or its width / 1.6, whichever is less. Four plots in 800 x 500 score 125, 250, 167 and
// 125 for one to four columns, so two win. The result is at least 1, and the caller divides by it.
int ProgressColumns(int count, double width, double height) {
  if (count <= 1) return 1;
  int best = 1;
  double bestSize = -1;
  for (int columns = 1; columns <= count; ++columns) {
    const int rows = (count + columns - 1) / columns;
    const double w = width / columns, h = height / rows;
    const double size = std::min(w / 1.6, h);
    // The small margin lets a tie, or a mere rounding difference, stay with fewer columns.
    if (size > bestSize + 1e-9) {
      bestSize = size;
      best = columns;
    }
  }
  return best;
}

TProgressChart::TProgressChart(QQuickItem* parent) : QQuickPaintedItem(parent) {
  setAntialiasing(true);
}

void TProgressChart::SetProgress(const TProgress& progress, const TProgressText& text) {
  progress_ = progress;
  text_ = text;
  update();
}

void TProgressChart::paint(QPainter* painter) {
  QPainter& p = *painter;
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF all(0, 0, width(), height());
  p.setPen(C(theme::kInk));
  p.setFont(Font(13, true));
  p.drawText(all.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignTop, Q(text_.lessonsTitle));
  const QRectF legend(all.left(), all.top() + 18, all.width(), kLegendHeight);
  const QRectF plots(all.left(), legend.bottom() + 4, all.width(),
                     all.height() - legend.bottom() - 4);
  const int n = static_cast<int>(progress_.lessons.size());
  // Leaving here also keeps the row count below from being 0, which the cell height is divided by.
  if (n == 0) {
    p.setFont(Font(12));
    p.setPen(kAxis);
    p.drawText(plots.adjusted(4, 8, -4, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
               Q(text_.noLessons));
    return;
  }
  Legend(p, legend, text_);
  // Every cell is reckoned with a gap after it, so one gap is added to the whole for the last: 620
  // wide in three columns gives 630 / 3 - 10 = 200 each.
  const int columns = ProgressColumns(n, plots.width() + kPlotGap, plots.height() + kPlotGap);
  const int rows = (n + columns - 1) / columns;
  const double w = (plots.width() + kPlotGap) / columns - kPlotGap;
  const double h = (plots.height() + kPlotGap) / rows - kPlotGap;
  for (int i = 0; i < n; ++i) {
    const int row = i / columns, column = i % columns;  // whole rows above it
    const QRectF area(plots.left() + column * (w + kPlotGap), plots.top() + row * (h + kPlotGap), w,
                      h);
    // Lines are matched to lessons by index; a lesson without one gets an empty line instead of a
    // read past the end.
    const size_t k = static_cast<size_t>(i);
    LessonPlot(p, area, progress_.lessons[k],
               k < text_.lessonLines.size() ? text_.lessonLines[k] : std::string());
  }
}

// Needed before any QML that uses ProgressChart is loaded; calls after the first do nothing.
void RegisterProgressChart() {
  static bool done = false;
  if (done) return;
  done = true;
  qmlRegisterType<TProgressChart>("Torvelin.Report", 1, 0, "ProgressChart");
}
