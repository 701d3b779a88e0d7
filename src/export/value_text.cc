/*
 * Formats one stored field value in two styles. LineValue and MonthDayYear give padded,
 * fixed-width text for the tagged lines, while the Plain functions and IsoDate give unpadded text
 * for other formats, converting stored characters to UTF-8. Both styles pick a format by column
 * type and share the same byte readers. Coded fields go through CodeDescriptions first, whose
 * cache saves repeated reads of the code file.
 */
#include "export/value_text.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "forms/field_types.h"
#include "platform/console/cp437.h"
#include "platform/layout.h"
#include "records/code_record.h"

namespace ov::exporting {
namespace {

constexpr double kLargest = 2147483647.0;
constexpr std::size_t kDescriptionWidth = 20;

// Copied rather than cast, since a field may start at any offset in its record and a double needs
// alignment. Fewer than eight bytes count as 0.
double DoubleOf(ConstByteSpan bytes) {
  double v = 0;
  if (bytes.size() >= sizeof v) std::memcpy(&v, bytes.data(), sizeof v);
  return v;
}

// A tiny integer is one unsigned byte, 0 to 255; an integer is two signed bytes, -32768 to 32767.
// Their longest texts, 3 and 6 characters, are the minimum export widths of the two types.
int IntegerOf(const ExportColumn& c, ConstByteSpan bytes) {
  if (c.type == forms::kTinyInteger) return bytes.empty() ? 0 : bytes[0];
  return bytes.size() >= 2 ? DecodeSigned16(bytes) : 0;
}

// The bytes up to a NUL, at most `length` of them.
std::string TextOf(ConstByteSpan bytes, std::size_t length) {
  const std::size_t n = std::min(length, bytes.size());
  const auto end = std::find(bytes.begin(), bytes.begin() + static_cast<long>(n), Byte{0});
  return std::string(bytes.begin(), end);
}

// `text` right-aligned in `width` ("%*s"), or left-aligned.
std::string Aligned(std::string text, std::size_t width, bool left) {
  // Only pads, never cuts; callers limit the text with TextOf first.
  if (text.size() < width) {
    text.insert(left ? text.end() : text.begin(), width - text.size(), ' ');
  }
  return text;
}

std::string TrimmedRight(std::string text) {
  // For text that is all blanks the search gives npos, and npos + 1 wraps to 0, so everything is
  // erased.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

bool IsCoded(const ExportColumn& c, const CodeDescriptions* codes) {
  return codes != nullptr && c.code_kind != ' ';
}

}  // namespace

// The returned reference stays valid while this object lives, because map nodes do not move and
// entries are never removed.
const std::string& CodeDescriptions::Get(char kind, std::string_view code) {
  const std::string key = records::CodeKey(kind, code);
  auto it = cache_.find(key);
  if (it != cache_.end()) return it->second;
  // This default is cached too, so a code without a record is looked up only once.
  std::string description(kDescriptionWidth, ' ');
  std::vector<Byte> record(std::max(store::RecordLength(p3_), 64));
  if (p3_ != 0 && store::ReadRecord(p3_, key, record) == 0) {
    description = DescriptionText(record);
  }
  return cache_.emplace(key, description).first->second;
}

std::string DescriptionText(ConstByteSpan record) {
  std::string text = records::CodeDescription(record).substr(0, kDescriptionWidth);
  text.resize(kDescriptionWidth, ' ');
  return text;
}

std::string MonthDayYear(ConstByteSpan date) {
  // "%4.4s%4.4s": each half ends at a NUL and is right-aligned.
  const auto half = [&](std::size_t from) {
    return from < date.size() ? Aligned(TextOf(date.subspan(from), 4), 4, false)
                              : std::string(4, ' ');
  };
  // "20240315" becomes "0315" + "2024" = "03152024". A blank or missing date still gives eight
  // blanks, which keeps the columns in place.
  return half(4) + half(0);
}

std::string LineValue(const ExportColumn& c, ConstByteSpan bytes, CodeDescriptions* codes) {
  const auto width = static_cast<std::size_t>(c.width);
  // Tested before the type, so a coded field gives its 20-character description whatever its type
  // is.
  if (IsCoded(c, codes)) return codes->Get(c.code_kind, TextOf(bytes, bytes.size()));
  char text[64];
  switch (c.type) {
    case forms::kNumeric:
    case forms::kDollar:
    case forms::kPercent: {
      const double v = DoubleOf(bytes);
      // The stars fill the same 16 characters as a number would, so later columns do not shift.
      // Within the limit, 1234.5 with 2 decimals prints as nine blanks and "1234.50".
      if (v > kLargest || v < -kLargest) return std::string(16, '*');
      std::snprintf(text, sizeof text, "%16.*f", c.decimals, v);
      return text;
    }
    case forms::kDate:
      return MonthDayYear(bytes);
    case forms::kInteger:
    case forms::kTinyInteger:
      return Aligned(std::to_string(IntegerOf(c, bytes)), width, false);
    case forms::kPhone:
      return Aligned(TextOf(bytes, width), width, true);
    case forms::kTime:
      return Aligned(TextOf(bytes, 4), 4, false);
    default:
      // The field's length limits and pads the text here, not the export width.
      return Aligned(TextOf(bytes, static_cast<std::size_t>(c.length)),
                     static_cast<std::size_t>(c.length), false);
  }
}

bool IsNumberValue(const ExportColumn& c, bool descriptions) {
  // A description is text even when the field beneath it is numeric, so this test has to come
  // first.
  if (descriptions && c.code_kind != ' ') return false;
  return c.type == forms::kNumeric || c.type == forms::kDollar || c.type == forms::kPercent ||
         c.type == forms::kInteger || c.type == forms::kTinyInteger;
}

std::string IsoDate(ConstByteSpan date) {
  const std::string d = TextOf(date, 8);
  if (d.size() != 8 ||
      !std::all_of(d.begin(), d.end(), [](char ch) { return ch >= '0' && ch <= '9'; })) {
    return "";
  }
  return d.substr(0, 4) + "-" + d.substr(4, 2) + "-" + d.substr(6, 2);
}

std::string PlainText(ConstByteSpan bytes) {
  // The NUL is looked for in the stored bytes before they are converted; the blanks are trimmed
  // from the result.
  return TrimmedRight(console::Cp437TextToUtf8(TextOf(bytes, bytes.size())));
}

std::string PlainText(std::string_view bytes) {
  return PlainText(ConstByteSpan(reinterpret_cast<const Byte*>(bytes.data()), bytes.size()));
}

// With `codes`, a code that has no record comes out empty, because its 20 blanks are trimmed away;
// the code itself is returned only without `codes`.
std::string PlainCode(CodeDescriptions* codes, char kind, ConstByteSpan code) {
  std::string text = PlainText(code);
  if (codes == nullptr) return text;
  text = PlainText(codes->Get(kind, TextOf(code, code.size())));
  return text.substr(std::min(text.find_first_not_of(' '), text.size()));
}

std::string PlainValue(const ExportColumn& c, ConstByteSpan bytes, CodeDescriptions* codes) {
  if (IsCoded(c, codes)) return PlainCode(codes, c.code_kind, bytes);
  // Larger than in LineValue because there is no star limit here: the largest double has 309
  // digits before its point, and sign and point come on top.
  char text[400];
  switch (c.type) {
    case forms::kNumeric:
    case forms::kDollar:
    case forms::kPercent:
      std::snprintf(text, sizeof text, "%.*f", c.decimals, DoubleOf(bytes));
      return text;
    case forms::kDate:
      return IsoDate(bytes);
    case forms::kInteger:
    case forms::kTinyInteger:
      return std::to_string(IntegerOf(c, bytes));
    case forms::kTime: {
      const std::string t = TextOf(bytes, 4);
      // A partly filled time counts as none: "0930" gives "09:30", but "9 30" gives an empty
      // string.
      if (t.size() != 4 || t.find(' ') != std::string::npos) return "";
      return t.substr(0, 2) + ":" + t.substr(2);
    }
    case forms::kPhone:
      return PlainText(bytes.first(std::min(bytes.size(), static_cast<std::size_t>(c.width))));
    default:
      return PlainText(bytes.first(std::min(bytes.size(), static_cast<std::size_t>(c.length))));
  }
}

}  // namespace ov::exporting
