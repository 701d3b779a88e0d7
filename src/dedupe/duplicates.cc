/*
 * Finds contacts that look like the same one and merges two of them. FindPairs reads the contacts
 * in one pass, groups them by the keys KeysOf derives, and turns each group of moderate size into
 * pairs whose reasons are gathered as bits. Merge holds both record locks while it fills blank
 * fields, puts the other contact into the trash, moves its activities one by one, writes the kept
 * contact and deletes the other; the histories follow after unlocking. That order matters: the
 * other contact is deleted once its activities and the kept record are stored, so an earlier
 * failure leaves it in place.
 */
#include "dedupe/duplicates.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>

#include "history/history.h"
#include "history/history_record.h"
#include "records/activity_record.h"
#include "records/contact_record.h"
#include "records/field_dictionary.h"
#include "session/session.h"
#include "trash/trash.h"

namespace ov::dedupe {
namespace {

// A group larger than this is a shared value (a switchboard number, a placeholder e-mail),
// not duplicates: its pairs are left out.
constexpr std::size_t kLargestGroup = 20;
constexpr std::size_t kShortestPhone = 7;

std::string Raw(ConstByteSpan record, std::size_t offset, std::size_t width) {
  if (offset + width > record.size()) return "";
  return std::string(reinterpret_cast<const char*>(record.data()) + offset, width);
}

// Letters and digits only, lower case.
std::string Folded(const std::string& text) {
  std::string folded;
  for (const char c : text) {
    const auto u = static_cast<unsigned char>(c);
    // Bytes from 128 up are kept, so accented letters still tell names apart; "O'Brien" and
    // "OBRIEN" both fold to "obrien".
    if (std::isalnum(u) || u >= 128) folded += static_cast<char>(std::tolower(u));
  }
  return folded;
}

// The e-mail field of DDB.SYS: the first whose name holds "mail".
void FindEmailField(std::size_t* offset, std::size_t* width) {
  *offset = *width = 0;
  records::DictionaryBlock dictionary{};
  // When the dictionary cannot be read both values stay 0, KeysOf then finds no e-mail, and the
  // other two tests still work.
  if (!records::ReadFieldDictionary(records::kContactDictionaryFile, &dictionary)) return;
  const int count = std::min(records::FieldCount(dictionary), records::kMaxFieldEntries);
  for (int slot = 0; slot < count; ++slot) {
    const records::FieldEntry entry = records::EntryAt(dictionary, slot);
    if (Folded(entry.name).find("mail") != std::string::npos && entry.length > 0) {
      *offset = records::ValueOffset(entry);
      *width = static_cast<std::size_t>(entry.length);
      return;
    }
  }
}

// Where a reason ranks among pairs of the same weight: e-mail, name, phone.
bool Better(const Pair& a, const Pair& b) {
  // Compares the bit masks as numbers, so the pair with the higher bit comes first. The contact
  // numbers settle ties, which gives the same data the same order on each run.
  if (a.reasons != b.reasons) return a.reasons > b.reasons;
  if (a.first != b.first) return a.first < b.first;
  return a.second < b.second;
}

bool Blank(ConstByteSpan bytes) {
  return std::all_of(bytes.begin(), bytes.end(), [](Byte b) { return b == ' ' || b == 0; });
}

}  // namespace

Keys KeysOf(ConstByteSpan contact, std::size_t email_offset, std::size_t email_width) {
  Keys keys;
  std::string email = Raw(contact, email_offset, email_width);
  email.erase(
      std::remove_if(email.begin(), email.end(), [](char c) { return c == ' ' || c == '\0'; }),
      email.end());
  std::transform(email.begin(), email.end(), email.begin(), [](char c) {
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  });
  // Text without "@" is no address and gets no key, so placeholders like "none" do not bring
  // contacts together.
  if (email.find('@') != std::string::npos) keys.email = email;
  const std::string first = Folded(layout::GetText(contact, records::contact::kFirstName));
  const std::string last = Folded(layout::GetText(contact, records::contact::kLastName));
  const std::string company = Folded(layout::GetText(contact, records::contact::kCompanyName));
  // A last name is required, while first name and company may be empty: a last name alone gives
  // "|lee|". Folding has removed any "|" from the parts, so the separators are unambiguous.
  if (!last.empty()) keys.name_and_company = first + "|" + last + "|" + company;
  std::string digits;
  for (const char c : layout::GetText(contact, records::contact::kCompanyPhone)) {
    if (std::isdigit(static_cast<unsigned char>(c))) digits += c;
  }
  if (digits.size() >= kShortestPhone) keys.phone = digits;
  return keys;
}

std::vector<Pair> FindPairs(store::Handle p1) {
  std::size_t email_offset = 0, email_width = 0;
  FindEmailField(&email_offset, &email_width);
  struct Seen {
    std::string number, company;
    bool company_address = false;
  };
  // Indexed by test: e-mail, name and company, phone, in the same order as reason_of; the phone
  // exception below relies on index 2.
  std::map<std::string, std::vector<Seen>> groups[3];
  std::vector<Byte> record(records::kContactBufferSize);
  (void)store::Start(p1, 0, "");
  while (store::ReadNext(p1, record) == 0) {
    const Keys keys = KeysOf(record, email_offset, email_width);
    const Seen seen{layout::GetRaw(record, records::contact::kNumber),
                    layout::GetRaw(record, records::contact::kCompanyNumber),
                    layout::GetText(record, records::contact::kUsesCompanyAddress) == "Y"};
    if (!keys.email.empty()) groups[0][keys.email].push_back(seen);
    if (!keys.name_and_company.empty()) groups[1][keys.name_and_company].push_back(seen);
    if (!keys.phone.empty()) groups[2][keys.phone].push_back(seen);
  }
  const int reason_of[3] = {kSameEmail, kSameNameAndCompany, kSamePhone};
  std::map<std::pair<std::string, std::string>, int> reasons;
  for (int test = 0; test < 3; ++test) {
    for (const auto& [key, members] : groups[test]) {
      // Twenty members still give 20 * 19 / 2 = 190 pairs, 21 give none.
      if (members.size() < 2 || members.size() > kLargestGroup) continue;
      for (std::size_t i = 0; i < members.size(); ++i) {
        for (std::size_t j = i + 1; j < members.size(); ++j) {
          const Seen& a = members[i];
          const Seen& b = members[j];
          // One company's phone, taken by both with its address, says nothing.
          if (test == 2 && a.company_address && b.company_address && a.company == b.company &&
              !Blank(
                  std::span(reinterpret_cast<const Byte*>(a.company.data()), a.company.size()))) {
            continue;
          }
          // Putting the smaller number first gives both orders one entry, so a pair alike in
          // e-mail and phone appears once with both bits set.
          reasons[std::minmax(a.number, b.number)] |= reason_of[test];
        }
      }
    }
  }
  std::vector<Pair> pairs;
  for (const auto& [numbers, bits] : reasons)
    pairs.push_back({numbers.first, numbers.second, bits});
  std::sort(pairs.begin(), pairs.end(), Better);
  return pairs;
}

std::string ReasonText(int reasons) {
  std::string text;
  const auto add = [&](int bit, const char* name) {
    if ((reasons & bit) == 0) return;
    if (!text.empty()) text += ", ";
    text += name;
  };
  add(kSameEmail, "same e-mail");
  add(kSameNameAndCompany, "same name and company");
  add(kSamePhone, "same phone");
  return text;
}

MergeResult Merge(const records::DatabaseFiles& files, const std::string& keep,
                  const std::string& other) {
  // Merging a contact with itself would end in deleting the one to keep.
  if (keep == other) return MergeResult::kNoContact;
  const store::Status lock_keep = store::LockRecord(files.p1, keep);
  if (lock_keep == store::kRecordInUse) return MergeResult::kInUse;
  const store::Status lock_other = store::LockRecord(files.p1, other);
  const auto unlock = [&] {
    (void)store::UnlockRecord(files.p1, keep);
    (void)store::UnlockRecord(files.p1, other);
  };
  if (lock_other == store::kRecordInUse) {
    unlock();
    return MergeResult::kInUse;
  }
  records::ContactRecord kept{}, gone{};
  if (store::ReadRecord(files.p1, keep, kept) != 0 ||
      store::ReadRecord(files.p1, other, gone) != 0) {
    unlock();
    return MergeResult::kNoContact;
  }
  // The kept contact's blank fields take the other's values, field by field.
  records::DictionaryBlock dictionary{};
  (void)records::ReadFieldDictionary(records::kContactDictionaryFile, &dictionary);
  const std::vector<history::FieldSpan> fields = history::ComparedFields(dictionary, false);
  const records::ContactRecord before = kept;
  // The first two bytes of a record hold its length. Taking the longer one lets a kept record of
  // 900 bytes receive fields from the last 100 of a 1000-byte one, which the length check below
  // would otherwise skip.
  const std::size_t length = std::max(DecodeFixed16(kept), DecodeFixed16(gone));
  for (const history::FieldSpan& f : fields) {
    if (f.offset + f.width > length) continue;
    if (f.offset >= records::contact::kEarliestActivityDate.offset &&
        f.offset < records::contact::kOwnerCode.offset) {
      continue;  // the activity summary: taken in with the activities below
    }
    const ConstByteSpan mine = ConstByteSpan(kept).subspan(f.offset, f.width);
    const ConstByteSpan theirs = ConstByteSpan(gone).subspan(f.offset, f.width);
    if (Blank(mine) && !Blank(theirs))
      std::copy(theirs.begin(), theirs.end(), kept.begin() + f.offset);
  }
  EncodeFixed16(kept, static_cast<std::uint16_t>(length));

  // The other goes into the trash first; its activities move over (they are not kept with it
  // there, so that a restore gives no second copy of them).
  trash::Deletion deletion(gone);
  if (deletion.KeepContact(gone) != 0) {
    unlock();
    return MergeResult::kFailed;
  }
  std::vector<Byte> activity(records::kActivityStoredMax);
  store::Status status = 0;
  // Each pass starts again at the other's first activity, because the one found before has been
  // moved away; the loop ends when the next record belongs to another contact.
  for (;;) {
    (void)store::Start(files.p4, 0, other);
    if (store::ReadNext(files.p4, activity) != 0 ||
        layout::GetRaw(activity, records::activity::kContactNumber) != other) {
      break;
    }
    const std::size_t size = DecodeFixed16(activity);
    std::vector<Byte> moved(activity.begin(), activity.begin() + static_cast<long>(size));
    // Taken before the contact number changes, since the stored activity is still deleted under
    // this key.
    const std::string old_key(reinterpret_cast<const char*>(moved.data()) + 2, 19);
    layout::PutText(moved, records::activity::kContactNumber, keep);
    // The kept contact may already have an activity with this key. The sequence byte is then
    // raised until a key is free; at 255 the search gives up and the merge fails.
    for (;;) {
      const std::string key(reinterpret_cast<const char*>(moved.data()) + 2, 19);
      status = store::InsertRecord(files.p4, key, moved);
      Byte& sequence = moved[records::activity::kSequence.offset];
      if (status != store::kDuplicateKey || sequence == 255) break;
      ++sequence;
    }
    // The moved copy is stored before the old one is deleted, so a failure between the two leaves
    // the activity twice rather than lost.
    if (status != 0 || (status = store::DeleteRecord(files.p4, old_key)) != 0) break;
    records::TakeIntoSummary(kept, moved);
  }
  // Written after the loop, so that one write carries the filled fields and the summary built from
  // the moved activities; the other contact goes when that has succeeded.
  if (status == 0) status = store::WriteRecord(files.p1, keep, ConstByteSpan(kept).first(length));
  if (status == 0) status = store::DeleteRecord(files.p1, other);
  unlock();
  if (status != 0) return MergeResult::kFailed;

  // Both histories: the fields the kept contact took, and where each went.
  history::HistoryFile file;
  long last = 0;
  std::vector<history::FieldSpan> merged = fields;
  merged.push_back(
      {"Merged from", records::contact::kNumber.offset, records::contact::kNumber.width});
  // Both states of the kept contact hold its own number, so the old one is given the other's here
  // to make "Merged from" show a change.
  records::ContactRecord marked = before;
  layout::PutText(marked, records::contact::kNumber, other);
  if (history::RecordSave(file, history::kContactKind, keep, merged, marked, kept, &last) != 0)
    return MergeResult::kFailed;
  last = 0;
  records::ContactRecord into = gone;
  layout::PutText(into, records::contact::kNumber, keep);
  const std::vector<history::FieldSpan> where = {
      {"Merged into", records::contact::kNumber.offset, records::contact::kNumber.width}};
  if (history::RecordSave(file, history::kContactKind, other, where, gone, into, &last) != 0)
    return MergeResult::kFailed;
  return MergeResult::kMerged;
}

}  // namespace ov::dedupe
