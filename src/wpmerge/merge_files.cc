#include "wpmerge/merge_files.h"

#include <cstdio>

namespace ov::wpmerge {
namespace {

constexpr std::string_view kLineEnd = "\r\n";

bool IsControl(char c) { return static_cast<unsigned char>(c) < 0x20 || c == '\x7F'; }

std::string WithoutControls(std::string_view value) {
  std::string kept;
  for (char c : value) {
    if (!IsControl(c)) kept += c;
  }
  return kept;
}

std::string Quoted(std::string_view value) {
  std::string quoted = "\"";
  for (char c : value) {
    if (IsControl(c)) continue;
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

// The rows of quoted values, a line each.
std::string QuotedRows(const MergeSource& source) {
  std::string text;
  for (const std::vector<std::string>& row : *source.rows) {
    for (std::size_t i = 0; i < row.size(); ++i) {
      if (i > 0) text += ',';
      text += Quoted(row[i]);
    }
    text += kLineEnd;
  }
  return text;
}

std::string Joined(const FieldNames& names) {
  std::string text;
  for (std::size_t i = 0; i < names.size(); ++i) text += (i > 0 ? "," : "") + names[i];
  return text;
}

std::string Header(std::string_view document) {
  return std::string(document.substr(0, std::min(document.size(), kTextStart)));
}

// The byte codes of a WordPerfect data file.
struct WordPerfectCodes {
  std::string_view after_prefix;
  std::string_view before_name, after_name;
  std::string_view name_separator;  // before every name but the first
  std::string_view after_names;
  std::string_view after_value;
  std::string_view after_contact;
  bool blank_as_0x80;
};

using namespace std::string_view_literals;

constexpr WordPerfectCodes kWordPerfect50 = {
    "\x0E\x0A"sv,         "\xC3\x0C\xC3"sv, "\xC4\x0C\xC4\x0A"sv, ""sv,
    "\x12\x0A\x05\x0A"sv, "\x12\x0A"sv,     "\x05\x0A"sv,         false};
constexpr WordPerfectCodes kWordPerfect51 = {
    "\xDE\x48\x04\x00\x04\x00\x48\xDE\x0A"sv,
    "\xC3\x0C\xC3"sv,
    "\xC4\x0C\xC4\x0A"sv,
    ""sv,
    "\xDE\x31\x04\x00\x04\x00\x31\xDE\x0A\xDE\x34\x06\x00\x09\x00\x06\x00\x34\xDE\x0A"sv,
    "\xDE\x31\x04\x00\x04\x00\x31\xDE\x0A"sv,
    "\xDE\x34\x06\x00\x09\x00\x06\x00\x34\xDE\x0A"sv,
    false};
constexpr WordPerfectCodes kWordPerfect6 = {
    "\xDE\x4E\x0A\x00\x01\x00\x00\x0A\x00\xDE"sv,
    ""sv,
    ""sv,
    ";"sv,
    "\xDE\x4F\x0A\x00\x01\x00\x00\x0A\x00\xDE\xDE\x0D\x0C\x00\x00\x00\x00\x00\x00\x0C\x00\xDE"sv,
    "\xDE\x0A\x0A\x00\x00\x00\x00\x0A\x00\xDE\xCC"sv,
    "\xDE\x0D\x0C\x00\x00\x00\x00\x00\x00\x0C\x00\xDE\xCC"sv,
    true};

WriteStatus WriteWordPerfect(const WordPerfectCodes& codes, const MergeSource& source,
                             MergeFiles* files) {
  const auto prefix = WordPerfectPrefix(source.document);
  if (!prefix) return WriteStatus::kNotADocument;
  std::string& data = files->data;
  data.assign(source.document.substr(0, *prefix));
  data += codes.after_prefix;
  for (std::size_t i = 0; i < source.names->size(); ++i) {
    if (i > 0) data += codes.name_separator;
    data += codes.before_name;
    data += (*source.names)[i];
    data += codes.after_name;
  }
  data += codes.after_names;
  for (const std::vector<std::string>& row : *source.rows) {
    for (const std::string& value : row) {
      std::string kept = WithoutControls(value);
      if (codes.blank_as_0x80) {
        for (char& c : kept) c = c == ' ' ? '\x80' : c;
      }
      data += kept;
      data += codes.after_value;
    }
    data += codes.after_contact;
  }
  files->master.clear();
  return WriteStatus::kWritten;
}

// The end of the text line that starts at `at` (after its CR LF or LF); npos when none.
std::size_t LineEnd(std::string_view text, std::size_t at) {
  const std::size_t lf = text.find('\n', at);
  return lf == std::string_view::npos ? lf : lf + 1;
}

std::string MasterLine(const char* keyword, std::string_view path) {
  char line[64];
  std::snprintf(line, sizeof line, "\xAE%s %-40.*s\xAF\r\n", keyword, static_cast<int>(path.size()),
                path.data());
  return line;
}

}  // namespace

WriteStatus WriteWord(const MergeSource& source, MergeFiles* files) {
  if (source.data_path.size() > kMasterPathWidth ||
      source.document_path.size() > kMasterPathWidth) {
    return WriteStatus::kPathTooLong;
  }
  const std::string_view tmpl = source.master_template;
  const std::size_t first =
      tmpl.size() < kTextStart ? std::string_view::npos : LineEnd(tmpl, kTextStart);
  const std::size_t second = first == std::string_view::npos ? first : LineEnd(tmpl, first);
  if (second == std::string_view::npos) return WriteStatus::kNoTemplate;
  files->data = Joined(*source.names) + std::string(kLineEnd) + QuotedRows(source);
  files->master = std::string(tmpl.substr(0, kTextStart)) + MasterLine("DATA", source.data_path) +
                  MasterLine("INCLUDE", source.document_path) + std::string(tmpl.substr(second));
  return WriteStatus::kWritten;
}

WriteStatus WriteWordStar(const MergeSource& source, MergeFiles* files) {
  files->data = QuotedRows(source);
  std::string& master = files->master;
  master = Header(source.document);
  master += ".df " + std::string(source.data_path) + std::string(kLineEnd);
  if (!source.names->empty()) master += ".rv " + Joined(*source.names) + std::string(kLineEnd);
  master += ".fi " + std::string(source.document_path) + std::string(kLineEnd);
  master += ".pa " + std::string(kLineEnd);
  return WriteStatus::kWritten;
}

WriteStatus WriteWordPerfect50(const MergeSource& source, MergeFiles* files) {
  return WriteWordPerfect(kWordPerfect50, source, files);
}
WriteStatus WriteWordPerfect51(const MergeSource& source, MergeFiles* files) {
  return WriteWordPerfect(kWordPerfect51, source, files);
}
WriteStatus WriteWordPerfect6(const MergeSource& source, MergeFiles* files) {
  return WriteWordPerfect(kWordPerfect6, source, files);
}

std::string FillMacro(std::string_view format, const std::vector<std::string>& values) {
  format = format.substr(0, std::min(format.size(), kMacroLineMax));
  std::string filled;
  std::size_t next = 0;
  for (std::size_t at = 0; at < format.size();) {
    const std::string_view rest = format.substr(at);
    if (rest.starts_with("%%")) {
      filled += '%';
      at += 2;
    } else if (rest.starts_with("%s") || rest.starts_with("%3.3s")) {
      const bool three = rest[1] == '3';
      if (next < values.size()) filled += three ? values[next].substr(0, 3) : values[next];
      ++next;
      at += three ? 5 : 2;
    } else {
      filled += format[at++];
    }
  }
  return filled;
}

}  // namespace ov::wpmerge
