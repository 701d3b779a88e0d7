#include "tools/ovsetup/report_definitions.h"

#include <algorithm>
#include <optional>
#include <set>

#include "criteria/criteria_block.h"
#include "platform/console/cp437.h"
#include "records/form_record.h"
#include "records/report_records.h"
#include "tools/ovsetup/catalogue_text.h"
#include "tools/ovsetup/criteria_text.h"
#include "tools/ovsetup/step_detail_text.h"

namespace ov::setup {
namespace {

using records::OptionsField;
using records::ReportDetailField;
using records::ReportField;

constexpr char kHeader[] =
    "# Reports: ovsetup compiles the files of data/reports/ into P5.DAT and P6.DAT of the\n"
    "# demo database; tools/ovsetup/report_definitions.h describes the form.\n";

std::string AtLine(int line, const std::string& what) {
  return "line " + std::to_string(line) + ": " + what;
}

// One report while its lines are read.
struct ReportText {
  std::string id;
  std::vector<Byte> header;
  std::vector<Byte> options;
  bool has_options = false;
  std::set<std::string> settings;
  std::vector<std::string> lines;
};

std::string ParseSetting(std::string_view keyword, std::string_view rest, const FormLines& forms,
                         const records::DictionaryBlock* contacts, ReportText* report) {
  ByteSpan header(report->header);
  ByteSpan options(report->options);
  std::string bytes;
  if (!console::Utf8TextToCp437(rest, &bytes))
    return "not text of code page 437: " + std::string(rest);
  const std::string name(keyword);
  if (keyword != "column" && !report->settings.insert(name).second) {
    return name + " is given twice";
  }
  if (keyword == "description") {
    if (bytes.size() > ReportField("description").width)
      return "description has at most 30 characters";
    layout::PutText(header, ReportField("description"), bytes);
    return "";
  }
  if (keyword == "form") {
    if (bytes.empty() || bytes.size() > ReportField("form").width) return "form takes a form name";
    if (forms.count(records::FormKey(bytes).substr(1)) == 0)
      return "no form " + bytes + " in PARM.SYS";
    layout::PutText(header, ReportField("form"), bytes);
    return "";
  }
  if ((keyword == "form-feed-before" || keyword == "form-feed-after") && rest.empty()) {
    layout::PutByte(header,
                    keyword == "form-feed-before" ? ReportField("form feed before")
                                                  : ReportField("form feed after"),
                    'Y');
    return "";
  }
  if (keyword == "column") {
    int n = 0, width = 0, decimals = 0;
    if (!Number(NextWord(&rest), 1, records::kComputedColumns, &n) ||
        !Number(NextWord(&rest), 1, 20, &width) || !Number(NextWord(&rest), 0, 9, &decimals) ||
        decimals >= width || rest.empty() || rest.size() > records::kExpressionMax) {
      return "column takes its number 1-9, width 1-20, decimals below the width and its "
             "expression (61 characters at most)";
    }
    if (!report->settings.insert("column " + std::to_string(n)).second) {
      return "column " + std::to_string(n) + " is given twice";
    }
    const ByteSpan entry =
        layout::Bytes(header, ReportField("computed columns"), static_cast<std::size_t>(n - 1));
    layout::PutByte(entry, records::ColumnField("defined"), 'Y');
    layout::PutByte(entry, records::ColumnField("width"), static_cast<Byte>(width));
    layout::PutByte(entry, records::ColumnField("decimals"), static_cast<Byte>(decimals));
    layout::PutText(entry, records::ColumnField("expression"), rest);
    return "";
  }
  report->has_options = true;
  if (keyword == "kind") {
    if (bytes != "A" && bytes != "D" && bytes != "L") return "kind takes A, D or L";
    layout::PutByte(options, OptionsField("kind"), static_cast<Byte>(bytes[0]));
    return "";
  }
  if (keyword == "copies") {
    int copies = 0;
    if (!Number(rest, 1, 32767, &copies)) return "copies takes a number 1-32767";
    layout::PutWord(options, OptionsField("copies"), static_cast<std::uint16_t>(copies));
    return "";
  }
  if (keyword == "output") {
    std::vector<Byte> detail;
    if (std::string why = ParseReportDetail("report", rest, nullptr, std::string(12, ' '), &detail);
        !why.empty()) {
      return why;
    }
    layout::PutByte(options, OptionsField("destination"),
                    layout::GetByte(detail, ReportDetailField("destination")));
    layout::PutText(options, OptionsField("printer id"),
                    layout::GetText(detail, ReportDetailField("printer id")));
    layout::PutText(options, OptionsField("file name"),
                    layout::GetText(detail, ReportDetailField("file name")));
    return "";
  }
  if (keyword == "criteria") {
    if (contacts == nullptr) return "criteria need the contact dictionary (DDB.SYS)";
    criteria::Criteria c;
    if (std::string why = ParseCriteria(rest, {contacts, nullptr}, &c); !why.empty()) return why;
    criteria::EncodeCriteria(c, layout::Bytes(options, OptionsField("activity criteria")));
    return "";
  }
  return "not a setting of a report: " + name;
}

ReportText NewReport(std::string_view id) {
  ReportText report;
  report.id = std::string(id);
  const auto header = records::NewReportHeader(id);
  report.header.assign(header.begin(), header.end());
  report.options.assign(records::kReportOptionsSize, 0);
  EncodeFixed16(report.options, records::kReportOptionsSize);
  layout::PutText(report.options, OptionsField("key"), records::ReportOptionsKey(id));
  layout::PutByte(report.options, OptionsField("kind"), records::kAllActivities);
  layout::PutWord(report.options, OptionsField("copies"), 1);
  return report;
}

void Finish(const ReportText& report, ReportRecords* records) {
  records->headers[records::ReportKey(report.id)] = report.header;
  records->layouts[records::ReportLayoutKey(report.id)] =
      records::PackReportLayout(report.id, report.lines);
  if (report.has_options) records->layouts[records::ReportOptionsKey(report.id)] = report.options;
}

}  // namespace

std::string ParseReportDefinitions(std::string_view text, const FormLines& forms,
                                   const records::DictionaryBlock* contacts,
                                   ReportRecords* records) {
  std::optional<ReportText> report;
  int line_number = 0;
  for (std::string_view line : SplitLines(text)) {
    ++line_number;
    line.remove_prefix(std::min(line.size(), line.find_first_not_of(' ')));
    if (line.empty() || line[0] == '#') continue;
    std::string error;
    if (line[0] == '|') {
      std::string bytes;
      if (!report) {
        error = "the layout lines come after \"report ID\"";
      } else if (!console::Utf8TextToCp437(line.substr(1), &bytes)) {
        error = "not text of code page 437";
      } else if (report->lines.size() >= records::kLayoutMaxLines) {
        error = "a layout has at most 66 lines";
      } else if (bytes.size() > records::kLayoutLineWidth) {
        error = "a layout line has at most 200 characters";
      } else {
        report->lines.push_back(bytes);
      }
      if (!error.empty()) return AtLine(line_number, error);
      continue;
    }
    std::string_view rest = line;
    const std::string_view keyword = NextWord(&rest);
    if (keyword == "report") {
      if (rest.empty() || rest.size() > records::kReportIdWidth) {
        error = "a report id has 1 to 6 characters";
      } else if (records->headers.count(records::ReportKey(rest)) != 0 ||
                 (report && records::ReportKey(report->id) == records::ReportKey(rest))) {
        error = "report " + std::string(rest) + " is defined twice";
      } else {
        if (report) Finish(*report, records);
        report = NewReport(rest);
      }
    } else if (!report) {
      error = "a report begins with \"report ID\"";
    } else if (!report->lines.empty()) {
      error = "the report's settings come before its layout: " + std::string(keyword);
    } else {
      error = ParseSetting(keyword, rest, forms, contacts, &*report);
    }
    if (!error.empty()) return AtLine(line_number, error);
  }
  if (report) Finish(*report, records);
  return "";
}

std::string CompileReports(const std::string& source_dir, std::string_view directory,
                           const ReportFileNames& files) {
  FormLines forms;
  if (std::string error = ReadFormLines(&forms); !error.empty()) return error;
  LoadedDictionaries dictionaries;
  LoadDictionaries(directory, &dictionaries);
  ReportRecords records;
  for (const std::string& file : TextFilesIn(source_dir)) {
    std::string text;
    if (!ReadTextFile(file, &text)) return file + ": cannot be read";
    if (std::string error =
            ParseReportDefinitions(text, forms, dictionaries.in_use.contacts, &records);
        !error.empty()) {
      return file + ", " + error;
    }
  }
  for (const auto& [name, list] :
       {std::pair{files.headers, &records.headers}, std::pair{files.layouts, &records.layouts}}) {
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

std::string ReportDefinitionsText(const ReportRecords& records,
                                  const records::DictionaryBlock* contacts, std::string* error) {
  std::string text = kHeader;
  error->clear();
  for (const auto& [key, header] : records.headers) {
    const std::string id(Trimmed(key.substr(1)));
    if (header.size() < records::kReportHeaderSize) {
      *error = "report " + id + ": a header is shorter than 704 bytes";
      return "";
    }
    std::string bytes;
    text += "\nreport " + id + "\n";
    const auto setting = [&](const char* name, const std::string& value) {
      if (!value.empty()) text += std::string(name) + " " + Cp437ToUtf8(value) + "\n";
    };
    setting("description",
            std::string(Trimmed(layout::GetText(header, ReportField("description")))));
    setting("form", std::string(Trimmed(layout::GetText(header, ReportField("form")))));
    if (layout::GetByte(header, ReportField("form feed before")) == 'Y')
      text += "form-feed-before\n";
    if (layout::GetByte(header, ReportField("form feed after")) == 'Y') text += "form-feed-after\n";
    for (int n = 1; n <= records::kComputedColumns; ++n) {
      const ConstByteSpan entry = layout::Bytes(
          ConstByteSpan(header), ReportField("computed columns"), static_cast<std::size_t>(n - 1));
      if (layout::GetByte(entry, records::ColumnField("defined")) <= records::kColumnUnset)
        continue;
      text += "column " + std::to_string(n) + " " +
              std::to_string(layout::GetByte(entry, records::ColumnField("width"))) + " " +
              std::to_string(layout::GetByte(entry, records::ColumnField("decimals"))) + " " +
              std::string(Trimmed(layout::GetText(entry, records::ColumnField("expression")))) +
              "\n";
    }
    const auto options = records.layouts.find(records::ReportOptionsKey(id));
    if (options != records.layouts.end()) {
      std::vector<Byte> o = options->second;
      o.resize(records::kReportOptionsSize, 0);
      const Byte kind = records::OptionsKind(o);
      if (kind != records::kAllActivities)
        text += "kind " + std::string(1, static_cast<char>(kind)) + "\n";
      if (layout::GetByte(o, OptionsField("destination")) >= '$') {
        std::vector<Byte> detail(records::kReportDetailSize, 0);
        layout::PutByte(detail, ReportDetailField("destination"),
                        layout::GetByte(o, OptionsField("destination")));
        layout::PutText(detail, ReportDetailField("printer id"),
                        layout::GetText(o, OptionsField("printer id")));
        layout::PutText(detail, ReportDetailField("file name"),
                        layout::GetText(o, OptionsField("file name")));
        const std::string line = ReportDetailText(detail, nullptr, "", error);
        if (!error->empty()) return "";
        text += "output" + line.substr(line.find(' '));
      }
      const int copies = layout::GetSignedWord(o, OptionsField("copies"));
      if (copies > 1) text += "copies " + std::to_string(copies) + "\n";
      const criteria::Criteria c = criteria::DecodeCriteria(
          layout::Bytes(ConstByteSpan(o), OptionsField("activity criteria")), {});
      if (!criteria::IsBlankExpression(c)) {
        const std::string criteria_text = CriteriaText(c, {contacts, nullptr}, error);
        if (!error->empty()) return "";
        text += "criteria " + criteria_text + "\n";
      }
    }
    const auto layout_record = records.layouts.find(records::ReportLayoutKey(id));
    if (layout_record != records.layouts.end()) {
      for (const std::string& line : records::ReportLayoutLines(layout_record->second)) {
        text += "|" + Cp437ToUtf8(line) + "\n";
      }
    }
  }
  return text;
}

std::string DecompileReports(std::string_view directory, const std::string& text_path,
                             const ReportFileNames& files) {
  ReportRecords records;
  const std::string p5 = RecordFilePath(directory, files.headers),
                    p6 = RecordFilePath(directory, files.layouts);
  OpenRecordFile headers(p5, store::kOpenReadOnly), layouts(p6, store::kOpenReadOnly);
  if (headers.status() != 0) return StatusError("open " + p5, headers.status());
  if (layouts.status() != 0) return StatusError("open " + p6, layouts.status());
  const std::string prefix(1, records::kReportKind);
  std::string error = ReadRecords(headers.handle(), prefix, records::kReportHeaderSize,
                                  records::kReportKeyWidth, &records.headers);
  if (!error.empty()) return p5 + ": " + error;
  error = ReadRecords(layouts.handle(), prefix, records::kLayoutBufferSize,
                      records::kReportKeyWidth + 2, &records.layouts);
  if (!error.empty()) return p6 + ": " + error;
  LoadedDictionaries dictionaries;
  LoadDictionaries(directory, &dictionaries);
  const std::string text = ReportDefinitionsText(records, dictionaries.in_use.contacts, &error);
  if (!error.empty()) return error;
  if (!WriteTextFile(text_path, text)) return text_path + ": cannot be written";
  return "";
}

}  // namespace ov::setup
