/*
 * Drives a step through its contacts: Run opens the files, lets Resume settle a group left
 * pending, then gives WalkInGroups the callbacks that begin, fill and commit each group. The
 * restart record in step_.restart ties these together: CommitGroup and Resume move its progress
 * key and write it out, and Run reads its starting point from it. The order of those writes around
 * the commit of P1.DAT is what makes a stopped step resumable.
 */
#include "selection/batch_step.h"

#include "messages/messages.h"
#include "selection/step_messages.h"
#include "session/session.h"
#include "ui/screen_writer.h"

namespace ov::selection {
namespace {

// The record number, a blank and the company name, NULs shown as blanks.
std::string ContactLine(ConstByteSpan contact) {
  std::string line = layout::GetRaw(contact, records::contact::kNumber) + " " +
                     layout::GetRaw(contact, records::contact::kCompanyName);
  for (char& c : line) {
    if (c == 0) c = ' ';
  }
  return line;
}

}  // namespace

// The step context is kept by reference and must outlive this object.
BatchStep::BatchStep(const StepContext& step, const Setup& setup)
    : step_(step), setup_(setup), contact_(std::make_unique<records::ContactRecord>()) {}

BatchStep::~BatchStep() = default;

int BatchStep::Run() {
  const Session& s = TheSession();
  ui::ClearRect(10, 1, 20, 78);
  if (setup_.caption != 0) messages::ShowMessageAt(10, 10, s.colours.label, setup_.caption);
  if (setup_.shows_interrupt) {
    messages::ShowMessageAt(19, 10, s.colours.label, kMessageAnyKeyInterrupts);
  }
  (void)files_.Open(records::DatabaseFile::kP1, store::kOpenNormal);
  (void)files_.Open(records::DatabaseFile::kP4, store::kOpenNormal);
  walk_ = std::make_unique<ContactWalk>(files().p1, step_.selection_path, step_.header,
                                        setup_.deletes_entries);
  // Must come before the Start below, because Resume uses the same walk and may move the progress
  // key.
  Resume();
  walk_->Start(setup_.deletes_entries ? "" : ProgressKey(step_.restart));
  const int result = WalkInGroups(*walk_, *contact_,
                                  {setup_.group_size,
                                   [&] {
                                     (void)store::BeginBulk(files().p1);
                                     if (setup_.groups_activities) {
                                       (void)store::BeginBulk(files().p4);
                                     }
                                     // Drops the previous group's probe, so that it cannot be
                                     // written as this group's.
                                     pending_ = {};
                                     BeginGroup();
                                   },
                                   [&](const std::string& progress) { DoContact(progress); },
                                   [&](int entries, const std::string& last) {
                                     pending_.entries = entries;
                                     CommitGroup(entries, last);
                                     ShowProgress();
                                   }});
  // The walk goes before the files it reads are closed. Finish therefore must not call walk().
  walk_.reset();
  files_.Close();
  Finish();
  return result;
}

void BatchStep::CommitGroup(int entries, const std::string& last) {
  if (entries == 0) {
    (void)EndBulkIfBegun(files().p4);
    (void)EndBulkIfBegun(files().p1);
    return;
  }
  const int group = CountGroup();
  // The mark must be in the restart file before P1.DAT is committed. Otherwise a stop just after
  // the commit would leave the old key and no mark, and the group would be done twice.
  SetPendingGroup(step_.restart, pending_);
  WriteRestart(step_.restarts, step_.header, step_.restart);
  TEST_KillInCommit("pending", group);
  if (setup_.groups_activities) {
    store::ReportIfFailed("write", files().p4, EndBulkIfBegun(files().p4));
    TEST_KillInCommit("activities", group);
  }
  // P1.DAT comes last because the probe is a contact. Were it first, a stop between the two
  // commits would make the group look committed while its activities were not.
  store::ReportIfFailed("write", files().p1, EndBulkIfBegun(files().p1));
  TEST_KillInCommit("committed", group);
  // The new key and the cleared mark go out in one write; until then the old key and the mark
  // stand, and Resume can still decide.
  SetProgressKey(step_.restart, last);
  ClearPendingGroup(step_.restart);
  WriteRestart(step_.restarts, step_.header, step_.restart);
}

// With this answer Resume clears the mark and leaves the key, so the walk meets the group again.
bool BatchStep::WasCommitted(const PendingGroup&) { return false; }

// A group left pending by a run stopped while committing it.
void BatchStep::Resume() {
  PendingGroup group;
  if (!GetPendingGroup(step_.restart, &group)) return;
  if (WasCommitted(group)) {
    walk_->Start(ProgressKey(step_.restart));
    // Starting from the old key leaves it unchanged if the walk yields nothing.
    std::string progress, last = ProgressKey(step_.restart);
    (void)store::BeginBulk(files().p1);
    // The key of the group's last entry was not stored, so it is found by walking: with 20
    // entries, `last` ends as the key of the 20th.
    for (int i = 0; i < group.entries && walk_->Next(*contact_, &progress); ++i) {
      last = progress;
      Recommitted();
    }
    // Ended before the key moves past these contacts. A stop before the write below leaves the
    // mark, and Recommitted may then be called for them again.
    store::ReportIfFailed("write", files().p1, EndBulkIfBegun(files().p1));
    SetProgressKey(step_.restart, last);
  }
  ClearPendingGroup(step_.restart);
  WriteRestart(step_.restarts, step_.header, step_.restart);
}

void BatchStep::ShowContact() {
  // Kept even when not drawn, so that the display after the commit has the latest contact.
  shown_ = ContactLine(*contact_);
  if (pace_.Due()) ShowProgress();
}

void BatchStep::ShowProgress() {
  if (!shown_.empty()) ui::WriteTextAt(12, 10, TheSession().colours.highlight, shown_);
}

}  // namespace ov::selection
