#include "tools/ov/comm_builder.h"

#include <algorithm>
#include <cstdio>

#include "startup/comm_file.h"
#include "startup/volume_records.h"
#include "store/record_manager.h"
#include "ui/text.h"

namespace ov::launcher {

namespace {

using namespace ov::startup;

constexpr int kBlue = 1;

std::string PaddedName(const std::string& name) {
  char padded[16];
  std::snprintf(padded, sizeof padded, "%-10.10s", name.c_str());
  return padded;
}

std::string Trimmed(ConstByteSpan record, const layout::Field& field) {
  std::string text = layout::GetText(record, field);
  ui::TrimRight(text);
  return text;
}

// The database name part of a VOLUME.SYS key.
std::string NameOf(ConstByteSpan record) {
  const std::string key = layout::GetText(record, kVolumeKey);
  return key.size() > kVolumeKeyKindWidth ? key.substr(kVolumeKeyKindWidth) : "";
}

bool IsDatabaseRecord(ConstByteSpan record) {
  return layout::GetText(record, kVolumeKey).starts_with(kDatabaseRecordKind);
}

// The names of every database record, in key order, for the message about a missing one.
std::string DatabaseNames(store::Handle handle) {
  std::vector<Byte> record(kDatabaseRecordSize);
  std::string names;
  store::Status status = store::Start(handle, 0, kDatabaseRecordKind);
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
  entry->record.assign(kDatabaseRecordSize, 0);
  if (name.empty()) {
    const store::Status status = store::Start(handle, 0, kDatabaseRecordKind);
    if ((status != 0 && status != 4) || store::ReadNext(handle, entry->record) != 0 ||
        !IsDatabaseRecord(entry->record)) {
      return "VOLUME.SYS holds no database";
    }
  } else {
    const store::Status status =
        store::ReadRecord(handle, VolumeKey(kDatabaseRecordKind, PaddedName(name)), entry->record);
    if (status == 4) {
      return "the database " + name +
             " is not in VOLUME.SYS (databases there: " + DatabaseNames(handle) + ")";
    }
    if (status != 0) return "reading VOLUME.SYS failed with status " + std::to_string(status);
  }
  entry->name = NameOf(entry->record);

  std::vector<Byte> counter(kCounterRecordSize, 0);
  entry->id_prefix.clear();
  if (store::ReadRecord(handle, VolumeKey(kCounterKind, entry->name), counter) == 0) {
    entry->id_prefix = layout::GetText(counter, CounterField("id prefix"));
  }
  return "";
}

}  // namespace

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
  std::string path = kVolumeFileName;
  store::Handle handle = 0;
  const store::Status status = store::OpenFile(path, store::kOpenReadOnly, &handle);
  if (status != 0) return "cannot open VOLUME.SYS (status " + std::to_string(status) + ")";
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

  ConstByteSpan record(database.record);
  s.id_prefix = database.id_prefix;
  s.database_name = database.name;
  s.organisation_name = Trimmed(record, DatabaseField("organisation name"));
  s.database_dir = Trimmed(record, DatabaseField("database directory"));
  s.activity_dir = Trimmed(record, DatabaseField("activity directory"));
  s.definitions_dir = Trimmed(record, DatabaseField("definitions directory"));
  s.country_code = layout::GetText(record, DatabaseField("default country"));
  s.multi_contact = static_cast<char>(layout::GetByte(record, DatabaseField("multi-contact")));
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

}  // namespace ov::launcher
