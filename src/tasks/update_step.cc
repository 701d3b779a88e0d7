#include "tasks/update_step.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "activities/activity_files.h"
#include "dictionary/field_pointers.h"
#include "forms/editors.h"
#include "forms/field_types.h"
#include "records/activity_record.h"
#include "records/contact_record.h"
#include "records/database_files.h"
#include "selection/batch_progress.h"
#include "selection/batch_step.h"
#include "session/session.h"
#include "tasks/task_messages.h"
#include "ui/keyboard.h"
#include "ui/progress_pace.h"
#include "ui/screen_writer.h"

namespace ov::tasks {
namespace {

// Contacts changed in one transaction: large enough that commits cost little, small enough
// that another workstation waits only moments for the file.
constexpr int kContactsPerGroup = 250;
constexpr layout::Field kDouble{"number", 0, 8, layout::Kind::kDouble};

std::string Text(ConstByteSpan bytes) {
  std::string text(bytes.begin(), bytes.end());
  for (char& c : text) {
    if (c == 0) c = ' ';
  }
  return text;
}

class Update : public selection::BatchStep {
 public:
  Update(const selection::StepContext& step, std::vector<Byte> detail)
      : selection::BatchStep(step, {.caption = kMessageUpdating,
                                    .group_size = kContactsPerGroup,
                                    .groups_activities = false}),
        detail_(std::move(detail)),
        before_(std::make_unique<records::ContactRecord>()) {
    const records::DictionaryBlock& dictionary = *step.contacts;
    image_ = dictionary::BuildFieldPointers(dictionary,
                                            ByteSpan(detail_).subspan(kUpdateImageOffset), {});
    fields_ = dictionary::BuildFieldPointers(dictionary, contact(), {});
    for (int f = records::kFirstOwnField; f < records::FieldCount(dictionary); ++f) {
      const std::size_t at = kUpdateActionsOffset + f - records::kFirstOwnField;
      const Byte action = at < detail_.size() ? detail_[at] : ' ';
      const records::FieldEntry e = records::EntryAt(dictionary, f);
      if (records::ValueOffset(e) == records::contact::kLastChangeDate.offset && action == 'Y')
        stamp_today_ = false;
      if (action == 'Y' || action == '+' || action == '-') actions_.push_back({f, action, e.type});
    }
  }

  // Asks the dates the step replaces; false after Esc.
  bool AskDates() {
    if (!step().attended) return true;
    for (const Action& a : actions_) {
      if (a.action != 'Y' || a.type != forms::kDate || image_[a.field].size() < 8) continue;
      const records::FieldEntry e = records::EntryAt(*step().contacts, a.field);
      ui::ClearRect(10, 1, 20, 78);
      char caption[64];
      std::snprintf(caption, sizeof caption, "Update the %-15.15s field with", e.name.c_str());
      ui::WriteTextAt(10, 10, TheSession().colours.label, caption);
      if (forms::EditDate(image_[a.field].first(8), 10, 52) == console::kKeyEsc) return false;
    }
    return true;
  }

 private:
  struct Action {
    int field;
    Byte action;
    int type;
  };

  // When its probe contact changed, a pending group was committed. A probe that is gone, or
  // changed by someone since, counts as committed: a contact left undone is better than one
  // changed twice.
  bool WasCommitted(const selection::PendingGroup& group) override {
    if (group.probe.empty()) return false;
    const store::Status status = store::ReadRecord(files().p1, group.probe, contact());
    return status != 0 || selection::Fingerprint(contact()) != group.before;
  }

  void BeginGroup() override { today_ = forms::DateText(forms::Today()); }

  void Finish() override {
    if (in_use_ > 0) selection::Tell(step().attended, kMessageNotUpdatedInUse, {in_use_});
  }

  void DoContact(const std::string&) override {
    const std::string number = Text(layout::Bytes(contact(), records::contact::kNumber));
    const bool shared = TheSession().users > 1;
    const bool locked = shared && store::LockRecord(files().p1, number) == 0;
    // In shared use read again under the lock: the walk's copy may be older than another
    // workstation's save. Alone, the walk's copy is the record.
    if (shared && store::ReportFileError("read", files().p1,
                                         store::ReadRecord(files().p1, number, contact())) != 0) {
      if (locked) (void)store::UnlockRecord(files().p1, number);
      return;
    }
    *before_ = contact();
    const std::string company = layout::GetRaw(contact(), records::contact::kCompanyNumber);
    Apply();
    if (stamp_today_) layout::PutText(contact(), records::contact::kLastChangeDate, today_);
    const std::string new_company = layout::GetRaw(contact(), records::contact::kCompanyNumber);
    if (new_company != company) MoveActivities(number, new_company);
    const store::Status status = store::WriteRecord(files().p1, number, contact());
    if (status == store::kRecordInUse) {
      ++in_use_;
    } else {
      store::ReportIfFailed("write", files().p1, status);
      // The group's probe: its first contact the step changed.
      if (pending().probe.empty() && Changed()) {
        pending().probe = number;
        pending().before = selection::Fingerprint(*before_);
        pending().after = selection::Fingerprint(contact());
      }
    }
    ShowContact();
    if (locked) (void)store::UnlockRecord(files().p1, number);
  }

  // Whether the contact differs from its copy before the change, in the bytes its envelope
  // counts (those its fingerprint is taken of).
  bool Changed() {
    const records::ContactRecord& contact = this->contact();
    const std::size_t length = std::min<std::size_t>(DecodeFixed16(contact), contact.size());
    return DecodeFixed16(*before_) != DecodeFixed16(contact) ||
           !std::equal(contact.begin(), contact.begin() + length, before_->begin());
  }

  void Apply() {
    for (const Action& a : actions_) {
      const ByteSpan field = fields_[a.field];
      const ByteSpan value = image_[a.field];
      if (field.empty() || value.size() != field.size()) continue;
      if (a.action == 'Y') {
        std::copy(value.begin(), value.end(), field.begin());
        continue;
      }
      const int sign = a.action == '+' ? 1 : -1;
      switch (a.type) {
        case forms::kNumeric:
        case forms::kDollar:
        case forms::kPercent:
          layout::PutDouble(
              field, kDouble,
              layout::GetDouble(field, kDouble) + sign * layout::GetDouble(value, kDouble));
          break;
        case forms::kInteger: {
          const long sum = DecodeSigned16(field) + sign * DecodeSigned16(value);
          EncodeFixed16(field, static_cast<std::uint16_t>(std::clamp(sum, -32768L, 32767L)));
          break;
        }
        case forms::kDate: {
          const std::string moved = MoveDate(Text(field.first(8)), Text(value.first(8)), sign);
          std::memcpy(field.data(), moved.data(), 8);
          break;
        }
        default:
          break;
      }
    }
  }

  // Writes the contact's new company number into each of its activities.
  void MoveActivities(const std::string& number, const std::string& company) {
    const store::Handle p4 = files().p4;
    std::vector<Byte> activity(records::kActivityStoredMax);
    (void)store::Start(p4, 0, number);
    while (store::ReportFileError("read", p4, store::ReadNext(p4, activity)) == 0) {
      if (layout::GetRaw(activity, records::activity::kContactNumber) != number) break;
      std::copy(company.begin(), company.end(),
                layout::Bytes(activity, records::activity::kCompanyNumber).begin());
      const std::string key = activities::ActivityKey(activity);
      store::ReportIfFailed("write", p4, store::WriteRecord(p4, key, activity));
    }
  }

  std::vector<Byte> detail_;
  std::unique_ptr<records::ContactRecord> before_;  // the contact as read, before the change
  dictionary::FieldPointers image_, fields_;
  std::vector<Action> actions_;
  bool stamp_today_ = true;
  std::string today_;  // the date stamped, as of the group's beginning
  long in_use_ = 0;
};

}  // namespace

std::string MoveDate(std::string_view date, std::string_view amount, int sign) {
  const std::string text(date);
  if (text.size() < 8 || text.find_first_not_of("0123456789") < 8) return text;
  const forms::CalendarDate from{forms::ReadDatePart(text.substr(0, 4)),
                                 forms::ReadDatePart(text.substr(4, 2)),
                                 forms::ReadDatePart(text.substr(6, 2))};
  const std::string by(amount);
  const int years = forms::ReadDatePart(by.substr(0, 4));
  const int months = by.size() >= 6 ? forms::ReadDatePart(by.substr(4, 2)) : 0;
  const int days = by.size() >= 8 ? forms::ReadDatePart(by.substr(6, 2)) : 0;
  return forms::RelativeDate(from, sign * years, sign * months, sign * days);
}

int PerformUpdate(const selection::StepContext& step) {
  Session& s = TheSession();
  ui::ClearRect(10, 1, 20, 78);
  if (step.detail.empty()) {
    selection::Tell(step.attended, kMessageUpdateDetailMissing);
    s.abort_flag = 1;
    return 1;
  }
  std::vector<Byte> detail(std::max(kUpdateDetailSize, step.detail.size()), 0);
  std::copy(step.detail.begin(), step.detail.end(), detail.begin());
  Update update(step, std::move(detail));
  if (!update.AskDates()) {
    s.abort_flag = 1;
    return selection::kStepStopped;
  }
  return update.Run();
}

}  // namespace ov::tasks
