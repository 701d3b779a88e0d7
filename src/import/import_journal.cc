/*
 * Writes, reads back and reverses the journal of an import. JournalWriter collects lines in
 * memory; for each group the caller goes from BeginGroup through the record lines to GroupPending,
 * commits the record files, then calls GroupDone. ReadJournal rebuilds the groups from the text,
 * and EndCutGroup and UndoJournal work on that result through the handles of JournalFiles. Both
 * rely on the stored hashes: a record is deleted or restored only while it still hashes to what
 * the import wrote.
 */
#include "import/import_journal.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sstream>

#include "platform/dos/regular_file.h"

namespace ov::import {
namespace {

// Text and record bytes go into the journal as hex, so no blank or line end inside them can split
// a field: "A1" becomes "4131". Empty input becomes "-", since an empty field would vanish when
// the line is read back by blanks.
std::string Hex(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2 + 1);
  for (unsigned char c : bytes) {
    out += kDigits[c >> 4];
    out += kDigits[c & 15];
  }
  return out.empty() ? "-" : out;
}
std::string Hex(ConstByteSpan bytes) {
  return Hex(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

// Accepts only what Hex writes, in lower case. An empty string also gives empty bytes, which
// ReadJournal relies on for 'A' entries.
bool Unhex(std::string_view hex, std::string* out) {
  out->clear();
  if (hex == "-") return true;
  if (hex.size() % 2 != 0) return false;
  auto digit = [](char c) {
    return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
  };
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    const int hi = digit(hex[i]), lo = digit(hex[i + 1]);
    if (hi < 0 || lo < 0) return false;
    *out += static_cast<char>(hi * 16 + lo);
  }
  return true;
}

}  // namespace

// The first two bytes hold the record's length, counted from the start of the envelope. In an
// 8192-byte buffer a length of 700 gives the first 700 bytes, and a length of 9000 gives all 8192.
ConstByteSpan StoredBytes(ConstByteSpan record) {
  if (record.size() < 2) return record;
  return record.first(std::min<std::size_t>(DecodeFixed16(record), record.size()));
}

// Covers only the stored bytes, so a record hashes the same whether it comes in its own size or in
// the larger buffer of ReadEntry.
std::uint64_t RecordHash(ConstByteSpan record) {
  std::uint64_t hash = 1469598103934665603ull;
  for (Byte b : StoredBytes(record)) hash = (hash ^ b) * 1099511628211ull;
  return hash;
}

// Closes without writing: lines still in the buffer are lost unless Sync, GroupPending, GroupDone
// or Line came after them.
JournalWriter::~JournalWriter() {
  if (fd_ >= 0) ::close(fd_);
}

std::string JournalWriter::Create(int fd, const std::string& import_name,
                                  const std::map<int, std::string>& files) {
  fd_ = fd;
  buffer_ = "OVIMPORT 1 " + Hex(import_name) + "\n";
  for (const auto& [digit, path] : files)
    buffer_ += "F " + std::to_string(digit) + " " + Hex(path) + "\n";
  return Sync();
}

std::string JournalWriter::Append(const std::string& host_path) {
  fd_ = dos::OpenFileToWrite(host_path, O_WRONLY | O_APPEND);
  if (fd_ < 0) return host_path + ": " + dos::OpenErrorText(errno);
  return "";
}

void JournalWriter::BeginGroup(int group, const InputPosition& at) {
  buffer_ += "G " + std::to_string(group) + " " + std::to_string(at.file) + " " +
             std::to_string(at.record) + "\n";
}

void JournalWriter::Added(int file, std::string_view key, ConstByteSpan record) {
  buffer_ += "A " + std::to_string(file) + " " + Hex(key) + " " +
             std::to_string(RecordHash(record)) + "\n";
}

// The two images serve different steps: the hash of the new one tells EntryHolds whether the
// record is still as written, and the old bytes are what TakeBack puts back.
void JournalWriter::Changed(int file, std::string_view key, ConstByteSpan before,
                            ConstByteSpan after) {
  buffer_ += "U " + std::to_string(file) + " " + Hex(key) + " " +
             std::to_string(RecordHash(after)) + " " + Hex(StoredBytes(before)) + "\n";
}

void JournalWriter::Rejected(const Rejection& r) {
  buffer_ += "R " + std::to_string(r.line) + " " + Hex(r.reason) + " " + Hex(r.raw) + "\n";
}

std::string JournalWriter::Sync() {
  if (std::string error = Write(); !error.empty()) return error;
  if (::fdatasync(fd_) != 0) {
    return std::string("the journal cannot be synced: ") + std::strerror(errno);
  }
  return "";
}

std::string JournalWriter::Write() {
  std::size_t written = 0;
  while (written < buffer_.size()) {
    const ssize_t n = ::write(fd_, buffer_.data() + written, buffer_.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return std::string("the journal cannot be written: ") + std::strerror(errno);
    written += static_cast<std::size_t>(n);
  }
  buffer_.clear();
  return "";
}

std::string JournalWriter::GroupPending(int group, const InputPosition& next, const Counters& c) {
  std::ostringstream line;
  // The order must match the one ReadJournal reads. "P 3 0 150 150 120 20 6 4" is group 3, the
  // next group starting at file 0, record 150, with 150 read, 120 added, 20 updated, 6 rejected
  // and 4 skipped.
  line << "P " << group << ' ' << next.file << ' ' << next.record << ' ' << c.read << ' ' << c.added
       << ' ' << c.updated << ' ' << c.rejected << ' ' << c.skipped << "\n";
  buffer_ += line.str();
  return Sync();
}

std::string JournalWriter::GroupDone(int group) {
  buffer_ += "D " + std::to_string(group) + "\n";
  // Written, not synced: a D line lost tells a resumed run to look at the group's records,
  // which it finds committed.
  return Write();
}

std::string JournalWriter::Line(std::string_view line) {
  buffer_ += std::string(line) + "\n";
  return Sync();
}

std::string ReadJournal(const std::string& host_path, JournalContents* journal) {
  std::FILE* file = std::fopen(host_path.c_str(), "rb");
  if (file == nullptr) return host_path + ": " + std::strerror(errno);
  std::string text;
  char chunk[65536];
  std::size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, file)) > 0) text.append(chunk, n);
  std::fclose(file);
  *journal = JournalContents();
  std::map<int, std::size_t> by_number;
  std::size_t at = 0, line_number = 0;
  while (at < text.size()) {
    const std::size_t end = text.find('\n', at);
    if (end == std::string::npos) break;  // cut short by a kill: never synced as a whole
    std::istringstream line(text.substr(at, end - at));
    at = end + 1;
    ++line_number;
    std::string kind;
    line >> kind;
    const auto bad = [&] {
      return host_path + ": line " + std::to_string(line_number) + " is not right";
    };
    if (line_number == 1) {
      std::string version, name;
      line >> version >> name;
      if (kind != "OVIMPORT" || version != "1" || !Unhex(name, &journal->import_name)) {
        return host_path + ": not an import journal";
      }
      continue;
    }
    // Looked up again for each line, because adding or erasing a group can move the others in
    // memory.
    JournalGroup* group = journal->groups.empty() ? nullptr : &journal->groups.back();
    if (kind == "F") {
      int digit = 0;
      std::string path;
      line >> digit >> path;
      if (!Unhex(path, &journal->files[digit])) return bad();
    } else if (kind == "G") {
      JournalGroup g;
      line >> g.number >> g.start.file >> g.start.record;
      by_number[g.number] = journal->groups.size();
      journal->groups.push_back(g);
    } else if ((kind == "A" || kind == "U") && group != nullptr) {
      JournalEntry e;
      e.kind = kind[0];
      std::string key, before;
      line >> e.file >> key >> e.hash;
      if (e.kind == 'U') line >> before;
      std::string bytes;
      // An 'A' line has no old bytes, so before is empty here and decodes to nothing.
      if (!line || !Unhex(key, &e.key) || !Unhex(before, &bytes)) return bad();
      e.before.assign(bytes.begin(), bytes.end());
      group->entries.push_back(std::move(e));
    } else if (kind == "R" && group != nullptr) {
      Rejection r;
      std::string reason, raw;
      line >> r.line >> reason >> raw;
      if (!line || !Unhex(reason, &r.reason) || !Unhex(raw, &r.raw)) return bad();
      group->rejections.push_back(std::move(r));
    } else if (kind == "P" || kind == "D" || kind == "V") {
      int number = 0;
      line >> number;
      const auto found = by_number.find(number);
      if (found == by_number.end()) return bad();
      JournalGroup& g = journal->groups[found->second];
      if (kind == "V") {
        // Erasing shifts later groups, and by_number would then point at the wrong ones. It stays
        // right because EndCutGroup writes a V line only for the last group.
        journal->groups.erase(journal->groups.begin() + static_cast<long>(found->second));
        by_number.erase(found);
        continue;
      }
      if (kind == "D") {
        g.done = true;
        continue;
      }
      Counters& c = g.counters;
      line >> g.next.file >> g.next.record >> c.read >> c.added >> c.updated >> c.rejected >>
          c.skipped;
      // The group counts as pending only once every number of its P line has been read.
      if (!line) return bad();
      g.pending = true;
    } else if (kind == "E") {
      journal->ended = true;
    } else if (kind == "X") {
      journal->undone = true;
    } else {
      return bad();
    }
  }
  return "";
}

JournalFiles::JournalFiles(const std::map<int, std::string>& files) {
  for (const auto& [digit, path] : files) {
    if (digit == 0) continue;  // the system directory
    std::string p = path;
    store::Handle h = 0;
    const store::Status s = store::OpenFile(p, store::kOpenNormal, &h);
    if (s != 0 && s != store::kAlreadyOpen) {
      error_ = path + " cannot be opened (status " + std::to_string(s) + ")";
      return;
    }
    // A negative handle marks a file that was open before. Handle 5 is kept as -5: operator[]
    // still gives 5, but the destructor does not close it.
    handles_[digit] = s == store::kAlreadyOpen ? -h : h;
  }
}

JournalFiles::~JournalFiles() {
  for (const auto& [digit, h] : handles_) {
    if (h > 0) (void)store::CloseFile(h);
  }
}

store::Handle JournalFiles::operator[](int file) const {
  const auto found = handles_.find(file);
  if (found == handles_.end()) return 0;
  return found->second < 0 ? static_cast<store::Handle>(-found->second) : found->second;
}

namespace {

// Reads the record of an entry: 0 with it, 4 when absent.
store::Status ReadEntry(const JournalFiles& files, const JournalEntry& entry,
                        std::vector<Byte>* record) {
  // The buffer keeps this size whatever the record's length, so its users must go by the envelope.
  record->assign(8192, 0);
  return store::ReadRecord(files[entry.file], entry.key, *record);
}

}  // namespace

bool EntryHolds(const JournalFiles& files, const JournalEntry& entry) {
  std::vector<Byte> record;
  return ReadEntry(files, entry, &record) == 0 && RecordHash(record) == entry.hash;
}

std::string TakeBack(const JournalFiles& files, const std::vector<JournalGroup>& groups,
                     long* taken, long* left) {
  // Going backwards matters when a record was written more than once. If it was added and then
  // changed, undoing the change brings back the bytes the 'A' entry hashed, so that entry holds
  // and the record is deleted. Forwards, the 'A' entry would not hold and the record would stay.
  for (auto g = groups.rbegin(); g != groups.rend(); ++g) {
    for (auto e = g->entries.rbegin(); e != g->entries.rend(); ++e) {
      const store::Handle h = files[e->file];
      if (h == 0) return "the journal names no file " + std::to_string(e->file);
      if (!EntryHolds(files, *e)) {
        // The counts are only raised here, so the caller must start them at zero.
        ++*left;
        continue;
      }
      const store::Status s = e->kind == 'A' ? store::DeleteRecord(h, e->key)
                                             : store::WriteRecord(h, e->key, e->before);
      if (s != 0)
        return "record " + e->key + " cannot be restored (status " + std::to_string(s) + ")";
      ++*taken;
    }
  }
  return "";
}

std::string EndCutGroup(const std::string& host_path, const JournalFiles& files,
                        JournalContents* journal) {
  if (journal->groups.empty() || journal->groups.back().done) return "";
  JournalGroup& last = journal->groups.back();
  const JournalEntry* probe = nullptr;
  for (const JournalEntry& e : last.entries) {
    // Picks the first entry of file 1, or the first entry of all if there is none: with entries in
    // files 2, 3, 1, 1 it is the third.
    if (probe == nullptr || (e.file == 1 && probe->file != 1)) probe = &e;
  }
  // Opened before any record is touched, so a journal that cannot be appended to stops the work
  // with the files unchanged.
  JournalWriter writer;
  if (std::string error = writer.Append(host_path); !error.empty()) return error;
  // A pending group without entries changed no records, so it counts as committed.
  if (last.pending && (probe == nullptr || EntryHolds(files, *probe))) {
    last.done = true;
    return writer.GroupDone(last.number);
  }
  long taken = 0, left = 0;
  if (std::string error = TakeBack(files, {last}, &taken, &left); !error.empty()) return error;
  // Copied first, because pop_back destroys the group that last refers to.
  const int number = last.number;
  journal->groups.pop_back();
  return writer.Line("V " + std::to_string(number));
}

std::string UndoJournal(const std::string& host_path, std::string* report) {
  JournalContents journal;
  if (std::string error = ReadJournal(host_path, &journal); !error.empty()) return error;
  if (journal.undone) {
    *report = "the import was taken back already\n";
    return "";
  }
  JournalFiles files(journal.files);
  if (!files.error().empty()) return files.error();
  // A group cut short that never committed holds nothing to take back: its entries do not
  // hold, and are passed over as they are.
  long taken = 0, left = 0;
  if (std::string error = TakeBack(files, journal.groups, &taken, &left); !error.empty()) {
    return error;
  }
  // The X line comes only after TakeBack succeeds. After a failure the journal is not marked, and
  // the undo can be run again; entries already taken back no longer hold and are then counted as
  // left.
  JournalWriter writer;
  if (std::string error = writer.Append(host_path); !error.empty()) return error;
  if (std::string error = writer.Line("X"); !error.empty()) return error;
  *report = std::to_string(taken) + " records restored";
  if (left > 0)
    *report += ", " + std::to_string(left) + " changed since the import left as they are";
  *report += "\n";
  return "";
}

}  // namespace ov::import
