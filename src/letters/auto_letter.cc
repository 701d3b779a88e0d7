/*
 * Decides from a contact's stored letter name and date whether its next letter should go, and
 * afterwards records that it went. IsDue and WasSent only read; LogAutoLetter then writes the
 * activity whose first comment line WasSent looks for, and AdvanceContact replaces the name and
 * date in the contact buffer. The activity has to be logged before the contact advances, because
 * the advance computes the activity summary from what P4 holds, and WasSent can only search by the
 * letter and date the contact still carries.
 */
#include "letters/auto_letter.h"

#include <cstdio>

#include "activities/activity_files.h"
#include "activities/activity_summary.h"
#include "letters/sent_letter.h"
#include "records/activity_record.h"
#include "records/contact_record.h"
#include "records/letter_records.h"
#include "settings/access_rules.h"

namespace ov::letters {
namespace {

using records::LetterField;

constexpr char kAutoLetterCode[] = "ALS";

// For text that is all blanks find_last_not_of gives npos, which plus 1 wraps to 0, so the whole
// text is erased.
std::string Trimmed(std::string text) {
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

// The start of the first comment line of the ALS activity of the letter `name`.
std::string SentLine(std::string_view name) {
  // The name takes exactly six places, cut or padded on the left, so the line is 20 characters and
  // fits. Its closing blank keeps the match to the whole name.
  char line[32];
  std::snprintf(line, sizeof line, "Sent letter: %6.6s ", std::string(name).c_str());
  return line;
}

}  // namespace

std::string NextLetterOf(ConstByteSpan contact) {
  return Trimmed(layout::GetText(contact, records::contact::kNextLetter));
}

// A named letter with 0 days to wait gets a blank date, which IsDue takes as due at once, not as
// never.
std::string NextSendDate(const forms::CalendarDate& today, std::string_view next, int days) {
  if (Trimmed(std::string(next)).empty() || days == 0) return std::string(8, ' ');
  return forms::RelativeDate(today, 0, 0, days);
}

bool IsDue(ConstByteSpan contact, std::string_view today) {
  if (NextLetterOf(contact).empty()) return false;
  const ConstByteSpan date = layout::Bytes(contact, records::contact::kNextLetterDate);
  // "YYYYMMDD" texts sort in date order, so comparing them as text is enough: "20240131" comes
  // before "20240201".
  return activities::IsEmptyText(date) ||
         layout::GetText(contact, records::contact::kNextLetterDate) <= today;
}

bool WasSent(store::Handle p4, ConstByteSpan contact, std::string_view today) {
  const std::string number = layout::GetRaw(contact, records::contact::kNumber);
  const ConstByteSpan due = layout::Bytes(contact, records::contact::kNextLetterDate);
  const std::string from = activities::IsEmptyText(due)
                               ? std::string(today)
                               : layout::GetText(contact, records::contact::kNextLetterDate);
  const std::string line = SentLine(layout::GetText(contact, records::contact::kNextLetter));
  // The search begins at the contact's number followed by the due date, so older activities are
  // not read at all. A failed start is only reported here; the read loop decides the result.
  records::ActivityStoredForm stored{};
  (void)store::ReportFileError("start", p4, store::Start(p4, 0, number + from));
  while (store::ReportFileError("read", p4, store::ReadNext(p4, stored)) == 0) {
    // Activities come in order of contact number first, so the first one of another contact ends
    // the search.
    if (layout::GetRaw(stored, records::activity::kContactNumber) != number) return false;
    if (layout::GetText(stored, records::activity::kActivityCode) != kAutoLetterCode) continue;
    const records::ActivityWorkingForm activity = records::FromStoredForm(stored);
    // Only the start is compared, since the letter's description follows the name on the same
    // line.
    if (records::CommentLine(activity, 0).starts_with(line)) return true;
  }
  return false;
}

void LogAutoLetter(const records::DatabaseFiles& files, ByteSpan contact, ConstByteSpan header) {
  const std::string next = layout::GetText(header, LetterField("next letter"));
  const std::string date = NextSendDate(forms::Today(), next,
                                        layout::GetSignedWord(header, LetterField("days to next")));
  std::string second;
  if (!Trimmed(date).empty()) {
    char line[80];
    // The date is cut by position: "20240315" gives "03" at 4, "15" at 6 and "2024" at 0, printed
    // as 03/15/2024.
    std::snprintf(line, sizeof line, "Next letter: %6.6s to be sent on %2.2s/%2.2s/%4.4s",
                  next.c_str(), date.c_str() + 4, date.c_str() + 6, date.c_str());
    second = line;
  }
  (void)LogSentLetter(files.p4, contact, header, SentBy::kAutomatic, second);
}

void AdvanceContact(const records::DatabaseFiles& files, ByteSpan contact, ConstByteSpan header) {
  const std::string next = layout::GetText(header, LetterField("next letter"));
  const forms::CalendarDate today = forms::Today();
  layout::PutText(contact, records::contact::kNextLetter, next);
  layout::PutText(
      contact, records::contact::kNextLetterDate,
      NextSendDate(today, next, layout::GetSignedWord(header, LetterField("days to next"))));
  // The next letter and its date have moved on by now whatever the owner code; the access rule
  // holds back only the summary.
  if (settings::MayChange(contact, records::contact::kOwnerCode)) {
    activities::RecomputeContactSummary(files, contact, forms::DateText(today), "", false);
  }
}

}  // namespace ov::letters
