/*
 * Builds today's activity as a working record, turns it into its stored form and then looks for a
 * key to write it under. The key's sequence character is raised one step at a time until a read
 * finds the key free or finds this same activity, and the write goes to that key. Only after the
 * write has succeeded are the latest and earliest fields set in the caller's contact buffer; the
 * contact itself is not stored here.
 */
#include "activities/sent_letter.h"

#include <algorithm>
#include <string>

#include "activities/activity_files.h"
#include "external/opened_file.h"
#include "forms/dates.h"
#include "platform/dos/path_text.h"
#include "records/letter_records.h"
#include "session/session.h"
#include "settings/access_rules.h"

namespace ov::activities {
namespace {

using records::LetterField;

constexpr char kFirstLetterSequence = '0';
// The loop steps the sequence from '0' (0x30) up to this value, which gives 208 keys for one
// contact and day, and stops here because one more step would wrap the byte round to 0.
constexpr char kLastSequence = '\xFF';
// Bytes 21-40 of an activity: the code, the follow-up, the amount and the rep.
constexpr std::size_t kFieldsOffset = 21;
constexpr std::size_t kFieldsWidth = 20;

std::string_view CodeOf(SentLetter how) {
  switch (how) {
    case SentLetter::kPrinted:
      return "LTS";
    case SentLetter::kFaxed:
      return "FXS";
    case SentLetter::kAutomatic:
      return "ALS";
  }
  return "LTS";
}

// True when `stored` (a record read under the activity's key) is this activity already.
bool IsTheSame(ConstByteSpan stored, std::size_t stored_length, ConstByteSpan written,
               std::size_t length) {
  if (stored_length != length) return false;
  if (!std::equal(stored.begin() + kFieldsOffset, stored.begin() + kFieldsOffset + kFieldsWidth,
                  written.begin() + kFieldsOffset)) {
    return false;
  }
  // Just the first comment line is compared, so an activity that differs only in its second line
  // still counts as the same and is replaced.
  return records::CommentLine(records::FromStoredForm(stored.first(stored_length)), 0) ==
         records::CommentLine(records::FromStoredForm(written.first(length)), 0);
}

}  // namespace

bool LogSentLetter(ByteSpan contact, ConstByteSpan header, SentLetter how,
                   std::string_view second_line) {
  const Session& s = TheSession();
  external::OpenedFile p4(dos::JoinPath(s.activity_dir, "P4.DAT"), store::kOpenNormal);
  if (!p4.ok()) {
    (void)store::ReportFileError("open", 0, p4.status());
    return false;
  }
  const std::string today = forms::DateText(forms::Today());
  records::ActivityWorkingForm working = records::EmptyActivity();
  layout::PutText(working, kActivityContact, layout::GetText(contact, kContactNumber));
  layout::PutText(working, kActivityDate, today);
  working[kSequenceOffset] = kFirstLetterSequence;
  layout::PutText(working, kActivityCode, CodeOf(how));
  std::copy_n(layout::Bytes(header, LetterField("amount")).begin(), 8,
              working.begin() + layout::Named(records::kActivityFields, "amount").offset);
  layout::PutText(working, kAccountRep,
                  s.owner_checks != 0 ? s.user_id : layout::GetText(contact, kContactOwner));
  std::copy_n(layout::Bytes(contact, kContactCompany).begin(), kActivityCompany.width,
              layout::Bytes(ByteSpan(working), kActivityCompany).begin());
  std::string first = "Sent letter: " + layout::GetText(header, LetterField("name")) + " " +
                      layout::GetText(header, LetterField("description"));
  if (how == SentLetter::kFaxed) first += " via FAX";
  records::PutCommentLine(working, 0, first);
  records::PutCommentLine(working, 1, second_line);

  records::ActivityStoredForm stored{}, found{};
  const std::size_t length = records::ToStoredForm(working, {}, stored);
  for (;;) {
    // Cleared before each read so that a shorter record leaves no bytes of the one read before it.
    found.fill(0);
    const store::Status status = store::ReadRecord(p4.handle(), ActivityKey(stored), found);
    if (status == store::kKeyNotFound) break;
    if (store::ReportFileError("read", p4.handle(), status) != 0) return false;
    // The length word comes from the file, so it is held to the buffer size before it is used to
    // cut a span from the buffer.
    const std::size_t found_length = std::min<std::size_t>(
        layout::GetWord(found, layout::Named(records::kActivityFields, "length")), found.size());
    // With '0' taken by another activity and '1' by this letter, the loop stops at '1' and the
    // write replaces that record.
    if (IsTheSame(found, found_length, stored, length)) break;
    if (stored[kSequenceOffset] == static_cast<Byte>(kLastSequence)) return false;
    ++stored[kSequenceOffset];
  }
  if (store::ReportFileError("write", p4.handle(),
                             store::WriteRecord(p4.handle(), ActivityKey(stored),
                                                ConstByteSpan(stored).first(length))) != 0) {
    return false;
  }
  if (settings::MayChange(contact, kContactOwner.offset)) {
    layout::PutText(contact, kLatestDate, today);
    layout::PutText(contact, kLatestCode, CodeOf(how));
    const std::string earliest = layout::GetText(contact, kEarliestDate);
    // The dates are compared as text, so this depends on DateText giving text that sorts in date
    // order. A blank field counts as no date yet.
    if (earliest.find_first_not_of(' ') == std::string::npos || earliest >= today)
      layout::PutText(contact, kEarliestDate, today);
  }
  return true;
}

}  // namespace ov::activities
