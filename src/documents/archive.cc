/*
 * Unpacks zip bytes held in memory into a list of named entries and packs such a list back, with
 * libzip working on buffer sources. Reading checks the entry count and then each declared size
 * before space for that entry is made, and a failure at any entry empties the whole result.
 * Writing only registers the entries at first: libzip reads their data during zip_close, so the
 * archive must stay unchanged until then. The finished bytes are copied out of the output source,
 * which is kept alive past the close for that purpose.
 */
#include "documents/archive.h"

#include <zip.h>

namespace ov::documents {
namespace {

// The bytes of entry `index`, of the `size` its directory gives: more or fewer, or a wrong
// checksum, make the archive damaged.
ArchiveStatus ReadEntryData(zip_t* zip, zip_uint64_t index, std::size_t size, std::string* data) {
  zip_file_t* file = zip_fopen_index(zip, index, 0);
  if (file == nullptr) return ArchiveStatus::kDamaged;
  data->resize(size);
  std::size_t got = 0;
  // zip_fread may give fewer bytes than asked, so this repeats until `size` are in. An error (-1)
  // or an early end (0) leaves got < size, which counts as damage below.
  while (got < size) {
    const zip_int64_t n = zip_fread(file, data->data() + got, size - got);
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  // One more byte: the end of the data, where libzip checks the checksum.
  char extra;
  // For an entry declared as 10 bytes, 1 here means an eleventh byte and -1 a failed check; only 0
  // is a proper end. An entry of size 0 skips the loop but is still tested here.
  const bool exact = got == size && zip_fread(file, &extra, 1) == 0;
  const bool closed = zip_fclose(file) == 0;
  return exact && closed ? ArchiveStatus::kOk : ArchiveStatus::kDamaged;
}

ArchiveStatus ReadEntries(zip_t* zip, Archive* archive) {
  const zip_int64_t count = zip_get_num_entries(zip, 0);
  if (count < 0) return ArchiveStatus::kDamaged;
  if (static_cast<zip_uint64_t>(count) > kMaxEntries) return ArchiveStatus::kTooLarge;
  std::size_t total = 0;
  for (zip_uint64_t i = 0; i < static_cast<zip_uint64_t>(count); ++i) {
    zip_stat_t st;
    zip_stat_init(&st);
    constexpr zip_uint64_t kNeeded = ZIP_STAT_NAME | ZIP_STAT_SIZE | ZIP_STAT_COMP_METHOD;
    // The call can succeed with some fields unknown; st.valid tells which ones were filled in.
    if (zip_stat_index(zip, i, 0, &st) != 0 || (st.valid & kNeeded) != kNeeded) {
      return ArchiveStatus::kDamaged;
    }
    // Comparing with what is left, rather than adding first, cannot overflow, as total never
    // passes kMaxTotalSize. After 40 MiB, an entry of 30 MiB passes the first test (32 MiB) but
    // fails the second, since 24 MiB remain.
    if (st.size > kMaxEntrySize || st.size > kMaxTotalSize - total) {
      return ArchiveStatus::kTooLarge;
    }
    total += st.size;
    ArchiveEntry entry;
    entry.name = st.name;
    entry.stored = st.comp_method == ZIP_CM_STORE;
    const ArchiveStatus status = ReadEntryData(zip, i, st.size, &entry.data);
    if (status != ArchiveStatus::kOk) return status;
    archive->entries.push_back(std::move(entry));
  }
  return ArchiveStatus::kOk;
}

// Adds one entry to the archive being written; false when libzip refuses it.
bool AddEntry(zip_t* zip, const ArchiveEntry& entry, std::time_t modified) {
  zip_int64_t index;
  // A name ending in "/" is a directory, added without data; a failed add shows as a negative
  // index, tested before the index is used at the end.
  if (!entry.name.empty() && entry.name.back() == '/') {
    index = zip_dir_add(zip, entry.name.c_str(), ZIP_FL_ENC_UTF_8);
  } else {
    // The last argument, 0, leaves the buffer with `entry`: libzip keeps a pointer to it and never
    // frees it.
    zip_source_t* source = zip_source_buffer(zip, entry.data.data(), entry.data.size(), 0);
    if (source == nullptr) return false;
    index = zip_file_add(zip, entry.name.c_str(), source, ZIP_FL_ENC_UTF_8);
    // zip_file_add takes over the source only when it succeeds, so it must be freed here and
    // nowhere later.
    if (index < 0) {
      zip_source_free(source);
      return false;
    }
    const zip_int32_t method = entry.stored ? ZIP_CM_STORE : ZIP_CM_DEFLATE;
    if (zip_set_file_compression(zip, static_cast<zip_uint64_t>(index), method, 0) != 0) {
      return false;
    }
  }
  return index >= 0 && (modified == 0 || zip_file_set_mtime(zip, static_cast<zip_uint64_t>(index),
                                                            modified, 0) == 0);
}

// The bytes written into the buffer source `source`.
bool SourceBytes(zip_source_t* source, std::string* bytes) {
  if (zip_source_open(source) != 0) return false;
  bool ok = zip_source_seek(source, 0, SEEK_END) == 0;
  const zip_int64_t size = ok ? zip_source_tell(source) : -1;
  // A size of 0 counts as failure. libzip writes no archive when there are no entries, so
  // WriteArchive gives false for an empty list.
  ok = size > 0 && zip_source_seek(source, 0, SEEK_SET) == 0;
  if (ok) {
    bytes->resize(static_cast<std::size_t>(size));
    ok = zip_source_read(source, bytes->data(), static_cast<zip_uint64_t>(size)) == size;
  }
  zip_source_close(source);
  return ok;
}

}  // namespace

ArchiveEntry* Archive::Find(std::string_view name) {
  for (ArchiveEntry& entry : entries) {
    if (entry.name == name) return &entry;
  }
  return nullptr;
}

const ArchiveEntry* Archive::Find(std::string_view name) const {
  // The cast lets both overloads share one search, which changes nothing; of several entries with
  // one name, the first is found.
  return const_cast<Archive*>(this)->Find(name);
}

ArchiveStatus ReadArchive(std::string_view bytes, Archive* archive) {
  archive->entries.clear();
  if (bytes.empty()) return ArchiveStatus::kDamaged;  // libzip would take it for an empty archive
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
  zip_t* zip = source == nullptr ? nullptr
                                 : zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
  zip_error_fini(&error);
  if (zip == nullptr) {
    // An open that fails leaves the source with the caller; one that succeeds hands it to `zip`.
    if (source != nullptr) zip_source_free(source);
    return ArchiveStatus::kDamaged;
  }
  const ArchiveStatus status = ReadEntries(zip, archive);
  zip_discard(zip);  // frees the source too
  if (status != ArchiveStatus::kOk) archive->entries.clear();
  return status;
}

bool WriteArchive(const Archive& archive, std::string* bytes) {
  bytes->clear();
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* out = zip_source_buffer_create(nullptr, 0, 0, &error);
  zip_t* zip = out == nullptr ? nullptr : zip_open_from_source(out, ZIP_TRUNCATE, &error);
  zip_error_fini(&error);
  if (zip == nullptr) {
    if (out != nullptr) zip_source_free(out);
    return false;
  }
  zip_source_keep(out);  // still wanted after zip_close, which writes into it
  bool ok = true;
  for (const ArchiveEntry& entry : archive.entries) {
    if (!(ok = AddEntry(zip, entry, archive.modified))) break;
  }
  // zip_close frees the handle only on success. After a failed close or a refused entry it is
  // still open, and zip_discard drops it without writing.
  if (ok && zip_close(zip) == 0) {
    ok = SourceBytes(out, bytes);
  } else {
    zip_discard(zip);
    ok = false;
  }
  // Gives back the reference taken by zip_source_keep; the handle's own went with the close or
  // discard.
  zip_source_free(out);
  if (!ok) bytes->clear();
  return ok;
}

}  // namespace ov::documents
