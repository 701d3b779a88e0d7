#include "tools/ov/comm_builder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/dos/regular_file.h"
#include "program/comm_file.h"
#include "program/comm_io.h"
#include "records/counter_record.h"
#include "records/volume_records.h"
#include "store/record_manager.h"
#include "ui/text.h"

namespace ov::launcher {

namespace {

using namespace ov::program;

constexpr int kBlue = 1;

std::string PaddedName(const std::string& name) {
  char padded[16];
  std::snprintf(padded, sizeof padded, "%-10.10s", name.c_str());
  return padded;
}

// The database name part of a VOLUME.SYS key.
std::string NameOf(ConstByteSpan record) {
  const std::string key = layout::GetText(record, records::kVolumeKey);
  return key.size() > records::kVolumeKeyKindWidth ? key.substr(records::kVolumeKeyKindWidth) : "";
}

bool IsDatabaseRecord(ConstByteSpan record) {
  return layout::GetText(record, records::kVolumeKey).starts_with(records::kDatabaseRecordKind);
}

// The names of every database record, in key order, for the message about a missing one.
std::string DatabaseNames(store::Handle handle) {
  std::vector<Byte> record(records::kDatabaseRecordSize);
  std::string names;
  store::Status status = store::Start(handle, 0, records::kDatabaseRecordKind);
  while ((status == 0 || status == 4) && store::ReadNext(handle, record) == 0 &&
         IsDatabaseRecord(record)) {
    std::string name = NameOf(record);
    ui::TrimRight(name);
    names += (names.empty() ? "" : ", ") + name;
    status = 0;
  }
  return names.empty() ? "none" : names;
}

std::string Find(store::Handle handle, const std::string& name, DatabaseEntry* entry) {
  entry->record.assign(records::kDatabaseRecordSize, 0);
  if (name.empty()) {
    const store::Status status = store::Start(handle, 0, records::kDatabaseRecordKind);
    if ((status != 0 && status != 4) || store::ReadNext(handle, entry->record) != 0 ||
        !IsDatabaseRecord(entry->record)) {
      return "VOLUME.SYS holds no database";
    }
  } else {
    const store::Status status = store::ReadRecord(
        handle, records::VolumeKindKey(records::kDatabaseRecordKind, PaddedName(name)),
        entry->record);
    if (status == 4) {
      return "the database " + name +
             " is not in VOLUME.SYS (databases there: " + DatabaseNames(handle) + ")";
    }
    if (status != 0) return "reading VOLUME.SYS failed with status " + std::to_string(status);
  }
  entry->name = NameOf(entry->record);

  records::CounterRecord counter{};
  entry->id_prefix.clear();
  if (store::ReadRecord(handle, records::VolumeKindKey(records::kCounter, entry->name), counter) ==
      0) {
    entry->id_prefix =
        layout::GetText(counter, layout::Named(records::kCounterFields, "id prefix"));
  }
  return "";
}

}  // namespace

std::string Trimmed(ConstByteSpan record, const layout::Field& field) {
  std::string text = layout::GetText(record, field);
  ui::TrimRight(text);
  return text;
}

Colours BlueColours() {
  Colours c;
  c.normal = 7;
  c.label = 11;
  c.highlight = 15;
  c.message = 14;
  c.background = kBlue;
  c.window_attribute = kBlue << 4;
  return c;
}

Colours PlainColours() {
  Colours c;
  c.normal = 7;
  c.label = 7;
  c.highlight = 15;
  c.message = 15;
  c.background = 0;
  c.window_attribute = 0;
  return c;
}

std::string ReadDatabase(const std::string& name, DatabaseEntry* entry) {
  std::string path = records::kVolumeFileName;
  store::Handle handle = 0;
  const store::Status status = store::OpenFile(path, store::kOpenReadOnly, &handle);
  if (status != 0) {
    return "cannot open " + store::FailedOpenPath() + " (status " + std::to_string(status) + ")";
  }
  const std::string failure = Find(handle, name, entry);
  (void)store::CloseFile(handle);
  return failure;
}

std::vector<Byte> BuildCommFile(const DatabaseEntry& database, const LaunchSettings& launch,
                                ConstByteSpan previous) {
  std::vector<Byte> image(kCommFileSize, 0);
  Session s;
  if (previous.size() >= kCommFileSize) {
    std::copy_n(previous.begin(), kCommFileSize, image.begin());
    DecodeCommFile(previous, &s);
  } else {
    s.colours = BlueColours();
    s.dos_commands = 1;
    s.auto_numbering = 'Y';
  }
  if (launch.colours) s.colours = *launch.colours;
  if (launch.owner_checks) s.owner_checks = *launch.owner_checks ? 1 : 0;
  s.colours.window_attribute = (s.colours.background & 7) << 4;
  if (launch.modem_setup1) s.modem_setup1 = *launch.modem_setup1;
  if (launch.modem_setup2) s.modem_setup2 = *launch.modem_setup2;
  if (launch.modem_setup1 || launch.modem_setup2) s.modem_ready = 0;

  ConstByteSpan record(database.record);
  s.id_prefix = database.id_prefix;
  s.database_name = database.name;
  s.organisation_name = Trimmed(record, records::DatabaseField("organisation name"));
  s.database_dir = Trimmed(record, records::DatabaseField("database directory"));
  s.activity_dir = Trimmed(record, records::DatabaseField("activity directory"));
  s.definitions_dir = Trimmed(record, records::DatabaseField("definitions directory"));
  s.country_code = layout::GetText(record, records::DatabaseField("default country"));
  s.multi_contact =
      static_cast<char>(layout::GetByte(record, records::DatabaseField("multi-contact")));
  s.task_key = launch.task_id;
  s.user_id = launch.user_id;
  s.user_group = launch.user_group;
  s.users = launch.users;
  s.access_level = launch.access_level;
  std::copy_n(record.begin(), s.database_record.size(), s.database_record.begin());

  EncodeCommFile(s, image);
  if (launch.keys) EncodePendingKeys(*launch.keys, image);
  return image;
}

std::string ReadCommFile(const std::string& path, bool any_size, std::vector<Byte>* bytes) {
  bytes->clear();
  struct stat st;
  if (lstat(path.c_str(), &st) != 0) return "";
  const int fd = dos::OpenRegularFile(path, O_RDONLY);
  if (fd < 0) return "the comm file " + path + " " + dos::OpenErrorText(errno);
  char buffer[4096];
  ssize_t n;
  {
    const CommFileLock lock(fd, CommFileLock::kShared);
    while ((n = read(fd, buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR)) {
      if (n > 0) bytes->insert(bytes->end(), buffer, buffer + n);
    }
  }
  const int error = errno;
  close(fd);
  if (n < 0) return "cannot read the comm file " + path + ": " + std::strerror(error);
  if (!any_size && bytes->size() != kCommFileSize) {
    return path + " is not a comm file (a comm file has exactly " + std::to_string(kCommFileSize) +
           " bytes); it is left as it is";
  }
  return "";
}

bool WriteCommFile(const std::string& path, ConstByteSpan bytes) {
  // Not truncated at the open: a reader that holds the lock first must find the file whole.
  const int fd = dos::OpenFileToWrite(path, O_WRONLY | O_CREAT);
  if (fd < 0) return false;
  std::size_t done = 0;
  bool cut = false;
  {
    const CommFileLock lock(fd, CommFileLock::kExclusive);
    while (done < bytes.size()) {
      const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
    cut = done == bytes.size() && ftruncate(fd, static_cast<off_t>(done)) == 0;
  }
  return close(fd) == 0 && cut;
}

}  // namespace ov::launcher
