/*
 * Logs a sent letter in two steps: an activity record is written under the first usable sequence
 * number, then the contact in memory has its activity dates and code brought up to date. The
 * activity is built in its working form and packed again for each sequence tried, because that
 * byte is part of it. SameActivity decides whether an occupied key already holds this letter. The
 * contact itself is not written here; the result tells the caller whether to do so.
 */
#include "letters/sent_letter.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "activities/activity_files.h"
#include "forms/dates.h"
#include "records/activity_record.h"
#include "records/letter_records.h"
#include "session/session.h"
#include "settings/access_rules.h"

namespace ov::letters {
namespace {

using namespace activities;
using records::LetterField;

// The bytes from the code on that tell one contact's activities of a day apart: code,
// follow-up date and code, and the amount's first bytes.
constexpr std::size_t kSameFrom = 21;
// With kSameFrom this covers offsets 21 to 40 of the stored form.
constexpr std::size_t kSameWidth = 20;
constexpr int kLastSequence = 255;

std::string Text(ConstByteSpan record, const layout::Field& field) {
  return layout::GetText(record, field);
}

// True when the stored activity is the one about to be written.
bool SameActivity(ConstByteSpan stored, ConstByteSpan packed, std::size_t length) {
  // The stored form begins with its own length; capping it at the buffer size keeps the unpacking
  // below inside the buffer.
  const std::size_t stored_length = std::min<std::size_t>(DecodeFixed16(stored), stored.size());
  if (stored_length != length) return false;
  if (!std::equal(stored.begin() + kSameFrom, stored.begin() + kSameFrom + kSameWidth,
                  packed.begin() + kSameFrom)) {
    return false;
  }
  // The comment is compared after unpacking both records, and only once the cheaper length and
  // byte tests have passed.
  const records::ActivityWorkingForm a = records::FromStoredForm(stored.first(stored_length));
  const records::ActivityWorkingForm b = records::FromStoredForm(packed.first(length));
  return records::CommentLine(a, 0) == records::CommentLine(b, 0);
}

}  // namespace

bool LogSentLetter(store::Handle p4, ByteSpan contact, ConstByteSpan header, SentBy via,
                   std::string_view second_line) {
  const Session& s = TheSession();
  const bool fax = via == SentBy::kFaxed;
  const char* code = fax ? "FXS" : via == SentBy::kAutomatic ? "ALS" : "LTS";
  const std::string today = forms::DateText(forms::Today());
  records::ActivityWorkingForm activity = records::EmptyActivity();
  layout::PutText(activity, records::activity::kContactNumber,
                  Text(contact, records::contact::kNumber));
  layout::PutText(activity, records::activity::kActivityDate, today);
  layout::PutText(activity, records::activity::kActivityCode, code);
  layout::PutText(activity, records::activity::kFollowUpDate, "");
  layout::PutText(activity, records::activity::kFollowUpCode, "");
  layout::PutDouble(activity, records::activity::kAmount,
                    layout::GetDouble(header, LetterField("amount")));
  layout::PutText(activity, records::activity::kAccountRep,
                  s.owner_checks != 0 ? s.user_id : Text(contact, records::contact::kOwnerCode));
  layout::PutText(activity, records::activity::kCompletedOn, "");
  layout::PutText(activity, records::activity::kCompletedBy, "");
  // The bytes are copied as they are, without a conversion to text. The width is the activity
  // field's, so the contact's field must be at least as wide.
  std::copy_n(layout::Bytes(ConstByteSpan(contact), records::contact::kCompanyNumber).begin(),
              records::activity::kCompanyNumber.width,
              layout::Bytes(ByteSpan(activity), records::activity::kCompanyNumber).begin());
  // The longest text is 13 + 6 + 1 + 30 + 8 = 58 characters, so it fits. Name and description are
  // padded and cut to fixed widths, which gives the same letter the same comment each time.
  char comment[80];
  std::snprintf(comment, sizeof comment,
                fax ? "Sent letter: %6.6s %30.30s via FAX" : "Sent letter: %6.6s %30.30s",
                Text(header, LetterField("name")).c_str(),
                Text(header, LetterField("description")).c_str());
  records::PutCommentLine(activity, 0, comment);
  if (!second_line.empty()) records::PutCommentLine(activity, 1, second_line);

  records::ActivityStoredForm stored{};
  records::ActivityStoredForm found{};
  for (int sequence = 0;; ++sequence) {
    // The sequence is stored in one byte, so 255 is the last. Leaving here also leaves the contact
    // unchanged.
    if (sequence > kLastSequence) return false;
    // Must be set before packing and before the key is built, as both are made from this activity.
    activity[records::activity::kSequence.offset] = static_cast<Byte>(sequence);
    const std::size_t length = records::ToStoredForm(activity, {}, stored);
    const store::Status status = store::ReadRecord(p4, ActivityKey(activity), found);
    if (status == store::kKeyNotFound ||
        (store::ReportFileError("read", p4, status) == 0 && SameActivity(found, stored, length))) {
      (void)store::ReportFileError(
          "write", p4,
          store::WriteRecord(p4, ActivityKey(activity), ConstByteSpan(stored).first(length)));
      break;
    }
  }

  // Tested after the write: the activity is logged even for a user who may not change the contact.
  if (!settings::MayChange(contact, records::contact::kOwnerCode)) return false;
  // The copy spans the earliest date through the latest code, the fields set below. A second
  // letter with the same code on the same day leaves them equal, and the result is then false.
  const std::string before(contact.begin() + records::contact::kEarliestActivityDate.offset,
                           contact.begin() + records::contact::kLatestActivityCode.End());
  // Dates are compared as text, which relies on their stored form sorting in date order.
  if (IsEmptyText(layout::Bytes(ConstByteSpan(contact), records::contact::kEarliestActivityDate)) ||
      Text(contact, records::contact::kEarliestActivityDate) >= today) {
    layout::PutText(contact, records::contact::kEarliestActivityDate, today);
  }
  layout::PutText(contact, records::contact::kLatestActivityDate, today);
  layout::PutText(contact, records::contact::kLatestActivityCode, code);
  return !std::equal(before.begin(), before.end(),
                     contact.begin() + records::contact::kEarliestActivityDate.offset);
}

}  // namespace ov::letters
