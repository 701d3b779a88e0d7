#include "tools/ovsetup/installation.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

#include "platform/recman/file_mode.h"
#include "platform/recman/pg_setting.h"
#include "records/browse_layout.h"
#include "records/counter_record.h"
#include "records/field_dictionary.h"
#include "records/volume_records.h"
#include "settings/options_record.h"
#include "settings/printer_table.h"
#include "store/file_table.h"
#include "store/parameter_file.h"
#include "store/record_manager.h"
#include "tools/ovsetup/build_directory.h"
#include "tools/ovsetup/catalogue_text.h"
#include "tools/ovsetup/code_lists.h"
#include "tools/ovsetup/code_tables.h"
#include "tools/ovsetup/database_files.h"
#include "tools/ovsetup/demo_data.h"
#include "tools/ovsetup/dictionary_text.h"
#include "tools/ovsetup/document_templates.h"
#include "tools/ovsetup/email_records.h"
#include "tools/ovsetup/export_definitions.h"
#include "tools/ovsetup/help_pages.h"
#include "tools/ovsetup/import_definitions.h"
#include "tools/ovsetup/letter_definitions.h"
#include "tools/ovsetup/message_catalogue.h"
#include "tools/ovsetup/parm_records.h"
#include "tools/ovsetup/printer_driver.h"
#include "tools/ovsetup/report_definitions.h"
#include "tools/ovsetup/screen_definitions.h"
#include "tools/ovsetup/task_definitions.h"

namespace ov::setup {

namespace {

namespace fs = std::filesystem;
using namespace ov::settings;

constexpr Byte kCollatingSignature = 0xAC;
constexpr char kCollatingName[] = "UPPER   ";
constexpr char kCollatingFileName[] = "UPPER.ALT";
constexpr char kMacroFileName[] = "OV3.MAC";
constexpr char kContactDictionaryText[] = "dictionary/DDB.txt";
constexpr char kCompanyDictionaryText[] = "dictionary/DCB.txt";
constexpr char kCodeTablesText[] = "codes.txt";
constexpr char kPrinterDriverText[] = "printer.txt";
constexpr char kParmText[] = "parm.txt";
constexpr char kEmailText[] = "email.txt";
constexpr char kCodeListsText[] = "lists.txt";

// Record lengths of the files made here: the largest record, and the fixed part every record
// has (envelope and key).
constexpr int kParmRecordLength = 1120;  // the printer choices are the largest
constexpr int kParmFixedLength = static_cast<int>(OptionsField("key").End());
constexpr int kVolumeRecordLength = 4244;  // a screen definition
constexpr int kVolumeFixedLength = static_cast<int>(records::kVolumeKey.End());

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
  layout::PutWord(record, records::kVolumeEnvelope, static_cast<std::uint16_t>(record.size()));
  layout::PutText(record, records::kVolumeKey, key);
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

// A directory of the installation (relative to the current directory, or beside it), made
// when missing, shared as its parent is (platform/recman/file_mode.h).
std::string MakeInstallationDirectory(const fs::path& path) {
  const fs::path parent = path.has_parent_path() ? path.parent_path() : fs::path(".");
  std::error_code error;
  if (fs::is_directory(path, error)) return "";
  if (mkdir(path.c_str(), 0700) != 0 || chmod(path.c_str(), recman::DirectoryMode(parent)) != 0) {
    return "cannot make the directory " + path.string() + ": " + std::strerror(errno);
  }
  return "";
}

// The macro file is text: a byte below 32 other than a tab or a line end (or a DOS end of file
// mark that ends the file) is taken for a binary file given by mistake. "" or the line that
// holds one.
std::string CheckMacroText(const fs::path& path, std::string_view text) {
  if (text.ends_with('\x1a')) text.remove_suffix(1);
  int line = 1;
  for (const char c : text) {
    if (c == '\n') ++line;
    if (static_cast<unsigned char>(c) >= 0x20 || c == '\n' || c == '\r' || c == '\t') continue;
    char byte[8];
    std::snprintf(byte, sizeof byte, "0x%02X", static_cast<unsigned char>(c));
    return path.string() + ", line " + std::to_string(line) + ": the byte " + byte +
           " is no text; the macro file is a text file of definitions";
  }
  return "";
}

std::string CopyMacroFile(const fs::path& data_dir) {
  const fs::path source = data_dir / kMacroFileName;
  std::string text;
  if (!ReadTextFile(source.string(), &text)) return "cannot read " + source.string();
  if (std::string failure = CheckMacroText(source, text); !failure.empty()) return failure;
  std::error_code error;
  fs::copy_file(source, fs::path(kDemoDatabaseDir) / kMacroFileName,
                fs::copy_options::overwrite_existing, error);
  return error ? "cannot copy " + source.string() + ": " + error.message() : "";
}

std::string ReadCodeTables(const fs::path& data, std::string_view field_kinds,
                           std::vector<std::vector<Byte>>* codes) {
  const fs::path path = data / kCodeTablesText;
  std::string text;
  if (!ReadTextFile(path.string(), &text)) return "cannot read " + path.string();
  const std::string failure = ParseCodeTables(text, field_kinds, codes);
  return failure.empty() ? "" : path.string() + ", " + failure;
}

// printer.drv of the current directory from its text form.
std::string CompilePrinterDriver(const fs::path& data) {
  const fs::path path = data / kPrinterDriverText;
  std::string text, driver;
  if (!ReadTextFile(path.string(), &text)) return "cannot read " + path.string();
  if (std::string failure = ParsePrinterDriver(text, &driver); !failure.empty()) {
    return path.string() + ", " + failure;
  }
  return WriteTextFile(kPrinterDriverFile, driver)
             ? ""
             : "cannot write " + std::string(kPrinterDriverFile);
}

std::string CompileTexts(const fs::path& data_dir) {
  std::string failure = CompileMessages((data_dir / "messages.txt").string(), ".");
  return failure.empty() ? CompileHelp((data_dir / "help").string(), ".") : failure;
}

// An installation without messages, help or macros would not work: every part of the
// installation data must be there. Returns "" or what is missing.
std::string CheckData(const fs::path& data) {
  std::error_code error;
  if (!fs::is_directory(data, error)) {
    return "the installation data directory " + data.string() + " does not exist";
  }
  std::string missing;
  if (!fs::is_regular_file(data / "messages.txt", error)) missing += ", messages.txt";
  if (!fs::is_directory(data / "help", error)) missing += ", help/";
  if (!fs::is_regular_file(data / kMacroFileName, error))
    missing += ", " + std::string(kMacroFileName);
  for (const char* dictionary : {kCodeTablesText, kCodeListsText, kPrinterDriverText, kParmText,
                                 kEmailText, kContactDictionaryText, kCompanyDictionaryText}) {
    if (!fs::is_regular_file(data / dictionary, error)) missing += ", " + std::string(dictionary);
  }
  if (missing.empty()) return "";
  return "the installation data in " + data.string() + " is incomplete: it has no " +
         missing.substr(2);
}

// Makes the installation's files in the current directory; "" or what failed, naming each file
// relative to the installation.
std::string MakeFiles(const fs::path& data, long contacts) {
  const std::array<Byte, kCollatingFileSize> collating = UpperCollatingTable();
  if (std::string failure = WriteFile(kCollatingFileName, collating); !failure.empty()) {
    return failure;
  }
  // On a server the parameter file Initialise opens may be the one of the installation being
  // replaced, still open as it is made anew below: closed first.
  (void)store::Initialise();
  (void)store::CloseAll();

  const DemoCounts counts = CountsFor(contacts);
  std::vector<std::pair<std::string, std::vector<Byte>>> volume;
  for (std::vector<Byte>& record : DemoVolumeRecords(counts.companies + counts.contacts)) {
    std::string key = layout::GetText(record, records::kVolumeKey);
    volume.emplace_back(std::move(key), std::move(record));
  }
  // The parameter file first: made on the way by the first record file, its failure would be
  // reported under that file's name.
  std::string failure =
      MakeRecordFile(std::string(store::kParameterFileName), store::kParameterKeyLength,
                     store::kParameterRecordSize, store::kParameterRecordSize, {});
  if (failure.empty()) {
    std::string text;
    ParmRecords parm;
    if (!ReadTextFile((data / kParmText).string(), &text)) {
      failure = "cannot read " + (data / kParmText).string();
    } else if (failure = ParseParmRecords(text, &parm); !failure.empty()) {
      failure = (data / kParmText).string() + ", " + failure;
    } else {
      failure = MakeRecordFile(kParmFileName, kParmKeyLength, kParmRecordLength, kParmFixedLength,
                               {parm.begin(), parm.end()});
    }
  }
  if (failure.empty()) {
    failure = MakeRecordFile(records::kVolumeFileName, static_cast<int>(records::kVolumeKeyWidth),
                             kVolumeRecordLength, kVolumeFixedLength, volume);
  }
  if (failure.empty()) {
    std::string text;
    EmailRecords email;
    if (!ReadTextFile((data / kEmailText).string(), &text)) {
      failure = "cannot read " + (data / kEmailText).string();
    } else if (failure = ParseEmailRecords(text, &email); !failure.empty()) {
      failure = (data / kEmailText).string() + ", " + failure;
    } else {
      failure = MakeRecordFile(kEmailFileName, kEmailKeyLength, kEmailFormSize, 2 + kEmailKeyLength,
                               {email.begin(), email.end()});
    }
  }
  if (failure.empty()) {
    std::string text;
    CodeLists lists;
    if (!ReadTextFile((data / kCodeListsText).string(), &text)) {
      failure = "cannot read " + (data / kCodeListsText).string();
    } else if (failure = ParseCodeLists(text, &lists); !failure.empty()) {
      failure = (data / kCodeListsText).string() + ", " + failure;
    } else {
      failure = MakeRecordFile(kCodeListFileName, kCodeListKeyLength, kCodeListEntrySize,
                               kCodeListDescriptionOffset, {lists.begin(), lists.end()});
    }
  }
  if (failure.empty()) failure = CompileScreens((data / "screens").string(), kDemoDatabaseName);
  if (failure.empty()) failure = MakeInstallationDirectory(kDemoDatabaseDir);
  if (failure.empty()) failure = MakeDatabaseFiles(kDemoDatabaseDir);
  std::string field_kinds;
  if (failure.empty()) {
    failure =
        CompileDictionary((data / kContactDictionaryText).string(), kDemoDatabaseDir,
                          records::kContactDictionaryFile, kContactRecordLength, &field_kinds);
  }
  if (failure.empty()) {
    failure =
        CompileDictionary((data / kCompanyDictionaryText).string(), kDemoDatabaseDir,
                          records::kCompanyDictionaryFile, kContactRecordLength, &field_kinds);
  }
  std::vector<std::vector<Byte>> codes;
  if (failure.empty()) failure = ReadCodeTables(data, field_kinds, &codes);
  if (failure.empty()) {
    failure = WriteDemoData((fs::current_path() / kDemoDatabaseDir).string(), contacts, codes);
  }
  if (failure.empty()) failure = MakeInstallationDirectory(kDemoDocumentsDir);
  if (failure.empty()) {
    failure = CompileDocumentTemplates((data / "documents").string(), kDemoDocumentsDir);
  }
  if (failure.empty()) failure = MakeInstallationDirectory(kDemoFaxSpoolDir);
  if (failure.empty()) failure = CopyMacroFile(data);
  if (failure.empty()) failure = CompileTexts(data);
  if (failure.empty()) failure = CompilePrinterDriver(data);
  if (failure.empty()) failure = CompileLetters((data / "letters").string(), kDemoDatabaseDir);
  if (failure.empty()) failure = CompileImports((data / "imports").string(), kDemoDatabaseDir);
  if (failure.empty()) failure = CompileReports((data / "reports").string(), kDemoDatabaseDir);
  if (failure.empty()) {
    failure =
        CompileReports((data / "company-report").string(), kDemoDatabaseDir, kCompanyReportFiles);
  }
  if (failure.empty()) failure = CompileExports((data / "exports").string(), kDemoDatabaseDir);
  if (failure.empty()) failure = CompileTasks((data / "tasks").string(), kDemoDatabaseDir);
  const store::Status status = store::CloseAll();
  if (failure.empty() && status != 0) failure = Failure("closing the record files", status);
  return failure;
}

// `text` with every occurrence of `from` replaced by `to`.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size()) {
    text.replace(at, from.size(), to);
  }
  return text;
}

// A target kept on a PostgreSQL server (its SERVER.SYS, or OV_DATABASE_URL) keeps its record
// files in the schema its own name gives. The installation is built in `work` under another
// name, so `work` gets a SERVER.SYS naming the target's server and schema; it moves in with
// the rest. The database directory keeps its name: a setting file of its own only has to be
// there before its record files are made. "" or the failure.
std::string PinServerSchema(const fs::path& target, const fs::path& work) {
  recman::PgSetting setting;
  std::string why;
  const recman::Status status =
      recman::ReadPgSetting((target / records::kVolumeFileName).string(), &setting, &why);
  if (status != recman::kOk && status != recman::kFileNotFound) return why;
  const fs::path file = work / recman::kServerSettingFile;
  if (status == recman::kOk &&
      !WriteTextFile(file.string(), setting.connection + "\nschema " + setting.schema + "\n")) {
    return "cannot write " + file.string();
  }
  const fs::path database_setting = target / kDemoDatabaseDir / recman::kServerSettingFile;
  std::error_code error;
  if (!fs::exists(database_setting, error)) return "";
  if (std::string failure = MakeInstallationDirectory(work / kDemoDatabaseDir); !failure.empty()) {
    return failure;
  }
  fs::copy_file(database_setting, work / kDemoDatabaseDir / recman::kServerSettingFile, error);
  return error ? "cannot copy " + database_setting.string() + ": " + error.message() : "";
}

// The schema of `directory` on its server when that schema holds record files already
// (those of an installation in a directory of the same name); "" when it is not on a
// server, or its schema holds none.
std::string SchemaInUse(const fs::path& directory) {
  const std::string parameters = (directory / store::kParameterFileName).string();
  recman::PgSetting setting;
  if (recman::ReadPgSetting(parameters, &setting) != recman::kOk) return "";
  std::unique_ptr<recman::File> file;
  const recman::Status status =
      store::EngineFor(parameters).Open(parameters, recman::kOpenReadOnly, &file);
  return status == recman::kOk ? setting.schema : "";
}

}  // namespace

std::string WriteBackInstallation(const std::string& directory, const std::string& data_dir) {
  const fs::path data = fs::absolute(data_dir);
  const fs::path database = fs::absolute(directory) / kDemoDatabaseDir;
  std::string failure = MakeDirectory(data / "help");
  if (failure.empty()) failure = MakeDirectory(data / "tasks");
  if (failure.empty()) failure = MakeDirectory(data / "letters");
  if (failure.empty()) failure = MakeDirectory(data / "reports");
  if (failure.empty()) failure = MakeDirectory(data / "company-report");
  if (failure.empty()) failure = MakeDirectory(data / "exports");
  if (failure.empty()) failure = MakeDirectory(data / "dictionary");
  if (!failure.empty()) return failure;
  if (chdir(directory.c_str()) != 0) {
    return "cannot change to " + directory + ": " + std::strerror(errno);
  }
  (void)store::Initialise();
  failure = DecompileMessages(".", (data / "messages.txt").string());
  if (failure.empty()) failure = DecompileHelp(".", (data / "help").string());
  if (failure.empty()) {
    failure = DecompileTasks(kDemoDatabaseDir, (data / "tasks" / "demo.txt").string());
  }
  if (failure.empty()) {
    failure = DecompileLetters(kDemoDatabaseDir, (data / "letters" / "demo.txt").string());
  }
  if (failure.empty()) failure = DecompileImports(kDemoDatabaseDir, (data / "imports").string());
  if (failure.empty()) {
    failure = DecompileReports(kDemoDatabaseDir, (data / "reports" / "demo.txt").string());
  }
  if (failure.empty()) {
    failure = DecompileExports(kDemoDatabaseDir, (data / "exports" / "demo.txt").string());
  }
  if (failure.empty()) {
    failure = DecompileReports(kDemoDatabaseDir, (data / "company-report" / "master.txt").string(),
                               kCompanyReportFiles);
  }
  if (failure.empty()) {
    ParmRecords parm;
    failure = ReadParmFile(&parm);
    if (failure.empty() && !WriteTextFile((data / kParmText).string(), ParmRecordsText(parm))) {
      failure = "cannot write " + (data / kParmText).string();
    }
  }
  if (failure.empty()) {
    EmailRecords email;
    failure = ReadEmailFile(&email);
    if (failure.empty() && !WriteTextFile((data / kEmailText).string(), EmailRecordsText(email))) {
      failure = "cannot write " + (data / kEmailText).string();
    }
  }
  if (failure.empty()) {
    CodeLists lists;
    failure = ReadCodeListFile(&lists);
    if (failure.empty() && !WriteTextFile((data / kCodeListsText).string(), CodeListsText(lists))) {
      failure = "cannot write " + (data / kCodeListsText).string();
    }
  }
  if (failure.empty()) {
    std::string driver;
    if (!ReadTextFile(kPrinterDriverFile, &driver) ||
        !WriteTextFile((data / kPrinterDriverText).string(), PrinterDriverText(driver))) {
      failure =
          "cannot write " + (data / kPrinterDriverText).string() + " from " + kPrinterDriverFile;
    }
  }
  if (failure.empty()) failure = DecompileScreens((data / "screens").string());
  if (failure.empty()) {
    failure = DecompileCodeTables(kDemoDatabaseDir, (data / kCodeTablesText).string());
  }
  if (failure.empty()) {
    failure = DecompileDictionary(kDemoDatabaseDir, records::kContactDictionaryFile,
                                  (data / kContactDictionaryText).string());
  }
  if (failure.empty()) {
    failure = DecompileDictionary(kDemoDatabaseDir, records::kCompanyDictionaryFile,
                                  (data / kCompanyDictionaryText).string());
  }
  if (failure.empty()) {
    std::error_code error;
    fs::copy_file(database / kMacroFileName, data / kMacroFileName,
                  fs::copy_options::overwrite_existing, error);
    if (error)
      failure = "cannot copy " + (database / kMacroFileName).string() + ": " + error.message();
  }
  const store::Status status = store::CloseAll();
  if (failure.empty() && status != 0) failure = Failure("closing the record files", status);
  return failure;
}

std::array<Byte, kCollatingFileSize> UpperCollatingTable() {
  std::array<Byte, kCollatingFileSize> bytes{};
  bytes[0] = kCollatingSignature;
  std::memcpy(&bytes[1], kCollatingName, 8);
  for (int c = 0; c < 256; ++c) {
    bytes[9 + c] = static_cast<Byte>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  }
  return bytes;
}

std::vector<Byte> DemoDatabaseRecord() {
  std::vector<Byte> record(records::kDatabaseRecordSize, 0);
  Envelope(record, records::VolumeKindKey(records::kDatabaseRecordKind, kDemoDatabaseName));
  layout::PutWord(record, records::DatabaseField("highest layout"), kDemoHighestLayout);
  layout::PutText(record, records::DatabaseField("database directory"), kDemoDatabaseDir);
  layout::PutText(record, records::DatabaseField("activity directory"), kDemoDatabaseDir);
  layout::PutText(record, records::DatabaseField("definitions directory"), kDemoDatabaseDir);
  layout::PutText(record, records::DatabaseField("default name prefix"), "");
  layout::PutText(record, records::DatabaseField("default state"), "");
  layout::PutText(record, records::DatabaseField("default country"), kDemoCountry);
  layout::PutByte(record, records::DatabaseField("multi-contact"), 'Y');
  layout::PutText(record, records::DatabaseField("organisation name"), kDemoOrganisation);
  return record;
}

std::vector<Byte> DemoKeyTable() {
  std::vector<Byte> record(records::kKeyTableRecordSize, 0);
  Envelope(record, records::VolumeKindKey(records::kKeyTableKind, kDemoDatabaseName));
  const std::size_t count = std::size(kDemoKeys);
  static_assert(std::size(kDemoKeys) <= records::kKeyTableMaxKeys);
  layout::PutWord(record, records::KeyTableField("key count"), static_cast<std::uint16_t>(count));
  for (std::size_t i = 0; i < count; ++i) {
    ByteSpan entry = layout::Bytes(record, records::KeyTableField("keys"), i);
    layout::PutText(entry, records::KeyEntryField("name"), kDemoKeys[i].name);
    layout::PutByte(entry, records::KeyEntryField("field type"), kDemoKeys[i].type);
    layout::PutWord(entry, records::KeyEntryField("width"),
                    static_cast<std::uint16_t>(kDemoKeys[i].width));
    layout::PutWord(entry, records::KeyEntryField("decimals"), 0);
  }
  layout::PutWord(record, records::KeyTableField("company key"), kDemoCompanyKey);
  return record;
}

std::vector<std::vector<Byte>> DemoVolumeRecords(long last_number) {
  const std::string name = kDemoDatabaseName;
  std::vector<std::vector<Byte>> volume = {DemoDatabaseRecord(), DemoKeyTable()};

  std::vector<Byte> counter(records::kCounterRecordSize, 0);
  Envelope(counter, records::VolumeKindKey(records::kCounter, name));
  layout::PutLong(counter, layout::Named(records::kCounterFields, "counter"),
                  static_cast<std::int32_t>(last_number));
  layout::PutText(counter, layout::Named(records::kCounterFields, "id prefix"), "");
  volume.push_back(std::move(counter));

  // The pick lists: contacts by last name, first name, company and phone; companies by name,
  // city, zip code and phone. Positions count from record offset 2.
  struct Column {
    std::uint16_t offset, width;
    Byte type;
  };
  auto browse = [&](std::string_view kind, std::string_view heading_kind,
                    std::initializer_list<Column> columns, const std::string& heading) {
    std::vector<Byte> layout_record(records::kBrowseLayoutOffset + records::kBrowseLayoutSize, 0);
    Envelope(layout_record, records::VolumeKindKey(kind, name));
    ByteSpan block =
        ByteSpan(layout_record).subspan(records::kBrowseLayoutOffset, records::kBrowseLayoutSize);
    const auto& fields = records::kBrowseLayoutFields;
    std::size_t i = 0;
    for (const Column& column : columns) {
      layout::PutWord(block, layout::Named(fields, "positions"), column.offset - 2, i);
      layout::PutWord(block, layout::Named(fields, "widths"), column.width, i);
      layout::PutByte(block, layout::Named(fields, "types"), column.type, i);
      ++i;
    }
    volume.push_back(std::move(layout_record));
    std::vector<Byte> heading_record(records::kVolumeData + 81, 0);
    Envelope(heading_record, records::VolumeKindKey(heading_kind, name));
    std::copy(heading.begin(), heading.end(), heading_record.begin() + records::kVolumeData);
    volume.push_back(std::move(heading_record));
  };
  constexpr Byte kText = 0, kPhone = 11;
  browse(records::kContactBrowseLayout, records::kContactBrowseHeading,
         {{215, 18, kText}, {199, 12, kText}, {12, 25, kText}, {164, 20, kPhone}},
         "Last Name          First Name   Company                   Phone");
  browse(records::kCompanyBrowseLayout, records::kCompanyBrowseHeading,
         {{12, 30, kText}, {132, 16, kText}, {154, 10, kText}, {164, 20, kPhone}},
         "Company                        City             Zip Code   Phone");

  // Territories by zip code: the east, the middle and the west of the US, then Canada.
  constexpr int kEntry = 24;
  std::vector<Byte> territories(records::kVolumeData + 100 * kEntry, 0);
  Envelope(territories, records::VolumeKindKey(records::kTerritories, name));
  const char* ranges[][3] = {{"00000", "29999", "JSM"},
                             {"30000", "79999", "RKL"},
                             {"80000", "99999", "MLO"},
                             {"A", "Z", "TNG"}};
  for (std::size_t i = 0; i < std::size(ranges); ++i) {
    ByteSpan entry = ByteSpan(territories).subspan(records::kVolumeData + i * kEntry, kEntry);
    PutText(entry.subspan(0, 10), ranges[i][0]);
    PutText(entry.subspan(10, 10), ranges[i][1]);
    PutText(entry.subspan(20, 3), ranges[i][2]);
  }
  volume.push_back(std::move(territories));
  return volume;
}

std::string MakeDemoInstallation(const std::string& directory, const std::string& data_dir,
                                 bool force, long contacts) {
  const fs::path data = fs::absolute(data_dir);
  if (std::string failure = CheckData(data); !failure.empty()) return failure;
  fs::path target = fs::absolute(directory).lexically_normal();
  std::error_code error;
  // Through a link it is the directory linked to that is replaced.
  if (fs::is_symlink(target, error)) {
    target = fs::canonical(target, error);
    if (error) return "cannot follow the link " + directory + ": " + error.message();
  }
  const bool target_exists = fs::exists(target, error);
  if (target_exists && !fs::is_directory(target, error)) {
    return directory + " is not a directory";
  }
  if (fs::exists(target / records::kVolumeFileName, error) && !force) {
    return directory + " already holds an installation (VOLUME.SYS); --force replaces it";
  }
  for (const fs::path& part : {target, target / kDemoDatabaseDir}) {
    if (force) break;
    const std::string schema = SchemaInUse(part);
    if (schema.empty()) continue;
    return part.string() + " would keep its record files in the schema " + schema +
           " on its server, which holds record files already (of an installation in a " +
           "directory of the same name): --force replaces them; a line \"schema NAME\" in " +
           (part / recman::kServerSettingFile).string() +
           " gives the directory a schema of its own";
  }

  // Built beside the target and put in its place once complete (build_directory.h), so that a
  // failure leaves nothing behind: neither a part of an installation nor the directories made
  // for it.
  fs::path made = target.parent_path();
  while (!fs::exists(made.parent_path(), error) && made.has_relative_path())
    made = made.parent_path();
  const bool parent_made = !fs::exists(made, error);
  if (std::string failure = MakeDirectory(target.parent_path()); !failure.empty()) return failure;
  BuildDirectory work;
  std::string failure = work.Make(target);
  if (failure.empty()) failure = PinServerSchema(target, work.path());
  if (!failure.empty()) {
    failure = "in " + target.string() + ": " + failure;
  } else if (chdir(work.path().c_str()) != 0) {
    failure = "cannot change to " + work.path().string() + ": " + std::strerror(errno);
  } else {
    failure = Replaced(MakeFiles(data, contacts), work.path().string(), target.string());
    if (!failure.empty()) failure = "in " + target.string() + ": " + failure;
  }
  if (failure.empty()) failure = work.MoveTo(target);
  if (!failure.empty() && parent_made) fs::remove_all(made, error);
  if (failure.empty() && chdir(target.c_str()) != 0) {
    failure = "cannot change to " + target.string() + ": " + std::strerror(errno);
  }
  return failure;
}

}  // namespace ov::setup
