// The walk of a report run: the selected contacts in selection order (or one contact), each
// with its company, address block and activities, given to the report engine
// (report_engine.h). report_run.h says what a run reads and prints.

#ifndef OV_REPORTS_REPORT_WALK_H_
#define OV_REPORTS_REPORT_WALK_H_

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "criteria/criteria_block.h"
#include "merge/output_preparation.h"
#include "platform/coding.h"
#include "records/field_dictionary.h"
#include "records/report_records.h"
#include "reports/compiled_layout.h"
#include "reports/report_sink.h"
#include "store/scoped_file.h"

namespace ov::reports {

// What a run prints with.
struct ReportDefinition {
  std::array<Byte, records::kReportHeaderSize> header{};
  std::vector<Byte> options = std::vector<Byte>(records::kReportOptionsSize, 0);
  CompiledLayout layout;
  merge::OutputForm form;
  std::array<std::string, kPrompts> prompts;
  Byte kind = records::kAllActivities;
  int copies = 1;
  Byte destination = 0;
  std::string printer_id, file_name;
  criteria::Criteria criteria;
  std::string compiled;  // empty: every activity
};

// The files a run reads, read-only.
struct ReportFiles {
  store::ScopedFile p1, p2, p3, p4, ddb, dcb;
};

// Prints the entries of the walk (the task's selection at `selection_path`, or the contacts
// of P1.DAT its header's key range takes) into `sink`, then the closing totals. With a
// `resume` key the entries up to it count in the totals without being printed; when the walk
// has no such entry (the selection was made again) the whole report is printed. A key held
// asks message 161 (Esc stops). False when stopped or the sink failed: *last is then the
// progress key of the last entry fully printed (`resume` when none was).
bool PrintWalk(const ReportDefinition& d, const ReportFiles& files,
               const records::DictionaryBlock& contacts, const records::DictionaryBlock* companies,
               ReportSink& sink, std::string_view selection_path, ConstByteSpan task_header,
               const std::string& resume, std::string* last);

// Prints the one contact `contact` and the closing sections. False when the sink failed.
bool PrintOne(const ReportDefinition& d, const ReportFiles& files,
              const records::DictionaryBlock& contacts, const records::DictionaryBlock* companies,
              ReportSink& sink, ConstByteSpan contact);

}  // namespace ov::reports

#endif  // OV_REPORTS_REPORT_WALK_H_
