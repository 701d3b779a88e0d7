#include "tools/ovsetup/export_definitions.h"

#include <algorithm>
#include <optional>
#include <set>

#include "export/export_records.h"
#include "platform/console/cp437.h"
#include "store/record_manager.h"
#include "tools/ovsetup/catalogue_text.h"

namespace ov::setup {
namespace {

using exporting::EmailDetailField;
using exporting::ExportField;

constexpr char kHeader[] =
    "# Export definitions: ovsetup compiles the files of data/exports/ into P5.DAT and P6.DAT\n"
    "# of the demo database; tools/ovsetup/export_definitions.h describes the form.\n";
constexpr char kP5[] = "P5.DAT";
constexpr char kP6[] = "P6.DAT";
constexpr std::size_t kDetailKeyWidth = exporting::kExportKeyWidth + 2;

// The settings that are one byte 'Y', in the order they are written back.
struct Flag {
  const char* keyword;
  layout::Field field;
};
const Flag kFlags[] = {
    {"descriptions", ExportField("descriptions")},
    {"codes", ExportField("codes")},
    {"code-descriptions", ExportField("code descriptions")},
    {"activities", ExportField("activities")},
    {"comments", ExportField("comments")},
    {"company-address", ExportField("company address")},
};

struct Tag {
  const char* kind;
  layout::Field field;
};
const Tag kTags[] = {
    {"description", ExportField("description tag")}, {"code", ExportField("code tag")},
    {"contact", ExportField("contact tag")},         {"activity", ExportField("activity tag")},
    {"comment", ExportField("comment tag")},         {"end", ExportField("end tag")},
};

std::string AtLine(int line, const std::string& what) {
  return "line " + std::to_string(line) + ": " + what;
}

std::vector<Byte> KeyedRecord(std::size_t size, const std::string& key) {
  std::vector<Byte> record(size, 0);
  EncodeFixed16(record, static_cast<std::uint16_t>(size));
  std::copy(key.begin(), key.end(), record.begin() + 2);
  return record;
}

// One definition while its lines are read.
struct ExportText {
  std::string name;
  std::vector<Byte> header;
  std::vector<Byte> selection;  // empty without a fields line
  std::vector<Byte> email;      // empty without e-mail lines
  std::set<std::string> settings;
};

ExportText NewExport(std::string_view name) {
  ExportText e;
  e.name = std::string(name);
  e.header = KeyedRecord(exporting::kExportHeaderSize, "");
  e.header[2] = exporting::kExportKind;
  layout::PutText(e.header, ExportField("name"), name);
  return e;
}

// Puts text of code page 437 into `field` of `record`; "" or what is wrong.
std::string PutSetting(std::string_view keyword, std::string_view text, ByteSpan record,
                       const layout::Field& field, std::size_t index = 0) {
  std::string bytes;
  if (!console::Utf8TextToCp437(text, &bytes))
    return "not text of code page 437: " + std::string(text);
  if (bytes.size() > field.width) {
    return std::string(keyword) + " has at most " + std::to_string(field.width) + " characters";
  }
  layout::PutText(record, field, bytes, index);
  return "";
}

std::string ParseSetting(std::string_view keyword, std::string_view rest, ExportText* e) {
  ByteSpan header(e->header);
  const bool repeatable = keyword == "tag" || keyword == "email-line";
  if (!repeatable && !e->settings.insert(std::string(keyword)).second) {
    return std::string(keyword) + " is given twice";
  }
  for (const Flag& flag : kFlags) {
    if (keyword == flag.keyword) {
      if (!rest.empty()) return std::string(keyword) + " takes nothing after it";
      layout::PutByte(header, flag.field, 'Y');
      return "";
    }
  }
  if (keyword == "description")
    return PutSetting(keyword, rest, header, ExportField("description"));
  if (keyword == "file") return PutSetting(keyword, rest, header, ExportField("file name"));
  if (keyword == "activity-file") {
    return PutSetting(keyword, rest, header, ExportField("activity file"));
  }
  if (keyword == "format") {
    exporting::Format format;
    if (!exporting::ParseFormat(rest, &format)) return "format is ACD, FFF, CSV, VC3 or VC4";
    layout::PutText(header, ExportField("format"), rest);
    return "";
  }
  if (keyword == "drive") {
    if (rest.size() != 1 || !std::isalpha(static_cast<unsigned char>(rest[0]))) {
      return "drive takes one letter";
    }
    layout::PutByte(header, ExportField("drive"),
                    static_cast<Byte>(std::toupper(static_cast<unsigned char>(rest[0]))));
    return "";
  }
  if (keyword == "fields") {
    e->selection = KeyedRecord(exporting::kSelectionDetailSize, exporting::SelectionKey(e->name));
    layout::PutByte(header, ExportField("all fields"), 'N');
    while (!rest.empty()) {
      int n = 0;
      if (!Number(NextWord(&rest), 4, exporting::kMaxExportField, &n)) {
        return "fields takes field numbers from 4 to " + std::to_string(exporting::kMaxExportField);
      }
      e->selection[exporting::kSelectionOffset + static_cast<std::size_t>(n)] = 'Y';
    }
    return "";
  }
  if (keyword == "tag") {
    const std::string_view kind = NextWord(&rest);
    for (const Tag& tag : kTags) {
      if (kind != tag.kind) continue;
      if (!e->settings.insert("tag " + std::string(kind)).second) {
        return "the " + std::string(kind) + " tag is given twice";
      }
      return PutSetting("a tag", rest, header, tag.field);
    }
    return "tag takes a kind (description, code, contact, activity, comment, end) and its text";
  }
  if (keyword == "email-field" || keyword == "note-field") {
    int n = 0;
    if (!Number(rest, 21, exporting::kMaxExportField, &n)) {
      return std::string(keyword) + " takes a field number from 21 up";
    }
    layout::PutWord(
        header, keyword == "email-field" ? ExportField("email field") : ExportField("note field"),
        static_cast<std::uint16_t>(n));
    return "";
  }
  if (keyword.starts_with("email-")) {
    if (e->email.empty()) {
      e->email = KeyedRecord(exporting::kEmailDetailSize, exporting::EmailKey(e->name));
    }
    ByteSpan email(e->email);
    if (keyword == "email-subject") {
      return PutSetting(keyword, rest, email, EmailDetailField("subject"));
    }
    if (keyword == "email-to") {
      int i = 0;
      for (; !rest.empty(); ++i) {
        if (i == exporting::kEmailRecipients) return "email-to takes at most 10 ids";
        if (std::string why =
                PutSetting("a recipient id", NextWord(&rest), email, EmailDetailField("recipients"),
                           static_cast<std::size_t>(i));
            !why.empty()) {
          return why;
        }
      }
      return i == 0 ? "email-to takes the ids of the recipients" : "";
    }
    if (keyword == "email-line") {
      int n = 0;
      if (!Number(NextWord(&rest), 1, exporting::kEmailLines, &n)) {
        return "email-line takes the line's number 1-4 and its text";
      }
      if (!e->settings.insert("email-line " + std::to_string(n)).second) {
        return "email-line " + std::to_string(n) + " is given twice";
      }
      return PutSetting(keyword, rest, email, EmailDetailField("lines"),
                        static_cast<std::size_t>(n - 1));
    }
  }
  return "unknown setting: " + std::string(keyword);
}

std::string Finish(ExportText& e, ExportRecords* records) {
  if (e.settings.count("format") == 0) return "export " + e.name + " has no format";
  const std::string key = exporting::ExportKey(e.name);
  if (e.email.empty() != (e.settings.count("email-to") == 0)) {
    return "export " + e.name + ": e-mail lines need an email-to line";
  }
  records->headers[key] = e.header;
  if (!e.selection.empty()) records->details[exporting::SelectionKey(e.name)] = e.selection;
  if (!e.email.empty()) records->details[exporting::EmailKey(e.name)] = e.email;
  return "";
}

std::string Text(ConstByteSpan record, const layout::Field& field, std::size_t index = 0) {
  std::string text = layout::GetText(record, field, index);
  text.erase(text.find_last_not_of(' ') + 1);
  return Cp437ToUtf8(text);
}

std::string HeaderLines(ConstByteSpan h, const ExportRecords& records, const std::string& name) {
  std::string text = "export " + name + "\n";
  const auto line = [&](const std::string& keyword, const std::string& value) {
    if (!value.empty()) text += "  " + keyword + " " + value + "\n";
  };
  line("description", Text(h, ExportField("description")));
  line("format", Text(h, ExportField("format")));
  const Byte drive = layout::GetByte(h, ExportField("drive"));
  if (drive != 0 && drive != ' ') line("drive", std::string(1, static_cast<char>(drive)));
  line("file", Text(h, ExportField("file name")));
  for (const Flag& flag : kFlags) {
    if (layout::GetByte(h, flag.field) == 'Y') text += "  " + std::string(flag.keyword) + "\n";
  }
  const auto selection = records.details.find(exporting::SelectionKey(name));
  if (layout::GetByte(h, ExportField("all fields")) == 'N') {
    std::string fields;
    for (int n = 4; selection != records.details.end() && n <= exporting::kMaxExportField; ++n) {
      const std::size_t at = exporting::kSelectionOffset + static_cast<std::size_t>(n);
      if (at < selection->second.size() && selection->second[at] == 'Y') {
        fields += " " + std::to_string(n);
      }
    }
    text += "  fields" + fields + "\n";
  }
  for (const Tag& tag : kTags) line("tag " + std::string(tag.kind), Text(h, tag.field));
  for (const auto& [keyword, field] : {std::pair{"email-field", ExportField("email field")},
                                       std::pair{"note-field", ExportField("note field")}}) {
    if (const int n = layout::GetWord(h, field); n != 0) line(keyword, std::to_string(n));
  }
  line("activity-file", Text(h, ExportField("activity file")));
  const auto email = records.details.find(exporting::EmailKey(name));
  if (email != records.details.end()) {
    const ConstByteSpan m(email->second);
    std::string to;
    for (int i = 0; i < exporting::kEmailRecipients; ++i) {
      const std::string id = Text(m, EmailDetailField("recipients"), static_cast<std::size_t>(i));
      if (!id.empty()) to += " " + id;
    }
    text += "  email-to" + to + "\n";
    line("email-subject", Text(m, EmailDetailField("subject")));
    for (int i = 0; i < exporting::kEmailLines; ++i) {
      line("email-line " + std::to_string(i + 1),
           Text(m, EmailDetailField("lines"), static_cast<std::size_t>(i)));
    }
  }
  return text;
}

}  // namespace

std::string ParseExportDefinitions(std::string_view text, ExportRecords* records) {
  std::optional<ExportText> current;
  int line_number = 0, begun_at = 0;
  for (std::string_view line : SplitLines(text)) {
    ++line_number;
    line.remove_prefix(std::min(line.size(), line.find_first_not_of(' ')));
    if (line.empty() || line[0] == '#') continue;
    std::string_view rest = line;
    const std::string_view keyword = NextWord(&rest);
    std::string error;
    if (keyword == "export") {
      if (rest.empty() || rest.size() > exporting::kExportNameWidth) {
        error = "an export name has 1 to 6 characters";
      } else if (records->headers.count(exporting::ExportKey(rest)) != 0 ||
                 (current && exporting::ExportKey(current->name) == exporting::ExportKey(rest))) {
        error = "export " + std::string(rest) + " is defined twice";
      } else {
        if (current) {
          if (std::string why = Finish(*current, records); !why.empty()) {
            return AtLine(begun_at, why);
          }
        }
        current = NewExport(rest);
        begun_at = line_number;
      }
    } else if (!current) {
      error = "a definition begins with \"export NAME\"";
    } else {
      error = ParseSetting(keyword, rest, &*current);
    }
    if (!error.empty()) return AtLine(line_number, error);
  }
  if (current) {
    if (std::string why = Finish(*current, records); !why.empty()) return AtLine(begun_at, why);
  }
  return "";
}

std::string ExportDefinitionsText(const ExportRecords& records, std::string* error) {
  std::string text = kHeader;
  error->clear();
  for (const auto& [key, header] : records.headers) {
    if (header.size() < exporting::kExportHeaderSize) {
      *error = "export " + key.substr(1) + ": a header is shorter than 704 bytes";
      return "";
    }
    std::string name = key.substr(1);
    name.erase(name.find_last_not_of(' ') + 1);
    text += "\n" + HeaderLines(header, records, name);
  }
  return text;
}

std::string CompileExports(const std::string& source_dir, std::string_view directory) {
  ExportRecords records;
  for (const std::string& file : TextFilesIn(source_dir)) {
    std::string text;
    if (!ReadTextFile(file, &text)) return file + ": cannot be read";
    if (std::string error = ParseExportDefinitions(text, &records); !error.empty()) {
      return file + ", " + error;
    }
  }
  for (const auto& [name, list] :
       {std::pair{kP5, &records.headers}, std::pair{kP6, &records.details}}) {
    const std::string path = RecordFilePath(directory, name);
    OpenRecordFile file(path, store::kOpenNormal);
    if (file.status() != 0) return StatusError("open " + path, file.status());
    for (const auto& [key, record] : *list) {
      if (store::Status s = store::WriteRecord(file.handle(), key, record); s != 0) {
        return StatusError("write " + key + " to " + path, s);
      }
    }
  }
  return "";
}

std::string DecompileExports(std::string_view directory, const std::string& text_path) {
  ExportRecords records;
  const std::string p5 = RecordFilePath(directory, kP5), p6 = RecordFilePath(directory, kP6);
  OpenRecordFile headers(p5, store::kOpenReadOnly), details(p6, store::kOpenReadOnly);
  if (headers.status() != 0) return StatusError("open " + p5, headers.status());
  if (details.status() != 0) return StatusError("open " + p6, details.status());
  const std::string kind(1, exporting::kExportKind);
  std::string error = ReadRecords(headers.handle(), kind, exporting::kExportHeaderSize,
                                  exporting::kExportKeyWidth, &records.headers);
  if (!error.empty()) return p5 + ": " + error;
  error = ReadRecords(details.handle(), kind, exporting::kEmailDetailSize, kDetailKeyWidth,
                      &records.details);
  if (!error.empty()) return p6 + ": " + error;
  const std::string text = ExportDefinitionsText(records, &error);
  if (!error.empty()) return error;
  if (!WriteTextFile(text_path, text)) return text_path + ": cannot be written";
  return "";
}

}  // namespace ov::setup
