// A report layout compiled for printing: a sequence of items and where each section starts.
//
// The layout text is read line by line. Text outside brackets prints at its column ('~'
// prints as a blank; a run of more than 6 blanks or '~' starts a new piece at the next
// character's column). "[...]" holds a section keyword, a directive or a contact field
// reference, "{...}" a company field reference. A line holding a section keyword or
// NO BREAK ends with no line break of its own; every other line ends with one. An item
// whose column a wider value before it has passed follows that value after one blank.
//
//   sections     HEADER; CONTACT or DETAIL; ACTIVITY or CYCLE; SUBHEAD1-3 or BRK1-3;
//                SUBTOTAL1-3 or SUB1-3; TOTAL; ACT-SUBTOTAL or ASUM; END ends the layout.
//                SUBHEADn and SUBTOTALn may name the level's break field and the width
//                compared: [SUBHEAD1 27(10)]
//   directives   PAGE or FF a new page; PAGE=1 a new page numbered 1; NO BREAK no page
//                ends but those asked for; Pn or Pn:Text the answer to prompt n (1-9);
//                Tn computed column n (1-9)
//   references   a field number, then options: D a coded field's description (a date's
//                "January 1994" form), U upper case, A B C E F a date's form, .n decimals,
//                (w) a narrower width, + after field 22 field 23 with it

#ifndef OV_REPORTS_COMPILED_LAYOUT_H_
#define OV_REPORTS_COMPILED_LAYOUT_H_

#include <array>
#include <string>
#include <vector>

namespace ov::reports {

enum class Section {
  kHeader,
  kContact,
  kActivity,
  kSubhead1,
  kSubhead2,
  kSubhead3,
  kSubtotal1,
  kSubtotal2,
  kSubtotal3,
  kTotal,
  kActSubtotal,
};
constexpr int kSections = 11;
constexpr int kBreakLevels = 3;
constexpr int kPrompts = 9;

struct Item {
  enum class Kind {
    kText,       // `text` at `column`
    kField,      // contact field `number`
    kCompany,    // company field `number`
    kComputed,   // computed column `number`
    kPrompt,     // the answer to prompt `number`
    kLineBreak,  // the line ends
    kPage,       // a new page; `number` 1: numbered from 1 again
    kSection,    // the section `section` starts
  };
  Kind kind = Kind::kText;
  int column = 0;  // from 0
  std::string text;
  int number = 0;
  int width = 0;
  int decimals = -1;  // -1: the field's own
  char date_form = 0;
  bool upper = false;
  bool description = false;
  bool joined = false;  // field 22 with field 23
  bool numeric = false;
  Section section = Section::kHeader;
};

struct BreakField {
  int field = 0;  // 0: the level has none
  int width = 0;  // bytes compared
};

struct Column {
  bool defined = false;
  int width = 0;
  int decimals = 0;
  std::string expression;
};

struct CompiledLayout {
  std::vector<Item> items;
  // Per section the index + 1 of its kSection item; 0 when the layout has no such section.
  std::array<int, kSections> starts{};
  std::array<BreakField, kBreakLevels> breaks{};
  bool no_break = false;
  std::array<Column, 9> columns{};
  // Per prompt its text (blank-padded to 10) when the layout uses it, else empty.
  std::array<std::string, kPrompts> prompts{};

  bool Has(Section s) const { return starts[static_cast<int>(s)] != 0; }
  bool UsesPrompts() const {
    for (const std::string& p : prompts) {
      if (!p.empty()) return true;
    }
    return false;
  }
};

}  // namespace ov::reports

#endif  // OV_REPORTS_COMPILED_LAYOUT_H_
