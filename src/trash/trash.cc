#include "trash/trash.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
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
constexpr std::size_t kActivityKeyEnd = records::activity::kSequence.End();

using TrashBuffer = std::array<Byte, kTrashRecordMax>;

std::string Digits(long value, int width) {
  char text[24];
  std::snprintf(text, sizeof text, "%0*ld", width, value);
  return text;
}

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

ConstByteSpan Stored(ConstByteSpan record) {
  return record.first(std::min<std::size_t>(DecodeFixed16(record), record.size()));
}

// The record kept in a trash item.
ConstByteSpan Kept(ConstByteSpan item) { return Stored(Stored(item).subspan(kTrashHeaderSize)); }

// The next entry number: one above the last entry's.
long NextEntry(store::Handle trash) {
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
  const std::string prefix = Key(number, 0).substr(0, field::kEntry.width);
  TrashBuffer buffer{};
  (void)store::Start(trash, 0, Key(number, 0));
  while (store::ReadNext(trash, buffer) == 0) {
    const ConstByteSpan stored = Stored(buffer);
    if (layout::GetText(stored, field::kEntry) != prefix) break;
    items.push_back({std::string(reinterpret_cast<const char*>(stored.data()) + 2, kTrashKeyLength),
                     {stored.begin(), stored.end()}});
  }
  return items;
}

store::Status RemoveItems(store::Handle trash, const std::vector<std::string>& keys) {
  if (keys.empty()) return 0;
  store::Status status = store::BeginBulk(trash);
  if (status != 0) return status;
  for (const std::string& key : keys) {
    status = store::DeleteRecord(trash, key);
    if (status != 0 && status != store::kKeyNotFound) {
      (void)store::EndBulk(trash);
      return status;
    }
  }
  return store::EndBulk(trash);
}

bool Same(ConstByteSpan stored, ConstByteSpan record) {
  const ConstByteSpan a = Stored(stored), b = Stored(record);
  return std::equal(a.begin(), a.end(), b.begin(), b.end());
}

std::string ActivityKey(ConstByteSpan activity) {
  return std::string(
      reinterpret_cast<const char*>(activity.data()) + records::activity::kContactNumber.offset,
      kActivityKeyEnd - records::activity::kContactNumber.offset);
}

// Kills the process after write `count` of a restore when OV_TEST_KILL_RESTORE says so: for
// the tests of restores cut short.
void TEST_KillRestore(int count) {
  const char* setting = std::getenv("OV_TEST_KILL_RESTORE");
  if (setting != nullptr && std::atoi(setting) == count) ::kill(::getpid(), SIGKILL);
}

// Inserts an activity, raising its sequence character while its key is taken by another;
// one there with the same bytes is this one put back already.
store::Status InsertActivity(store::Handle p4, std::vector<Byte>& activity, int* writes) {
  std::vector<Byte> there(records::kActivityStoredMax);
  for (;;) {
    const std::string key = ActivityKey(activity);
    const store::Status status = store::InsertRecord(p4, key, activity);
    if (status == 0) TEST_KillRestore(++*writes);
    if (status != store::kDuplicateKey) return status;
    if (store::ReadRecord(p4, key, there) == 0 && Same(there, activity)) return 0;
    Byte& sequence = activity[records::activity::kSequence.offset];
    if (sequence == 255) return status;
    ++sequence;
  }
}

bool Free(const records::DatabaseFiles& files, const std::string& number) {
  if (store::ReadRecord(files.p1, number, {}) != store::kKeyNotFound) return false;
  return files.p2 == 0 || store::ReadRecord(files.p2, number, {}) == store::kKeyNotFound;
}

// Puts the contact of item 0 back under the number it holds, or, when another record has
// that number, under a new one, written into the item (committed) before the insert. A
// contact there with the same bytes is this one put back by a restore cut short. 0 with
// *number its number.
store::Status InsertContact(const records::DatabaseFiles& files, store::Handle trash, Item& item,
                            std::string* number, int* writes) {
  const ConstByteSpan kept = Kept(item.record);
  std::vector<Byte> contact(kept.begin(), kept.end());
  records::ContactRecord there{};
  for (;;) {
    *number = layout::GetRaw(contact, records::contact::kNumber);
    const store::Status read = store::ReadRecord(files.p1, *number, there);
    if (read == 0 && Same(there, contact)) return 0;
    if (read != 0 && read != store::kKeyNotFound) return read;
    if (read == store::kKeyNotFound && Free(files, *number)) {
      const store::Status status = store::InsertRecord(files.p1, *number, contact);
      if (status == 0) TEST_KillRestore(++*writes);
      if (status != store::kDuplicateKey) return status;
      continue;  // taken meanwhile
    }
    layout::PutText(contact, records::contact::kNumber, "");
    store::Status status =
        records::AllocateRecordNumber(contact, files.volume, {files.p1, files.p2}, false);
    if (status != 0) return status;
    std::copy(contact.begin(), contact.end(), item.record.begin() + kTrashHeaderSize);
    status = store::WriteRecord(trash, item.key, item.record);
    if (status != 0) return status;
    TEST_KillRestore(++*writes);
  }
}

char KindOf(const Item& item) { return layout::GetText(item.record, field::kKind)[0]; }

// Takes an activity a merge moved back out of the kept contact: puts back `original` (A)
// and deletes `moved` (M), when the moved one is still there as the merge left it.
store::Status TakeBackMoved(const records::DatabaseFiles& files, std::vector<Byte>& original,
                            ConstByteSpan moved, int* writes) {
  std::vector<Byte> there(records::kActivityStoredMax);
  const std::string key = ActivityKey(moved);
  if (store::ReadRecord(files.p4, key, there) != 0 || !Same(there, moved)) return 0;
  store::Status status = InsertActivity(files.p4, original, writes);
  if (status == 0) status = store::DeleteRecord(files.p4, key);
  if (status == 0) TEST_KillRestore(++*writes);
  return status;
}

// Days since 1970 of a "YYYYMMDD..." text.
long DayNumber(const std::string& stamp) {
  using namespace std::chrono;
  const year_month_day date{year(std::stoi(stamp.substr(0, 4))),
                            month(static_cast<unsigned>(std::stoi(stamp.substr(4, 2)))),
                            day(static_cast<unsigned>(std::stoi(stamp.substr(6, 2))))};
  return sys_days(date).time_since_epoch().count();
}

}  // namespace

std::string NowStamp() {
  const console::DateTime now = console::Now();
  char text[32];
  std::snprintf(text, sizeof text, "%04d%02d%02d%02d%02d%02d", now.year % 10000, now.month % 100,
                now.day % 100, now.hour % 100, now.minute % 100, now.second % 100);
  return text;
}

store::Status Bin::Open() {
  if (file_.ok() && file_.handle() != 0) return 0;
  const store::Status status = records::OpenKeptFile(kSpec, &file_);
  return status == store::kAlreadyOpen ? 0 : status;
}

Deletion::Deletion(ConstByteSpan contact, Bin* bin)
    : bin_(bin != nullptr ? bin : &own_),
      contact_number_(layout::GetRaw(contact, records::contact::kNumber)),
      name_(ListName(contact)),
      deleted_at_(NowStamp()) {}

store::Status Deletion::KeepContact(ConstByteSpan contact) { return Keep(kContactItem, contact); }

store::Status Deletion::KeepActivity(ConstByteSpan activity) {
  return Keep(kActivityItem, activity);
}

store::Status Deletion::KeepMoved(ConstByteSpan moved) { return Keep(kMovedActivityItem, moved); }

store::Status Deletion::KeepMergedInto(ConstByteSpan before, ConstByteSpan after) {
  const store::Status status = Keep(kKeptBeforeItem, before);
  return status != 0 ? status : Keep(kKeptAfterItem, after);
}

store::Status Deletion::Keep(char kind, ConstByteSpan record) {
  if (const store::Status status = bin_->Open(); status != 0) return status;
  const ConstByteSpan kept = Stored(record);
  std::vector<Byte> item(kTrashHeaderSize + kept.size(), ' ');
  EncodeFixed16(item, static_cast<std::uint16_t>(item.size()));
  layout::PutText(item, field::kKind, std::string(1, kind));
  layout::PutText(item, field::kDeletedBy, TheSession().user_id);
  layout::PutText(item, field::kDeletedAt, deleted_at_);
  layout::PutText(item, field::kContactNumber, contact_number_);
  layout::PutText(item, field::kName, name_);
  std::copy(kept.begin(), kept.end(), item.begin() + kTrashHeaderSize);
  const store::Handle trash = bin_->handle();
  for (bool first = entry_ == 0;;) {
    if (first) entry_ = NextEntry(trash);
    const std::string key = Key(entry_, next_item_);
    layout::PutText(item, field::kEntry, key.substr(0, field::kEntry.width));
    layout::PutText(item, field::kItem, key.substr(field::kEntry.width));
    const store::Status status = store::InsertRecord(trash, key, item);
    if (status == store::kDuplicateKey && first) continue;  // another deletion took it
    if (status == 0) ++next_item_;
    return status;
  }
}

store::Status PutContact(ConstByteSpan contact, const std::vector<std::vector<Byte>>& activities) {
  Deletion deletion(contact);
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
    if (entry.number == 0) {
      entry.number = number;
      entry.deleted_by = Trimmed(item, field::kDeletedBy);
      entry.deleted_at = layout::GetText(item, field::kDeletedAt);
      entry.contact_number = layout::GetRaw(item, field::kContactNumber);
      entry.name = Trimmed(item, field::kName);
    }
    const std::string kind = layout::GetText(item, field::kKind);
    if (kind == std::string(1, kContactItem)) entry.has_contact = true;
    if (kind == std::string(1, kActivityItem)) ++entry.activities;
  }
  for (auto& [number, entry] : by_number) entries->push_back(std::move(entry));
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
  std::vector<Item> items = ReadEntry(trash, number);
  if (items.empty()) return RestoreResult::kNoEntry;

  // The contacts written besides those put back: the one activities alone go back to, or
  // the one a merge kept; locked for the restore.
  const bool has_contact = KindOf(items[0]) == kContactItem;
  const Item* before = nullptr;
  const Item* after = nullptr;
  for (const Item& item : items) {
    if (KindOf(item) == kKeptBeforeItem) before = &item;
    if (KindOf(item) == kKeptAfterItem) after = &item;
  }
  const std::string original_number = layout::GetRaw(items[0].record, field::kContactNumber);
  std::string other_number;
  if (!has_contact) other_number = original_number;
  if (before != nullptr && after != nullptr)
    other_number = layout::GetRaw(Kept(after->record), records::contact::kNumber);
  bool locked = false;
  if (!other_number.empty()) {
    const store::Status lock_status = store::LockRecord(files.p1, other_number);
    if (lock_status == store::kRecordInUse) return RestoreResult::kInUse;
    locked = lock_status == 0 && TheSession().users > 1;
  }
  const auto unlock = [&] {
    if (locked) (void)store::UnlockRecord(files.p1, other_number);
  };

  int writes = 0;
  std::string contact_number = original_number;
  records::ContactRecord contact{};
  store::Status status = 0;
  if (has_contact) {
    status = InsertContact(files, trash, items[0], &contact_number, &writes);
  } else if (store::ReadRecord(files.p1, contact_number, contact) != 0) {
    unlock();
    return RestoreResult::kNoContact;
  }
  for (std::size_t i = has_contact ? 1 : 0; status == 0 && i < items.size(); ++i) {
    if (KindOf(items[i]) != kActivityItem) continue;
    const ConstByteSpan kept = Kept(items[i].record);
    std::vector<Byte> activity(kept.begin(), kept.end());
    if (has_contact) layout::PutText(activity, records::activity::kContactNumber, contact_number);
    if (i + 1 < items.size() && KindOf(items[i + 1]) == kMovedActivityItem) {
      status = TakeBackMoved(files, activity, Kept(items[i + 1].record), &writes);
      continue;
    }
    status = InsertActivity(files.p4, activity, &writes);
    if (status == 0 && !has_contact) records::TakeIntoSummary(contact, activity);
  }
  if (status == 0 && !has_contact) {
    status = store::WriteRecord(files.p1, contact_number, Stored(contact));
    if (status == 0) TEST_KillRestore(++writes);
  }
  if (status == 0 && before != nullptr && after != nullptr) {
    // The kept contact as the merge left it gets its bytes from before.
    const store::Status read = store::ReadRecord(files.p1, other_number, contact);
    if (read == 0 && Same(contact, Kept(after->record))) {
      status = store::WriteRecord(files.p1, other_number, Kept(before->record));
      if (status == 0) TEST_KillRestore(++writes);
    }
  }
  unlock();
  if (status != 0) return RestoreResult::kFailed;
  std::vector<std::string> keys;
  for (const Item& item : items) keys.push_back(item.key);
  if (RemoveItems(trash, keys) != 0) return RestoreResult::kFailed;
  *restored_number = contact_number;
  return contact_number != original_number ? RestoreResult::kRenumbered : RestoreResult::kRestored;
}

long Purge(int days) {
  store::ScopedFile file;
  const store::Status open = records::OpenKeptFile(kSpec, &file);
  if (open != 0 && open != store::kAlreadyOpen) return -1;
  const records::HostFileLock lock(records::KeptFileLockPath(kSpec));
  if (!lock.ok()) return -1;
  const long cutoff = DayNumber(NowStamp()) - days;
  std::vector<std::string> keys;
  long entries = 0;
  std::string last_entry;
  TrashBuffer buffer{};
  (void)store::Start(file.handle(), 0, "");
  while (store::ReadNext(file.handle(), buffer) == 0) {
    const ConstByteSpan item = Stored(buffer);
    if (days >= 0 && DayNumber(layout::GetText(item, field::kDeletedAt)) >= cutoff) continue;
    const std::string entry = layout::GetText(item, field::kEntry);
    if (entry != last_entry) ++entries;
    last_entry = entry;
    keys.emplace_back(reinterpret_cast<const char*>(item.data()) + 2, kTrashKeyLength);
  }
  return RemoveItems(file.handle(), keys) == 0 ? entries : -1;
}

}  // namespace ov::trash
