// A word processor's document as a zip archive held in memory: its entries in their order,
// each with its uncompressed bytes. Reading is bounded, so that no archive can make the
// reader hold more than a fixed amount of memory however small it is on disk and whatever
// sizes its directory claims; a damaged archive is refused with a status, never read past.

#ifndef OV_DOCUMENTS_ARCHIVE_H_
#define OV_DOCUMENTS_ARCHIVE_H_

#include <cstddef>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

namespace ov::documents {

constexpr std::size_t kMaxEntries = 2000;
constexpr std::size_t kMaxEntrySize = std::size_t{32} << 20;  // uncompressed bytes of one entry
constexpr std::size_t kMaxTotalSize = std::size_t{64} << 20;  // uncompressed bytes of them all

struct ArchiveEntry {
  std::string name;
  std::string data;
  bool stored = false;  // kept uncompressed (the ODF "mimetype" entry must be)
};

struct Archive {
  std::vector<ArchiveEntry> entries;
  // The time WriteArchive gives every entry; 0 for the time of writing. A fixed time makes
  // the same entries give the same bytes.
  std::time_t modified = 0;

  // The entry of that name, or null.
  ArchiveEntry* Find(std::string_view name);
  const ArchiveEntry* Find(std::string_view name) const;
};

enum class ArchiveStatus {
  kOk,
  kTooLarge,  // more entries, or an entry or all of them larger, than the bounds above
  kDamaged,   // not a zip archive, or one whose directory, data or checksums are wrong
};

// Reads the zip archive `bytes` into *archive (replacing what it held). kOk, or why not;
// *archive is left empty then.
ArchiveStatus ReadArchive(std::string_view bytes, Archive* archive);

// The zip archive of the entries in their order, each deflated unless `stored`, into *bytes.
// False (with *bytes empty) when the archive could not be made: no memory, or two entries of
// one name.
bool WriteArchive(const Archive& archive, std::string* bytes);

}  // namespace ov::documents

#endif  // OV_DOCUMENTS_ARCHIVE_H_
