#include "tools/ovsetup/screen_definitions.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <set>

#include "forms/field_entry.h"
#include "forms/field_types.h"
#include "platform/console/cp437.h"
#include "records/screen_definition.h"
#include "records/volume_kinds.h"
#include "records/volume_records.h"
#include "tools/ovfile/escape.h"
#include "tools/ovsetup/catalogue_text.h"
#include "ui/field_entry_layout.h"
#include "ui/screen_block.h"

namespace ov::setup {
namespace {

namespace fs = std::filesystem;

constexpr int kRows = 25;
constexpr int kColumns = 80;
constexpr Byte kEscape = 27;
constexpr char kFieldMark = '_';
constexpr std::size_t kKeyOffset = 2;  // the record's key; the block is the record from 12 on
constexpr std::size_t kBlockInRecord = records::kScreenDefinitionKeyWidth;
constexpr std::size_t kPaintedInRecord = ui::kScreenPaintedText + kBlockInRecord;

constexpr const char* kTypeNames[] = {
    "alpha",      "upper",   "coded",  "coded-upper", "logical",  "zoned",
    "integer",    "numeric", "dollar", "percent",     "date",     "phone",
    "intl-phone", "time",    "tiny",   "text-block",  "line-list"};
constexpr int kPhoneTyped = forms::kIntlPhoneTyped;
constexpr const char* kCheckNames[] = {"none",  "code",       "list",       "range",
                                       "leave", "code-shown", "list-leave", "range-leave"};

using Grid = std::array<std::array<char, kColumns>, kRows>;  // code page 437 bytes

struct Place {
  int row, column, width, lines;
};

// The field-entry field named `name` (names come from this file, never from the text).
const layout::Field& EntryFieldNamed(std::string_view name) {
  for (const layout::Field& f : ui::kFieldEntry) {
    if (f.name == name) return f;
  }
  return ui::kFieldEntry[0];
}

std::optional<long> Number(std::string_view text, long low, long high) {
  long value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < low || value > high) {
    return std::nullopt;
  }
  return value;
}

std::optional<double> Real(std::string_view text) {
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::string Quoted(std::string_view bytes) {
  std::string text = ovfile::EscapeBytes(bytes);
  std::string out = "\"";
  for (char c : text) out += c == '"' ? std::string("\\x22") : std::string(1, c);
  return out + "\"";
}

std::string TrimRight(std::string_view text) {
  const std::size_t end = text.find_last_not_of(std::string(" \0", 2));
  return std::string(text.substr(0, end == std::string_view::npos ? 0 : end + 1));
}

// The words of a line; a quoted word keeps its blanks and is unescaped. False for an
// unterminated quote or a bad escape.
bool Words(std::string_view line, std::vector<std::string>* words) {
  words->clear();
  std::size_t at = 0;
  while (at < line.size()) {
    if (line[at] == ' ') {
      ++at;
    } else if (line[at] == '"') {
      const std::size_t end = line.find('"', at + 1);
      std::string bytes;
      if (end == std::string_view::npos ||
          !ovfile::UnescapeBytes(line.substr(at + 1, end - at - 1), &bytes)) {
        return false;
      }
      words->push_back(std::move(bytes));
      at = end + 1;
    } else {
      const std::size_t end = std::min(line.find(' ', at), line.size());
      words->emplace_back(line.substr(at, end - at));
      at = end;
    }
  }
  return true;
}

std::optional<int> TypeCode(std::string_view name) {
  for (int i = 0; i < static_cast<int>(std::size(kTypeNames)); ++i) {
    if (name == kTypeNames[i]) return i;
  }
  if (name == "phone-typed") return kPhoneTyped;
  if (const auto n = Number(name, 0, 255)) return static_cast<int>(*n);
  return std::nullopt;
}

std::string TypeName(int type) {
  if (type < static_cast<int>(std::size(kTypeNames))) return kTypeNames[type];
  return type == kPhoneTyped ? "phone-typed" : std::to_string(type);
}

std::optional<int> CheckCode(std::string_view name) {
  for (int i = 0; i < static_cast<int>(std::size(kCheckNames)); ++i) {
    if (name == kCheckNames[i]) return i;
  }
  if (const auto n = Number(name, 0, 255)) return static_cast<int>(*n);
  return std::nullopt;
}

std::string CheckName(int check) {
  return check < static_cast<int>(std::size(kCheckNames)) ? kCheckNames[check]
                                                          : std::to_string(check);
}

// The cells a field shows its value in, and the description place of a code lookup.
std::vector<Place> Places(const forms::FieldEntry& entry) {
  int width = entry.WindowLength();
  switch (entry.Type()) {
    case forms::kInteger:
    case forms::kNumeric:
    case forms::kDollar:
    case forms::kPercent:
    case forms::kTinyInteger:
      width = forms::NumberWidth(entry.WindowLength(), entry.Decimals());
      break;
    case forms::kDate:
      width = 10;
      break;
    case forms::kTime:
      width = 5;
      break;
    default:
      break;
  }
  const int lines = entry.Type() == forms::kTextBlock ? std::max(entry.Lines(), 1) : 1;
  std::vector<Place> places = {{entry.Row(), entry.Column(), width, lines}};
  if (const auto lookup = entry.Lookup(); lookup && lookup->description_length > 0) {
    places.push_back(
        {lookup->description_row, lookup->description_column, lookup->description_length, 1});
  }
  return places;
}

// Marks the places of every entry on `marks`: '_' for a value, ' ' kept for a description.
// "" or the first place outside the screen or over another.
std::string MarkPlaces(const std::vector<forms::FieldEntry>& entries, Grid* marks,
                       std::array<std::array<bool, kColumns>, kRows>* taken) {
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const std::vector<Place> places = Places(entries[i]);
    for (std::size_t p = 0; p < places.size(); ++p) {
      const Place& place = places[p];
      const std::string what = "field " + std::to_string(i) + (p == 0 ? "" : "'s description");
      if (place.width < 1 || place.row + place.lines > kRows ||
          place.column + place.width > kColumns) {
        return what + " lies outside the screen";
      }
      for (int r = place.row; r < place.row + place.lines; ++r) {
        for (int c = place.column; c < place.column + place.width; ++c) {
          if ((*taken)[r][c]) return what + " overlaps another field";
          (*taken)[r][c] = true;
          if (p == 0) (*marks)[r][c] = kFieldMark;
        }
      }
    }
  }
  return "";
}

// The painted text of a picture: each run of characters on a row (single blanks inside it
// kept) after a position sequence, then the NUL.
std::vector<Byte> PaintedText(const Grid& picture) {
  std::vector<Byte> text;
  for (int r = 0; r < kRows; ++r) {
    int c = 0;
    while (c < kColumns) {
      if (picture[r][c] == ' ') {
        ++c;
        continue;
      }
      text.insert(text.end(), {kEscape, static_cast<Byte>(c), static_cast<Byte>(r)});
      while (c < kColumns &&
             (picture[r][c] != ' ' || (c + 1 < kColumns && picture[r][c + 1] != ' '))) {
        text.push_back(static_cast<Byte>(picture[r][c++]));
      }
    }
  }
  text.push_back(0);
  return text;
}

struct Parsed {
  std::string file, key, id;
  std::array<std::string, ui::kScreenKeys> labels, helps;
  int keys = 0;
  Grid picture;
  int last_row = -1;
  std::vector<std::vector<Byte>> entries;
};

std::string ParseField(const std::vector<std::string>& w, std::size_t index,
                       std::vector<Byte>* entry) {
  if (w.size() < 4 || Number(w[1], 0, 999) != static_cast<long>(index)) {
    return "fields are numbered 0, 1, ... in order: expected field " + std::to_string(index);
  }
  std::vector<Byte> fixed(ui::kEntryFixedSize, 0);
  if (w[2].size() > 15 || w[3].size() > 6) return "a field name has up to 15, a help id 6";
  layout::PutText(fixed, EntryFieldNamed("name"), w[2]);
  layout::PutText(fixed, EntryFieldNamed("help id"), w[3]);
  layout::PutByte(fixed, EntryFieldNamed("lines"), 1);
  std::string defaults, check_data;
  char check_with = ' ';  // the check data given: c lookup, l list, r range
  bool at = false, type = false, offset = false;
  for (std::size_t i = 4; i < w.size();) {
    const std::string& word = w[i];
    auto arg = [&](std::size_t n) { return i + n < w.size() ? std::string_view(w[i + n]) : ""; };
    auto byte = [&](std::size_t n, const char* name) {
      const auto v = Number(arg(n), 0, 255);
      if (v) layout::PutByte(fixed, EntryFieldNamed(name), static_cast<Byte>(*v));
      return v.has_value();
    };
    std::size_t used = 2;
    bool ok = true;
    if (word == "at") {
      ok = byte(1, "row") && byte(2, "column");
      used = 3;
      at = true;
    } else if (word == "type") {
      const auto t = TypeCode(arg(1));
      ok = t.has_value();
      if (ok) layout::PutByte(fixed, EntryFieldNamed("type"), static_cast<Byte>(*t));
      type = true;
    } else if (word == "buffer") {
      ok = Number(arg(1), 0, 3) && byte(1, "buffer");
    } else if (word == "offset") {
      const auto v = Number(arg(1), 0, 65535);
      ok = v.has_value();
      if (ok)
        layout::PutWord(fixed, EntryFieldNamed("value offset"), static_cast<std::uint16_t>(*v));
      offset = true;
    } else if (word == "window") {
      ok = byte(1, "window length");
    } else if (word == "data") {
      ok = byte(1, "data width");
    } else if (word == "lines") {
      ok = byte(1, "lines");
    } else if (word == "input") {
      ok = byte(1, "input flag");
    } else if (word == "check") {
      const auto k = CheckCode(arg(1));
      ok = k.has_value();
      if (ok) layout::PutByte(fixed, EntryFieldNamed("check kind"), static_cast<Byte>(*k));
    } else if (word == "lookup") {
      used = 7;
      std::vector<Byte> data(forms::kCodeLookupSize, ' ');
      using namespace forms::code_lookup_layout;
      const auto n = [&](std::size_t k) { return Number(arg(k), 0, 65535); };
      ok = !arg(1).empty() && arg(1).size() <= 10 && arg(2).size() <= 10 && n(3) && n(4) && n(5) &&
           n(6) && *n(4) < 256 && *n(5) < 256 && *n(6) < 256;
      if (ok) {
        layout::PutText(data, kCodeLookupFields[0], arg(1));
        layout::PutText(data, kCodeLookupFields[1], arg(2) == "-" ? "" : arg(2));
        layout::PutWord(data, kCodeLookupFields[2], static_cast<std::uint16_t>(*n(3)));
        for (int k = 0; k < 3; ++k) {
          layout::PutByte(data, kCodeLookupFields[3 + k], static_cast<Byte>(*n(4 + k)));
        }
        check_data.assign(data.begin(), data.end());
        check_with = 'c';
      }
    } else if (word == "list") {
      check_data = std::string(arg(1)) + std::string(1, '\0');
      check_with = 'l';
    } else if (word == "range") {
      used = 3;
      const auto low = Real(arg(1));
      const auto high = Real(arg(2));
      ok = low && high;
      if (ok) {
        check_data.assign(16, '\0');
        std::memcpy(check_data.data(), &*low, 8);
        std::memcpy(check_data.data() + 8, &*high, 8);
        check_with = 'r';
      }
    } else if (word == "default") {
      defaults = arg(1);
      layout::PutByte(fixed, EntryFieldNamed("has default"), 1);
    } else {
      return "unknown field setting: " + word;
    }
    if (!ok || i + used > w.size()) return "bad value after \"" + word + "\"";
    i += used;
  }
  if (!at || !type || !offset) return "a field needs at, type and offset";
  const int kind = layout::GetByte(fixed, EntryFieldNamed("check kind"));
  const char wanted = kind == forms::kCheckCode || kind == forms::kCheckCodeShown       ? 'c'
                      : kind == forms::kCheckList || kind == forms::kCheckListLeaving   ? 'l'
                      : kind == forms::kCheckRange || kind == forms::kCheckRangeLeaving ? 'r'
                                                                                        : ' ';
  if (wanted != check_with) {
    return "check code and code-shown take a lookup, list and list-leave a list, range and "
           "range-leave a range, other checks none";
  }
  const std::size_t window = layout::GetByte(fixed, EntryFieldNamed("window length"));
  if (fixed[EntryFieldNamed("has default").offset] == 1) {
    if (defaults.size() > window) return "a default value is longer than the window";
    defaults.resize(window, ' ');
  }
  fixed.insert(fixed.end(), defaults.begin(), defaults.end());
  fixed.insert(fixed.end(), check_data.begin(), check_data.end());
  layout::PutWord(fixed, EntryFieldNamed("length"), static_cast<std::uint16_t>(fixed.size()));
  *entry = std::move(fixed);
  return "";
}

std::string ParseLine(std::string_view line, std::string_view database_name, Parsed* s) {
  if (line.size() >= 3 && std::isdigit(static_cast<unsigned char>(line[0])) &&
      std::isdigit(static_cast<unsigned char>(line[1])) && line[2] == '|') {
    const int row = (line[0] - '0') * 10 + (line[1] - '0');
    if (s->key.empty() || s->keys != ui::kScreenKeys || !s->entries.empty())
      return "the picture comes after the screen and its keys";
    if (row <= s->last_row || row >= kRows) return "picture rows 0-24 come in order";
    std::string bytes;
    if (!console::Utf8TextToCp437(line.substr(3), &bytes) || bytes.size() > kColumns)
      return "a picture row holds up to 80 characters of code page 437";
    std::copy(bytes.begin(), bytes.end(), s->picture[row].begin());
    s->last_row = row;
    return "";
  }
  std::vector<std::string> w;
  if (!Words(line, &w)) return "a quoted text is not closed or holds a bad escape";
  if (w.empty()) return "";
  if (w[0] == "screen") {
    if (!s->key.empty()) return "one screen a file";
    if (w.size() == 4 && w[1] == "volume" && w[2].size() == 2 && Number(w[2], 0, 99).has_value()) {
      s->file = records::kVolumeFileName;
      s->key = records::VolumeKindKey(w[2], database_name);
    } else if (w.size() == 4 && w[1] == "control" && !w[2].empty() && w[2].size() <= 12) {
      s->file = kControlFileName;
      s->key = w[2];
    } else {
      return "screen volume KIND \"ID\" or screen control \"NAME\" \"ID\"";
    }
    if (w[3].size() > ui::kScreenIdWidth) return "a screen id has up to 6 characters";
    s->id = w[3];
    return "";
  }
  if (w[0] == "key") {
    if (s->key.empty()) return "a screen begins with \"screen\"";
    if (w.size() != 4 || w[1] != "F" + std::to_string(s->keys + 1) || s->keys >= ui::kScreenKeys) {
      return "keys F1 to F10 come in order, each with a label and a help id";
    }
    if (w[2].size() > ui::kScreenKeyLabelWidth || w[3].size() > ui::kScreenKeyHelpIdWidth)
      return "a key label has up to 12 characters, a help id 6";
    s->labels[s->keys] = w[2];
    s->helps[s->keys++] = w[3];
    return "";
  }
  if (w[0] == "field") {
    if (s->last_row < 0) return "the fields come after the picture";
    std::vector<Byte> entry;
    if (std::string error = ParseField(w, s->entries.size(), &entry); !error.empty()) return error;
    s->entries.push_back(std::move(entry));
    return "";
  }
  return "unknown line: " + w[0];
}

}  // namespace

std::string ParseScreenDefinition(std::string_view text, std::string_view database_name,
                                  ScreenRecord* screen) {
  Parsed s;
  for (auto& row : s.picture) row.fill(' ');
  int line_number = 0;
  for (std::string_view line : SplitLines(text)) {
    ++line_number;
    if (line.empty() || line[0] == '#') continue;
    if (std::string error = ParseLine(line, database_name, &s); !error.empty()) {
      return "line " + std::to_string(line_number) + ": " + error;
    }
  }
  if (s.key.empty() || s.keys != ui::kScreenKeys) return "a screen needs its key line and F1-F10";
  if (s.entries.size() > 100) return "a screen holds at most 100 fields";

  std::vector<forms::FieldEntry> entries;
  for (const auto& e : s.entries) entries.emplace_back(ConstByteSpan(e));
  Grid marks;
  for (auto& row : marks) row.fill(' ');
  std::array<std::array<bool, kColumns>, kRows> taken{};
  if (std::string error = MarkPlaces(entries, &marks, &taken); !error.empty()) return error;
  Grid painted = s.picture;
  for (int r = 0; r < kRows; ++r) {
    for (int c = 0; c < kColumns; ++c) {
      const bool mark = s.picture[r][c] == kFieldMark;
      if (mark != (marks[r][c] == kFieldMark) || (taken[r][c] && !mark && painted[r][c] != ' ')) {
        return "the picture's \"_\" at row " + std::to_string(r) + ", column " + std::to_string(c) +
               " do not match the fields' places";
      }
      if (mark) painted[r][c] = ' ';
    }
  }

  std::vector<Byte> record(kPaintedInRecord, 0);
  const std::vector<Byte> text_bytes = PaintedText(painted);
  record.insert(record.end(), text_bytes.begin(), text_bytes.end());
  std::size_t fields_bytes = 0;
  for (const auto& e : s.entries) {
    record.insert(record.end(), e.begin(), e.end());
    fields_bytes += e.size();
  }
  if (record.size() > records::kScreenDefinitionSize) {
    return "the screen takes " + std::to_string(record.size()) + " bytes, more than " +
           std::to_string(records::kScreenDefinitionSize);
  }
  EncodeFixed16(ByteSpan(record), static_cast<std::uint16_t>(record.size()));
  // CONTROL.SYS keys are names read as C strings: the name, then zero bytes.
  std::copy(s.key.begin(), s.key.end(), record.begin() + kKeyOffset);
  const ByteSpan block = ByteSpan(record).subspan(kBlockInRecord);
  PutText(block.subspan(ui::kScreenId, ui::kScreenIdWidth), s.id);
  EncodeFixed16(block.subspan(ui::kScreenFieldsOffset),
                static_cast<std::uint16_t>(text_bytes.size()));
  EncodeFixed16(block.subspan(ui::kScreenFieldsBytes), static_cast<std::uint16_t>(fields_bytes));
  for (int k = 0; k < ui::kScreenKeys; ++k) {
    PutText(block.subspan(ui::kScreenKeyLabels + k * ui::kScreenKeyLabelWidth,
                          ui::kScreenKeyLabelWidth),
            s.labels[k]);
    PutText(block.subspan(ui::kScreenKeyHelpIds + k * ui::kScreenKeyHelpIdWidth,
                          ui::kScreenKeyHelpIdWidth),
            s.helps[k]);
  }
  *screen = {s.file, s.key, std::move(record)};
  return "";
}

std::string ScreenDefinitionText(std::string_view file, ConstByteSpan record, std::string* error) {
  error->clear();
  const std::size_t length = record.size() >= 2 ? DecodeFixed16(record) : 0;
  if (length < kPaintedInRecord + 1 || length > record.size()) {
    *error = "a screen definition is shorter than its fixed part or its record";
    return "";
  }
  record = record.first(length);
  const ConstByteSpan block = record.subspan(kBlockInRecord);
  const std::size_t text_bytes = DecodeFixed16(block.subspan(ui::kScreenFieldsOffset));
  const std::size_t fields_bytes = DecodeFixed16(block.subspan(ui::kScreenFieldsBytes));
  const std::size_t first = ui::kScreenPaintedText + text_bytes;
  if (first + fields_bytes != block.size()) {
    *error = "the field entries do not end the record";
    return "";
  }

  const std::string key = GetText(record.subspan(kKeyOffset, kBlockInRecord - 2));
  const std::string id = GetText(block.subspan(ui::kScreenId, ui::kScreenIdWidth));
  std::string text = "screen ";
  text += file == records::kVolumeFileName ? "volume " + key.substr(0, records::kVolumeKeyKindWidth)
                                           : "control " + Quoted(key);
  text += " " + Quoted(TrimRight(id)) + "\n";
  for (int k = 0; k < ui::kScreenKeys; ++k) {
    text +=
        "key F" + std::to_string(k + 1) + " " + Quoted(TrimRight(ui::KeyLabel(block, k))) + " " +
        Quoted(TrimRight(GetText(block.subspan(
            ui::kScreenKeyHelpIds + k * ui::kScreenKeyHelpIdWidth, ui::kScreenKeyHelpIdWidth)))) +
        "\n";
  }

  std::vector<forms::FieldEntry> entries;
  for (std::size_t at = first; at < block.size();) {
    const std::size_t size = at + 2 <= block.size() ? DecodeFixed16(block.subspan(at)) : 0;
    if (size < ui::kEntryFixedSize || at + size > block.size()) {
      *error = "field entry " + std::to_string(entries.size()) + " does not fit its record";
      return "";
    }
    entries.emplace_back(block.subspan(at, size));
    at += size;
  }

  Grid picture;
  for (auto& row : picture) row.fill(' ');
  int row = 0, column = 0;
  for (std::size_t i = ui::kScreenPaintedText; i < first && block[i] != 0; ++i) {
    if (block[i] == kEscape && i + 2 < first) {
      column = block[i + 1];
      row = block[i + 2];
      i += 2;
      continue;
    }
    if (column >= kColumns) column = 0, ++row;
    if (row < kRows) picture[row][column] = static_cast<char>(block[i]);
    ++column;
  }
  std::array<std::array<bool, kColumns>, kRows> taken{};
  if (std::string failure = MarkPlaces(entries, &picture, &taken); !failure.empty()) {
    *error = failure;
    return "";
  }
  text += "#  0         1         2         3         4         5         6         7\n";
  text += "#  01234567890123456789012345678901234567890123456789012345678901234567890123456789\n";
  for (int r = 0; r < kRows; ++r) {
    const std::string line = TrimRight(std::string_view(picture[r].data(), kColumns));
    if (r > 21 && line.empty()) continue;
    text += (r < 10 ? "0" : "") + std::to_string(r) + "|" + Cp437ToUtf8(line) + "\n";
  }

  for (std::size_t i = 0; i < entries.size(); ++i) {
    const forms::FieldEntry& e = entries[i];
    const ConstByteSpan b = e.bytes();
    text += "field " + std::to_string(i) + " " + Quoted(e.Name()) + " " +
            Quoted(TrimRight(e.HelpId())) + " at " + std::to_string(e.Row()) + " " +
            std::to_string(e.Column()) + " type " + TypeName(e.Type()) + " buffer " +
            std::to_string(e.Buffer()) + " offset " +
            std::to_string(layout::GetWord(b, EntryFieldNamed("value offset"))) + " window " +
            std::to_string(e.WindowLength()) + " data " + std::to_string(e.DataWidth()) +
            " input " + std::to_string(e.InputFlag());
    if (e.Lines() != 1) text += " lines " + std::to_string(e.Lines());
    if (e.CheckKind() != 0) text += " check " + CheckName(e.CheckKind());
    const ConstByteSpan check = e.CheckData();
    std::size_t used = 0;
    if (const auto lookup = e.Lookup()) {
      text += " lookup " + lookup->file + " " + (lookup->prefix.empty() ? "-" : lookup->prefix) +
              " " + std::to_string(lookup->description_offset) + " " +
              std::to_string(lookup->description_length) + " " +
              std::to_string(lookup->description_column) + " " +
              std::to_string(lookup->description_row);
      used = forms::kCodeLookupSize;
    } else if (e.CheckKind() == forms::kCheckList || e.CheckKind() == forms::kCheckListLeaving) {
      const std::string list = e.ListText();
      text += " list " + Quoted(list);
      used = std::min(list.size() + 1, check.size());
    } else if (const auto range = e.Range()) {
      std::array<char, 32> low{}, high{};
      text += " range " +
              std::string(low.data(), std::to_chars(low.begin(), low.end(), (*range)[0]).ptr) +
              " " +
              std::string(high.data(), std::to_chars(high.begin(), high.end(), (*range)[1]).ptr);
      used = 16;
    }
    if (e.HasDefault()) {
      const ConstByteSpan value = e.DefaultValue();
      text += " default " + Quoted(TrimRight(std::string_view(
                                reinterpret_cast<const char*>(value.data()), value.size())));
    }
    if (used != check.size() ||
        (e.HasDefault() && e.DefaultValue().size() != static_cast<std::size_t>(e.WindowLength()))) {
      *error = "field " + std::to_string(i) + " holds bytes the text form has no place for";
      return "";
    }
    text += "\n";
  }
  return text;
}

std::string CompileScreens(const std::string& source_dir, std::string_view database_name) {
  std::error_code ignored;
  std::vector<ScreenRecord> screens;
  std::set<std::pair<std::string, std::string>> keys;
  for (const std::string& file : TextFilesIn(source_dir)) {
    std::string text;
    if (!ReadTextFile(file, &text)) return file + ": cannot be read";
    ScreenRecord screen;
    if (std::string error = ParseScreenDefinition(text, database_name, &screen); !error.empty())
      return file + ": " + error;
    if (!keys.insert({screen.file, screen.key}).second)
      return file + ": the screen " + screen.key + " is defined twice";
    screens.push_back(std::move(screen));
  }
  if (!fs::exists(kControlFileName, ignored)) {
    if (store::Status s = store::CreateFile(
            kControlFileName, static_cast<int>(records::kScreenDefinitionKeyWidth),
            static_cast<int>(records::kScreenDefinitionSize), static_cast<int>(kPaintedInRecord));
        s != 0) {
      return StatusError(std::string("create ") + kControlFileName, s);
    }
  }
  for (const char* name : {records::kVolumeFileName, kControlFileName}) {
    OpenRecordFile file(name, store::kOpenNormal);
    if (file.status() != 0) return StatusError(std::string("open ") + name, file.status());
    for (const ScreenRecord& screen : screens) {
      if (screen.file != name) continue;
      if (store::Status s = store::WriteRecord(file.handle(), screen.key, screen.record); s != 0)
        return StatusError("write " + screen.key + " to " + name, s);
    }
  }
  return "";
}

std::string DecompileScreens(const std::string& text_dir) {
  const std::set<std::string_view> kinds = {records::kMainContactScreen,
                                            records::kCustomContactScreen,
                                            records::kSecondCustomContactScreen,
                                            records::kActivityScreen,
                                            records::kCompanyScreen,
                                            records::kCustomCompanyScreen,
                                            records::kSecondCustomCompanyScreen,
                                            records::kCompanyContactScreen};
  std::error_code error;
  fs::create_directories(text_dir, error);
  if (error) return "cannot make the directory " + text_dir + ": " + error.message();
  for (const char* name : {records::kVolumeFileName, kControlFileName}) {
    OpenRecordFile file(name, store::kOpenReadOnly);
    if (file.status() != 0) return StatusError(std::string("open ") + name, file.status());
    if (store::Status s = store::Start(file.handle(), 0, ""); s != 0 && s != 4) {
      return StatusError(std::string("start ") + name, s);
    }
    for (;;) {
      std::vector<Byte> record(records::kScreenDefinitionSize, 0);
      const store::Status s = store::ReadNext(file.handle(), record);
      if (s == 9) break;
      if (s != 0) return StatusError(std::string("read ") + name, s);
      const std::string key =
          GetText(ConstByteSpan(record).subspan(kKeyOffset, kBlockInRecord - 2));
      const bool volume = name == std::string_view(records::kVolumeFileName);
      if (volume && kinds.count(std::string_view(key).substr(0, 2)) == 0) continue;
      std::string failure;
      const std::string text = ScreenDefinitionText(name, record, &failure);
      if (!failure.empty()) return std::string(name) + " " + key + ": " + failure;
      const std::string file_name =
          (volume ? "volume-" + key.substr(0, records::kVolumeKeyKindWidth)
                  : "control-" + TrimRight(key)) +
          ".txt";
      const std::string path = (fs::path(text_dir) / file_name).string();
      if (!WriteTextFile(path, text)) return path + ": cannot be written";
    }
  }
  return "";
}

}  // namespace ov::setup
