#include "tools/ovsetup/code_tables.h"

#include <set>

#include "platform/layout.h"
#include "records/code_record.h"
#include "tools/ovsetup/catalogue_text.h"
#include "tools/ovsetup/database_files.h"

namespace ov::setup {

namespace {

constexpr char kSystemKinds[] = {
    records::kActivityCodes, records::kFollowUpCodes, records::kAccountReps,
    records::kStates,        records::kCountries,     records::kTitles,
    records::kLetterFolders, records::kNamePrefixes,  '\0'};
constexpr std::size_t kRepColumns = 10;      // kind, code, description and the rep's 7 fields
constexpr std::size_t kCountryColumns = 11;  // kind, code, name and 8 template lines

// The code as the text gives it: the key after the kind, without the blanks and zero bytes
// that pad it.
std::string CodeOf(const std::vector<Byte>& record) {
  std::string key = layout::GetText(record, records::kCodeFields[1]);
  key.erase(key.find_last_not_of(' ') + 1);
  return key.substr(std::min<std::size_t>(1, key.size()));
}

const layout::Field& RepField(std::string_view name) {
  return *layout::FindField(records::kRepCodeFields, name);
}

const layout::Field& TemplateField() {
  return *layout::FindField(records::kCountryCodeFields, "address template");
}

std::string TrimmedText(const std::vector<Byte>& record, const layout::Field& field,
                        std::size_t index = 0) {
  std::string value = layout::GetText(record, field, index);
  value.erase(std::min(value.find('\0'), value.size()));
  return value.erase(value.find_last_not_of(' ') + 1);
}

}  // namespace

std::string ParseCodeTables(std::string_view text, std::string_view field_kinds,
                            std::vector<std::vector<Byte>>* records) {
  std::set<std::string> keys;
  int line_number = 0;
  for (std::string_view line : SplitLines(text)) {
    ++line_number;
    const std::string where = "line " + std::to_string(line_number) + ": ";
    if (Trimmed(line).empty() || Trimmed(line)[0] == '#') continue;
    const std::vector<std::string> columns = Columns(line);
    if (columns[0].size() != 1) return where + "the kind is one character";
    const char kind = columns[0][0];
    if (std::string_view(kSystemKinds).find(kind) == std::string_view::npos &&
        field_kinds.find(kind) == std::string_view::npos) {
      return where + "unknown code kind " + columns[0] +
             ": neither the system's own nor the kind of a coded dictionary field";
    }
    const std::size_t wanted = kind == records::kAccountReps ? kRepColumns : 3;
    const bool with_template = kind == records::kCountries && columns.size() == kCountryColumns;
    if (columns.size() != wanted && !with_template) {
      return where + "a code of kind " + columns[0] + " has " + std::to_string(wanted) +
             " columns" + (kind == records::kCountries ? ", or 11 with its address template" : "");
    }
    if (columns[1].empty() || columns[1].size() > records::CodeWidth(kind)) {
      return where + "the code " + columns[1] + " does not fit its kind's width";
    }
    const std::string key = records::CodeKey(kind, columns[1]);
    if (!keys.insert(key).second) {
      return where + "the code " + columns[0] + columns[1] + " is given twice";
    }
    std::vector<Byte> record(kCodeRecordLength, 0);
    EncodeFixed16(ByteSpan(record), static_cast<std::uint16_t>(record.size()));
    std::copy(key.begin(), key.end(), record.begin() + 2);
    const auto fields = records::CodeFieldsOf(kind);
    if (columns[2].size() > fields[2].width) {
      return where + "the description has at most " + std::to_string(fields[2].width) +
             " characters";
    }
    layout::PutText(record, fields[2], columns[2]);
    if (kind == records::kAccountReps) {
      layout::PutText(record, RepField("rep name"), columns[3]);
      layout::PutText(record, RepField("rep title"), columns[4]);
      layout::PutText(record, RepField("rep phone"), columns[5]);
      layout::PutText(record, RepField("rep company"), columns[6]);
      for (std::size_t i = 0; i < 3; ++i) {
        layout::PutText(record, RepField("rep address"), columns[7 + i], i);
      }
    }
    for (std::size_t i = 0; with_template && i < TemplateField().count; ++i) {
      if (columns[3 + i].size() > TemplateField().width) {
        return where + "a template line has at most " + std::to_string(TemplateField().width) +
               " characters";
      }
      layout::PutText(record, TemplateField(), columns[3 + i], i);
    }
    records->push_back(std::move(record));
  }
  return "";
}

std::string CodeTablesText(const std::vector<std::vector<Byte>>& records) {
  std::string text =
      "# kind | code | description (reps: | name | title | phone | company | "
      "address 1 | address 2 | address 3; countries: | address template lines 1 to 8)\n";
  for (const std::vector<Byte>& record : records) {
    if (record.size() < kCodeRecordLength) continue;
    const char kind = static_cast<char>(record[2]);
    text +=
        std::string(1, kind) + " | " + CodeOf(record) + " | " + records::CodeDescription(record);
    if (kind == records::kAccountReps) {
      for (const char* name : {"rep name", "rep title", "rep phone", "rep company"}) {
        text += " | " + TrimmedText(record, RepField(name));
      }
      for (std::size_t i = 0; i < 3; ++i) {
        text += " | " + TrimmedText(record, RepField("rep address"), i);
      }
    }
    if (kind == records::kCountries) {
      std::string lines;
      bool any = false;
      for (std::size_t i = 0; i < TemplateField().count; ++i) {
        const std::string line = TrimmedText(record, TemplateField(), i);
        lines += " | " + line;
        any = any || !line.empty();
      }
      if (any) text += lines;
    }
    text += "\n";
  }
  return text;
}

std::string DecompileCodeTables(const std::string& directory, const std::string& text_path) {
  const std::string path = RecordFilePath(directory, "P3.DAT");
  std::vector<std::vector<Byte>> records;
  {
    OpenRecordFile file(path, store::kOpenReadOnly);
    if (file.status() != 0) return StatusError("open " + path, file.status());
    if (store::Status s = store::Start(file.handle(), 0, ""); s != 0 && s != 4) {
      return StatusError("start " + path, s);
    }
    for (;;) {
      std::vector<Byte> record(kCodeRecordLength, 0);
      const store::Status s = store::ReadNext(file.handle(), record);
      if (s == 9) break;
      if (s != 0) return StatusError("read " + path, s);
      records.push_back(std::move(record));
    }
  }
  return WriteTextFile(text_path, CodeTablesText(records)) ? "" : "cannot write " + text_path;
}

}  // namespace ov::setup
