#include "shell/report/report_card.h"

#include <QBuffer>
#include <QColor>
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <algorithm>
#include <functional>

#include "app/catalogue.h"
#include "shell/report/progress_chart.h"
#include "shell/report/progress_page.h"
#include "shell/report/report_charts.h"
#include "shell/report/report_pages.h"
#include "shell/ride/saved_file.h"
#include "shell/view/theme.h"

namespace {

QString T(const TTextPair& pair, bool english) { return QString::fromUtf8(Text(pair, english)); }
QColor C(const char* colour) { return QColor(QString::fromLatin1(colour)); }

// The card is laid out in the report view's own units (96 to the inch), so that the charts are
// painted at the sizes their marks and labels were drawn for, and scaled to the writer's dots.
constexpr double kUnitsPerInch = 96;
constexpr int kDotsPerInch = 300;
constexpr double kMargin = 48;
constexpr double kSpeedChartHeight = 230;
constexpr double kMapHeight = 320;
constexpr double kGap = 14;

QFont CardFont(bool english, double pixels, bool bold = false) {
  QFont f(CardFontFamily(english));
  f.setPixelSize(std::max(1, static_cast<int>(pixels)));
  f.setBold(bold);
  return f;
}

// The pages as they fill: text blocks run down from the top margin, and one that does not fit
// under what is there begins a new page.
class TCardPages {
 public:
  TCardPages(QPdfWriter& writer, QPainter& painter, QSizeF page, bool english)
      : writer_(writer), p_(painter), page_(page), english_(english), y_(kMargin) {}

  double Left() const { return kMargin; }
  double Width() const { return page_.width() - 2 * kMargin; }
  double Y() const { return y_; }
  void Down(double by) { y_ += by; }
  bool English() const { return english_; }
  QPainter& Painter() { return p_; }

  // Room for `height` below, or a new page.
  void Keep(double height) {
    if (y_ + height <= page_.height() - kMargin || y_ <= kMargin) return;
    writer_.newPage();
    y_ = kMargin;
  }

  // The height `text` takes wrapped to `width` in `font`.
  double Measure(const QString& text, const QFont& font, double width) const {
    if (text.isEmpty()) return 0;
    const QFontMetricsF m(font);
    return m.boundingRect(QRectF(0, 0, width, 1e6), Qt::TextWordWrap, text).height();
  }

  // Draws `text` wrapped at `x` (from the left margin) over `width`; returns its height.
  double Draw(const QString& text, const QFont& font, const QColor& colour, double x, double width,
              double at, Qt::Alignment align = Qt::AlignLeft) {
    if (text.isEmpty()) return 0;
    const double h = Measure(text, font, width);
    p_.setFont(font);
    p_.setPen(colour);
    p_.drawText(QRectF(Left() + x, at, width, h), align | Qt::AlignTop | Qt::TextWordWrap, text);
    return h;
  }

  // A paragraph across the page, kept whole on one page.
  void Paragraph(const QString& text, const QFont& font, const QColor& colour, double after = 4) {
    if (text.isEmpty()) return;
    Keep(Measure(text, font, Width()));
    y_ += Draw(text, font, colour, 0, Width(), y_) + after;
  }

  // A chart item painted as it paints itself in the view, at the full width of the page.
  void Chart(QQuickPaintedItem& chart, double height) {
    Keep(height);
    chart.setSize(QSizeF(Width(), height));
    p_.save();
    p_.translate(Left(), y_);
    p_.setClipRect(QRectF(0, 0, Width(), height));
    chart.paint(&p_);
    p_.restore();
    y_ += height + kGap;
  }

 private:
  QPdfWriter& writer_;
  QPainter& p_;
  QSizeF page_;
  bool english_;
  double y_;
};

// The head: the program and the card, the report's title and subtitle, and on the right the
// score and its grade (under the lesson's verdict for a lesson's drive).
void Head(TCardPages& pages, const TReportPage& page, const QString& learner) {
  const bool en = pages.English();
  const QColor ink = C(theme::kInk), soft = C(theme::kSoft);
  const double top = pages.Y();
  const double scoreWidth = 250;
  const double textWidth = pages.Width() - scoreWidth - kGap;
  double left =
      pages.Draw(T(texts::report::kCardHeading, en), CardFont(en, 12), soft, 0, textWidth, top);
  left += 4;
  left += pages.Draw(page.Title(), CardFont(en, 26, true), ink, 0, textWidth, top + left) + 4;
  left += pages.Draw(page.Subtitle(), CardFont(en, 13), ink, 0, textWidth, top + left);
  if (!learner.isEmpty())
    left += 2 + pages.Draw(T(texts::report::kCardLearner, en).arg(learner), CardFont(en, 13, true),
                           ink, 0, textWidth, top + left + 2);

  const double x = pages.Width() - scoreWidth;
  double right = 0;
  if (!page.Verdict().isEmpty()) {
    right += pages.Draw(page.Verdict(), CardFont(en, 15, true), QColor(page.VerdictColour()), x,
                        scoreWidth, top, Qt::AlignRight) +
             2;
    right += pages.Draw(page.RulesScore(), CardFont(en, 11), soft, x, scoreWidth, top + right,
                        Qt::AlignRight) +
             6;
  }
  const QColor grade(page.GradeColourText());
  right += pages.Draw(page.Score(), CardFont(en, 40, true), grade, x, scoreWidth, top + right,
                      Qt::AlignRight);
  right += pages.Draw(page.ScoreCaption(), CardFont(en, 11), soft, x, scoreWidth, top + right,
                      Qt::AlignRight) +
           2;
  right += pages.Draw(page.Grade() + QStringLiteral("  ") + page.GradeWord(),
                      CardFont(en, 13, true), grade, x, scoreWidth, top + right, Qt::AlignRight);
  pages.Down(std::max(left, right) + kGap);

  QPainter& p = pages.Painter();
  p.setPen(QPen(C(theme::kLine), 1));
  p.drawLine(QPointF(pages.Left(), pages.Y()), QPointF(pages.Left() + pages.Width(), pages.Y()));
  pages.Down(8);
}

// Time, distance, top and mean speed, side by side.
void Summary(TCardPages& pages, const TReportPage& page) {
  const bool en = pages.English();
  const int n = page.Summary()->Count();
  if (n == 0) return;
  const double column = pages.Width() / n;
  double height = 0;
  for (int i = 0; i < n; ++i) {
    const QVariantMap row = page.Summary()->Row(i);
    double h = pages.Draw(row.value(QStringLiteral("label")).toString(), CardFont(en, 11),
                          C(theme::kSoft), i * column, column, pages.Y());
    h += pages.Draw(row.value(QStringLiteral("value")).toString(), CardFont(en, 16, true),
                    C(theme::kInk), i * column, column, pages.Y() + h);
    height = std::max(height, h);
  }
  pages.Down(height + kGap);
}

// One finding or hazard: its number and moment, its title, and on the right its deduction or
// points; under them what was seen, why a hazard was not passed, and the rule or the debrief.
struct TRowLayout {
  static constexpr double kNumberWidth = 70, kPointsWidth = 80;
  explicit TRowLayout(const TCardPages& pages)
      : textWidth(pages.Width() - kNumberWidth - kPointsWidth),
        title(CardFont(pages.English(), 13, true)),
        body(CardFont(pages.English(), 11.5)),
        small(CardFont(pages.English(), 10.5)) {}
  double Height(const TCardPages& pages, const QVariantMap& row) const {
    const auto s = [&row](const char* role) {
      return row.value(QString::fromLatin1(role)).toString();
    };
    const double text = pages.Measure(s("title"), title, textWidth) + 2 +
                        pages.Measure(s("details"), body, textWidth) + 2 +
                        pages.Measure(s("why"), body, textWidth) + 2 +
                        pages.Measure(s("explanation"), small, textWidth);
    return std::max(text, 36.0) + 10;
  }
  double textWidth;
  QFont title, body, small;
};

void Row(TCardPages& pages, const QVariantMap& row) {
  const bool en = pages.English();
  const auto s = [&row](const char* role) {
    return row.value(QString::fromLatin1(role)).toString();
  };
  const bool hazard = row.value(QStringLiteral("hazard")).toBool();
  const bool passed = row.value(QStringLiteral("passed")).toBool();
  const TRowLayout layout(pages);
  const double height = layout.Height(pages, row);
  pages.Keep(height);
  const double top = pages.Y();
  const double textX = TRowLayout::kNumberWidth, width = layout.textWidth;
  const QColor mark = C(hazard ? theme::kHazard : theme::kFinding);
  pages.Draw(s("number"), CardFont(en, 14, true), mark, 0, TRowLayout::kNumberWidth, top);
  pages.Draw(s("moment"), layout.body, C(theme::kSoft), 0, TRowLayout::kNumberWidth, top + 18);
  const QColor points = hazard ? C(passed ? theme::kPassed : theme::kGradeBelow) : mark;
  pages.Draw(s("deduction"), CardFont(en, 14, true), points,
             pages.Width() - TRowLayout::kPointsWidth, TRowLayout::kPointsWidth, top,
             Qt::AlignRight);
  double y = top;
  y += pages.Draw(s("title"), layout.title, C(theme::kInk), textX, width, y) + 2;
  y += pages.Draw(s("details"), layout.body, C(theme::kInk), textX, width, y) + 2;
  y += pages.Draw(s("why"), layout.body, C(theme::kGradeBelow), textX, width, y) + 2;
  pages.Draw(s("explanation"), layout.small, C(theme::kSoft), textX, width, y);
  pages.Down(height);
}

// A heading over a list, kept on the page with the list's first row.
void Heading(TCardPages& pages, const QString& text, double firstRow) {
  const QFont heading = CardFont(pages.English(), 16, true);
  pages.Keep(pages.Measure(text, heading, pages.Width()) + 8 + firstRow);
  pages.Paragraph(text, heading, C(theme::kInk), 8);
}

// The findings in the order they happened, then a lesson's hazards under a heading of their own.
void Rows(TCardPages& pages, const TReportPage& page) {
  const bool en = pages.English();
  const TRowModel& rows = *page.Findings();
  const TRowLayout layout(pages);
  const auto isHazard = [&rows](int i) {
    return rows.Row(i).value(QStringLiteral("hazard")).toBool();
  };
  const bool anyFinding = rows.Count() > 0 && !isHazard(0);
  const QFont note = CardFont(en, 12);
  Heading(pages, page.FindingsTitle(),
          anyFinding ? layout.Height(pages, rows.Row(0))
                     : pages.Measure(page.NoFindings(), note, pages.Width()));
  if (!anyFinding) pages.Paragraph(page.NoFindings(), note, C(theme::kInk), 10);
  for (int i = 0; i < rows.Count(); ++i) {
    if (isHazard(i) && (i == 0 || !isHazard(i - 1)))
      Heading(pages, T(texts::report::kCardHazards, en), layout.Height(pages, rows.Row(i)));
    Row(pages, rows.Row(i));
  }
}

// A4 pages of PDF, laid out by `layout` in the view's units.
QByteArray CardPdf(const QString& title, bool english,
                   const std::function<void(TCardPages&)>& layout) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  {
    QPdfWriter writer(&buffer);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setResolution(kDotsPerInch);
    writer.setCreator(QStringLiteral("Torvelin"));
    writer.setTitle(title);
    QPainter painter(&writer);
    const double scale = kDotsPerInch / kUnitsPerInch;
    painter.scale(scale, scale);
    painter.setRenderHint(QPainter::Antialiasing);
    TCardPages pages(writer, painter, QSizeF(writer.width() / scale, writer.height() / scale),
                     english);
    layout(pages);
    painter.end();
  }
  return bytes;
}

// ---- the progress ------------------------------------------------------------------------------
constexpr double kProgressPlotHeight = 150;

void ProgressHead(TCardPages& pages, const TProgressPage& page) {
  const bool en = pages.English();
  const QColor ink = C(theme::kInk), soft = C(theme::kSoft);
  const double top = pages.Y();
  double y = pages.Draw(T(texts::progress::kCardHeading, en), CardFont(en, 12), soft, 0,
                        pages.Width(), top) +
             4;
  y += pages.Draw(page.Title(), CardFont(en, 26, true), ink, 0, pages.Width(), top + y) + 4;
  y += pages.Draw(page.Subtitle(), CardFont(en, 13), ink, 0, pages.Width(), top + y) + 2;
  y += pages.Draw(
      T(texts::report::kCardPrinted, en).arg(DriveDateText(QDateTime::currentDateTime(), en)),
      CardFont(en, 11), soft, 0, pages.Width(), top + y);
  pages.Down(y + kGap);
  QPainter& p = pages.Painter();
  p.setPen(QPen(C(theme::kLine), 1));
  p.drawLine(QPointF(pages.Left(), pages.Y()), QPointF(pages.Left() + pages.Width(), pages.Y()));
  pages.Down(8);
}

// A list under its heading: each row its cells side by side at `widths` (the last takes the rest),
// in `colours`; `none` when there is no row.
void ProgressList(TCardPages& pages, const QString& heading, const QString& none,
                  const std::vector<std::vector<QString>>& rows, const std::vector<double>& widths,
                  const std::vector<QColor>& colours) {
  const bool en = pages.English();
  const QFont body = CardFont(en, 12);
  const double rowHeight = pages.Measure(QStringLiteral("Ag"), body, pages.Width()) + 6;
  Heading(pages, heading, rowHeight);
  if (rows.empty()) {
    pages.Paragraph(none, body, C(theme::kSoft), 10);
    return;
  }
  for (size_t r = 0; r < rows.size(); ++r) {
    pages.Keep(rowHeight);
    double x = 0;
    for (size_t c = 0; c < rows[r].size(); ++c) {
      const double w = c < widths.size() ? widths[c] : pages.Width() - x;
      pages.Draw(rows[r][c], CardFont(en, 12, c == 1),
                 r < colours.size() && c == 1 ? colours[r] : C(theme::kInk), x, w, pages.Y());
      x += w;
    }
    pages.Down(rowHeight);
  }
  pages.Down(kGap);
}

}  // namespace

QString CardFontFamily(bool english) {
  return english ? QStringLiteral("DejaVu Sans") : QStringLiteral("IPAPGothic");
}

QByteArray ReportCardPdf(const TSavedReport& shown, bool english, const QString& learner) {
  // The page the view binds to, filled as the view fills it, and the view's own painted charts.
  TSpeedChart speed;
  TPathMap map;
  TReportPage page;
  page.SetCharts(&speed, &map);
  page.Show(shown, english, /*watchable=*/false, std::string());
  // On paper no finding is chosen: each is drawn alike.
  speed.SetSelected(-1);
  map.SetSelected(-1);

  return CardPdf(page.Title() + QStringLiteral("  ·  ") + page.Subtitle(), english,
                 [&](TCardPages& pages) {
                   Head(pages, page, learner);
                   Summary(pages, page);
                   pages.Chart(speed, kSpeedChartHeight);
                   pages.Chart(map, kMapHeight);
                   Rows(pages, page);
                   pages.Paragraph(page.Rules(), CardFont(english, 10.5), C(theme::kSoft));
                 });
}

bool WriteReportCard(const TSavedReport& shown, bool english, const QString& path, QString* error,
                     const QString& learner) {
  return SaveWhole(path, ReportCardPdf(shown, english, learner), error);
}

QString ReportCardPathFor(const TSavedReport& shown, const QString& ridesFolder) {
  QString name;
  if (!shown.ridePath.isEmpty()) {
    name = QFileInfo(ReportPathFor(shown.ridePath, shown.drive)).fileName();
    if (name.endsWith(QStringLiteral(".json"))) name.chop(5);
  } else {
    const QDateTime when = shown.started.isValid() ? shown.started : QDateTime::currentDateTime();
    name = when.toString(QStringLiteral("yyyy-MM-dd_HH-mm-ss")) +
           QStringLiteral("-drive%1.report").arg(shown.drive);
  }
  return QDir(ridesFolder).filePath(name + QStringLiteral(".pdf"));
}

QByteArray ProgressCardPdf(const TProgressPage& page, bool english) {
  TProgressChart chart;
  chart.SetProgress(page.Progress(), page.Text());
  return CardPdf(page.Title(), english, [&](TCardPages& pages) {
    ProgressHead(pages, page);
    // As many rows of plots as the page's width asks for, each row as high as a plot needs.
    const int n = std::max<int>(1, static_cast<int>(page.Progress().lessons.size()));
    const int columns = ProgressColumns(n, pages.Width(), kProgressPlotHeight * 2);
    const int rows = (n + columns - 1) / columns;
    pages.Chart(chart, 50 + rows * kProgressPlotHeight);

    std::vector<std::vector<QString>> courses;
    std::vector<QColor> colours;
    for (int i = 0; i < page.Courses()->Count(); ++i) {
      const QVariantMap row = page.Courses()->Row(i);
      std::vector<QString> cells;
      for (const QString& c : row.value(QStringLiteral("cells")).toStringList()) cells.push_back(c);
      courses.push_back(cells);
      colours.emplace_back(row.value(QStringLiteral("verdictColour")).toString());
    }
    ProgressList(pages, page.CoursesTitle(), page.NoCourses(), courses, {170, 150}, colours);

    std::vector<std::vector<QString>> findings;
    std::vector<QColor> findingColours;
    for (int i = 0; i < page.Findings()->Count(); ++i) {
      const QVariantMap row = page.Findings()->Row(i);
      findings.push_back({QString(), row.value(QStringLiteral("title")).toString(),
                          row.value(QStringLiteral("count")).toString()});
      findingColours.push_back(
          C(row.value(QStringLiteral("recurring")).toBool() ? theme::kFinding : theme::kInk));
    }
    ProgressList(pages, page.FindingsTitle(), page.NoFindings(), findings, {0, 220},
                 findingColours);
  });
}

bool WriteProgressCard(const TProgressPage& page, bool english, const QString& path,
                       QString* error) {
  return SaveWhole(path, ProgressCardPdf(page, english), error);
}

QString ProgressCardPathFor(const QString& ridesFolder, const QDateTime& when) {
  return QDir(ridesFolder)
      .filePath(when.toString(QStringLiteral("'progress-'yyyy-MM-dd_HH-mm-ss'.pdf'")));
}
