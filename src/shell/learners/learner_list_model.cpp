/*
 * Holds the rows and texts of the learners' choice for QML and works out each row's colours from
 * whether it is the selected one. Write replaces everything at once; the view then reads it back
 * through the roles and the properties.
 */
#include "shell/learners/learner_list_model.h"

#include <QColor>
#include <QtQml/qqml.h>

#include "shell/view/theme.h"

namespace {
QColor Colour(const char* colour) { return QColor(QString::fromLatin1(colour)); }
}  // namespace

void TLearnerListModel::Write(TLearnerListText text, std::vector<TLearnerRow> rows, int selected) {
  // The selection is set before the reset, because views read the rows again when it ends and
  // data() compares each with selected_. The signal for the properties comes last, when all is in
  // place.
  text_ = std::move(text);
  selected_ = selected;
  beginResetModel();
  rows_ = std::move(rows);
  endResetModel();
  emit written();
}

int TLearnerListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

QVariant TLearnerListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const TLearnerRow& row = rows_[static_cast<size_t>(index.row())];
  const bool chosen = index.row() == selected_;
  switch (role) {
    case NameRole:
      return row.name;
    case MarkRole:
      return row.mark;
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

QHash<int, QByteArray> TLearnerListModel::roleNames() const {
  return {{NameRole, "name"},
          {MarkRole, "mark"},
          {FillRole, "fill"},
          {FrameRole, "frame"},
          {FrameWidthRole, "frameWidth"}};
}

void RegisterLearnerTypes() {
  // A static local is initialised once, so later calls register nothing again.
  static const bool once = [] {
    qmlRegisterType<TLearnerListModel>("Torvelin.Learners", 1, 0, "LearnerListModel");
    return true;
  }();
  (void)once;
}
