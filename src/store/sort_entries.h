// Entries for a sort file gathered in memory and added in the order of their keys. A sort
// file filled in key order costs a fraction of one filled in the order of the data records,
// whose entries land all over its key: building a selection of many contacts gathers its
// entries here and adds them a group at a time.

#ifndef OV_STORE_SORT_ENTRIES_H_
#define OV_STORE_SORT_ENTRIES_H_

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "store/record_manager.h"

namespace ov::store {

// The entries of one sort file.
class SortEntries {
 public:
  // Gathers the entry AddSortEntry(data, sort, key) would add: the key text pointing at the
  // record last read from data. 0; kBadHandle for a handle naming no file, kReadOnly for a
  // read-only sort file.
  Status Add(Handle data, Handle sort, std::string_view key);
  // Adds the gathered entries to the sort file in the order of their key bytes, and forgets
  // them. 0; otherwise the status of the first entry that could not be added (5 when the
  // sort file has its key, an engine failure), and the entries after it are not added.
  Status Flush(Handle sort);
  std::size_t size() const { return positions_.size(); }

 private:
  std::size_t key_length_ = 0;
  std::vector<std::uint8_t> keys_;  // key_length_ bytes for each entry, one after the other
  std::vector<recman::Position> positions_;
};

}  // namespace ov::store

#endif  // OV_STORE_SORT_ENTRIES_H_
