// The step details that the task definitions (task_definitions.h) write as lines of their
// own after the step line, one line each:
//
//   UPDATE      update FIELD VALUE     a field from 21 up and its new value; for a number or
//                                      date field +V adds V, -V subtracts it, =V sets it (V
//                                      of a date is a count YYYYMMDD of years, months, days)
//   ACTIVITY    activity FIELD VALUE   an activity field (12 to 20) of the activity added
//   DELETE ACT, EXPORT, REMOTE
//               criteria ...           the activity criteria (criteria_text.h)
//   LETTER      letter DEST [copies N] [printer ID] [no-form-check] [file NAME]
//                                      where the letters go (records/letter_step_detail.h):
//                                      DEST 1, 2 or 3 a printer port, F a file, S the
//                                      screen, E e-mail, P a PDF file, ask the printer
//                                      selection screen when the step runs; copies 1 and up
//                                      (1 when not given); the printer definition of a port
//                                      or a file; no form question before printing to a
//                                      port; the file name (the rest of the line) of a file
//                                      or a PDF
//   AUTO LTR    letter DEST ...        the same line and detail as LETTER's: where each
//                                      contact's next letter of its chain goes
//   REPORT      report DEST [copies N] [printer ID] [file NAME]
//                                      where the report goes (records/report_records.h
//                                      ReportStepDetail): DEST as for LETTER and C a CSV
//                                      file, or options: the report's own options say;
//                                      copies (the report's own when not given)
//               criteria ...           the step's activity criteria (criteria_text.h): which
//                                      activities the report prints; without them the
//                                      report's own
//
// Values as field_values.h writes them; a LETTER and an AUTO LTR step have exactly one letter
// line. The detail
// records (tasks/update_step.h, activity_step.h, delete_activities_step.h) are made blank before
// the lines fill them: an activity's sequence and amount zero, its first comment line blanks, the
// rest zero.

#ifndef OV_TOOLS_OVSETUP_STEP_DETAIL_TEXT_H_
#define OV_TOOLS_OVSETUP_STEP_DETAIL_TEXT_H_

#include <string>
#include <string_view>
#include <vector>

#include "platform/coding.h"
#include "records/field_dictionary.h"
#include "tasks/step_kinds.h"

namespace ov::setup {

// A record of `size` zero bytes with its envelope and the 12 key bytes.
std::vector<Byte> KeyedRecord(std::size_t size, const std::string& key);

// The keyword of the lines of a kind's detail; "" for the kinds whose detail is written as
// bytes ("detail N ...").
std::string_view DetailKeyword(tasks::StepKind kind);

// Adds one line (the words after its keyword) to the detail of a step of `kind`, which has
// detail lines; an empty *detail is first made for the 12-byte `key`. `contacts` is the
// loaded contact dictionary. "" or what is wrong.
[[nodiscard]] std::string ParseDetailLine(tasks::StepKind kind, std::string_view rest,
                                          const records::DictionaryBlock& contacts,
                                          const std::string& key, std::vector<Byte>* detail);

// Adds the letter line (the words after "letter") to the detail of a LETTER or AUTO LTR
// step, made here for the 12-byte `key`; *detail must be empty. "" or what is wrong.
[[nodiscard]] std::string ParseLetterDetail(std::string_view rest, const std::string& key,
                                            std::vector<Byte>* detail);

// The letter line of a LETTER or AUTO LTR step's detail, begun by `indent`; *error ("" when none)
// when the detail is not of that form.
std::string LetterDetailText(ConstByteSpan detail, std::string_view indent, std::string* error);

// Adds a line of a REPORT step's detail: `keyword` "report" (the output, once) or
// "criteria"; an empty *detail is first made for the 12-byte `key`. `contacts` is the loaded
// contact dictionary, needed by criteria. "" or what is wrong.
[[nodiscard]] std::string ParseReportDetail(std::string_view keyword, std::string_view rest,
                                            const records::DictionaryBlock* contacts,
                                            const std::string& key, std::vector<Byte>* detail);

// The report line (and criteria line, when the detail has criteria) of a REPORT step's
// detail, each begun by `indent`; *error ("" when none) when the detail is not of that form.
std::string ReportDetailText(ConstByteSpan detail, const records::DictionaryBlock* contacts,
                             std::string_view indent, std::string* error);

// The lines of a detail of a step of `kind`, which has detail lines, each begun by `indent`.
// Sets *error ("" when none) when the detail cannot be written so.
std::string DetailLinesText(tasks::StepKind kind, std::vector<Byte> detail,
                            const records::DictionaryBlock& contacts, std::string_view indent,
                            std::string* error);

}  // namespace ov::setup

#endif  // OV_TOOLS_OVSETUP_STEP_DETAIL_TEXT_H_
