// Where an import's writes go: the record files, each change noted in the journal, or, for a
// preview, a copy in memory that later reads of the same import see instead of the file, so
// that a preview counts exactly what the import would do while the files stay untouched.

#ifndef OV_IMPORT_RECORD_SINK_H_
#define OV_IMPORT_RECORD_SINK_H_

#include <map>
#include <string>
#include <vector>

#include "import/import_journal.h"
#include "records/database_files.h"

namespace ov::import {

// Files by journal digit.
enum ImportFile { kContacts = 1, kCompanies = 2, kCodes = 3, kActivities = 4 };

class RecordSink {
 public:
  // `journal` null: a preview.
  RecordSink(const records::DatabaseFiles& files, JournalWriter* journal)
      : files_(files), journal_(journal) {}

  bool preview() const { return journal_ == nullptr; }
  store::Handle Handle(int file) const;

  // Reads the record with key 0 `key`: 0, 4 when absent, or the file's status.
  store::Status Read(int file, std::string_view key, std::vector<Byte>* record);
  // Whether a key is taken, in the file or by a record this import added.
  bool Exists(int file, std::string_view key);
  // Writes a record: added when `before` is empty (inserted: kDuplicateKey when the key is
  // taken), else changed from `before`. 0 or the file's status.
  store::Status Write(int file, std::string_view key, ConstByteSpan record, ConstByteSpan before);
  // The records a preview added or changed, by key; empty for a real import.
  const std::map<std::string, std::vector<Byte>>& Shadow(int file) { return shadow_[file]; }

  // Counts writes for the crash tests.
  long writes() const { return writes_; }

 private:
  records::DatabaseFiles files_;
  JournalWriter* journal_;
  std::map<int, std::map<std::string, std::vector<Byte>>> shadow_;
  long writes_ = 0;
};

// "what (status n)": a failure's text.
std::string StatusText(std::string_view what, store::Status status);

// Crash tests: when the environment variable OV_TEST_KILL_IMPORT is "<point> <n>", the
// process kills itself (SIGKILL) where `point` is met the n-th time in this run: "write" after a
// record write, "pending" after a group's P line, "companies" when every file but the contacts
// committed, "committed" after its files committed.
void TEST_KillImport(const char* point, long count);

}  // namespace ov::import

#endif  // OV_IMPORT_RECORD_SINK_H_
