#include "tools/ovsetup/parm_records.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

#include "external/printer_records.h"
#include "ovfile/escape.h"
#include "platform/layout.h"
#include "records/fax_settings_record.h"
#include "records/form_record.h"
#include "settings/options_record.h"
#include "tools/ovsetup/catalogue_text.h"

namespace ov::setup {

namespace {

using layout::Kind;

using records::FaxField;
using records::FormField;

constexpr std::size_t kPrinterSize = external::kPrinterDefinitionSize;
constexpr std::size_t kPortSize = 9;
constexpr int kPrinterCodes = external::kPrinterCodes;
constexpr int kFaxCommands = records::kFaxCommandLines;
constexpr const char* kFaxKey = records::kFaxSettingsKey;

// The printer definition as PARM.SYS stores it, with the description the printer selection
// does not read.
constexpr layout::Field kKey = {"key", 2, 7, Kind::kText};
constexpr layout::Field kDescription = {"description", 9, 30, Kind::kText};
constexpr const layout::Field& kReadyTest =
    layout::Named(external::kPrinterRecordFields, "ready test");
constexpr const layout::Field& kCodes = layout::Named(external::kPrinterRecordFields, "codes");

std::string Key(char kind, std::string_view name) {
  std::string key = kind + std::string(name);
  key.resize(7, ' ');
  return key;
}

std::vector<Byte> NewRecord(std::size_t size, const std::string& key) {
  std::vector<Byte> record(size, 0);
  EncodeFixed16(ByteSpan(record), static_cast<std::uint16_t>(size));
  layout::PutText(record, kKey, key);
  return record;
}

std::string Trim(std::string text) { return text.erase(text.find_last_not_of(' ') + 1); }

// The options-record fields the text names, with their index for the counted ones: "word
// processor", "port printer ids 0" ... "port printer ids 3".
struct OptionName {
  const layout::Field* field;
  std::size_t index;
  std::string name;
};

const std::vector<OptionName>& OptionNames() {
  static const std::vector<OptionName> names = [] {
    std::vector<OptionName> list;
    for (const layout::Field& field : settings::kOptionsRecord) {
      if (field.offset < settings::OptionsField("key").End()) continue;
      for (std::size_t i = 0; i < field.count; ++i) {
        list.push_back(
            {&field, i,
             std::string(field.name) + (field.count > 1 ? " " + std::to_string(i) : "")});
      }
    }
    return list;
  }();
  return names;
}

// Sets one option of the options record (made when *records has none). "" or what is wrong.
std::string PutOption(const std::string& name, const std::string& value, ParmRecords* records) {
  const auto& names = OptionNames();
  const auto option =
      std::find_if(names.begin(), names.end(), [&](const OptionName& o) { return o.name == name; });
  if (option == names.end()) return "unknown option " + name;
  if (value.size() > option->field->width) {
    return "the option " + name + " has at most " + std::to_string(option->field->width) +
           " characters";
  }
  auto [record, made] = records->try_emplace(settings::kOptionsKey);
  if (made) record->second = NewRecord(settings::kOptionsRecordSize, settings::kOptionsKey);
  if (option->field->kind == Kind::kByte) {
    layout::PutByte(record->second, *option->field, value.empty() ? ' ' : value[0]);
  } else {
    layout::PutText(record->second, *option->field, value, option->index);
  }
  return "";
}

}  // namespace

std::string ParseParmRecords(std::string_view text, ParmRecords* records) {
  int line_number = 0;
  for (std::string_view line : SplitLines(text)) {
    ++line_number;
    const std::string where = "line " + std::to_string(line_number) + ": ";
    if (Trimmed(line).empty() || Trimmed(line)[0] == '#') continue;
    const std::string kind(Trimmed(line.substr(0, line.find('|'))));
    const std::size_t wanted = kind == "option"        ? 3
                               : kind == "printer"     ? 4
                               : kind == "code"        ? 4
                               : kind == "form"        ? 7
                               : kind == "port"        ? 2
                               : kind == "fax-printer" ? 2
                               : kind == "fax-command" ? 3
                                                       : 0;
    if (wanted == 0) return where + "unknown record " + kind;
    const std::vector<std::string> c = Columns(line, wanted);
    if (c.size() != wanted) return where + kind + " has " + std::to_string(wanted) + " columns";
    int n[4] = {};
    if (kind == "printer" || kind == "form") {
      if (c[1].empty() || c[1].size() > 6) return where + "a name has 1 to 6 characters";
    }
    if (kind == "option") {
      if (std::string wrong = PutOption(c[1], c[2], records); !wrong.empty()) return where + wrong;
    } else if (kind == "printer") {
      if (c[3] != "0" && c[3] != "1") return where + "the ready test is 0 or 1";
      std::vector<Byte> record = NewRecord(kPrinterSize, Key('P', c[1]));
      layout::PutText(record, kDescription, c[2]);
      layout::PutByte(record, kReadyTest, static_cast<Byte>(c[3][0]));
      (*records)[Key('P', c[1])] = std::move(record);
    } else if (kind == "code") {
      const auto printer = records->find(Key('P', c[1]));
      std::string bytes;
      if (printer == records->end()) return where + "no printer " + c[1] + " before it";
      if (!Number(c[2], 0, kPrinterCodes - 1, &n[0])) return where + "a code is numbered 0 to 25";
      if (!ovfile::UnescapeBytes(c[3], &bytes) || bytes.empty() || bytes.size() > 30) {
        return where + "a code is 1 to 30 bytes";
      }
      ByteSpan code = layout::Bytes(printer->second, kCodes, static_cast<std::size_t>(n[0]));
      std::fill(code.begin(), code.end(), 0);
      std::copy(bytes.begin(), bytes.end(), code.begin());
    } else if (kind == "form") {
      if (!Number(c[2], 1, 4, &n[0]) || !Number(c[3], 1, 255, &n[1]) ||
          !Number(c[4], 1, 255, &n[2]) || (c[5] != "Y" && c[5] != "N") ||
          (c[6] != "Y" && c[6] != "N")) {
        return where + "a form has labels 1-4, lines and width 1-255, and Y or N twice";
      }
      std::vector<Byte> record = NewRecord(records::kFormRecordSize, Key('F', c[1]));
      layout::PutWord(record, FormField("labels across"), static_cast<std::uint16_t>(n[0]));
      layout::PutWord(record, FormField("lines per page"), static_cast<std::uint16_t>(n[1]));
      layout::PutWord(record, FormField("width"), static_cast<std::uint16_t>(n[2]));
      layout::PutByte(record, FormField("continuous"), static_cast<Byte>(c[5][0]));
      layout::PutByte(record, FormField("always align"), static_cast<Byte>(c[6][0]));
      (*records)[Key('F', c[1])] = std::move(record);
    } else if (kind == "port") {
      if (!Number(c[1], 1, 3, &n[0])) return where + "a port is 1, 2 or 3";
      // "x%d": the key is the two characters alone.
      std::vector<Byte> record(kPortSize, 0);
      EncodeFixed16(ByteSpan(record), static_cast<std::uint16_t>(kPortSize));
      record[2] = 'x';
      record[3] = static_cast<Byte>(c[1][0]);
      (*records)["x" + c[1]] = std::move(record);
    } else if (kind == "fax-printer") {
      if (c[1].empty() || c[1].size() > 6) return where + "a name has 1 to 6 characters";
      std::vector<Byte> record = NewRecord(records::kFaxSettingsSize, kFaxKey);
      layout::PutText(record, FaxField("printer"), c[1]);
      (*records)[kFaxKey] = std::move(record);
    } else {
      const auto fax = records->find(kFaxKey);
      if (fax == records->end()) return where + "no fax-printer before it";
      if (!Number(c[1], 1, kFaxCommands, &n[0])) return where + "a fax command is numbered 1 to 6";
      if (c[2].size() > 50) return where + "a fax command has at most 50 characters";
      layout::PutText(fax->second, FaxField("commands"), c[2], static_cast<std::size_t>(n[0] - 1));
    }
  }
  return "";
}

std::string ParmRecordsText(const ParmRecords& records) {
  std::string text = "# Options, printers, forms, ports and fax settings of PARM.SYS\n";
  if (const auto options = records.find(settings::kOptionsKey);
      options != records.end() && options->second.size() >= settings::kOptionsRecordSize) {
    for (const OptionName& option : OptionNames()) {
      const std::string value =
          option.field->kind == Kind::kByte
              ? std::string(1, static_cast<char>(layout::GetByte(options->second, *option.field)))
              : layout::GetText(options->second, *option.field, option.index);
      text += "option | " + option.name + " | " + Trim(value.substr(0, value.find('\0'))) + "\n";
    }
  }
  auto size_ok = [](const std::vector<Byte>& record, std::size_t size) {
    return record.size() >= size;
  };
  for (const auto& [key, record] : records) {
    const std::string name = Trim(key.substr(1));
    if (key[0] == 'P' && size_ok(record, kPrinterSize)) {
      text += "printer | " + name + " | " + Trim(layout::GetText(record, kDescription)) + " | " +
              static_cast<char>(layout::GetByte(record, kReadyTest)) + "\n";
      for (int i = 0; i < kPrinterCodes; ++i) {
        ConstByteSpan code = layout::Bytes(record, kCodes, static_cast<std::size_t>(i));
        const std::string bytes(code.begin(), std::find(code.begin(), code.end(), 0));
        if (!bytes.empty()) {
          text += "code | " + name + " | " + std::to_string(i) + " | " +
                  ovfile::EscapeBytes(bytes) + "\n";
        }
      }
    } else if (key[0] == 'F' && size_ok(record, records::kFormRecordSize)) {
      text += "form | " + name + " | " +
              std::to_string(layout::GetWord(record, FormField("labels across"))) + " | " +
              std::to_string(layout::GetWord(record, FormField("lines per page"))) + " | " +
              std::to_string(layout::GetWord(record, FormField("width"))) + " | " +
              static_cast<char>(layout::GetByte(record, FormField("continuous"))) + " | " +
              static_cast<char>(layout::GetByte(record, FormField("always align"))) + "\n";
    } else if (key[0] == 'x') {
      text += "port | " + name + "\n";
    } else if (key == kFaxKey && size_ok(record, records::kFaxSettingsSize)) {
      text += "fax-printer | " + Trim(layout::GetText(record, FaxField("printer"))) + "\n";
      for (int i = 0; i < kFaxCommands; ++i) {
        const std::string command =
            Trim(layout::GetText(record, FaxField("commands"), static_cast<std::size_t>(i)));
        if (!command.empty())
          text += "fax-command | " + std::to_string(i + 1) + " | " + command + "\n";
      }
    }
  }
  return text;
}

std::string ReadParmFile(ParmRecords* records) {
  OpenRecordFile file(settings::kParmFileName, store::kOpenReadOnly);
  if (file.status() != 0) return StatusError("open PARM.SYS", file.status());
  if (store::Status s = store::Start(file.handle(), 0, ""); s != 0 && s != 4) {
    return StatusError("start PARM.SYS", s);
  }
  for (;;) {
    std::vector<Byte> record(1120, 0);
    const store::Status s = store::ReadNext(file.handle(), record);
    if (s == 9) return "";
    if (s != 0) return StatusError("read PARM.SYS", s);
    record.resize(std::clamp<std::size_t>(DecodeFixed16(record), 9, record.size()));
    (*records)[layout::GetText(record, kKey)] = std::move(record);
  }
}

}  // namespace ov::setup
