/*
 * Serves the lessons' list to QML as a flat model. The desk hands Write finished texts, rows and
 * the selected index; the view then reads each row back through data() by role. Colours and frame
 * are worked out on reading, from the row's passed flags and selected_. RegisterLessonTypes has to
 * run before QML that imports Torvelin.Lesson is loaded.
 */
#include "shell/lesson/lesson_list_model.h"

#include <QtQml/qqml.h>

#include "shell/view/theme.h"

namespace {
QColor Colour(const char* colour) { return QColor(QString::fromLatin1(colour)); }
}  // namespace

TLessonListModel::TLessonListModel(QObject* parent) : QAbstractListModel(parent) {}

void TLessonListModel::Write(TLessonListText text, std::vector<TLessonRow> rows, int selected) {
  text_ = std::move(text);
  selected_ = selected;
  if (rows.size() == rows_.size()) {
    // The same rows written anew: the list stays where it is scrolled to.
    rows_ = std::move(rows);
    // No roles are named, so views reread them all: a move from row 2 to 3 changes no row, only
    // the fill and frame of both. With no rows, index(0) would be invalid.
    if (!rows_.empty()) emit dataChanged(index(0), index(rowCount() - 1));
  } else {
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
  }
  // Emitted last, when text, selection and rows already agree.
  emit written();
}

int TLessonListModel::rowCount(const QModelIndex& parent) const {
  // Rows have no children, so a valid parent counts 0.
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

QVariant TLessonListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const TLessonRow& row = rows_[static_cast<size_t>(index.row())];
  const bool chosen = index.row() == selected_;
  switch (role) {
    case TitleRole:
      return row.title;
    case BriefRole:
      return row.brief;
    case BestRole:
      return row.best;
    case LastRole:
      return row.last;
    case LastShownRole:
      return !row.last.isEmpty();
    case BestColourRole:
      return Colour(row.passed ? theme::kPassed : theme::kSoft);
    case LastColourRole:
      return Colour(row.lastPassed ? theme::kPassed : theme::kSoft);
    case FillRole:
      return Colour(RowLook(chosen).fill);
    case FrameRole:
      return Colour(RowLook(chosen).frame);
    case FrameWidthRole:
      return RowLook(chosen).frameWidth;
    default:
      return {};
  }
}

QHash<int, QByteArray> TLessonListModel::roleNames() const {
  return {{TitleRole, "title"},
          {BriefRole, "brief"},
          {BestRole, "best"},
          {LastRole, "last"},
          {LastShownRole, "lastShown"},
          {BestColourRole, "bestColour"},
          {LastColourRole, "lastColour"},
          {FillRole, "fill"},
          {FrameRole, "frame"},
          {FrameWidthRole, "frameWidth"}};
}

void RegisterLessonTypes() {
  // The static's initialiser runs once, so later calls register nothing again.
  static const bool once = [] {
    qmlRegisterType<TLessonListModel>("Torvelin.Lesson", 1, 0, "LessonListModel");
    return true;
  }();
  (void)once;
}
