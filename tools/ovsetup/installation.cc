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
#include "tools/ovsetup/task_definitions.h"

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
constexpr int kParmFixedLength = 2 + kParmKeyLength;
constexpr int kVolumeRecordLength = 4244;  // a screen definition
constexpr int kVolumeFixedLength = 2 + kVolumeKeyLength;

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
  EncodeFixed16(record, static_cast<std::uint16_t>(record.size()));
  PutText(Field(ByteSpan(record), kVolumeKey, key.size()), key);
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
  EncodeFixed16(record, static_cast<std::uint16_t>(record.size()));
  PutText(Field(ByteSpan(record), kOptionsKeyOffset, kParmKeyLength), kOptionsKey);
  PutText(Field(ByteSpan(record), kOptionsPortPrinters, kOptionsPorts * kOptionsPrinterIdWidth),
          "");
  record[kOptionsWordProcessor] = '0';
  PutText(Field(ByteSpan(record), kOptionsWordProcessorPath, kOptionsWordProcessorPathWidth), "");
  PutText(Field(ByteSpan(record), kOptionsDocumentsDir, kOptionsDocumentsDirWidth),
          kDemoDocumentsDir);
  PutText(Field(ByteSpan(record), kOptionsDocumentExtension, kOptionsDocumentExtensionWidth),
          "DOC");
  record[kOptionsHelperOption] = ' ';
  return record;
}

std::vector<Byte> DemoDatabaseRecord() {
  std::vector<Byte> record(kDatabaseRecordSize, 0);
  ByteSpan r(record);
  Envelope(record, VolumeKey(kDatabaseRecordKind, std::string(kDemoDatabase) + "     "));
  EncodeFixed16(Field(r, kDatabaseHighestLayout, 2), kDemoHighestLayout);
  PutText(Field(r, kDatabaseDir, kDatabaseDirWidth), kDemoDatabaseDir);
  PutText(Field(r, kDatabaseActivityDir, kDatabaseDirWidth), kDemoDatabaseDir);
  PutText(Field(r, kDatabaseDefinitionsDir, kDatabaseDirWidth), kDemoDatabaseDir);
  PutText(Field(r, kDatabaseDefaultPrefix, kDatabaseDefaultPrefixWidth), "");
  PutText(Field(r, kDatabaseDefaultState, kDatabaseCodeWidth), "");
  PutText(Field(r, kDatabaseDefaultCountry, kDatabaseCodeWidth), kDemoCountry);
  r[kDatabaseMultiContact] = 'Y';
  PutText(Field(r, kDatabaseOrganisationName, kDatabaseOrganisationNameWidth), kDemoOrganisation);
  return record;
}

std::vector<Byte> DemoKeyTable() {
  std::vector<Byte> record(kKeyTableRecordSize, 0);
  ByteSpan r(record);
  Envelope(record, VolumeKey(kKeyTableKind, std::string(kDemoDatabase) + "     "));
  const int count = static_cast<int>(std::size(kDemoKeys));
  static_assert(std::size(kDemoKeys) <= kKeyTableMaxKeys);
  EncodeFixed16(Field(r, kKeyTableCount, 2), static_cast<std::uint16_t>(count));
  for (int i = 0; i < count; ++i) {
    ByteSpan entry = Field(r, kKeyTableEntries + i * kKeyTableEntryWidth, kKeyTableEntryWidth);
    PutText(Field(entry, kKeyEntryName, kKeyEntryNameWidth), kDemoKeys[i].name);
    entry[kKeyEntryType] = kDemoKeys[i].type;
    EncodeFixed16(Field(entry, kKeyEntryWidth, 2), static_cast<std::uint16_t>(kDemoKeys[i].width));
    EncodeFixed16(Field(entry, kKeyEntryDecimals, 2), 0);
  }
  EncodeFixed16(Field(r, kKeyTableCompanyKey, 2), kDemoCompanyKey);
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
  auto key_of = [](const std::vector<Byte>& record) {
    return GetText(Field(ConstByteSpan(record), kVolumeKey, kVolumeKeyLength));
  };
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
  if (failure.empty()) failure = CompileTasks((data / "tasks").string(), kDemoDatabaseDir);
  const store::Status status = store::CloseAll();
  if (failure.empty() && status != 0) failure = Failure("closing the record files", status);
  return failure;
}

}  // namespace ov::setup
