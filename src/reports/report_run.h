// Printing a report definition: the REPORT step over a task's selection, and the report of
// one contact (the contact screen's).
//
// A run reads the header (message 150 when missing), the layout (151) and compiles it
// (layout_compiler.h; its error is shown and nothing prints), asks the prompts, reads the
// form (152), takes the output from the options record (a missing record or copies below 1:
// every activity oldest first, one copy; no destination chosen: the printer selection
// screen asks, or an unattended run stops with message 232), opens it (a failure is told:
// message 499), checks the form on a printer port, and prints each copy: the walk of the
// selected contacts in selection order (selection/contact_walk.h) with, per contact, its
// company (read once for each company, blank when there is none), its address block and its
// activities that meet the activity criteria (private ones never), in date order for kind
// 'A', newest first for 'D', the newest only for 'L'. A selection made per activity prints
// the activity each entry names. A key held asks message 161: Esc stops.
//
// Unattended runs never wait: prompts are answered blank, single sheets and the form are
// not asked for, messages are shown on the message line.
//
// The walk is not the batch step skeleton's (selection/batch_step.h): that one writes in
// groups and resumes after the progress key, while a report only reads and, when resumed,
// goes over the contacts printed before without printing them, so that its subtotals and
// totals count them again.
//
// Destinations: those of the output layer (external/output.h) and 'C', a CSV file
// (csv_sink.h); a report for the screen ('S') is gathered whole, its copies one after another,
// and shown in the text viewer (external/text_viewer.h) instead of 17 lines at a time.

#ifndef OV_REPORTS_REPORT_RUN_H_
#define OV_REPORTS_REPORT_RUN_H_

#include <string_view>

#include "platform/coding.h"
#include "records/field_dictionary.h"
#include "selection/step_context.h"

namespace ov::reports {

constexpr int kMessageNoHeader = 150;
constexpr int kMessageNoLayout = 151;
constexpr int kMessageReport = 241;
constexpr int kMessageNoDestination = 232;
constexpr char kToCsv = 'C';

// The REPORT step: the report the argument names over the task's selection, with the step
// detail (records/report_records.h ReportStepDetail) when there is one. The progress key of
// the restart record is the last entry fully printed: a run stopped with Esc keeps it and
// returns 27, and the run resumed goes on after it with its totals rebuilt. Returns 0 when
// done, 27 when stopped, 83 when the report could not be printed.
int PerformReport(const selection::StepContext& step);

// The report `id` for the one contact `contact` (HEADER, CONTACT and ACTIVITY sections only).
// 0 when printed, 27 when stopped or refused.
int PrintContactReport(std::string_view id, ByteSpan contact,
                       const records::DictionaryBlock& contacts,
                       const records::DictionaryBlock* companies);

}  // namespace ov::reports

#endif  // OV_REPORTS_REPORT_RUN_H_
