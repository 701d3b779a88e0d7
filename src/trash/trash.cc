/*
 * Keeps deleted contacts and activities in a file from which they can be listed, put back or
 * purged. Each deletion is one numbered entry, and each record in it is an item: a header with
 * who, when and whose, followed by the record's own bytes. Deletion writes the items of an entry
 * one after another, Restore puts them back into the database files and then removes them, and
 * Purge removes them by age. Restore and Purge both hold the same lock file while they read and
 * delete, so they do not work on the same items at once.
 */
#include "trash/trash.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>

#include "platform/console/clock.h"
#include "platform/layout.h"
#include "records/activity_record.h"
#include "records/kept_file.h"
#include "records/record_number.h"
#include "session/session.h"
#include "trash/trash_record.h"

namespace ov::trash {
namespace {

constexpr records::KeptFileSpec kSpec = {kTrashFileName, static_cast<int>(kTrashKeyLength),
                                         static_cast<int>(kTrashRecordMax),
                                         static_cast<int>(kTrashHeaderSize)};
// The activity's key ends with its sequence character, which InsertActivity raises to find a free
// key.
constexpr std::size_t kActivityKeyEnd = records::activity::kSequence.End();

using TrashBuffer = std::array<Byte, kTrashRecordMax>;

// Zero-padded, so that keys compared as text sort in number order: with width 6, entry 9 becomes
// "000009" and comes before "000010".
std::string Digits(long value, int width) {
  char text[24];
  std::snprintf(text, sizeof text, "%0*ld", width, value);
  return text;
}

// Entry number first, then item number, which keeps the items of an entry side by side in the file
// and in the order they were kept.
std::string Key(long entry, int item) {
  return Digits(entry, static_cast<int>(field::kEntry.width)) +
         Digits(item, static_cast<int>(field::kItem.width));
}

std::string Trimmed(ConstByteSpan record, const layout::Field& f) {
  std::string text = layout::GetText(record, f);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\0')) text.pop_back();
  return text;
}

// "Last, First" or, for a contact without a name, the company.
std::string ListName(ConstByteSpan contact) {
  const std::string last = Trimmed(contact, records::contact::kLastName);
  const std::string first = Trimmed(contact, records::contact::kFirstName);
  if (last.empty() && first.empty()) return Trimmed(contact, records::contact::kCompanyName);
  return first.empty() ? last : last + ", " + first;
}

// A record begins with a two-byte length that counts itself too. Cutting there drops the unused
// rest of a read buffer, and the minimum keeps a length larger than the buffer from reaching past
// its end.
ConstByteSpan Stored(ConstByteSpan record) {
  return record.first(std::min<std::size_t>(DecodeFixed16(record), record.size()));
}

// The record kept in a trash item.
ConstByteSpan Kept(ConstByteSpan item) { return Stored(Stored(item).subspan(kTrashHeaderSize)); }

// The next entry number: one above the last entry's.
long NextEntry(store::Handle trash) {
  // A start key of 0xFF bytes sorts above all keys made of digits, so reading backwards from it
  // gives the highest entry. If there is none, numbering begins at 1.
  TrashBuffer last{};
  if (store::Start(trash, 0, std::string(kTrashKeyLength, '\xff')) == 4 &&
      store::ReadPrevious(trash, last) == 0) {
    return std::stol(layout::GetText(last, field::kEntry)) + 1;
  }
  return 1;
}

struct Item {
  std::string key;
  std::vector<Byte> record;  // the trash record
};

// The items of entry `number` in order.
std::vector<Item> ReadEntry(store::Handle trash, long number) {
  std::vector<Item> items;
  // Compared as text with the entry field of each record read; the first record of another entry
  // ends the loop.
  const std::string prefix = Key(number, 0).substr(0, field::kEntry.width);
  TrashBuffer buffer{};
  (void)store::Start(trash, 0, Key(number, 0));
  while (store::ReadNext(trash, buffer) == 0) {
    const ConstByteSpan stored = Stored(buffer);
    if (layout::GetText(stored, field::kEntry) != prefix) break;
    // The key is taken from the record itself, where it follows the two length bytes.
    items.push_back({std::string(reinterpret_cast<const char*>(stored.data()) + 2, kTrashKeyLength),
                     {stored.begin(), stored.end()}});
  }
  return items;
}

store::Status RemoveItems(store::Handle trash, const std::vector<std::string>& keys) {
  if (keys.empty()) return 0;
  // The deletions run as one bulk operation. Each way out after this point has to end it,
  // including the one after a failed delete.
  store::Status status = store::BeginBulk(trash);
  if (status != 0) return status;
  for (const std::string& key : keys) {
    status = store::DeleteRecord(trash, key);
    // An item that is already gone is as good as deleted, so it does not stop the rest.
    if (status != 0 && status != store::kKeyNotFound) {
      (void)store::EndBulk(trash);
      return status;
    }
  }
  return store::EndBulk(trash);
}

// Inserts an activity, raising its sequence character while its key is taken.
store::Status InsertActivity(store::Handle p4, std::vector<Byte>& activity) {
  for (;;) {
    // Built anew each round from the record's bytes, since the sequence character inside it may
    // have changed: if the key ending in 'A' is taken, the next try ends in 'B'.
    const std::string key(
        reinterpret_cast<const char*>(activity.data()) + records::activity::kContactNumber.offset,
        kActivityKeyEnd - records::activity::kContactNumber.offset);
    const store::Status status = store::InsertRecord(p4, key, activity);
    Byte& sequence = activity[records::activity::kSequence.offset];
    // At 255 there is no higher character, so the duplicate-key status goes back to the caller.
    if (status != store::kDuplicateKey || sequence == 255) return status;
    ++sequence;
  }
}

bool Free(const records::DatabaseFiles& files, const std::string& number) {
  // Only a clear "not found" makes a number free. A read that fails for another reason counts as
  // taken, which leads to a new number instead of a clash. A P2 handle of 0 leaves that file out
  // of the check.
  if (store::ReadRecord(files.p1, number, {}) != store::kKeyNotFound) return false;
  return files.p2 == 0 || store::ReadRecord(files.p2, number, {}) == store::kKeyNotFound;
}

// Inserts the kept contact under its own number or a new one; 0 with *number its number.
store::Status InsertContact(const records::DatabaseFiles& files, std::vector<Byte>& contact,
                            std::string* number, bool* renumbered) {
  *number = layout::GetRaw(contact, records::contact::kNumber);
  *renumbered = false;
  // The first round tries the contact's own number. Once that is taken, each further round
  // allocates a fresh one, until an insert succeeds or fails for a reason other than a duplicate
  // key.
  for (;;) {
    if (!*renumbered && !Free(files, *number)) {
      layout::PutText(contact, records::contact::kNumber, "");
      *renumbered = true;
    }
    if (*renumbered) {
      // The new number is left in the contact's own number field, from where it is read back
      // below.
      const store::Status status =
          records::AllocateRecordNumber(contact, files.volume, {files.p1, files.p2}, false);
      if (status != 0) return status;
      *number = layout::GetRaw(contact, records::contact::kNumber);
    }
    const store::Status status = store::InsertRecord(files.p1, *number, contact);
    if (status != store::kDuplicateKey) return status;
    layout::PutText(contact, records::contact::kNumber, "");
    *renumbered = true;  // taken meanwhile
  }
}

// Days since 1970 of a "YYYYMMDD..." text.
long DayNumber(const std::string& stamp) {
  using namespace std::chrono;
  // Needs at least eight digits, as std::stoi throws on text that does not begin with a number.
  // "19700201" gives 31.
  const year_month_day date{year(std::stoi(stamp.substr(0, 4))),
                            month(static_cast<unsigned>(std::stoi(stamp.substr(4, 2)))),
                            day(static_cast<unsigned>(std::stoi(stamp.substr(6, 2))))};
  return sys_days(date).time_since_epoch().count();
}

}  // namespace

std::string NowStamp() {
  const console::DateTime now = console::Now();
  char text[32];
  // Fourteen digits of fixed width, largest unit first, so that List can order stamps by plain
  // text comparison. The remainders keep each part within its width.
  std::snprintf(text, sizeof text, "%04d%02d%02d%02d%02d%02d", now.year % 10000, now.month % 100,
                now.day % 100, now.hour % 100, now.minute % 100, now.second % 100);
  return text;
}

store::Status Bin::Open() {
  // Makes repeated calls cheap: Keep calls Open for every record, and only the first one that
  // succeeds opens the file.
  if (file_.ok() && file_.handle() != 0) return 0;
  const store::Status status = records::OpenKeptFile(kSpec, &file_);
  // A file that is already open is usable, so it counts as success.
  return status == store::kAlreadyOpen ? 0 : status;
}

// Number, name and time are taken once, so all items of the entry carry the same values however
// long the deletion lasts. Without a bin from the caller it uses its own.
Deletion::Deletion(ConstByteSpan contact, Bin* bin)
    : bin_(bin != nullptr ? bin : &own_),
      contact_number_(layout::GetRaw(contact, records::contact::kNumber)),
      name_(ListName(contact)),
      deleted_at_(NowStamp()) {}

store::Status Deletion::KeepContact(ConstByteSpan contact) { return Keep(kContactItem, contact); }

store::Status Deletion::KeepActivity(ConstByteSpan activity) {
  return Keep(kActivityItem, activity);
}

store::Status Deletion::Keep(char kind, ConstByteSpan record) {
  if (const store::Status status = bin_->Open(); status != 0) return status;
  const ConstByteSpan kept = Stored(record);
  // Filled with blanks first, so header bytes that no field below writes are blank.
  std::vector<Byte> item(kTrashHeaderSize + kept.size(), ' ');
  // The length covers the header and the kept record together; Stored later cuts the item by it.
  EncodeFixed16(item, static_cast<std::uint16_t>(item.size()));
  layout::PutText(item, field::kKind, std::string(1, kind));
  layout::PutText(item, field::kDeletedBy, TheSession().user_id);
  layout::PutText(item, field::kDeletedAt, deleted_at_);
  layout::PutText(item, field::kContactNumber, contact_number_);
  layout::PutText(item, field::kName, name_);
  std::copy(kept.begin(), kept.end(), item.begin() + kTrashHeaderSize);
  const store::Handle trash = bin_->handle();
  for (bool first = entry_ == 0;;) {
    // The entry number is fixed by the first item. The loop repeats only for that item, when
    // another workstation inserted the same number between the look at the last entry and this
    // insert; later items must stay with their entry, so a duplicate is returned as an error.
    if (first) entry_ = NextEntry(trash);
    const std::string key = Key(entry_, next_item_);
    layout::PutText(item, field::kEntry, key.substr(0, field::kEntry.width));
    layout::PutText(item, field::kItem, key.substr(field::kEntry.width));
    const store::Status status = store::InsertRecord(trash, key, item);
    if (status == store::kDuplicateKey && first) continue;  // another deletion took it
    // Advanced only on success, so a failed insert leaves no gap in the item numbers.
    if (status == 0) ++next_item_;
    return status;
  }
}

store::Status PutContact(ConstByteSpan contact, const std::vector<std::vector<Byte>>& activities) {
  Deletion deletion(contact);
  // The contact goes first because Restore looks at the first item to learn whether the entry
  // holds a contact.
  store::Status status = deletion.KeepContact(contact);
  for (std::size_t i = 0; status == 0 && i < activities.size(); ++i)
    status = deletion.KeepActivity(activities[i]);
  return status;
}

bool List(std::vector<Entry>* entries) {
  entries->clear();
  store::ScopedFile file;
  const store::Status open = records::OpenKeptFile(kSpec, &file);
  if (open != 0 && open != store::kAlreadyOpen) return false;
  std::map<long, Entry> by_number;
  TrashBuffer buffer{};
  (void)store::Start(file.handle(), 0, "");
  while (store::ReadNext(file.handle(), buffer) == 0) {
    const ConstByteSpan item = Stored(buffer);
    const long number = std::stol(layout::GetText(item, field::kEntry));
    Entry& entry = by_number[number];
    // Entry numbers start at 1, so 0 marks an entry the map has just created. Its details come
    // from the first item met; later items only add to the counts.
    if (entry.number == 0) {
      entry.number = number;
      entry.deleted_by = Trimmed(item, field::kDeletedBy);
      entry.deleted_at = layout::GetText(item, field::kDeletedAt);
      entry.contact_number = layout::GetRaw(item, field::kContactNumber);
      entry.name = Trimmed(item, field::kName);
    }
    if (layout::GetText(item, field::kKind) == std::string(1, kContactItem)) {
      entry.has_contact = true;
    } else {
      ++entry.activities;
    }
  }
  for (auto& [number, entry] : by_number) entries->push_back(std::move(entry));
  // Newest deletion first; for the same second by name, and for the same name the higher entry
  // number first.
  std::stable_sort(entries->begin(), entries->end(), [](const Entry& a, const Entry& b) {
    if (a.deleted_at != b.deleted_at) return a.deleted_at > b.deleted_at;
    if (a.name != b.name) return a.name < b.name;
    return a.number > b.number;
  });
  return true;
}

RestoreResult Restore(const records::DatabaseFiles& files, long number,
                      std::string* restored_number) {
  store::ScopedFile file;
  const store::Status open = records::OpenKeptFile(kSpec, &file);
  if (open != 0 && open != store::kAlreadyOpen) return RestoreResult::kFailed;
  // One restore at a time, so that no entry is put back twice.
  const records::HostFileLock lock(records::KeptFileLockPath(kSpec));
  if (!lock.ok()) return RestoreResult::kFailed;
  const store::Handle trash = file.handle();
  // Read only once the lock is held: a second restore of the same entry then finds its items gone
  // and returns kNoEntry.
  const std::vector<Item> items = ReadEntry(trash, number);
  if (items.empty()) return RestoreResult::kNoEntry;

  const bool has_contact =
      layout::GetText(items[0].record, field::kKind) == std::string(1, kContactItem);
  std::string contact_number = layout::GetRaw(items[0].record, field::kContactNumber);
  bool renumbered = false;
  records::ContactRecord contact{};
  bool locked = false;
  if (has_contact) {
    const ConstByteSpan kept = Kept(items[0].record);
    std::vector<Byte> record(kept.begin(), kept.end());
    // May change the number, which the activities then have to follow.
    if (InsertContact(files, record, &contact_number, &renumbered) != 0)
      return RestoreResult::kFailed;
  } else {
    // Without a kept contact the activities go back to one that must still exist. It is held while
    // its summary is brought up to date, so that another workstation's save does not come between
    // the read and the write.
    const store::Status lock_status = store::LockRecord(files.p1, contact_number);
    if (lock_status == store::kRecordInUse) return RestoreResult::kInUse;
    locked = lock_status == 0 && TheSession().users > 1;
    if (store::ReadRecord(files.p1, contact_number, contact) != 0) {
      if (locked) (void)store::UnlockRecord(files.p1, contact_number);
      return RestoreResult::kNoContact;
    }
  }
  store::Status status = 0;
  // Skips the contact item, if there is one, and stops at the first insert that fails.
  for (std::size_t i = has_contact ? 1 : 0; status == 0 && i < items.size(); ++i) {
    const ConstByteSpan kept = Kept(items[i].record);
    std::vector<Byte> activity(kept.begin(), kept.end());
    if (renumbered) layout::PutText(activity, records::activity::kContactNumber, contact_number);
    status = InsertActivity(files.p4, activity);
    // Gathers each activity into the contact in memory; the contact is written once, after the
    // loop. A restored contact needs none of this, as it came back with its own bytes.
    if (status == 0 && !has_contact) records::TakeIntoSummary(contact, activity);
  }
  if (!has_contact) {
    // Written only if all activities went in, but the unlock follows in either case.
    if (status == 0) status = store::WriteRecord(files.p1, contact_number, Stored(contact));
    if (locked) (void)store::UnlockRecord(files.p1, contact_number);
  }
  if (status != 0) return RestoreResult::kFailed;
  std::vector<std::string> keys;
  for (const Item& item : items) keys.push_back(item.key);
  // The trash items go last, so a failure before this point leaves the entry in the trash.
  if (RemoveItems(trash, keys) != 0) return RestoreResult::kFailed;
  *restored_number = contact_number;
  return renumbered ? RestoreResult::kRenumbered : RestoreResult::kRestored;
}

long Purge(int days) {
  store::ScopedFile file;
  const store::Status open = records::OpenKeptFile(kSpec, &file);
  if (open != 0 && open != store::kAlreadyOpen) return -1;
  const records::HostFileLock lock(records::KeptFileLockPath(kSpec));
  if (!lock.ok()) return -1;
  // With 30 days and today as day 20000 the cutoff is 19970: an item deleted on day 19970 stays,
  // one from day 19969 goes.
  const long cutoff = DayNumber(NowStamp()) - days;
  std::vector<std::string> keys;
  long entries = 0;
  std::string last_entry;
  TrashBuffer buffer{};
  (void)store::Start(file.handle(), 0, "");
  while (store::ReadNext(file.handle(), buffer) == 0) {
    const ConstByteSpan item = Stored(buffer);
    // A negative number of days skips the age test, so every item is taken.
    if (days >= 0 && DayNumber(layout::GetText(item, field::kDeletedAt)) >= cutoff) continue;
    const std::string entry = layout::GetText(item, field::kEntry);
    // Items of an entry follow one another in key order, so a change of number marks a new entry.
    // The result counts entries, not items.
    if (entry != last_entry) ++entries;
    last_entry = entry;
    keys.emplace_back(reinterpret_cast<const char*>(item.data()) + 2, kTrashKeyLength);
  }
  // Deletes only after the read loop has ended, and gives the count only if the removal succeeded.
  return RemoveItems(file.handle(), keys) == 0 ? entries : -1;
}

}  // namespace ov::trash
