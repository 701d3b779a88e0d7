#include "utilities/ovchange/renumber.h"

#include <algorithm>
#include <vector>

#include "messages/messages.h"
#include "platform/coding.h"
#include "platform/console/clock.h"
#include "platform/console/console.h"
#include "records/activity_record.h"
#include "records/contact_record.h"
#include "records/volume_kinds.h"
#include "session/session.h"

namespace ov::change {
namespace {

using Record = std::vector<Byte>;

constexpr int kChangingRow = 18;
constexpr int kChangingColumn = 10;
constexpr int kCountColumn = 53;
constexpr long kCountEveryMs = 50;
constexpr int kActivityCompanyKey = 1;  // P4.DAT: company number, date, sequence character

// Key 0 of an activity: contact number, date and sequence character.
constexpr layout::Field kActivityKey = {"key", records::activity::kContactNumber.offset, 19,
                                        layout::Kind::kText};

constexpr const layout::Field& kJournalLength = layout::Named(kJournalFields, "length");
constexpr const layout::Field& kJournalKey = layout::Named(kJournalFields, "key");
constexpr const layout::Field& kJournalOld = layout::Named(kJournalFields, "old number");
constexpr const layout::Field& kJournalArrow = layout::Named(kJournalFields, "arrow");
constexpr const layout::Field& kJournalNew = layout::Named(kJournalFields, "new number");

// A field's bytes as they are, blanks and all.
std::string Raw(ConstByteSpan record, const layout::Field& field) {
  const ConstByteSpan bytes = layout::Bytes(record, field);
  return std::string(bytes.begin(), bytes.end());
}

// The record in `buffer` as long as its envelope says.
Record Held(ConstByteSpan buffer) {
  const std::size_t length = std::min<std::size_t>(DecodeFixed16(buffer.first(2)), buffer.size());
  return Record(buffer.begin(), buffer.begin() + length);
}

std::string JournalKey() {
  return records::VolumeKindKey(records::kNumberChangeJournal, TheSession().database_name);
}

// The open change, when the journal holds one. A placeholder a lock left behind (all zero
// after its key) is none.
bool ReadJournal(store::Handle volume, std::string* old_number, std::string* new_number) {
  std::array<Byte, kJournalSize> journal{};
  const store::Status status = store::ReadRecord(volume, JournalKey(), journal);
  if (status == store::kKeyNotFound) return false;
  store::ReportIfFailed("read", volume, status);
  *old_number = Raw(journal, kJournalOld);
  *new_number = Raw(journal, kJournalNew);
  return old_number->find_first_not_of(std::string(" \0", 2)) != std::string::npos;
}

void WriteJournal(store::Handle volume, const std::string& old_number,
                  const std::string& new_number) {
  std::array<Byte, kJournalSize> journal{};
  layout::PutWord(journal, kJournalLength, kJournalSize);
  layout::PutText(journal, kJournalKey, JournalKey());
  layout::PutText(journal, kJournalOld, old_number);
  layout::PutText(journal, kJournalArrow, " -> ");
  layout::PutText(journal, kJournalNew, new_number);
  store::ReportIfFailed("write", volume, store::WriteRecord(volume, JournalKey(), journal));
}

// False when another process holds the journal (a change is running there).
bool LockJournal(store::Handle volume) {
  const store::Status status = store::LockRecord(volume, JournalKey());
  if (status == store::kRecordInUse) return false;
  store::ReportIfFailed("lock", volume, status);
  return true;
}

void UnlockJournal(store::Handle volume) {
  store::ReportIfFailed("unlock", volume, store::UnlockRecord(volume, JournalKey()));
}

void ShowChanging(const std::string& old_number, const std::string& new_number) {
  messages::ShowMessageAt(kChangingRow, kChangingColumn, TheSession().colours.message,
                          kMessageChanging, {old_number, new_number});
}

// The running count of the records carried, beside the change's message: shown for the first
// record and then at most every kCountEveryMs by the console clock, so a long change shows it
// is moving without its showing costing the change.
class CarriedCount {
 public:
  void Add() {
    ++count_;
    const console::DateTime t = console::Now();
    const long now = ((t.hour * 60L + t.minute) * 60 + t.second) * 1000 + t.hundredths * 10;
    if (count_ > 1 && now >= shown_ && now - shown_ < kCountEveryMs) return;  // past midnight
    shown_ = now;
    messages::ShowMessageAt(kChangingRow, kCountColumn, TheSession().colours.message,
                            kMessageCarried, {count_});
    console::Present();
  }

 private:
  long count_ = 0;
  long shown_ = 0;  // milliseconds of the day
};

ChangeResult InUse(std::string what, std::string number) {
  return {kMessageRecordInUse, std::move(what), std::move(number)};
}

// Gives every record of `file` whose `company` field holds `old_number` (found along key
// `key_number`, which begins with that field) the new number. The places of up to
// kBatchSize such records are gathered first, from a walk of keys alone, and the records
// carried in the order they are stored, kGroupSize records a bulk group, so that a group
// changes few pages and takes its record locks on neighbouring places. Each record is read
// in its group, as the group's transaction holds it, and only its company number is changed:
// what another user saved since it was gathered stays. A record in use stops the carrying
// with the groups before it kept.
ChangeResult Carry(store::Handle file, int key_number, const layout::Field& company,
                   const layout::Field& key, const char* what, const std::string& old_number,
                   const std::string& new_number, CarriedCount& carried) {
  std::vector<Byte> buffer(std::max(store::RecordLength(file), 5290), 0);
  std::string walked;
  while (true) {
    std::vector<recman::Position> positions;
    const store::Status start = store::Start(file, key_number, old_number);
    if (start != store::kKeyNotFound) store::ReportIfFailed("start", file, start);
    while (positions.size() < kBatchSize) {
      const store::Status read = store::ReadNextKey(file, &walked);
      if (read == store::kEndOfFile) break;
      store::ReportIfFailed("read forward", file, read);
      if (walked.compare(0, company.width, old_number) != 0) break;
      positions.push_back(store::SavedPosition(file));
    }
    if (positions.empty()) return {};
    std::sort(positions.begin(), positions.end());

    for (std::size_t first = 0; first < positions.size(); first += kGroupSize) {
      const std::size_t end = std::min(positions.size(), first + kGroupSize);
      store::ReportIfFailed("begin", file, store::BeginBulk(file));
      for (std::size_t i = first; i < end; ++i) {
        const store::Status read = store::ReadAt(file, positions[i], buffer);
        if (read == store::kInvalidRecordAddress) continue;  // deleted since
        store::ReportIfFailed("read", file, read);
        if (Raw(buffer, company) != old_number) continue;  // given another company since
        Record record = Held(buffer);
        layout::PutText(record, company, new_number);
        const store::Status write = store::WriteRecord(file, Raw(record, key), record);
        if (write == store::kRecordInUse) {
          store::ReportIfFailed("end", file, store::EndBulk(file));
          return InUse(what, Raw(record, records::contact::kNumber));
        }
        store::ReportIfFailed("write", file, write);
        carried.Add();
      }
      store::ReportIfFailed("end", file, store::EndBulk(file));
    }
  }
}

// Writes `company` (a record of P2.DAT) under the new number.
ChangeResult WriteUnderNewNumber(const ChangeFiles& files, Record company,
                                 const std::string& new_number) {
  layout::PutText(company, records::contact::kNumber, new_number);
  const store::Status write = store::WriteRecord(files.p2, new_number, company);
  if (write == store::kRecordInUse) return InUse("Company", new_number);
  store::ReportIfFailed("write", files.p2, write);
  return {};
}

// Steps 1-4 of the change (renumber.h). `copied` is the old company as this run has already
// written it under the new number; null when a run before did, or may have.
ChangeResult Finish(const ChangeFiles& files, const std::string& old_number,
                    const std::string& new_number, const Record* copied) {
  std::vector<Byte> buffer(std::max(store::RecordLength(files.p2), 5290), 0);
  store::Status read = store::ReadRecord(files.p2, old_number, buffer);
  const bool old_exists = read == 0;
  if (read != store::kKeyNotFound) store::ReportIfFailed("read", files.p2, read);
  if (old_exists && copied == nullptr) {
    const store::Status found = store::ReadRecord(files.p2, new_number, {});
    if (found != store::kKeyNotFound) store::ReportIfFailed("read", files.p2, found);
    if (found == store::kKeyNotFound) {
      if (ChangeResult r = WriteUnderNewNumber(files, Held(buffer), new_number); r.message)
        return r;
    }
  }

  CarriedCount carried;
  for (int pass = 0; pass < 2; ++pass) {
    ChangeResult r = Carry(files.p4, kActivityCompanyKey, records::activity::kCompanyNumber,
                           kActivityKey, "Activity of contact", old_number, new_number, carried);
    if (r.message != 0 || pass == 1) {
      if (r.message != 0) return r;
      break;
    }
    r = Carry(files.p1, files.company_key, records::contact::kCompanyNumber,
              records::contact::kNumber, "Contact", old_number, new_number, carried);
    if (r.message != 0) return r;
  }

  if (old_exists) {
    const store::Status lock = store::LockRecord(files.p2, old_number);
    if (lock == store::kRecordInUse) return InUse("Company", old_number);
    store::ReportIfFailed("lock", files.p2, lock);
    read = store::ReadRecord(files.p2, old_number, buffer);
    if (read != store::kKeyNotFound) store::ReportIfFailed("read", files.p2, read);
    if (read == 0) {
      // A change another user saved to the old company since it was copied goes along.
      if (copied != nullptr && Held(buffer) != *copied) {
        if (ChangeResult r = WriteUnderNewNumber(files, Held(buffer), new_number); r.message) {
          return r;
        }
      }
      store::ReportIfFailed("delete", files.p2, store::DeleteRecord(files.p2, old_number));
    }
    store::ReportIfFailed("unlock", files.p2, store::UnlockRecord(files.p2, old_number));
  }
  store::ReportIfFailed("delete", files.volume, store::DeleteRecord(files.volume, JournalKey()));
  return {};
}

}  // namespace

ChangeResult FinishOpenChange(const ChangeFiles& files, std::string* finished_old,
                              std::string* finished_new) {
  if (!LockJournal(files.volume)) return {kMessageChangeRunning, "", ""};
  std::string old_number, new_number;
  ChangeResult result;
  if (ReadJournal(files.volume, &old_number, &new_number)) {
    ShowChanging(old_number, new_number);
    result = Finish(files, old_number, new_number, nullptr);
    if (finished_old != nullptr) *finished_old = old_number;
    if (finished_new != nullptr) *finished_new = new_number;
  }
  UnlockJournal(files.volume);
  return result;
}

ChangeResult ChangeCompanyNumber(const ChangeFiles& files, const std::string& old_number,
                                 const std::string& new_number) {
  std::string open_old, open_new;
  if (ChangeResult r = FinishOpenChange(files, &open_old, &open_new); r.message != 0) return r;
  if (open_old == old_number && open_new == new_number) return {};

  std::vector<Byte> buffer(std::max(store::RecordLength(files.p2), 5290), 0);
  store::Status status = store::ReadRecord(files.p2, old_number, buffer);
  if (status == store::kKeyNotFound) return {kMessageNoOldCompany, "", ""};
  store::ReportIfFailed("read", files.p2, status);
  status = store::LockRecord(files.p2, old_number);
  if (status == store::kRecordInUse) return {kMessageOldInUse, "", ""};
  store::ReportIfFailed("lock", files.p2, status);
  // Read again under the lock: what is copied is what the last save left.
  store::ReportIfFailed("read", files.p2, store::ReadRecord(files.p2, old_number, buffer));
  const Record company = Held(buffer);

  auto refuse = [&](int message) {
    store::ReportIfFailed("unlock", files.p2, store::UnlockRecord(files.p2, old_number));
    return ChangeResult{message, "", ""};
  };
  status = store::ReadRecord(files.p2, new_number, {});
  if (status == 0 || old_number == new_number) return refuse(kMessageNewExists);
  store::ReportIfFailed("read", files.p2, status);
  // Contacts and companies share one numbering: a contact's number is taken too.
  status = store::ReadRecord(files.p1, new_number, {});
  if (status == 0) return refuse(kMessageNewIsContact);
  store::ReportIfFailed("read", files.p1, status);
  if (!LockJournal(files.volume)) return refuse(kMessageChangeRunning);
  WriteJournal(files.volume, old_number, new_number);

  // The new number's lock (a placeholder until the company is written there) takes the
  // place of the old one's: a handle holds one lock.
  status = store::LockRecord(files.p2, new_number);
  if (status == store::kRecordInUse || store::ReadRecord(files.p2, new_number, {}) == 0) {
    store::ReportIfFailed("delete", files.volume, store::DeleteRecord(files.volume, JournalKey()));
    UnlockJournal(files.volume);
    store::ReportIfFailed("unlock", files.p2, store::UnlockRecord(files.p2, new_number));
    return {status == store::kRecordInUse ? kMessageNewInUse : kMessageNewExists, "", ""};
  }
  store::ReportIfFailed("lock", files.p2, status);

  ShowChanging(old_number, new_number);
  ChangeResult result = WriteUnderNewNumber(files, company, new_number);
  if (result.message == 0) result = Finish(files, old_number, new_number, &company);
  store::ReportIfFailed("unlock", files.p2, store::UnlockRecord(files.p2, old_number));
  UnlockJournal(files.volume);
  return result;
}

}  // namespace ov::change
