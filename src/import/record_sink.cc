/*
 * Sends an import's record reads and writes to the record files or, in a preview, to a shadow copy
 * in memory. Write fills the shadow in a preview alone, so Read and Exists can ask it first in
 * both cases: in a real import it is empty and they go on to the file.
 */
#include "import/record_sink.h"

#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace ov::import {
std::string StatusText(std::string_view what, store::Status status) {
  return std::string(what) + " (status " + std::to_string(status) + ")";
}

void TEST_KillImport(const char* point, long count) {
  const char* setting = std::getenv("OV_TEST_KILL_IMPORT");
  if (setting == nullptr) return;
  char name[16] = {};
  long at = 0;
  // Both the point and the count must be given: with "write 3" the call for "write" with count 3
  // ends the process. SIGKILL cannot be caught, so no destructor runs and no stdio buffer is
  // flushed.
  if (std::sscanf(setting, "%15s %ld", name, &at) == 2 && std::strcmp(name, point) == 0 &&
      at == count) {
    ::kill(::getpid(), SIGKILL);
  }
}

store::Handle RecordSink::Handle(int file) const {
  switch (file) {
    case kContacts:
      return files_.p1;
    case kCompanies:
      return files_.p2;
    case kCodes:
      return files_.p3;
    default:
      return files_.p4;
  }
}

store::Status RecordSink::Read(int file, std::string_view key, std::vector<Byte>* record) {
  const auto& shadow = shadow_[file];
  if (const auto found = shadow.find(std::string(key)); found != shadow.end()) {
    // A shorter shadow copy is followed by zeros, not by bytes of the record read before; a longer
    // one is cut at the buffer's size.
    std::fill(record->begin(), record->end(), 0);
    std::copy_n(found->second.begin(), std::min(found->second.size(), record->size()),
                record->begin());
    return 0;
  }
  return store::ReadRecord(Handle(file), key, *record);
}

bool RecordSink::Exists(int file, std::string_view key) {
  if (shadow_[file].count(std::string(key)) > 0) return true;
  return store::ReadRecord(Handle(file), key, {}) == 0;
}

store::Status RecordSink::Write(int file, std::string_view key, ConstByteSpan record,
                                ConstByteSpan before) {
  const ConstByteSpan stored = StoredBytes(record);
  if (preview()) {
    shadow_[file][std::string(key)].assign(stored.begin(), stored.end());
    return 0;
  }
  // The journal gets the entry before the file changes, so that a kill between the two cannot
  // leave a change the journal was never given.
  if (before.empty()) {
    journal_->Added(file, key, stored);
  } else {
    journal_->Changed(file, key, before, stored);
  }
  // A record this import adds takes a key no record has: it never replaces one.
  const store::Status s = before.empty() ? store::InsertRecord(Handle(file), key, stored)
                                         : store::WriteRecord(Handle(file), key, stored);
  TEST_KillImport("write", ++writes_);
  return s;
}

}  // namespace ov::import
