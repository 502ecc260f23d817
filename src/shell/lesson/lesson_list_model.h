// What the lessons' list shows (LessonList.qml): its head, one row a lesson with its title, its
// brief and its best and last rides, and below them the notes and the keys. The lesson desk writes
// the texts; which row is chosen, and so how each row looks, is worked out here, and the list only
// lays it out.
#pragma once

#include <QAbstractListModel>
#include <QColor>
#include <QString>
#include <vector>

// One lesson's row. `passed`: the best ride passed; `lastPassed`: the last one did.
struct TLessonRow {
  QString title, brief, best, last;
  bool passed = false, lastPassed = false;
};

// The list's own texts: its head, the line that there is no lesson (empty when there are), the
// notes on skipped files and the bests' file (empty when none), the keys.
struct TLessonListText {
  QString title, subtitle, none, faults, keys;
};

class TLessonListModel : public QAbstractListModel {
  Q_OBJECT
  Q_PROPERTY(QString title READ Title NOTIFY written)
  Q_PROPERTY(QString subtitle READ Subtitle NOTIFY written)
  Q_PROPERTY(QString none READ None NOTIFY written)
  Q_PROPERTY(QString faults READ Faults NOTIFY written)
  Q_PROPERTY(QString keys READ Keys NOTIFY written)
  // The chosen row.
  Q_PROPERTY(int selected READ Selected NOTIFY written)
  // Which notes show below the rows, how far above the keys, and in how many lines the skipped
  // files may run: with lessons to ride the rows keep most of the window, with none the faults
  // take it.
  Q_PROPERTY(bool noneShown READ NoneShown NOTIFY written)
  Q_PROPERTY(bool faultsShown READ FaultsShown NOTIFY written)
  Q_PROPERTY(bool notesShown READ NotesShown NOTIFY written)
  Q_PROPERTY(double notesGap READ NotesGap NOTIFY written)
  Q_PROPERTY(int faultLines READ FaultLines NOTIFY written)
  // As a list, the rows: title, brief, best, last, lastShown, bestColour, lastColour, and the row's
  // fill, frame and frameWidth, which tell the chosen row.

 public:
  explicit TLessonListModel(QObject* parent = nullptr);

  // Everything the list shows at once; `written` follows, once all of it is in.
  void Write(TLessonListText text, std::vector<TLessonRow> rows, int selected);

  const TLessonListText& Text() const { return text_; }
  const std::vector<TLessonRow>& Rows() const { return rows_; }
  const QString& Title() const { return text_.title; }
  const QString& Subtitle() const { return text_.subtitle; }
  const QString& None() const { return text_.none; }
  const QString& Faults() const { return text_.faults; }
  const QString& Keys() const { return text_.keys; }
  int Selected() const { return selected_; }
  bool NoneShown() const { return !text_.none.isEmpty(); }
  bool FaultsShown() const { return !text_.faults.isEmpty(); }
  bool NotesShown() const { return NoneShown() || FaultsShown(); }
  double NotesGap() const { return NotesShown() ? 8 : 0; }
  int FaultLines() const { return NoneShown() ? 24 : 6; }

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;

 signals:
  void written();

 private:
  enum TRole {
    TitleRole = Qt::UserRole,
    BriefRole,
    BestRole,
    LastRole,
    LastShownRole,
    BestColourRole,
    LastColourRole,
    FillRole,
    FrameRole,
    FrameWidthRole
  };

  TLessonListText text_;
  std::vector<TLessonRow> rows_;
  int selected_ = 0;
};

// Makes the lessons' types known to QML (import Torvelin.Lesson). Call before loading the list.
void RegisterLessonTypes();
