#include "tools/ovsetup/installation.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "startup/options_record.h"
#include "startup/volume_records.h"
#include "store/record_manager.h"
#include "tools/ovsetup/help_pages.h"
#include "tools/ovsetup/message_catalogue.h"

namespace ov::setup {

namespace {

namespace fs = std::filesystem;
using namespace ov::startup;

constexpr Byte kCollatingSignature = 0xAC;
constexpr char kCollatingName[] = "UPPER   ";
constexpr char kCollatingFileName[] = "UPPER.ALT";
constexpr char kMacroFileName[] = "OV3.MAC";

// Record lengths of the files made here: the largest record, and the fixed part every record
// has (envelope and key).
constexpr int kParmRecordLength = 1120;  // the printer choices are the largest
constexpr int kParmFixedLength = static_cast<int>(OptionsField("key").End());
constexpr int kVolumeRecordLength = 4244;  // a screen definition
constexpr int kVolumeFixedLength = static_cast<int>(kVolumeKey.End());

constexpr int kDemoHighestLayout = 2;
constexpr char kDemoCountry[] = "US";

struct KeyDescription {
  const char* name;
  Byte type;  // field type: 0 Alpha, 1 ALPHA (upper case)
  int width;
};

// The keys of the demo's P1.DAT in key-number order; the last orders contacts by company.
constexpr KeyDescription kDemoKeys[] = {
    {"Contact Number", 1, 10}, {"Company Name", 0, 30},   {"Last Name", 0, 20},
    {"Zip Code", 1, 10},       {"Company Number", 1, 10},
};
constexpr int kDemoCompanyKey = 4;

std::string Failure(const std::string& what, int status) {
  return what + " failed with status " + std::to_string(status);
}

void Envelope(std::vector<Byte>& record, const std::string& key) {
  layout::PutWord(record, kVolumeEnvelope, static_cast<std::uint16_t>(record.size()));
  layout::PutText(record, kVolumeKey, key);
}

std::string WriteFile(const fs::path& path, ConstByteSpan bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  out.close();
  return out ? "" : "cannot write " + path.string();
}

// Creates a record file and writes the records, each under its key.
std::string MakeRecordFile(const std::string& name, int key_length, int record_length,
                           int fixed_length,
                           const std::vector<std::pair<std::string, std::vector<Byte>>>& records) {
  store::Status status = store::CreateFile(name, key_length, record_length, fixed_length);
  if (status != 0) return Failure("creating " + name, status);
  std::string path = name;
  store::Handle handle = 0;
  status = store::OpenFile(path, store::kOpenNormal, &handle);
  if (status != 0) return Failure("opening " + name, status);
  for (const auto& [key, record] : records) {
    status = store::WriteRecord(handle, key, record);
    if (status != 0) {
      (void)store::CloseFile(handle);
      return Failure("writing " + key + " into " + name, status);
    }
  }
  status = store::CloseFile(handle);
  return status == 0 ? "" : Failure("closing " + name, status);
}

std::string MakeDirectory(const fs::path& path) {
  std::error_code error;
  fs::create_directories(path, error);
  return error ? "cannot make the directory " + path.string() + ": " + error.message() : "";
}

std::string CopyMacroFile(const fs::path& data_dir) {
  const fs::path source = data_dir / kMacroFileName;
  if (!fs::exists(source)) return "";
  std::error_code error;
  fs::copy_file(source, fs::path(kDemoDatabaseDir) / kMacroFileName,
                fs::copy_options::overwrite_existing, error);
  return error ? "cannot copy " + source.string() + ": " + error.message() : "";
}

std::string CompileTexts(const fs::path& data_dir) {
  if (fs::exists(data_dir / "messages.txt")) {
    std::string failure = CompileMessages((data_dir / "messages.txt").string(), ".");
    if (!failure.empty()) return failure;
  }
  if (fs::is_directory(data_dir / "help")) {
    std::string failure = CompileHelp((data_dir / "help").string(), ".");
    if (!failure.empty()) return failure;
  }
  return "";
}

}  // namespace

std::array<Byte, kCollatingFileSize> UpperCollatingTable() {
  std::array<Byte, kCollatingFileSize> bytes{};
  bytes[0] = kCollatingSignature;
  std::memcpy(&bytes[1], kCollatingName, 8);
  for (int c = 0; c < 256; ++c) {
    bytes[9 + c] = static_cast<Byte>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  }
  return bytes;
}

std::vector<Byte> DemoOptionsRecord() {
  std::vector<Byte> record(kOptionsRecordSize, 0);
  layout::PutWord(record, OptionsField("envelope"), static_cast<std::uint16_t>(record.size()));
  layout::PutText(record, OptionsField("key"), kOptionsKey);
  const layout::Field& printers = OptionsField("port printer ids");
  for (std::size_t port = 0; port < printers.count; ++port) {
    layout::PutText(record, printers, "", port);
  }
  layout::PutByte(record, OptionsField("word processor"), '0');
  layout::PutText(record, OptionsField("word processor path"), "");
  layout::PutText(record, OptionsField("documents directory"), kDemoDocumentsDir);
  layout::PutText(record, OptionsField("document extension"), "DOC");
  layout::PutByte(record, OptionsField("helper option"), ' ');
  return record;
}

std::vector<Byte> DemoDatabaseRecord() {
  std::vector<Byte> record(kDatabaseRecordSize, 0);
  Envelope(record, VolumeKey(kDatabaseRecordKind, std::string(kDemoDatabase) + "     "));
  layout::PutWord(record, DatabaseField("highest layout"), kDemoHighestLayout);
  layout::PutText(record, DatabaseField("database directory"), kDemoDatabaseDir);
  layout::PutText(record, DatabaseField("activity directory"), kDemoDatabaseDir);
  layout::PutText(record, DatabaseField("definitions directory"), kDemoDatabaseDir);
  layout::PutText(record, DatabaseField("default name prefix"), "");
  layout::PutText(record, DatabaseField("default state"), "");
  layout::PutText(record, DatabaseField("default country"), kDemoCountry);
  layout::PutByte(record, DatabaseField("multi-contact"), 'Y');
  layout::PutText(record, DatabaseField("organisation name"), kDemoOrganisation);
  return record;
}

std::vector<Byte> DemoKeyTable() {
  std::vector<Byte> record(kKeyTableRecordSize, 0);
  Envelope(record, VolumeKey(kKeyTableKind, std::string(kDemoDatabase) + "     "));
  const std::size_t count = std::size(kDemoKeys);
  static_assert(std::size(kDemoKeys) <= kKeyTableMaxKeys);
  layout::PutWord(record, KeyTableField("key count"), static_cast<std::uint16_t>(count));
  for (std::size_t i = 0; i < count; ++i) {
    ByteSpan entry = layout::Bytes(record, KeyTableField("keys"), i);
    layout::PutText(entry, KeyEntryField("name"), kDemoKeys[i].name);
    layout::PutByte(entry, KeyEntryField("field type"), kDemoKeys[i].type);
    layout::PutWord(entry, KeyEntryField("width"), static_cast<std::uint16_t>(kDemoKeys[i].width));
    layout::PutWord(entry, KeyEntryField("decimals"), 0);
  }
  layout::PutWord(record, KeyTableField("company key"), kDemoCompanyKey);
  return record;
}

std::string MakeDemoInstallation(const std::string& directory, const std::string& data_dir,
                                 bool force) {
  const fs::path data = fs::absolute(data_dir);
  if (std::string failure = MakeDirectory(directory); !failure.empty()) return failure;
  if (fs::exists(fs::path(directory) / kVolumeFileName) && !force) {
    return directory + " already holds an installation (VOLUME.SYS); --force replaces it";
  }
  if (chdir(directory.c_str()) != 0) {
    return "cannot change to " + directory + ": " + std::strerror(errno);
  }

  const std::array<Byte, kCollatingFileSize> collating = UpperCollatingTable();
  if (std::string failure = WriteFile(kCollatingFileName, collating); !failure.empty()) {
    return failure;
  }
  (void)store::Initialise();

  const std::vector<Byte> database = DemoDatabaseRecord();
  const std::vector<Byte> key_table = DemoKeyTable();
  auto key_of = [](const std::vector<Byte>& record) { return layout::GetText(record, kVolumeKey); };
  std::string failure = MakeRecordFile(kParmFileName, kParmKeyLength, kParmRecordLength,
                                       kParmFixedLength, {{kOptionsKey, DemoOptionsRecord()}});
  if (failure.empty()) {
    failure =
        MakeRecordFile(kVolumeFileName, kVolumeKeyLength, kVolumeRecordLength, kVolumeFixedLength,
                       {{key_of(database), database}, {key_of(key_table), key_table}});
  }
  if (failure.empty()) failure = MakeDirectory(kDemoDatabaseDir);
  if (failure.empty()) failure = MakeDirectory(kDemoDocumentsDir);
  if (failure.empty()) failure = CopyMacroFile(data);
  if (failure.empty()) failure = CompileTexts(data);
  const store::Status status = store::CloseAll();
  if (failure.empty() && status != 0) failure = Failure("closing the record files", status);
  return failure;
}

}  // namespace ov::setup
