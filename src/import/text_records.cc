/*
 * Turns CSV and vCard text into records, and UTF-8 text into the bytes that are stored. CsvReader
 * feeds libcsv one physical line at a time; the callbacks gather fields into a record and queue
 * the finished ones, which Next hands out in order. VcardReader joins folded lines, then parses
 * the lines between BEGIN:VCARD and END:VCARD into properties. Both leave their text in UTF-8, to
 * be converted with Utf8ToStored. A caller has to look at error() after Next: CsvReader reports a
 * malformed file by returning false, VcardReader an unfinished card by returning true.
 */
#include "import/text_records.h"

#include <csv.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>

#include "platform/console/cp437.h"

namespace ov::import {

bool ReadFileLine(std::FILE* file, std::string* line) {
  line->clear();
  char* buffer = nullptr;
  std::size_t size = 0;
  const ssize_t n = ::getline(&buffer, &size, file);
  if (n > 0) line->assign(buffer, static_cast<std::size_t>(n));
  // getline may have allocated the buffer even when it fails, so it is freed on both paths.
  std::free(buffer);
  return n > 0;
}

std::string Utf8ToStored(std::string_view utf8, std::string* stored) {
  stored->clear();
  console::Utf8Decoder decoder;
  for (unsigned char byte : utf8) {
    const console::Utf8Decoder::Result r = decoder.Feed(byte);
    if (r == console::Utf8Decoder::Result::kMore) continue;
    if (r == console::Utf8Decoder::Result::kInvalid) return "the text is not UTF-8";
    const char32_t c = decoder.character();
    if (c == '\n' || c == '\r' || c == '\t') {
      // A run of breaks adds one blank at most, and none after a blank: "a\r\nb" becomes "a b".
      if (stored->empty() || stored->back() != ' ') *stored += ' ';
    } else if (c < 0x20 || c == 0x7F) {
      continue;
    } else if (c < 0x80) {
      *stored += static_cast<char>(c);
    } else if (const auto b = console::UnicodeToCp437(c)) {
      *stored += static_cast<char>(*b);
    } else {
      char name[16];
      std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(c));
      return std::string("the character ") + name + " cannot be stored";
    }
  }
  // The text ended inside a multi-byte character, which no byte in the loop could report.
  if (decoder.Partial()) return "the text is not UTF-8";
  return "";
}

// libcsv calls back for each field and each record's end.
struct CsvReader::Parser {
  csv_parser csv{};
  std::vector<CsvRecord> ready;
  CsvRecord building;
  long line = 0;        // lines fed so far
  long next_start = 1;  // the line the next record begins on
  bool fed_end = false;

  static void OnField(void* text, std::size_t size, void* data) {
    auto* p = static_cast<Parser*>(data);
    p->building.fields.emplace_back(static_cast<const char*>(text), size);
  }
  static void OnRecord(int, void* data) {
    auto* p = static_cast<Parser*>(data);
    p->building.line = p->next_start;
    // A blank line gives a record of one empty field: not a record of the file.
    if (!(p->building.fields.size() == 1 && p->building.fields[0].empty())) {
      p->ready.push_back(std::move(p->building));
    }
    p->building = CsvRecord();
  }
};

CsvReader::CsvReader(std::FILE* file) : file_(file), parser_(new Parser) {
  csv_init(&parser_->csv, CSV_STRICT | CSV_APPEND_NULL | CSV_STRICT_FINI);
  // Blanks are part of a field (RFC 4180), as the records written back keep them.
  csv_set_space_func(&parser_->csv, [](unsigned char) { return 0; });
}

CsvReader::~CsvReader() {
  csv_free(&parser_->csv);
  delete parser_;
}

bool CsvReader::Next(CsvRecord* record) {
  Parser& p = *parser_;
  std::string line;
  // Queued records go out before an error or the end is reported. One physical line can complete
  // several, since libcsv also ends a record at a bare "\r", where getline does not.
  while (p.ready.empty() && error_.empty() && !p.fed_end) {
    // One physical line at a time, so that each record knows the line it begins on.
    if (!ReadFileLine(file_, &line)) {
      p.fed_end = true;
      // Delivers a last record that has no line end. With CSV_STRICT_FINI it fails when the file
      // ends inside a quoted field, and the message then names the line where that record began.
      if (csv_fini(&p.csv, Parser::OnField, Parser::OnRecord, &p) != 0) {
        error_ = "line " + std::to_string(p.next_start) + ": " + csv_strerror(csv_error(&p.csv));
      }
      break;
    }
    ++p.line;
    // Between records (libcsv's state 0, no row begun) the next record begins on this line
    // at the earliest: blank lines before it are passed over.
    if (p.csv.pstate == 0) p.next_start = p.line;
    // libcsv stops at the byte it refuses, so a count below the line's size means malformed text.
    if (csv_parse(&p.csv, line.data(), line.size(), Parser::OnField, Parser::OnRecord, &p) !=
        line.size()) {
      error_ = "line " + std::to_string(p.line) + ": " + csv_strerror(csv_error(&p.csv));
    }
  }
  if (p.ready.empty()) return false;
  *record = std::move(p.ready.front());
  p.ready.erase(p.ready.begin());
  return true;
}

namespace {

std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

std::string Unescaped(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A backslash that ends the text has nothing to escape and is kept.
    if (text[i] == '\\' && i + 1 < text.size()) {
      const char next = text[++i];
      out += next == 'n' || next == 'N' ? '\n' : next;
    } else {
      out += text[i];
    }
  }
  return out;
}

// Splits at `separator` outside backslash escapes, then unescapes each part.
std::vector<std::string> SplitEscaped(std::string_view text, char separator) {
  // The split comes before the unescaping, so that an escaped separator stays inside its part:
  // "a\;b;c" gives "a;b" and "c".
  std::vector<std::string> parts;
  std::size_t from = 0;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i < text.size() && text[i] == '\\') {
      ++i;
      continue;
    }
    if (i == text.size() || text[i] == separator) {
      parts.push_back(Unescaped(text.substr(from, i - from)));
      from = i + 1;
    }
  }
  return parts;
}

// Takes one unfolded line apart. "item1.TEL;TYPE=work;TYPE=voice:555-1234" gives the name "TEL",
// the parameter TYPE as "WORK,VOICE" and the single component "555-1234". A line without a ':' is
// all name and parameters, with an empty value.
VcardProperty ParseProperty(std::string_view line) {
  VcardProperty p;
  // The name and parameters end at the first ':' outside double quotes.
  std::size_t colon = std::string_view::npos;
  bool quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '"') quoted = !quoted;
    if (line[i] == ':' && !quoted) {
      colon = i;
      break;
    }
  }
  const std::string_view head = line.substr(0, colon);
  const std::string_view value = colon == std::string_view::npos ? "" : line.substr(colon + 1);
  std::vector<std::string> parts;
  std::size_t from = 0;
  quoted = false;
  for (std::size_t i = 0; i <= head.size(); ++i) {
    if (i < head.size() && head[i] == '"') quoted = !quoted;
    if (i == head.size() || (head[i] == ';' && !quoted)) {
      parts.emplace_back(head.substr(from, i - from));
      from = i + 1;
    }
  }
  std::string name = Upper(parts[0]);
  if (const std::size_t dot = name.rfind('.'); dot != std::string::npos) name.erase(0, dot + 1);
  p.name = name;
  for (std::size_t i = 1; i < parts.size(); ++i) {
    const std::size_t eq = parts[i].find('=');
    std::string key = Upper(parts[i].substr(0, eq));
    // A bare type is its own value, so it is copied here before the key is replaced by "TYPE".
    std::string v = eq == std::string::npos ? key : parts[i].substr(eq + 1);
    v.erase(std::remove(v.begin(), v.end(), '"'), v.end());
    // vCard 2.1 style bare types ("TEL;WORK;FAX") count as TYPE values.
    if (eq == std::string::npos) key = "TYPE";
    std::string& slot = p.parameters[key];
    slot += (slot.empty() ? "" : ",") + Upper(v);
  }
  // Just these three are split at ';'. In another property, such as NOTE, a ';' stays part of the
  // one component.
  const bool structured = p.name == "N" || p.name == "ADR" || p.name == "ORG";
  p.components = structured ? SplitEscaped(value, ';') : std::vector<std::string>{Unescaped(value)};
  return p;
}

}  // namespace

// The end of a folded line shows only in the line after it, so one physical line is read ahead and
// kept, with its number, for the next call. `raw` ends each line with "\r\n", whatever the file
// had.
bool VcardReader::ReadLine(std::string* line, std::string* raw, long* number) {
  std::string physical;
  long at = 0;
  auto read_physical = [&](std::string* out) {
    if (has_pending_) {
      *out = std::move(pending_);
      at = pending_line_;
      has_pending_ = false;
      return true;
    }
    if (!ReadFileLine(file_, out)) return false;
    at = ++line_;
    while (!out->empty() && (out->back() == '\n' || out->back() == '\r')) out->pop_back();
    return true;
  };
  if (!read_physical(&physical)) return false;
  *number = at;
  *line = physical;
  *raw = physical + "\r\n";
  std::string next;
  while (read_physical(&next)) {
    // The first blank or tab belongs to the fold and is dropped from the joined line; `raw` keeps
    // it.
    if (!next.empty() && (next[0] == ' ' || next[0] == '\t')) {
      *line += next.substr(1);
      *raw += next + "\r\n";
      continue;
    }
    pending_ = std::move(next);
    pending_line_ = at;
    has_pending_ = true;
    break;
  }
  return true;
}

bool VcardReader::Next(Vcard* card) {
  error_.clear();
  std::string line, raw;
  *card = Vcard();
  bool inside = false;
  long number = 0;
  while (ReadLine(&line, &raw, &number)) {
    const std::string upper = Upper(line);
    if (!inside) {
      if (upper == "BEGIN:VCARD") {
        inside = true;
        card->line = number;
        card->raw = raw;
      }
      continue;
    }
    // Taken before the tests below, so that the END line and empty lines are part of the raw card
    // too.
    card->raw += raw;
    if (upper == "END:VCARD") return true;
    if (line.empty()) continue;
    card->properties.push_back(ParseProperty(line));
  }
  // The file ended inside a card. Returning true hands over what was read of it; the next call
  // then finds the end and returns false.
  if (inside) {
    error_ = "the card has no END:VCARD line";
    return true;
  }
  return false;
}

}  // namespace ov::import
