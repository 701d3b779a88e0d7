// Compiling a report layout (compiled_layout.h describes the language) against the contact
// and company dictionaries and the report's computed columns.

#ifndef OV_REPORTS_LAYOUT_COMPILER_H_
#define OV_REPORTS_LAYOUT_COMPILER_H_

#include <string>
#include <vector>

#include "platform/coding.h"
#include "records/field_dictionary.h"
#include "reports/compiled_layout.h"
#include "store/record_manager.h"

namespace ov::reports {

constexpr int kMessageNoField = 156;
constexpr int kMessageNoDictionaryFile = 157;
constexpr int kMessageNoFieldRecord = 158;
constexpr int kMessageNotCodedField = 159;
constexpr int kMessageOpenItem = 160;
constexpr int kMessageUnknownItem = 162;
constexpr int kMessageCompiling = 183;
constexpr int kMessageBadNumber = 184;
constexpr int kMessageSectionRefused = 535;

// Widths and decimals a computed column may have.
constexpr int kMaxColumnWidth = 20;
constexpr int kMaxDecimals = 9;

struct CompileSetup {
  const records::DictionaryBlock* contacts = nullptr;   // loaded
  const records::DictionaryBlock* companies = nullptr;  // loaded; null: no company fields
  store::Handle ddb = 0;     // DDB.SYS, open; 0 when it could not be opened
  store::Handle dcb = 0;     // DCB.SYS likewise
  ConstByteSpan header;      // the report header, for its computed columns
  bool one_contact = false;  // only HEADER, CONTACT and ACTIVITY sections
  // The company report's: `contacts` is the company dictionary; only HEADER, COMPANY (or
  // DETAIL), CYCLE and SUBHEAD1 (or BRK1) sections, ACTIVITY and ACT-SUBTOTAL are no
  // keywords, NO BREAK is ignored and PAGE=1 is a plain new page.
  bool company = false;
};

// A compile error: the message and what it names.
struct CompileError {
  int message = 0;
  std::string text;  // the offending item as written (for 244: the element's number)
};

// Compiles the layout lines into *layout. False with *error at the first fault:
//   156  a reference to no field of its dictionary (company fields: 21 up only), an
//        unknown option or keyword
//   157  D on a field whose dictionary file could not be opened
//   158  D on a field the dictionary file has no field record of
//   159  D on a field that is not coded
//   160  "[" or "{" without its closing bracket on the line
//   184  Pn or Tn with n outside 1 to 9, or Tn of a column the header leaves undefined
//   535  a section the one-contact or the company report does not print
//   243, 244, 248  a defined computed column's expression (computed_column.h)
// Widths: a field's own is its printed width (a date's in its form, a phone's formatted);
// (w) only narrows it. Computed columns' widths are taken into 1 to 20 and their decimals
// into 0 to 9 and below the width; ".n" into 0 to 9.
bool CompileLayout(const std::vector<std::string>& lines, const CompileSetup& setup,
                   CompiledLayout* layout, CompileError* error);

}  // namespace ov::reports

#endif  // OV_REPORTS_LAYOUT_COMPILER_H_
