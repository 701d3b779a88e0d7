// The trash of the session's database (TRASH.DAT, trash/trash_record.h): contacts and
// activities that were deleted, kept with who deleted them and when, until they are put back
// or purged. Whoever deletes puts into the trash first: each item is committed before its
// caller deletes the record, so a deletion cut short at any instant leaves the record in both
// places, never in neither. Every call opens the trash for its own scope (making TRASH.DAT
// when the database has none); restores and purges of several processes take turns.

#ifndef OV_TRASH_TRASH_H_
#define OV_TRASH_TRASH_H_

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/coding.h"
#include "records/database_files.h"
#include "store/record_manager.h"
#include "store/scoped_file.h"

namespace ov::trash {

// The trash file open for one scope. Who deletes many records may group the writes of
// several deletions through it in one bulk transaction of handle() (store::BeginBulk), ended
// before the records themselves are deleted.
class Bin {
 public:
  // Opens TRASH.DAT, making it when missing: 0 (also when open already) or the failure.
  [[nodiscard]] store::Status Open();
  store::Handle handle() const { return file_.handle(); }

 private:
  store::ScopedFile file_;
};

// One deletion on its way into the trash: its items are written as they come, each committed
// at once unless the bin given is in a bulk transaction.
class Deletion {
 public:
  // A deletion of `contact` (a P1.DAT record) or of activities alone of it: the contact
  // gives the entry its number and name; it is kept only by KeepContact. Writes through
  // `bin` when given, else through a bin of its own.
  explicit Deletion(ConstByteSpan contact, Bin* bin = nullptr);
  Deletion(const Deletion&) = delete;
  Deletion& operator=(const Deletion&) = delete;

  // Keeps the contact (as stored) as item 0. 0, or the failing status (the trash could not be
  // opened or written: the caller must not delete).
  [[nodiscard]] store::Status KeepContact(ConstByteSpan contact);
  // Keeps an activity (as stored, its envelope giving its length) as the next item.
  [[nodiscard]] store::Status KeepActivity(ConstByteSpan activity);

  // The entry's number; 0 before the first item.
  long entry() const { return entry_; }

 private:
  store::Status Keep(char kind, ConstByteSpan record);

  Bin own_;
  Bin* bin_;
  std::string contact_number_, name_, deleted_at_;
  long entry_ = 0;
  int next_item_ = 0;
};

// Puts a contact with its activities into the trash as one entry: the API for those who
// delete many at once (an undone import). The records as stored. 0 or the failing status.
[[nodiscard]] store::Status PutContact(ConstByteSpan contact,
                                       const std::vector<std::vector<Byte>>& activities);

// One entry of the trash as lists show it.
struct Entry {
  long number = 0;
  bool has_contact = false;  // else activities alone
  int activities = 0;
  std::string deleted_by, deleted_at;  // "YYYYMMDDHHMMSS"
  std::string contact_number, name;
};

// Every entry, newest first, then by name. False when the trash cannot be opened.
bool List(std::vector<Entry>* entries);

enum class RestoreResult {
  kRestored,    // under the contact's own number
  kRenumbered,  // the number was taken: under a new one
  kNoEntry,     // no such entry (restored or purged meanwhile)
  kNoContact,   // activities alone whose contact is no longer there
  kInUse,       // activities alone whose contact another workstation keeps in use
  kFailed,      // a file could not be opened or written; the entry stays
};

// Puts entry `number` back: a contact with its activities, or activities alone onto their
// contact (whose activity summary takes them in), then removes the entry from the trash. An
// activity whose key has been taken since takes the next free sequence character. `files`
// gives open P1.DAT, P2.DAT, P4.DAT and VOLUME.SYS (for a new number, allocated as for a new
// contact). *restored_number receives the contact's number.
RestoreResult Restore(const records::DatabaseFiles& files, long number,
                      std::string* restored_number);

// Removes every entry deleted more than `days` days before today (every entry for days < 0).
// The number of entries removed, or -1 when the trash cannot be opened.
long Purge(int days);

// The deletion time of now, "YYYYMMDDHHMMSS".
std::string NowStamp();

}  // namespace ov::trash

#endif  // OV_TRASH_TRASH_H_
