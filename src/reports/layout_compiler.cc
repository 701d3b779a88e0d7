/*
 * Turns layout text into a flat list of items in one pass, with no look back at earlier lines. The
 * computed columns are read from the header and checked first, because a Tn item copies its width
 * and decimals from them. Each line is then split into text pieces and bracketed items, and a
 * bracketed item is tried as a directive, a section keyword, a prompt or computed column, and last
 * as a field reference. Results go straight into the caller's layout, and the first fault stops
 * the run with its message and text.
 */
#include "reports/layout_compiler.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "dictionary/coded_field_record.h"
#include "forms/field_types.h"
#include "forms/national.h"
#include "records/report_records.h"
#include "reports/computed_column.h"

namespace ov::reports {
namespace {

constexpr int kMaxSpacing = 6;
constexpr int kCompanyNameField = 22;
// Columns that '+' adds to the width of field 22.
constexpr int kJoinedWidth = 30;
constexpr int kRecordCountField = 3;

struct Keyword {
  std::string_view name;
  Section section;
};

// Several names may start one section. The item's whole first word is compared, so the order of
// the entries does not matter and SUB1 cannot match SUBTOTAL1.
constexpr Keyword kKeywords[] = {
    {"HEADER", Section::kHeader},       {"CONTACT", Section::kContact},
    {"COMPANY", Section::kContact},     {"DETAIL", Section::kContact},
    {"ACTIVITY", Section::kActivity},   {"CYCLE", Section::kActivity},
    {"SUBHEAD1", Section::kSubhead1},   {"BRK1", Section::kSubhead1},
    {"SUBHEAD2", Section::kSubhead2},   {"BRK2", Section::kSubhead2},
    {"SUBHEAD3", Section::kSubhead3},   {"BRK3", Section::kSubhead3},
    {"SUBTOTAL1", Section::kSubtotal1}, {"SUB1", Section::kSubtotal1},
    {"SUBTOTAL2", Section::kSubtotal2}, {"SUB2", Section::kSubtotal2},
    {"SUBTOTAL3", Section::kSubtotal3}, {"SUB3", Section::kSubtotal3},
    {"TOTAL", Section::kTotal},         {"ACT-SUBTOTAL", Section::kActSubtotal},
    {"ASUM", Section::kActSubtotal},
};

// Keeps the length, so a position found in the upper-case copy also holds in the text as written.
std::string Upper(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return upper;
}

// Reads digits at text[*at]; -1 when there are none.
int Digits(std::string_view text, std::size_t* at) {
  int n = -1;
  while (*at < text.size() && std::isdigit(static_cast<unsigned char>(text[*at]))) {
    // The cap keeps a long run of digits from overflowing: "123456" gives 10000. The digits past
    // it are still consumed, so *at ends behind the number.
    n = std::min((n < 0 ? 0 : n) * 10 + (text[*at] - '0'), 10000);
    ++*at;
  }
  return n;
}

// The width a date takes in its form.
int DateWidth(char form) {
  switch (form) {
    case 'A':
      return 18;  // "September 30, 1994"
    case 'B':
      return 28;  // "Wednesday September 30, 1994"
    case 'C':
      return 9;
    case 'D':
      return 14;
    case 'E':
      return 4;
    case 'F':
      return 10;
    // A date with no form letter (date_form 0) comes here.
    default:
      return 8;
  }
}

Item MakeItem(Item::Kind kind, int column = 0, int number = 0) {
  Item item;
  item.kind = kind;
  item.column = column;
  item.number = number;
  return item;
}

// Holds references to the setup and to the caller's results, which must outlive it. Columns must
// run before the first Line.
class Compiler {
 public:
  Compiler(const CompileSetup& setup, CompiledLayout* layout, CompileError* error)
      : setup_(setup), layout_(*layout), error_(*error) {}

  bool Columns() {
    // Without a full header all columns stay undefined; the layout still compiles unless it uses a
    // Tn.
    if (setup_.header.size() < records::kReportHeaderSize) return true;
    const int fields = records::FieldCount(*setup_.contacts);
    for (int i = 0; i < records::kComputedColumns; ++i) {
      const ConstByteSpan entry =
          layout::Bytes(setup_.header, records::ReportField("computed columns"), i);
      Column& column = layout_.columns[i];
      column.defined =
          layout::GetByte(entry, records::ColumnField("defined")) > records::kColumnUnset;
      // An undefined column's expression is not checked. A defined one is, even when the layout
      // never prints it.
      if (!column.defined) continue;
      column.width = std::clamp<int>(layout::GetByte(entry, records::ColumnField("width")), 1,
                                     kMaxColumnWidth);
      // Needs the width already clamped: width 5 with 9 decimals gives 4 decimals, width 1 gives
      // none.
      column.decimals = std::clamp<int>(layout::GetByte(entry, records::ColumnField("decimals")), 0,
                                        std::min(kMaxDecimals, column.width - 1));
      column.expression = layout::GetText(entry, records::ColumnField("expression"));
      // For an all-blank expression the search gives npos, and npos + 1 is 0, so the whole text is
      // erased. The empty expression passes the check.
      column.expression.erase(column.expression.find_last_not_of(' ') + 1);
      const ExpressionError checked = CheckExpression(column.expression, fields);
      if (checked.message != 0) {
        return Fail(checked.message, checked.message == kMessageMisplaced
                                         ? std::to_string(checked.element)
                                         : column.expression);
      }
    }
    return true;
  }

  // False after an error; *ended when the line holds END.
  bool Line(std::string_view line, bool* ended) {
    std::string piece;
    // `spacing` counts the blanks since the piece's last character. They are added only when more
    // text follows, so a piece never ends in blanks.
    int piece_column = 0, spacing = 0;
    bool breaks = true;
    auto flush = [&] {
      if (!piece.empty()) {
        layout_.items.push_back(MakeItem(Item::Kind::kText, piece_column));
        layout_.items.back().text = piece;
      }
      piece.clear();
      spacing = 0;
    };
    for (std::size_t i = 0; i < line.size(); ++i) {
      const char c = line[i];
      // Without a company dictionary '{' is ordinary text, which also keeps Reference from using a
      // null dictionary.
      const bool company = c == '{' && setup_.companies != nullptr;
      if (c == '[' || company) {
        const char close = company ? '}' : ']';
        const std::size_t end = line.find(close, i + 1);
        if (end == std::string_view::npos)
          return Fail(kMessageOpenItem, std::string(line.substr(i)));
        // The text before the bracket must go in first, since items are kept in the order of the
        // line.
        flush();
        const std::string inner(line.substr(i + 1, end - i - 1));
        bool no_line_break = false;
        // The item's column is that of its opening bracket: in "Name [22]" the text is at 0 and
        // the field at 5, however long the reference is.
        if (!Bracket(inner, static_cast<int>(i), company, &no_line_break, ended)) return false;
        if (no_line_break) breaks = false;
        // Text before END on its line is kept, but the line gets no line break.
        if (*ended) return true;
        i = end;
      } else if (c == ' ' || c == '~') {
        // Blanks before a piece need no count, as its column already allows for them.
        if (!piece.empty()) ++spacing;
      } else {
        // With 8 blanks "AB        CD" becomes two pieces, at columns 0 and 10; with 3 blanks it
        // stays one piece with the blanks inside.
        if (!piece.empty() && spacing > kMaxSpacing) flush();
        if (piece.empty()) piece_column = static_cast<int>(i);
        piece.append(static_cast<std::size_t>(spacing), ' ');
        spacing = 0;
        piece += c;
      }
    }
    flush();
    if (breaks) layout_.items.push_back(MakeItem(Item::Kind::kLineBreak));
    return true;
  }

 private:
  bool Restricted() const { return setup_.one_contact || setup_.company; }

  // Returns false so that a caller can record the error and leave in one statement.
  bool Fail(int message, std::string text) {
    error_ = {message, std::move(text)};
    return false;
  }

  bool Bracket(const std::string& inner, int column, bool company, bool* no_line_break,
               bool* ended) {
    const std::string upper = Upper(inner);
    // Braces hold references only, so "{END}" is looked up as a field and fails with 156.
    if (company) return Reference(inner, column, true);
    if (upper == "END") {
      *ended = true;
      return true;
    }
    if (upper == "PAGE" || upper == "FF" || upper == "PAGE=1") {
      layout_.items.push_back(
          MakeItem(Item::Kind::kPage, 0, upper == "PAGE=1" && !Restricted() ? 1 : 0));
      return true;
    }
    if (upper == "NO BREAK") {
      if (!Restricted()) layout_.no_break = true;
      *no_line_break = true;
      return true;
    }
    // With no blank in the item, find gives npos and the word is the whole item.
    const std::string word = upper.substr(0, upper.find(' '));
    for (const Keyword& k : kKeywords) {
      if (word != k.name) continue;
      // Leaving the loop sends the word on to Reference, which finds no number and reports 156.
      if (setup_.company && (word == "ACTIVITY" || word == "ACT-SUBTOTAL")) break;
      *no_line_break = true;
      return SectionStart(k.section, inner, word.size());
    }
    // For an empty item upper[0] is the string's terminating null, which matches neither letter,
    // so "[]" also ends in Reference with 156.
    if ((upper[0] == 'P' || upper[0] == 'T') && upper.size() >= 2 &&
        std::isdigit(static_cast<unsigned char>(upper[1]))) {
      return Numbered(inner, upper, column);
    }
    return Reference(inner, column, false);
  }

  bool SectionStart(Section section, const std::string& inner, std::size_t keyword_end) {
    const int s = static_cast<int>(section);
    if (setup_.one_contact && section != Section::kHeader && section != Section::kContact &&
        section != Section::kActivity) {
      return Fail(kMessageSectionRefused, inner);
    }
    if (setup_.company && section != Section::kHeader && section != Section::kContact &&
        section != Section::kActivity && section != Section::kSubhead1) {
      return Fail(kMessageSectionRefused, inner);
    }
    layout_.items.push_back(MakeItem(Item::Kind::kSection));
    layout_.items.back().section = section;
    // Taken after the push, so it is the index + 1: a section that is the first item gets 1. If a
    // section is named twice, the later start replaces the earlier.
    layout_.starts[s] = static_cast<int>(layout_.items.size());
    std::string rest = inner.substr(keyword_end);
    rest.erase(0, rest.find_first_not_of(' '));
    // Relies on the enum keeping the three subheads and three subtotals together and in order.
    const bool level = section >= Section::kSubhead1 && section <= Section::kSubtotal3;
    if (rest.empty() || !level) return rest.empty() ? true : Fail(kMessageNoField, inner);
    std::size_t at = 0;
    const int field = Digits(rest, &at);
    const int count = records::FieldCount(*setup_.contacts);
    if (field < 1 || field >= count) return Fail(kMessageNoField, inner);
    const records::FieldEntry e = records::EntryAt(*setup_.contacts, field);
    // The bytes a break can compare: 8 for a date, 10 for a phone, else the field's length. The
    // next line sets 0 for fields that cannot be a break field, which the test further down
    // refuses.
    int stored = e.type == forms::kDate ? 8 : e.type == forms::kPhone ? 10 : e.length;
    if (field < records::kFirstActivityField || stored <= 0) stored = 0;
    int width = stored;
    if (at < rest.size() && rest[at] == '(') {
      ++at;
      const int w = Digits(rest, &at);
      if (w < 1 || at >= rest.size() || rest[at] != ')') return Fail(kMessageNoField, inner);
      ++at;
      // "27(10)" compares 10 bytes of a 30-byte field, but all 6 of a 6-byte one.
      width = std::min(w, stored);
    }
    if (at != rest.size() || stored == 0) return Fail(kMessageNoField, inner);
    // Both kinds count from 0, so SUBHEAD2 and SUBTOTAL2 both set breaks[1], and the one compiled
    // later wins.
    const int levels = section <= Section::kSubhead3 ? s - static_cast<int>(Section::kSubhead1)
                                                     : s - static_cast<int>(Section::kSubtotal1);
    // The company report compiles its SUBHEAD1 and never prints it.
    if (!setup_.company) layout_.breaks[levels] = {field, width};
    return true;
  }

  bool Numbered(const std::string& inner, const std::string& upper, int column) {
    std::size_t at = 1;
    const int n = Digits(upper, &at);
    const bool prompt = upper[0] == 'P';
    // An item such as "P1X" is no prompt; Reference refuses it with 156, as it does not begin with
    // a digit.
    if (prompt && at < upper.size() && upper[at] != ':') return Reference(inner, column, false);
    if (!prompt && at != upper.size()) return Fail(kMessageBadNumber, inner);
    // kPrompts also bounds Tn, as there are nine columns too. Both arrays are indexed with n - 1
    // below, so this test must come first.
    if (n < 1 || n > kPrompts) return Fail(kMessageBadNumber, inner);
    if (prompt) {
      // Cut from `inner` to keep the case as written. "P1" and "P1:" both get "Prompt 1  ", which
      // is already 10 long; other texts are padded or cut to 10.
      std::string text = at < inner.size() ? inner.substr(at + 1) : "";
      if (text.empty()) text = "Prompt " + std::to_string(n) + "  ";
      text.resize(10, ' ');
      layout_.prompts[n - 1] = text;
      layout_.items.push_back(MakeItem(Item::Kind::kPrompt, column, n));
      layout_.items.back().width = 10;
      return true;
    }
    const Column& c = layout_.columns[n - 1];
    if (!c.defined) return Fail(kMessageBadNumber, inner);
    Item& item = layout_.items.emplace_back(MakeItem(Item::Kind::kComputed, column, n));
    item.width = c.width;
    item.decimals = c.decimals;
    item.numeric = true;
    return true;
  }

  bool Reference(const std::string& inner, int column, bool company) {
    const records::DictionaryBlock& dictionary = company ? *setup_.companies : *setup_.contacts;
    std::size_t at = 0;
    const int n = Digits(inner, &at);
    const int lowest = company ? records::kFirstOwnField : 1;
    if (n < lowest || n >= records::FieldCount(dictionary)) return Fail(kMessageNoField, inner);
    const records::FieldEntry e = records::EntryAt(dictionary, n);
    const bool own = n >= records::kFirstActivityField;
    // -1 matches no field type, so the type tests below fail for the fields before the first
    // activity field.
    const int type = own ? e.type : -1;
    Item item = MakeItem(company ? Item::Kind::kCompany : Item::Kind::kField, column, n);
    item.text = inner;
    item.numeric = (own && forms::IsNumber(type)) || n == 2 || n == kRecordCountField;
    int width = -1;
    while (at < inner.size()) {
      const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(inner[at++])));
      if (c == 'U') {
        item.upper = true;
      } else if (c == 'D' && type != forms::kDate) {
        item.description = true;
      } else if (type == forms::kDate &&
                 std::string_view("ABCDEF").find(c) != std::string_view::npos) {
        item.date_form = c;
      } else if (c == '.' && item.numeric) {
        // Digits moves `at` past the number, so the loop goes on with the next option; ".12" gives
        // 9 decimals.
        const int d = Digits(inner, &at);
        if (d < 0) return Fail(kMessageNoField, inner);
        item.decimals = std::min(d, kMaxDecimals);
      } else if (c == '(') {
        width = Digits(inner, &at);
        if (width < 1 || at >= inner.size() || inner[at] != ')')
          return Fail(kMessageNoField, inner);
        ++at;
      } else if (c == '+' && n == kCompanyNameField && !company) {
        item.joined = true;
      } else {
        return Fail(kMessageNoField, inner);
      }
    }
    // Only D needs the dictionary file, so references without it compile even when the file could
    // not be opened.
    if (item.description && !Coded(company, n, e, inner)) return false;
    // Must be settled before PrintedWidth, which works out a number's width from its decimals.
    if (item.numeric && item.decimals < 0) {
      item.decimals = type == forms::kDollar || type == forms::kPercent ? 2
                      : type == forms::kNumeric                         ? e.decimals
                                                                        : 0;
    }
    const int own_width = PrintedWidth(n, e, item);
    // "(50)" on a field 20 wide stays 20, "(5)" gives 5, and no option (-1) leaves the field's own
    // width.
    item.width = width > 0 ? std::min(width, own_width) : own_width;
    layout_.items.push_back(std::move(item));
    return true;
  }

  bool Coded(bool company, int n, const records::FieldEntry& e, const std::string& inner) {
    const store::Handle file = company ? setup_.dcb : setup_.ddb;
    // Tested before the file, so D on a field numbered too low gives 159 even when the file is not
    // open.
    if (n < records::kFirstOwnField) return Fail(kMessageNotCodedField, inner);
    if (file == 0) return Fail(kMessageNoDictionaryFile, inner);
    const std::optional<dictionary::CodedField> coded = dictionary::ReadCodedField(file, e.name);
    if (!coded) return Fail(kMessageNoFieldRecord, inner);
    if (!coded->MergeCoded()) return Fail(kMessageNotCodedField, inner);
    return true;
  }

  // The tests go from special to general: the field number decides for the low fields, and a
  // description's width comes before a number's, as a numeric field may print its description.
  static int PrintedWidth(int n, const records::FieldEntry& e, const Item& item) {
    if (n == 1) return 18;
    if (n == 2) return 4;
    if (n == kRecordCountField) return 6;
    if (n < records::kFirstActivityField) return 37;  // an address line
    if (item.description) return 20;
    if (item.numeric) {
      const int digits = e.type == forms::kTinyInteger ? 3 : e.length;
      return forms::NumberWidth(digits, item.decimals);
    }
    switch (e.type) {
      case forms::kDate:
        return DateWidth(item.date_form);
      case forms::kPhone:
        return forms::EuroPhone() ? 20 : 14;
      case forms::kTime:
        return 5;
      default:
        // A field 22 of length 30 takes 60 columns when joined.
        return e.length + (item.joined ? kJoinedWidth : 0);
    }
  }

  const CompileSetup& setup_;
  CompiledLayout& layout_;
  CompileError& error_;
};

}  // namespace

bool CompileLayout(const std::vector<std::string>& lines, const CompileSetup& setup,
                   CompiledLayout* layout, CompileError* error) {
  *layout = {};
  *error = {};
  // After a fault *layout keeps what was compiled up to there, so it is to be used only when this
  // returns true.
  Compiler compiler(setup, layout, error);
  if (!compiler.Columns()) return false;
  bool ended = false;
  // END is optional: without it the layout ends with its last line.
  for (const std::string& line : lines) {
    if (!compiler.Line(line, &ended)) return false;
    if (ended) break;
  }
  return true;
}

}  // namespace ov::reports
