/*
 * Lets the start screen change who rides, from the keyboard or the pad. Keys come in through the
 * window's event filter and pad presses through PadPress, and both drive the same open, move,
 * choose and close steps, which redraw the list through one model write. Two indices carry the
 * state: selected_ is the row marked in the list, riding_ the learner whose folder is in use.
 * Choose alone brings riding_ to selected_, once the ride-in callback has agreed. Attach has to
 * run first, because the list cannot open without its window and view.
 */
#include "shell/learners/learner_desk.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QQuickItem>
#include <QWindow>
#include <algorithm>
#include <vector>

#include "app/catalogue.h"
#include "app/form.h"
#include "controls/gamepad.h"
#include "shell/input/key_map.h"
#include "shell/learners/learner_list_model.h"
#include "shell/learners/learners.h"
#include "shell/lesson/lesson_desk.h"
#include "shell/report/report_desk.h"
#include "shell/ride/ride_session.h"
#include "shell/view/learner_line.h"
#include "shell/window/main_window.h"

namespace {

namespace tl = texts::learners;
QString T(const TTextPair& pair, bool english) { return QString::fromUtf8(Text(pair, english)); }

// The small box that asks for a new learner's name, over `owner`.
std::optional<QString> AskNameInBox(QWindow* owner, bool english) {
  QDialog box;
  box.setObjectName(QStringLiteral("learnerNameBox"));
  box.setWindowTitle(T(tl::kAddTitle, english));
  box.setModal(true);
  auto* name = new QLineEdit;
  name->setObjectName(QStringLiteral("learnerName"));
  // A little more than a name keeps, so that one cut to its length shows where it is cut.
  name->setMaxLength(TLearners::kMostNameChars + 10);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  buttons->button(QDialogButtonBox::Ok)->setText(T(tl::kOk, english));
  buttons->button(QDialogButtonBox::Cancel)->setText(T(tl::kCancel, english));
  // The field and the buttons are made without a parent; adding them to this layout hands them to
  // the box, which deletes them when it goes out of scope.
  auto* layout = new QFormLayout(&box);
  layout->addRow(T(tl::kAddLabel, english), name);
  layout->addRow(buttons);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &box, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &box, &QDialog::reject);
  if (owner) {
    // Asking for the id makes Qt create the native window now. Before that windowHandle() is null
    // for a box not yet shown, and the next line would follow it.
    box.winId();
    box.windowHandle()->setTransientParent(owner);
  }
  // Blocks until the box closes. OK on an empty field gives an empty string, not nullopt;
  // TLearners::Add is what turns it down.
  if (box.exec() != QDialog::Accepted) return std::nullopt;
  return name->text();
}

}  // namespace

// The learner kept from the last start counts as riding already: rideIn_ is not called for them
// here.
TLearnerDesk::TLearnerDesk(TForm1& form, TLearners& learners, TRideIn rideIn)
    : form_(form), learners_(learners), rideIn_(std::move(rideIn)), riding_(learners.Chosen()) {
  selected_ = riding_;
  // A damaged list found while reading is thus told the first time the choice opens.
  if (!learners_.ReadNote().isEmpty()) note_ = learners_.ReadNote();
}

bool TLearnerDesk::English() const { return form_.English(); }

void TLearnerDesk::Attach(TMainWindow& window) {
  window_ = &window;
  RegisterLearnerTypes();
  list_ = window.AddView(QStringLiteral("qrc:/qml/LearnerList.qml"), "the learners");
  if (list_) {
    list_->setZ(1000);
    list_->setVisible(false);
    // Null if the QML holds no such model; WriteList then does nothing.
    listModel_ = list_->findChild<TLearnerListModel*>();
  }
  line_ = window.rootObject()->findChild<TLearnerLine*>();
  // An asker set before Attach stays in place, so the dialog is only the fallback.
  if (!askName_) askName_ = [w = &window](bool english) { return AskNameInBox(w, english); };
  connect(&window, &TMainWindow::heldChanged, this, [this](bool held) { windowHeld_ = held; });
  window.installEventFilter(this);
  // The pad: its button of the learners' command opens the choice, and its default buttons choose
  // in it as in the lessons' list (all but adding a learner, which wants the keyboard's letters).
  connect(&window, &TMainWindow::learnersRequested, this, &TLearnerDesk::OpenList);
  window.AddPadFilter([this](int code, char32_t character) { return PadPress(code, character); });
  Follow();
}

// While the choice is open each press is reported as taken, used or not, so none goes on to the
// ride; when it is closed, none is.
bool TLearnerDesk::PadPress(int code, char32_t character) {
  if (!listOpen_) return false;
  ApplyListPad(code, character, kLearnersKeyCode,
               {[this](int by) { Move(by); }, [this] { Choose(); }, [this] { CloseList(); }});
  return true;
}

QString TLearnerDesk::NameOf(int index, bool english) const {
  const std::vector<TLearner>& all = learners_.All();
  if (index < 0 || index >= static_cast<int>(all.size())) return {};
  return NameShown(all[static_cast<size_t>(index)], english);
}

void TLearnerDesk::Follow() {
  if (!line_) return;
  const bool shown = form_.startScreen.Visible && !form_.gbIgnition;
  // Both places are filled in one pass, so a learner named "%2" shows as typed instead of turning
  // into the key's name.
  line_->SetText(shown ? T(tl::kLine, English()).arg(NameOf(riding_, English()), KeyName(Key()))
                       : QString());
}

TKey TLearnerDesk::Key() const {
  // Before Attach there is no window to ask, so a fresh key map answers with its default.
  return window_ ? window_->Keys().Key(TCommand::Learners) : TKeyMap().Key(TCommand::Learners);
}

bool TLearnerDesk::MayOpen() const {
  // On the start screen before the engine start, and over no other box or list.
  return window_ && list_ && !form_.gbIgnition && form_.startScreen.Visible && !windowHeld_;
}

void TLearnerDesk::OpenList() {
  if (listOpen_ || !MayOpen()) return;
  listOpen_ = true;
  // Each opening starts on the learner riding, wherever the mark was left the last time.
  selected_ = riding_;
  WriteList();
  list_->setVisible(true);
  window_->Hold(true);
}

void TLearnerDesk::CloseList() {
  // Without this check a stray call would release a hold that another box had taken.
  if (!listOpen_) return;
  listOpen_ = false;
  if (list_) list_->setVisible(false);
  window_->Hold(false);
  Follow();
}

void TLearnerDesk::Move(int by) {
  if (!listOpen_) return;
  const int n = static_cast<int>(learners_.All().size());
  // The marks stop at the ends and do not wrap: with three learners and the last marked, Down
  // gives clamp(3, 0, 2) = 2. The first learner is always in the list, so n - 1 is never below 0,
  // which clamp needs.
  selected_ = std::clamp(selected_ + by, 0, n - 1);
  WriteList();
}

void TLearnerDesk::Choose() {
  if (!listOpen_) return;
  // The learner already riding needs no change of folder, but their choice is still saved below.
  if (selected_ != riding_) {
    // A refusal, or no callback at all, leaves riding_ and the stored choice untouched; the list
    // stays open with the reason.
    if (!rideIn_ || !rideIn_(learners_.FolderOf(selected_))) {
      note_ = T(tl::kDrivesKept, English()).arg(NameOf(riding_, English()));
      WriteList();
      return;
    }
    riding_ = selected_;
  }
  learners_.Choose(riding_);
  note_ = learners_.WriteError().isEmpty()
              ? QString()
              : T(tl::kListNote, English()).arg(learners_.WriteError());
  if (!note_.isEmpty()) {
    // Riding as the learner chosen all the same; the list says why it is not kept.
    WriteList();
    // The list stays open so that the note is seen. Enter on the same row then skips the ride-in
    // and tries the save again; Esc closes.
    return;
  }
  CloseList();
}

void TLearnerDesk::Add() {
  if (!listOpen_ || !askName_) return;
  const std::optional<QString> name = askName_(English());
  if (!name) return;
  // Adding only marks the new row; riding as them still takes Enter. An index comes back even when
  // the file could not be written, so they can ride in this session while the note tells why they
  // are not kept.
  if (const std::optional<int> added = learners_.Add(*name)) {
    selected_ = *added;
    note_ = learners_.WriteError().isEmpty()
                ? QString()
                : T(tl::kListNote, English()).arg(learners_.WriteError());
  } else {
    note_ = T(tl::kNotAdded, English());
  }
  WriteList();
}

void TLearnerDesk::WriteList() {
  if (!listModel_) return;
  const bool en = English();
  std::vector<TLearnerRow> rows;
  for (int i = 0; i < static_cast<int>(learners_.All().size()); ++i)
    rows.push_back({NameOf(i, English()), i == riding_ ? T(tl::kRidingNow, en) : QString()});
  listModel_->Write({T(tl::kTitle, en), T(tl::kSubtitle, en), note_, T(tl::kKeys, en)},
                    std::move(rows), selected_);
}

bool TLearnerDesk::eventFilter(QObject* watched, QEvent* event) {
  // Only presses are looked at; releases and all other events pass through.
  if (event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
  const auto* key = static_cast<QKeyEvent*>(event);
  if (!listOpen_) {
    if (MayOpen() &&
        window_->Keys().CommandFor(KeyOf(key->key(), key->text())) == TCommand::Learners) {
      OpenList();
      return true;
    }
    // The line follows the start screen once the form has handled the key.
    QMetaObject::invokeMethod(this, &TLearnerDesk::Follow, Qt::QueuedConnection);
    return false;
  }
  // Tested before the fixed keys, so if the settings put this command on N, N closes the list
  // instead of adding a learner.
  if (window_->Keys().CommandFor(KeyOf(key->key(), key->text())) == TCommand::Learners) {
    CloseList();
    return true;
  }
  switch (key->key()) {
    case Qt::Key_Up:
      Move(-1);
      break;
    case Qt::Key_Down:
      Move(1);
      break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      Choose();
      break;
    case Qt::Key_N:
      Add();
      break;
    case Qt::Key_Escape:
      CloseList();
      break;
    default:
      break;  // the ride is held: nothing else reaches it while the choice is open
  }
  return true;
}

TLearnerDesk::TRideIn RideInLearnersFolder(TRideSession& session, TReportDesk& reports,
                                           TLessonDesk& lessons) {
  // The callback holds references, so the session and both desks must outlive it.
  return [&session, &reports, &lessons](const QString& folder) {
    // FolderOf gives an empty folder when there is no data folder; refused before anything is
    // touched.
    if (folder.isEmpty()) return false;
    const QString rides = TRideSession::RidesFolder(folder.toStdString());
    // First because it is the step that can refuse: the reports and the bests move only once the
    // recording has, so the three never point at different learners.
    if (!session.MoveRecording(rides)) return false;
    reports.SetRidesFolder(rides);
    lessons.SetBestsPath(QDir(folder).filePath(QStringLiteral("lessons-best.json")));
    return true;
  };
}
