/*
 * Compiles text definitions of imports into pairs of header and detail records, and turns such
 * records back into text. An "import" line starts a zeroed pair, and the lines after it fill the
 * pair in. The pairs of all source files are collected first; then the headers go to P5.DAT and
 * the details to P6.DAT. A pair is tied together by key: the detail's key is the header's with
 * "01" after it. The way back reads both files, joins the pairs by that rule and writes one text
 * file. Input files are copied along in both directions.
 */
#include "tools/ovsetup/import_definitions.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>

#include "import/import_definition.h"
#include "platform/console/cp437.h"
#include "import/import_files.h"
#include "records/field_dictionary.h"
#include "store/record_manager.h"
#include "tools/ovsetup/catalogue_text.h"
#include "tools/ovsetup/letter_definitions.h"

namespace ov::setup {
namespace {

using import::DetailField;
using import::HeaderField;

std::string AtLine(int line, const std::string& what) {
  return "line " + std::to_string(line) + ": " + what;
}

// One import while its lines are being read. Both records get their full size before a setting is
// stored in them. `settings` holds the keywords seen, to refuse a second use and to notice a
// missing "file"; "field" is not entered, since it may repeat.
struct Definition {
  std::vector<Byte> header, detail;
  std::set<std::string> settings;
};

// Reads the rest of a field line as pairs of a word and a value, and stores them at the field's
// index in the detail arrays. "field 25 column 3 match P" puts 3 at index 25 of the columns and
// 'P' at index 25 of the match bytes. A second line for the same field adds to the first and
// overwrites the parts it names again. A field number with no pairs is accepted and stores
// nothing.
std::string ParseField(std::string_view rest, Definition* d) {
  int field = 0;
  if (!Number(NextWord(&rest), records::kFirstOwnField, import::kImportFields - 1, &field)) {
    return "field needs a field number from 21 to 199";
  }
  while (!rest.empty()) {
    const std::string_view part = NextWord(&rest);
    const std::string_view value = NextWord(&rest);
    int column = 0;
    if (part == "column" && Number(value, 1, 199, &column)) {
      layout::PutWord(d->detail, DetailField("columns"), static_cast<std::uint16_t>(column), field);
    } else if (part == "match" && (value == "P" || value == "Y")) {
      layout::PutByte(d->detail, DetailField("match"), static_cast<Byte>(value[0]), field);
    } else if (part == "update" && value.size() == 1 &&
               std::string_view("YR+-").find(value[0]) != std::string_view::npos) {
      layout::PutByte(d->detail, DetailField("update"), static_cast<Byte>(value[0]), field);
    } else {
      return "field " + std::to_string(field) + ": \"" + std::string(part) + " " +
             std::string(value) +
             "\" is not a column (1-199), match P or Y, or update Y, R, + or -";
    }
  }
  return "";
}

std::string ParseSetting(std::string_view keyword, std::string_view rest, Definition* d) {
  // Handled ahead of the check for repeated keywords, because an import can have many field lines.
  if (keyword == "field") return ParseField(rest, d);
  ByteSpan header(d->header);
  std::string bytes;
  if (!console::Utf8TextToCp437(rest, &bytes)) return "not text of code page 437: " + std::string(rest);
  if (!d->settings.insert(std::string(keyword)).second)
    return std::string(keyword) + " is given twice";
  // The lambdas refer to `bytes` itself, so the "file" branch can take the drive off before text()
  // checks and stores the rest. Widths are checked in code page 437 bytes, the form that is
  // stored.
  const auto text = [&](const layout::Field& f) {
    if (bytes.size() > f.width) {
      return std::string(keyword) + " has at most " + std::to_string(f.width) + " characters";
    }
    layout::PutText(header, f, bytes);
    return std::string();
  };
  const auto flag = [&](const layout::Field& f) {
    if (!bytes.empty()) return std::string(keyword) + " takes nothing after it";
    layout::PutByte(header, f, 'Y');
    return std::string();
  };
  const auto number = [&](const layout::Field& f, int high) {
    int value = 0;
    if (!Number(bytes, 1, high, &value))
      return std::string(keyword) + " needs a number up to " + std::to_string(high);
    char digits[8];
    // Zero-padded to the field's width: 7 in a field of three characters becomes "007". The digits
    // are characters, so a field still holding zero bytes was not set, which is what AnyByte
    // tests.
    std::snprintf(digits, sizeof digits, "%0*d", static_cast<int>(f.width), value);
    layout::PutText(header, f, digits);
    return std::string();
  };
  if (keyword == "description") return text(HeaderField("description"));
  if (keyword == "mode") {
    if (bytes.size() != 1 || bytes[0] < '1' || bytes[0] > '4') return "mode is 1, 2, 3 or 4";
    layout::PutByte(header, HeaderField("mode"), static_cast<Byte>(bytes[0]));
    return "";
  }
  if (keyword == "file") {
    // "file c:LIST.CSV" stores drive 'C' and the name "LIST.CSV". Without a colon in second place
    // the drive byte stays 0, which reads back as no drive.
    if (bytes.size() >= 2 && bytes[1] == ':') {
      layout::PutByte(header, HeaderField("drive"),
                      static_cast<Byte>(std::toupper(static_cast<unsigned char>(bytes[0]))));
      bytes.erase(0, 2);
    }
    return text(HeaderField("file name"));
  }
  if (keyword == "layout") {
    if (bytes != "ACD" && bytes != "FFF" && bytes != "CSV" && bytes != "VCF") {
      return "layout is ACD, FFF, CSV or VCF";
    }
    return text(HeaderField("layout"));
  }
  if (keyword == "codes") return flag(HeaderField("codes"));
  if (keyword == "activities") return flag(HeaderField("activities"));
  if (keyword == "comments") return flag(HeaderField("comments"));
  if (keyword == "salutation") return flag(HeaderField("salutation"));
  if (keyword == "update-by-number") return flag(HeaderField("update by number"));
  if (keyword == "company-zip") return flag(HeaderField("company zip"));
  if (keyword == "duplicates") return flag(HeaderField("duplicates"));
  if (keyword == "preview") return flag(HeaderField("preview"));
  if (keyword == "zip-extension") return number(HeaderField("zip extension column"), 199);
  if (keyword == "email") return number(HeaderField("e-mail field"), 199);
  if (keyword == "notes") return number(HeaderField("notes field"), 199);
  if (keyword == "tags") {
    std::string_view words = bytes;
    // Tags are stored by position, so a blank one needs its "-" to keep those after it in place:
    // "A - B - - -" fills the first and the third.
    for (int t = 0; t < import::kTags; ++t) {
      const std::string_view tag = NextWord(&words);
      if (tag.empty()) return "tags needs six tags (\"-\" for a blank one)";
      if (tag.size() > import::kTagWidth) return "a tag has at most 10 characters";
      layout::PutText(header, HeaderField("tags"), tag == "-" ? "" : tag, t);
    }
    if (!words.empty()) return "tags takes six tags";
    return "";
  }
  return "unknown setting \"" + std::string(keyword) + "\"";
}

}  // namespace

// Definitions are gathered in `parsed` and moved to `records` after the last line, so an error in
// a line leaves `records` as it was. A definition without a file ends the closing loop, with those
// before it in key order already moved.
std::string ParseImportDefinitions(std::string_view text, ImportRecords* records) {
  Definition* current = nullptr;
  std::map<std::string, Definition> parsed;
  std::string key;
  int line_number = 0;
  for (std::string_view line : SplitLines(text)) {
    ++line_number;
    line = Trimmed(line);
    if (line.empty() || line[0] == '#') continue;
    std::string_view rest = line;
    const std::string_view keyword = NextWord(&rest);
    if (keyword == "import") {
      if (rest.empty() || rest.size() > 6 || rest.find(' ') != std::string_view::npos) {
        return AtLine(line_number, "an import name has 1 to 6 characters");
      }
      key = import::HeaderKey(rest);
      // `records` is shared by the source files of one run, so looking there as well catches a
      // name that an earlier file defined.
      if (parsed.count(key) > 0 || records->headers.count(key) > 0) {
        return AtLine(line_number, "import " + std::string(rest) + " is defined twice");
      }
      // The pointer stays valid when later imports are added, because a std::map doesn't move its
      // elements.
      current = &parsed[key];
      // Zero bytes mean "not set" when the records are turned back into text, so both start
      // cleared. Layout ACD and mode 4 are defaults; they are not entered in `settings`, so a line
      // can still replace them.
      current->header.assign(import::kImportHeaderSize, 0);
      current->detail.assign(import::kImportDetailSize, 0);
      layout::PutWord(current->header, HeaderField("envelope"), import::kImportHeaderSize);
      layout::PutText(current->header, HeaderField("key"), key);
      layout::PutText(current->header, HeaderField("layout"), "ACD");
      layout::PutByte(current->header, HeaderField("mode"), '4');
      layout::PutWord(current->detail, DetailField("envelope"), import::kImportDetailSize);
      layout::PutText(current->detail, DetailField("key"), key + "01");
      continue;
    }
    if (current == nullptr) return AtLine(line_number, "a setting before the first import line");
    if (std::string why = ParseSetting(keyword, rest, current); !why.empty()) {
      return AtLine(line_number, why);
    }
  }
  for (auto& [k, d] : parsed) {
    if (d.settings.count("file") == 0) {
      std::string name = k.substr(1);
      name.erase(name.find_last_not_of(' ') + 1);
      return "import " + name + " names no file";
    }
    records->headers[k] = std::move(d.header);
    records->details[k + "01"] = std::move(d.detail);
  }
  return "";
}

std::string CompileImports(const std::string& source_dir, std::string_view directory) {
  // Filled from all source files before a record file is opened, so an error in the text leaves
  // P5.DAT and P6.DAT alone.
  ImportRecords records;
  for (const std::string& file : TextFilesIn(source_dir)) {
    std::string text;
    if (!ReadTextFile(file, &text)) return file + ": cannot be read";
    if (std::string error = ParseImportDefinitions(text, &records); !error.empty()) {
      return file + ", " + error;
    }
  }
  // Neither file is created here. The headers are written before P6.DAT is opened, so a failure
  // there leaves them in P5.DAT without their details.
  for (const auto& [name, list] :
       {std::pair{"P5.DAT", &records.headers}, std::pair{"P6.DAT", &records.details}}) {
    const std::string path = RecordFilePath(directory, name);
    OpenRecordFile file(path, store::kOpenNormal);
    if (file.status() != 0) return StatusError("open " + path, file.status());
    for (const auto& [key, record] : *list) {
      if (store::Status s = store::WriteRecord(file.handle(), key, record); s != 0) {
        return StatusError("write " + key + " to " + path, s);
      }
    }
  }
  // The files to import go beside the database's record files.
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(source_dir, error)) {
    // The extension is compared with its case: "LIST.TXT" is copied as an input file, while
    // "list.txt" is passed over.
    if (!entry.is_regular_file() || entry.path().extension() == ".txt") continue;
    std::filesystem::copy_file(
        entry.path(), std::filesystem::path(std::string(directory)) / entry.path().filename(),
        std::filesystem::copy_options::overwrite_existing, error);
    if (error) return entry.path().string() + ": " + error.message();
  }
  return "";
}

namespace {

constexpr char kHeader[] =
    "# Imports: ovsetup compiles the .txt files of data/imports/ into P5.DAT and P6.DAT of the\n"
    "# demo database and copies the other files beside them; tools/ovsetup/import_definitions.h\n"
    "# describes the form.\n";

// Tells a setting that was stored from one left at the zero bytes a new header starts with. Blanks
// are not zero, so a field of blanks counts as stored.
bool AnyByte(ConstByteSpan header, const layout::Field& field) {
  const ConstByteSpan bytes = layout::Bytes(header, field);
  return std::any_of(bytes.begin(), bytes.end(), [](Byte b) { return b != 0; });
}

// Takes off the blank padding and gives UTF-8; a field of blanks alone becomes "". `index` picks
// one element of a repeated field such as the tags.
std::string Text(ConstByteSpan header, const layout::Field& field, std::size_t index = 0) {
  std::string t = layout::GetText(header, field, index);
  t.erase(t.find_last_not_of(' ') + 1);
  return Cp437ToUtf8(t);
}

}  // namespace

// Writes the settings in a fixed order, whatever order the source had; comments of the source are
// not in the records and don't return.
std::string ImportDefinitionsText(const ImportRecords& records) {
  std::string text = kHeader;
  for (const auto& [key, header] : records.headers) {
    const auto detail = records.details.find(key + "01");
    // Takes the place of a detail record that isn't there: with zeros in its arrays, no field line
    // is written. It has to outlive `d`, which is only a view of it.
    const std::vector<Byte> none(import::kImportDetailSize, 0);
    text += "\nimport " + Text(header, HeaderField("key")).substr(1) + "\n";
    if (AnyByte(header, HeaderField("description"))) {
      text += "description " + Text(header, HeaderField("description")) + "\n";
    }
    text += std::string("mode ") + static_cast<char>(layout::GetByte(header, HeaderField("mode"))) +
            "\n";
    const Byte drive = layout::GetByte(header, HeaderField("drive"));
    text += "file " + (drive > ' ' ? std::string(1, static_cast<char>(drive)) + ":" : "") +
            Text(header, HeaderField("file name")) + "\n";
    text += "layout " + Text(header, HeaderField("layout")) + "\n";
    using Flag = std::pair<const char*, const layout::Field*>;
    for (const Flag& flag :
         {Flag{"codes", &HeaderField("codes")}, Flag{"activities", &HeaderField("activities")},
          Flag{"comments", &HeaderField("comments")},
          Flag{"salutation", &HeaderField("salutation")}}) {
      if (layout::GetByte(header, *flag.second) == 'Y') text += std::string(flag.first) + "\n";
    }
    // One non-zero byte is enough for all six words to be written, with "-" for the empty ones,
    // because ParseSetting refuses fewer than six.
    if (AnyByte(header, HeaderField("tags"))) {
      text += "tags";
      for (int t = 0; t < import::kTags; ++t) {
        const std::string tag = Text(header, HeaderField("tags"), t);
        text += " " + (tag.empty() ? std::string("-") : tag);
      }
      text += "\n";
    }
    for (const Flag& flag : {Flag{"update-by-number", &HeaderField("update by number")},
                             Flag{"company-zip", &HeaderField("company zip")},
                             Flag{"duplicates", &HeaderField("duplicates")}}) {
      if (layout::GetByte(header, *flag.second) == 'Y') text += std::string(flag.first) + "\n";
    }
    for (const Flag& number : {Flag{"zip-extension", &HeaderField("zip extension column")},
                               Flag{"email", &HeaderField("e-mail field")},
                               Flag{"notes", &HeaderField("notes field")}}) {
      if (AnyByte(header, *number.second)) {
        // atoi drops the padding, so "007" is written as 7.
        text += std::string(number.first) + " " +
                std::to_string(std::atoi(Text(header, *number.second).c_str())) + "\n";
      }
    }
    if (layout::GetByte(header, HeaderField("preview")) == 'Y') text += "preview\n";
    const ConstByteSpan d = detail != records.details.end() ? ConstByteSpan(detail->second) : none;
    for (int n = 0; n < import::kImportFields; ++n) {
      const int column =
          d.size() >= import::kImportDetailSize ? layout::GetWord(d, DetailField("columns"), n) : 0;
      const Byte match =
          d.size() >= import::kImportDetailSize ? layout::GetByte(d, DetailField("match"), n) : 0;
      const Byte update =
          d.size() >= import::kImportDetailSize ? layout::GetByte(d, DetailField("update"), n) : 0;
      // Zero means "not set" in all three arrays, so a field without settings gets no line. Below,
      // just the parts that are set are written.
      if (column == 0 && match == 0 && update == 0) continue;
      text += "field " + std::to_string(n);
      if (column != 0) text += " column " + std::to_string(column);
      if (match != 0) text += std::string(" match ") + static_cast<char>(match);
      if (update != 0) text += std::string(" update ") + static_cast<char>(update);
      text += "\n";
    }
  }
  return text;
}

std::string DecompileImports(std::string_view directory, const std::string& source_dir) {
  ImportRecords records;
  const std::string p5 = RecordFilePath(directory, "P5.DAT"),
                    p6 = RecordFilePath(directory, "P6.DAT");
  OpenRecordFile headers(p5, store::kOpenReadOnly), details(p6, store::kOpenReadOnly);
  if (headers.status() != 0) return StatusError("open " + p5, headers.status());
  if (details.status() != 0) return StatusError("open " + p6, details.status());
  // Keys begin with this character. They are 7 characters long in P5.DAT, the kind and six for the
  // name, and 9 in P6.DAT, where "01" follows.
  const std::string kind(1, import::kImportKind);
  std::string error =
      ReadRecords(headers.handle(), kind, import::kImportHeaderSize, 7, &records.headers);
  if (error.empty()) {
    error = ReadRecords(details.handle(), kind, import::kImportDetailSize, 9, &records.details);
  }
  if (!error.empty()) return error;
  std::error_code fault;
  std::filesystem::create_directories(source_dir, fault);
  // All imports go into this one file, even if they were compiled from several. If the directory
  // couldn't be created, that shows up as a failure to write here.
  const std::string text_path = source_dir + "/demo.txt";
  if (!WriteTextFile(text_path, ImportDefinitionsText(records)))
    return text_path + ": cannot be written";
  for (const auto& [key, header] : records.headers) {
    const Byte drive = layout::GetByte(header, HeaderField("drive"));
    if (drive > ' ') continue;  // a file on another drive is not the installation's
    std::string name = layout::GetText(header, HeaderField("file name"));
    name.erase(name.find_last_not_of(' ') + 1);
    // One stored name may yield several files; they are copied side by side under their own file
    // names, replacing those already there. The text is written by now, so a failed copy leaves
    // demo.txt in place.
    for (const std::string& file : import::InputFiles(name)) {
      const std::filesystem::path from(file);
      std::filesystem::copy_file(from, std::filesystem::path(source_dir) / from.filename(),
                                 std::filesystem::copy_options::overwrite_existing, fault);
      if (fault) return file + ": " + fault.message();
    }
  }
  return "";
}

}  // namespace ov::setup
