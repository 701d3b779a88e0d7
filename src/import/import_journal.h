// The journal of one import: a text file beside the database that lists every record the
// import added or changed, group by group, so that the import can be taken back exactly
// (UndoJournal) and a run that was killed goes on where its last committed group ended
// (ResumeJournal), adding nothing twice.
//
//   OVIMPORT 1 <import name>                         first line
//   F <file digit> <host path of the record file>    the files written (1 P1, 2 P2, 3 P3, 4 P4)
//   G <group> <file index> <record index>            a group begins at that input record
//   A <file digit> <key hex> <hash>                  a record added; hash of what was written
//   U <file digit> <key hex> <hash> <before hex>     a record changed, its bytes before
//   R <line> <reason hex> <raw hex>                  an input record rejected or skipped
//   P <group> <file index> <record index> <read> <added> <updated> <rejected> <skipped>
//                                                    the group is about to commit: where the
//                                                    next begins, the counts after it
//   D <group>                                        the group is committed
//   V <group>                                        a group cut short, found not committed
//                                                    and rolled back: it is done again
//   E                                                the import ended
//   X                                                the import was taken back
//
// A group's lines up to its P line are on disk (fsync) before the group's record files
// commit; its D line follows the commit. A group without its D line was cut short: without
// its P line it never committed; with it, its records either all committed (the first
// record it wrote holds what the journal says) or none did.

#ifndef OV_IMPORT_IMPORT_JOURNAL_H_
#define OV_IMPORT_IMPORT_JOURNAL_H_

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/coding.h"
#include "store/record_manager.h"

namespace ov::import {

struct Counters {
  long read = 0, added = 0, updated = 0, rejected = 0, skipped = 0;
};

// Where an import stands: the input file (by its place in the list of matching files) and
// the record within it (counted from 0) the next group begins with.
struct InputPosition {
  int file = 0;
  long record = 0;
};

struct JournalEntry {
  char kind = 'A';  // 'A' added, 'U' changed
  int file = 1;     // 1 to 4
  std::string key;
  std::uint64_t hash = 0;    // of the record as written
  std::vector<Byte> before;  // 'U': the record before
};

struct Rejection {
  long line = 0;
  std::string reason;
  std::string raw;  // the input record as read, line ends included
};

// The bytes of a record its envelope counts (at most the buffer).
ConstByteSpan StoredBytes(ConstByteSpan record);

// The hash the journal keeps of a record: FNV-1a over its bytes.
std::uint64_t RecordHash(ConstByteSpan record);

// Writes a journal.
class JournalWriter {
 public:
  JournalWriter() = default;
  ~JournalWriter();
  JournalWriter(const JournalWriter&) = delete;
  JournalWriter& operator=(const JournalWriter&) = delete;

  // Begins the journal in the new, empty file open at `fd` (taken over): the import's name
  // and the host paths of the system directory (digit 0) and of the record files (by digit).
  // "" or what failed.
  std::string Create(int fd, const std::string& import_name,
                     const std::map<int, std::string>& files);
  // Opens an existing journal to append to it. "" or what failed.
  std::string Append(const std::string& host_path);

  void BeginGroup(int group, const InputPosition& at);
  void Added(int file, std::string_view key, ConstByteSpan record);
  void Changed(int file, std::string_view key, ConstByteSpan before, ConstByteSpan after);
  void Rejected(const Rejection& rejection);
  // Writes what the group holds so far and syncs it. "" or what failed.
  std::string Sync();
  // The group's P line, synced with what the group holds: before its files commit.
  std::string GroupPending(int group, const InputPosition& next, const Counters& counters);
  // The group's D line, written but not synced: after they committed.
  std::string GroupDone(int group);
  std::string Line(std::string_view line);

 private:
  // Writes what the buffer holds. "" or what failed.
  std::string Write();
  int fd_ = -1;
  std::string buffer_;
};

// A journal read back.
struct JournalGroup {
  int number = 0;
  InputPosition start, next;
  bool pending = false;  // its P line was written
  bool done = false;
  Counters counters;  // after the group (from its P line)
  std::vector<JournalEntry> entries;
  std::vector<Rejection> rejections;
};
struct JournalContents {
  std::string import_name;
  std::map<int, std::string> files;
  std::vector<JournalGroup> groups;
  bool ended = false, undone = false;
};

// Reads the journal at `host_path`. A last line cut short by a kill is ignored. "" or what
// is wrong.
std::string ReadJournal(const std::string& host_path, JournalContents* journal);

// Opens the record files a journal names (each at its digit's handle), closing them when it
// goes away.
class JournalFiles {
 public:
  explicit JournalFiles(const std::map<int, std::string>& files);
  ~JournalFiles();
  JournalFiles(const JournalFiles&) = delete;
  JournalFiles& operator=(const JournalFiles&) = delete;
  // "" or what failed to open.
  const std::string& error() const { return error_; }
  store::Handle operator[](int file) const;

 private:
  std::map<int, store::Handle> handles_;
  std::string error_;
};

// Whether an entry holds in the files now: an added record is there as written, a changed
// one holds what was written.
bool EntryHolds(const JournalFiles& files, const JournalEntry& entry);

// Takes back the entries of the groups (the last first, each group's entries last first):
// an added record is deleted, a changed one gets its bytes before; a record changed since
// the import wrote it is left as it is, and counted in *left. "" or what failed.
std::string TakeBack(const JournalFiles& files, const std::vector<JournalGroup>& groups,
                     long* taken, long* left);

// Brings a journal's last group, cut short by a kill, to an end: with its P line and its
// first record as the journal says it committed (a D line is written); otherwise what of it
// holds is taken back and a V line written, and it is removed from *journal. "" or what
// failed.
std::string EndCutGroup(const std::string& host_path, const JournalFiles& files,
                        JournalContents* journal);

// Takes back the import of the journal at `host_path` and marks it taken back ("X"). A
// journal taken back already changes nothing. Writes what was done to *report. "" or what
// failed.
std::string UndoJournal(const std::string& host_path, std::string* report);

}  // namespace ov::import

#endif  // OV_IMPORT_IMPORT_JOURNAL_H_
