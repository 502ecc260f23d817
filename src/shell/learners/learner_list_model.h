// What the choice of learner shows (LearnerList.qml): its head, one row a learner with their name
// and whether they ride now, the note on the list (a damaged list, a drive already ridden) and the
// keys. The learners' desk writes the texts; which row is chosen is kept here, and the list only
// lays it out.
#pragma once

#include <QAbstractListModel>
#include <QString>
#include <vector>

struct TLearnerRow {
  QString name, mark;  // `mark` names the learner riding now; empty for the others
};

struct TLearnerListText {
  QString title, subtitle, note, keys;
};

class TLearnerListModel : public QAbstractListModel {
  Q_OBJECT
  Q_PROPERTY(QString title READ Title NOTIFY written)
  Q_PROPERTY(QString subtitle READ Subtitle NOTIFY written)
  Q_PROPERTY(QString note READ Note NOTIFY written)
  Q_PROPERTY(bool noteShown READ NoteShown NOTIFY written)
  Q_PROPERTY(QString keys READ Keys NOTIFY written)
  Q_PROPERTY(int selected READ Selected NOTIFY written)
  // As a list, the rows: name, mark, and the row's fill, frame and frameWidth, which tell the
  // chosen row.

 public:
  explicit TLearnerListModel(QObject* parent = nullptr) : QAbstractListModel(parent) {}

  void Write(TLearnerListText text, std::vector<TLearnerRow> rows, int selected);

  const std::vector<TLearnerRow>& Rows() const { return rows_; }
  const QString& Title() const { return text_.title; }
  const QString& Subtitle() const { return text_.subtitle; }
  const QString& Note() const { return text_.note; }
  const QString& Keys() const { return text_.keys; }
  bool NoteShown() const { return !text_.note.isEmpty(); }
  int Selected() const { return selected_; }

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;

 signals:
  void written();

 private:
  enum TRole { NameRole = Qt::UserRole, MarkRole, FillRole, FrameRole, FrameWidthRole };

  TLearnerListText text_;
  std::vector<TLearnerRow> rows_;
  int selected_ = 0;
};

// Makes the learners' types known to QML (import Torvelin.Learners). Call before loading the list.
void RegisterLearnerTypes();
