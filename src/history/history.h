// The change history of contacts and companies (HISTORY.DAT, history/history_record.h):
// every save records, per changed field, who saved it, when, the field's name and the value
// before and after. A record keeps the changes of its last kMaxSaves saves; older ones are
// dropped as new ones come.

#ifndef OV_HISTORY_HISTORY_H_
#define OV_HISTORY_HISTORY_H_

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/coding.h"
#include "records/field_dictionary.h"
#include "store/record_manager.h"
#include "store/scoped_file.h"

namespace ov::history {

constexpr long kMaxSaves = 100;

// The fields a record is compared by: the dictionary's, then those of the record layout that
// no dictionary field covers, less the ones every save changes (the change date and mark).
struct FieldSpan {
  std::string name;
  std::size_t offset = 0, width = 0;
};
std::vector<FieldSpan> ComparedFields(const records::DictionaryBlock& stored_dictionary,
                                      bool company);

// HISTORY.DAT open for a scope (a screen, a run), made when missing.
class HistoryFile {
 public:
  // 0 (also when open already) or the failure.
  [[nodiscard]] store::Status Open();
  store::Handle handle() const { return file_.handle(); }

 private:
  store::ScopedFile file_;
};

// Records one save of record `number` (kind kContactKind or kCompanyKind), `before` and
// `after` it, as one record of its changed fields, and drops the save kMaxSaves before it.
// Nothing when no compared field changed. *last is the number of the record's last save
// (0: not known, then read): it becomes this save's. 0 or the failing status.
[[nodiscard]] store::Status RecordSave(HistoryFile& file, char kind, std::string_view number,
                                       const std::vector<FieldSpan>& fields, ConstByteSpan before,
                                       ConstByteSpan after, long* last);

// The history of the saves of one screen: the file opened and the compared fields read from
// the dictionary (DDB.SYS, DCB.SYS for companies) at the first save that needs them.
class Recorder {
 public:
  explicit Recorder(char kind) : kind_(kind) {}
  // RecordSave of one save; a failure goes to the file-error screen.
  void Saved(ConstByteSpan before, ConstByteSpan after);
  HistoryFile& file() { return file_; }

 private:
  char kind_;
  HistoryFile file_;
  std::vector<FieldSpan> fields_;
  std::map<std::string, long> last_;  // the last save of each record saved
};

struct Change {
  long save = 0;
  std::string user, when, field;
  std::size_t offset = 0;
  std::string before, after;  // the values, as stored (their full width)
};

// The changes of record `number` (10 characters) of that kind, newest first.
std::vector<Change> ReadChanges(HistoryFile& file, char kind, std::string_view number);

// Puts a change's value before back into `record` (the caller saves it, which records that
// too). False when the field lies outside the record.
bool PutBack(const Change& change, ByteSpan record);

}  // namespace ov::history

#endif  // OV_HISTORY_HISTORY_H_
