// Report definitions: kept as text under data/reports/ and compiled into P5.DAT (the
// headers) and P6.DAT (the layouts and options) of a database (records/report_records.h).
//
// Text form: one line per setting; "#" lines, empty lines and the blanks that begin a line
// are ignored. "report ID" begins a report; its settings come first, then its layout:
//
//   report BYSTAT                 the report id, 1 to 6 characters
//   description Contacts by state up to 30 characters
//   form REPORT                   the form (PARM.SYS "F" + name): lines per page, width,
//                                 labels across
//   form-feed-before              printer code 24 before the report
//   form-feed-after               printer code 25 after it
//   column 1 12 2 [55]*[56]/100   computed column T1: its print width (1-20), decimals and
//                                 expression (61 characters at most)
//   kind D                        the activities printed: A every one oldest first (the
//                                 default), D newest first, L the newest only
//   output F printer PLAIN file R.TXT   where it goes, as a REPORT step's report line
//                                 (step_detail_text.h), "options" left to ask
//   copies 2                      copies (1 when not given)
//   criteria A AND B ...          which activities print (criteria_text.h, activity fields)
//   |[HEADER]                     each "|" line is a line of the layout, the text after the
//   |   Contacts by state         "|" as it is (66 lines at most, 200 characters each)
//
// A report with kind A, no output, one copy and no criteria has no options record. Text is
// UTF-8: characters outside ASCII stand for the code page 437 bytes that show them.

#ifndef OV_TOOLS_OVSETUP_REPORT_DEFINITIONS_H_
#define OV_TOOLS_OVSETUP_REPORT_DEFINITIONS_H_

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/coding.h"
#include "records/field_dictionary.h"
#include "tools/ovsetup/letter_definitions.h"

namespace ov::setup {

// The records by key: headers for P5.DAT, layouts and options for P6.DAT.
struct ReportRecords {
  std::map<std::string, std::vector<Byte>> headers;
  std::map<std::string, std::vector<Byte>> layouts;
};

// Parses the text form into *records (added to what it holds). Returns "" or what is wrong,
// as "line N: ..."; a report defined twice is wrong, and so is a form `forms` lacks.
// `contacts` (the loaded contact dictionary, or null) is needed by criteria.
[[nodiscard]] std::string ParseReportDefinitions(std::string_view text, const FormLines& forms,
                                                 const records::DictionaryBlock* contacts,
                                                 ReportRecords* records);

// The record files a set of reports is kept in: the task steps' reports, or the company
// report's (its one report, MASTER, is written as any other).
struct ReportFileNames {
  const char* headers;
  const char* layouts;
};
inline constexpr ReportFileNames kReportFiles{"P5.DAT", "P6.DAT"};
inline constexpr ReportFileNames kCompanyReportFiles{"CP5.DAT", "CP6.DAT"};

// Compiles every "*.txt" of `source_dir` (in name order; none when the directory is missing)
// into the record files `files` of `directory`, with the forms of PARM.SYS in the current
// directory. "" or the failure, naming the file and the line.
[[nodiscard]] std::string CompileReports(const std::string& source_dir, std::string_view directory,
                                         const ReportFileNames& files = kReportFiles);

// The text form of the reports, in id order. `contacts` (or null) names the criteria's
// fields. Returns "" or what is wrong in *error.
std::string ReportDefinitionsText(const ReportRecords& records,
                                  const records::DictionaryBlock* contacts, std::string* error);

// Writes the reports of the record files `files` in `directory` to the text file
// `text_path`. "" or the failure.
[[nodiscard]] std::string DecompileReports(std::string_view directory, const std::string& text_path,
                                           const ReportFileNames& files = kReportFiles);

}  // namespace ov::setup

#endif  // OV_TOOLS_OVSETUP_REPORT_DEFINITIONS_H_
