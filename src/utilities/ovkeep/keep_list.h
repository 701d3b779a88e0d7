// The keep lists: a checklist of the definitions stored in one file of a database, on which
// users circle the ones to keep before old definitions are cleared out. Four programs share
// this one, each a row of kKeepPrograms.
//
// The report: "\n", the heading, "\n\n"; then one line a record in key order. A record whose
// key begins with another character than the last one listed begins a group: an empty line
// before it, or a new page when the page is full. A page holds the heading block (3 lines) and
// at most 56 lines more: with 59 lines counted, a form feed, the heading and "\n\n" begin the
// next. A form feed ends the report.

#ifndef OV_UTILITIES_OVKEEP_KEEP_LIST_H_
#define OV_UTILITIES_OVKEEP_KEEP_LIST_H_

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/coding.h"
#include "platform/layout.h"

namespace ov::keep {

// What a line of the list shows.
enum class LineKind {
  kTask,        // "%10.10s %30.30s": the task key and its description (P7.DAT layout)
  kDefinition,  // "%c %6.6s %30.30s": the kind letter, the id and the description (P5.DAT)
};

struct KeepProgram {
  std::string_view name;
  std::string_view file;     // the definitions file, in the definitions directory
  bool needs_multi_contact;  // the database must keep companies
  bool ten_character_keys;   // records whose key text is not 10 characters are left out
  std::string_view report;   // the report file, in the current directory
  std::string_view heading;
  LineKind line;
};

inline constexpr KeepProgram kKeepPrograms[] = {
    {"ovkeep7", "CP7.DAT", true, true, "REPORT-2.CP7", "Circle those Company Tasks you want kept",
     LineKind::kTask},
    {"ovkeep5", "P5.DAT", true, false, "REPORT-1.CP5", "Circle those items you want kept",
     LineKind::kDefinition},
    {"ovkeeptask", "P7.DAT", false, true, "REPORT-2", "Circle those Contact Tasks you want kept",
     LineKind::kTask},
    {"ovkeepltr", "P5.DAT", false, false, "REPORT-1", "Circle those items you want kept",
     LineKind::kDefinition},
};

// The fields a line shows, by the record layouts of the files: a task header's key (task id)
// and description; a definition header's kind letter, id and description.
namespace keep_layout {
inline constexpr layout::Field kTaskKey = {"task key", 2, 10, layout::Kind::kText};
inline constexpr layout::Field kTaskDescription = {"description", 14, 30, layout::Kind::kText};
inline constexpr layout::Field kDefinitionKind = {"kind", 2, 1, layout::Kind::kByte};
inline constexpr layout::Field kDefinitionId = {"id", 3, 6, layout::Kind::kText};
inline constexpr layout::Field kDefinitionDescription = {"description", 9, 30, layout::Kind::kText};
}  // namespace keep_layout

// Lines a page counts at most before the next begins.
constexpr int kPageLines = 59;

// The program of that name; null when there is none.
const KeepProgram* FindKeepProgram(std::string_view name);

// Builds the report of `program` over the records of its file, in key order, one at a time.
class KeepReport {
 public:
  explicit KeepReport(const KeepProgram& program);

  // Adds the record's line (nothing for a record the key-length rule leaves out or that is
  // too short for its fields). `key` is its key 0 as text.
  void Add(std::string_view key, ConstByteSpan record);

  // The report so far, and with the form feed that ends it.
  const std::string& text() const { return text_; }
  std::string Finished() const { return text_ + '\f'; }

 private:
  void NewPage();

  const KeepProgram& program_;
  std::string text_;
  int lines_ = 3;
  char group_ = '\0';
};

}  // namespace ov::keep

#endif  // OV_UTILITIES_OVKEEP_KEEP_LIST_H_
