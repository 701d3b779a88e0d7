/*
 * Runs a report from its stored definition to the finished output, either as a step of a task or
 * for a single contact. Both entry points fill a Request and call Run, which opens the files, has
 * Load read and compile the definition, and lets TakeDetail put the step's own settings over it.
 * Criteria are compiled after that, so they are the ones finally chosen. The output then goes one
 * of three ways, to a CSV file, the viewer or an output device, with PrintOne or PrintWalk
 * supplying the lines. A walk that stops early leaves its position in the restart record.
 */
#include "reports/report_run.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "activities/activity_files.h"
#include "criteria/ask_dates.h"
#include "criteria/compile.h"
#include "criteria/criteria_block.h"
#include "criteria/matcher.h"
#include "dictionary/field_pointers.h"
#include "external/output.h"
#include "external/printer_records.h"
#include "external/text_viewer.h"
#include "forms/editors.h"
#include "merge/address_block.h"
#include "merge/field_values.h"
#include "merge/output_preparation.h"
#include "platform/dos/path.h"
#include "platform/dos/path_text.h"
#include "records/activity_record.h"
#include "records/company_record.h"
#include "records/contact_record.h"
#include "records/report_records.h"
#include "reports/computed_column.h"
#include "reports/csv_sink.h"
#include "reports/layout_compiler.h"
#include "reports/report_engine.h"
#include "reports/report_walk.h"
#include "selection/batch_progress.h"
#include "selection/contact_walk.h"
#include "selection/step_messages.h"
#include "selection/task_records.h"
#include "session/session.h"
#include "settings/options_record.h"
#include "store/scoped_file.h"
#include "ui/keyboard.h"
#include "ui/progress_pace.h"
#include "ui/screen_writer.h"

namespace ov::reports {
namespace {

using records::OptionsField;
using records::ReportDetailField;
using records::ReportField;

constexpr int kTopRow = 10;
constexpr int kColumn = 10;
constexpr int kContactRow = 12;
constexpr int kInterruptRow = 19;
constexpr char kPrintActivitiesIf[] = "Print activity records if";
constexpr std::size_t kPromptAnswerWidth = 30;

// "%6.6s %30.30s": the report's id and description.
std::string Caption(ConstByteSpan header) {
  // Six characters, a blank and thirty more make 37 plus the end mark, which fits the 40 bytes.
  // The precisions cut longer texts to these widths.
  char caption[40];
  std::snprintf(caption, sizeof caption, "%6.6s %30.30s",
                layout::GetText(header, ReportField("id")).c_str(),
                layout::GetText(header, ReportField("description")).c_str());
  return caption;
}

bool Opened(const store::ScopedFile& file, const char* name) {
  (void)store::ReportFileError(std::string("open ") + name, 0, file.status());
  return file.ok();
}

// The columns a CSV file names: the items of the first CONTACT line that holds any.
std::vector<std::string> CsvColumns(const CompiledLayout& layout,
                                    const records::DictionaryBlock& contacts,
                                    const records::DictionaryBlock* companies) {
  // Field, computed and prompt items give names such as field 3, T1 or P2, unless a dictionary has
  // one. Texts give none. Without a CONTACT section the list is empty.
  std::vector<std::string> names;
  const int start = layout.starts[static_cast<int>(Section::kContact)];
  for (std::size_t i = static_cast<std::size_t>(start); start != 0 && i < layout.items.size();
       ++i) {
    const Item& item = layout.items[i];
    if (item.kind == Item::Kind::kSection) break;
    if (item.kind == Item::Kind::kLineBreak) {
      // Line breaks before the first named item are passed over; the first one after it ends the
      // list.
      if (!names.empty()) break;
      continue;
    }
    std::string name;
    // Tested before the general field case further down, which would otherwise catch these numbers
    // too and name them by number.
    if (item.kind == Item::Kind::kField && item.number >= records::kFirstActivityField) {
      name = records::EntryAt(contacts, item.number).name;
    } else if (item.kind == Item::Kind::kCompany && companies != nullptr) {
      name = records::EntryAt(*companies, item.number).name;
    } else if (item.kind == Item::Kind::kComputed) {
      name = "T" + std::to_string(item.number);
    } else if (item.kind == Item::Kind::kField) {
      name = "field " + std::to_string(item.number);
    } else if (item.kind == Item::Kind::kPrompt) {
      name = "P" + std::to_string(item.number);
    } else {
      continue;
    }
    name.erase(name.find_last_not_of(' ') + 1);
    names.push_back(name);
  }
  return names;
}

// Reads and compiles the definition; false (message told) when it cannot print.
bool Load(std::string_view id, bool attended, bool one_contact, const ReportFiles& files,
          store::Handle p5, store::Handle p6, store::Handle parm,
          const records::DictionaryBlock& contacts, const records::DictionaryBlock* companies,
          ReportDefinition* d) {
  // The steps build on each other: the header record is needed to compile the layout, and the
  // compiled layout holds the prompts to ask. Run tells an Esc at a prompt from other failures by
  // abort_flag.
  Session& s = TheSession();
  ui::ClearRect(kTopRow, 1, 20, 78);
  messages::ShowMessageAt(kTopRow, kColumn, s.colours.label, kMessageReport);
  if (store::ReportFileError("read", p5,
                             store::ReadRecord(p5, records::ReportKey(id), d->header)) != 0) {
    merge::Say(attended, kMessageNoHeader);
    return false;
  }
  ui::WriteTextAt(kTopRow + 1, kColumn, s.colours.highlight, Caption(d->header));
  // The buffer starts as zeros, so the part beyond a shorter record stays zero.
  std::vector<Byte> layout(records::kLayoutBufferSize);
  if (store::ReportFileError("read", p6,
                             store::ReadRecord(p6, records::ReportLayoutKey(id), layout)) != 0) {
    merge::Say(attended, kMessageNoLayout);
    return false;
  }
  messages::ShowMessageAt(kContactRow, kColumn, s.colours.label, kMessageCompiling);
  CompileError error;
  const CompileSetup setup{&contacts,          companies, files.ddb.handle(),
                           files.dcb.handle(), d->header, one_contact};
  const bool compiled =
      CompileLayout(records::ReportLayoutLines(layout), setup, &d->layout, &error);
  ui::ClearRect(kContactRow, 1, kContactRow, 78);
  if (!compiled) {
    // This message takes a number where the others take a text, so the error text is converted
    // first.
    if (error.message == kMessageMisplaced) {
      merge::Say(attended, error.message, {std::atoi(error.text.c_str())});
    } else {
      merge::Say(attended, error.message, {error.text});
    }
    return false;
  }
  // Prompts, in number order; unattended runs answer them blank.
  for (int i = 0; i < kPrompts; ++i) {
    // An answer that is not asked for stays an empty string, and the item prints as nothing.
    if (d->layout.prompts[i].empty() || !attended) continue;
    ui::WriteTextAt(kContactRow, kColumn, s.colours.label, d->layout.prompts[i]);
    std::array<Byte, kPromptAnswerWidth> answer;
    answer.fill(' ');
    const console::KeyCode key =
        forms::EditFixedText(answer, kContactRow, kColumn + 11, 'a', "", true);
    ui::ClearRect(kContactRow, 1, kContactRow, 78);
    if (key == console::kKeyEsc) {
      // Marks the return as the user's choice, which Run reports as kStepStopped rather than
      // kStepStop.
      s.abort_flag = 1;
      return false;
    }
    d->prompts[i].assign(answer.begin(), answer.end());
    d->prompts[i].erase(d->prompts[i].find_last_not_of(' ') + 1);
  }
  if (!merge::ReadForm(parm, layout::GetText(d->header, ReportField("form")), attended, &d->form)) {
    return false;
  }
  // A form without a usable size gets 66 lines of 80 characters, the same as the defaults of
  // PageForm.
  if (d->form.lines_per_page < 1) d->form.lines_per_page = 66;
  if (d->form.width < 1) d->form.width = 80;
  // A missing options record prints every activity oldest first, once, and asks where.
  if (store::ReadRecord(p6, records::ReportOptionsKey(id), d->options) == 0) {
    d->kind = records::OptionsKind(d->options);
    // Zero or negative copies count as one.
    d->copies =
        std::max(1, static_cast<int>(layout::GetSignedWord(d->options, OptionsField("copies"))));
    d->destination = layout::GetByte(d->options, OptionsField("destination"));
    d->printer_id = layout::GetText(d->options, OptionsField("printer id"));
    d->file_name = layout::GetText(d->options, OptionsField("file name"));
  }
  d->criteria = criteria::DecodeCriteria(
      layout::Bytes(ConstByteSpan(d->options), OptionsField("activity criteria")), {});
  return true;
}

// Step detail: where this step prints and with which activity criteria.
void TakeDetail(ConstByteSpan stored, ReportDefinition* d) {
  if (stored.empty()) return;
  // The stored detail is brought to its full size, cut or filled up with zeros, so that reading a
  // field near its end stays inside the buffer.
  std::vector<Byte> detail(records::kReportDetailSize, 0);
  std::copy_n(stored.begin(), std::min(stored.size(), detail.size()), detail.begin());
  const Byte destination = layout::GetByte(detail, ReportDetailField("destination"));
  // A blank or zero byte lies below this limit and means that the step names no destination.
  // Printer and file name are replaced together with it, so the two sources are not mixed.
  if (destination >= '$') {
    d->destination = destination;
    d->printer_id = layout::GetText(detail, ReportDetailField("printer id"));
    d->file_name = layout::GetText(detail, ReportDetailField("file name"));
  }
  const int copies = layout::GetSignedWord(detail, ReportDetailField("copies"));
  if (copies > 0) d->copies = copies;
  const criteria::Criteria own = criteria::DecodeCriteria(
      layout::Bytes(ConstByteSpan(detail), ReportDetailField("activity criteria")), {});
  // The step's criteria replace those of the options; the two are not combined.
  if (!criteria::IsBlankExpression(own)) d->criteria = own;
}

// The common form of both callers. The spans and views point into the caller's data and must stay
// valid until Run returns. A contact in one_contact selects a single-contact report.
struct Request {
  std::string_view id;
  std::string_view selection_path;
  ConstByteSpan task_header;
  ConstByteSpan detail;
  ByteSpan restart;
  store::Handle restarts = 0;
  ConstByteSpan one_contact;
  const records::DictionaryBlock* contacts = nullptr;
  const records::DictionaryBlock* companies = nullptr;
  bool attended = true;
};

int Run(const Request& r) {
  Session& s = TheSession();
  const int read_only = store::kOpenReadOnly;
  ReportFiles files;
  const std::string db = s.database_dir;
  store::ScopedFile p5(dos::JoinPath(s.definitions_dir, "P5.DAT"), read_only);
  store::ScopedFile p6(dos::JoinPath(s.definitions_dir, "P6.DAT"), read_only);
  store::ScopedFile parm(settings::kParmFileName, read_only);
  (void)files.ddb.Open(dos::JoinPath(db, records::kContactDictionaryFile), read_only);
  (void)files.dcb.Open(dos::JoinPath(db, records::kCompanyDictionaryFile), read_only);
  (void)files.p1.Open(dos::JoinPath(db, "P1.DAT"), read_only);
  (void)files.p3.Open(dos::JoinPath(db, "P3.DAT"), read_only);
  (void)files.p4.Open(dos::JoinPath(s.activity_dir, "P4.DAT"), read_only);
  const records::DictionaryBlock* companies = nullptr;
  // Company values need the session setting, a dictionary and an open P2.DAT. If one is missing
  // the pointer stays null and the report goes on without them, unlike the files checked below.
  if (s.multi_contact == 'Y' && r.companies != nullptr) {
    (void)files.p2.Open(dos::JoinPath(db, "P2.DAT"), read_only);
    if (files.p2.ok()) companies = r.companies;
  }
  // The chain stops at the first file that did not open, so one message appears and not several.
  if (!Opened(p5, "P5.DAT") || !Opened(p6, "P6.DAT") || !Opened(parm, "PARM.SYS") ||
      !Opened(files.p1, "P1.DAT") || !Opened(files.p3, "P3.DAT") || !Opened(files.p4, "P4.DAT")) {
    return selection::kStepStop;
  }
  ReportDefinition d;
  const bool one = !r.one_contact.empty();
  if (!Load(r.id, r.attended, one, files, p5.handle(), p6.handle(), parm.handle(), *r.contacts,
            companies, &d)) {
    // Tells an Esc in a prompt from a definition that cannot print.
    return s.abort_flag != 0 ? selection::kStepStopped : selection::kStepStop;
  }
  // Must come before the criteria are compiled, as the step may bring its own.
  TakeDetail(r.detail, &d);
  if (!criteria::IsBlankExpression(d.criteria)) {
    if (!criteria::CompileCriteria(d.criteria.expression, &d.compiled)) {
      merge::Say(r.attended, criteria::kMessageCriteriaError);
      return selection::kStepStop;
    }
    if (!criteria::AskCriteriaDates(d.criteria, d.compiled, *r.contacts, nullptr,
                                    kPrintActivitiesIf, r.attended)) {
      return selection::kStepStopped;
    }
  }

  // Declared before TakeOutput, whose choice is read from s.printer_definition further down, and
  // held until Run returns.
  external::KeepPrinterDefinition keep;
  // Single contacts, PDF and CSV begin from the start; for other destinations the key from the
  // restart record tells the walk where to go on.
  const std::string resume = one || d.destination == external::kToPdf || d.destination == kToCsv
                                 ? std::string()
                                 : selection::ProgressKey(r.restart);
  std::string last;
  bool done = true;
  if (d.destination == kToCsv) {
    CsvSink csv;
    std::string name = d.file_name;
    // A name of blanks becomes empty here and is refused below. Otherwise the blanks on both sides
    // are dropped.
    name.erase(name.find_last_not_of(' ') + 1);
    name.erase(0, name.find_first_not_of(' '));
    if (name.empty() ||
        !csv.Open(dos::HostPath(name), CsvColumns(d.layout, *r.contacts, companies))) {
      merge::Say(r.attended, messages::kMessageWriteFailed);
      return selection::kStepStopped;
    }
    done = one ? PrintOne(d, files, *r.contacts, companies, csv, r.one_contact)
               : PrintWalk(d, files, *r.contacts, companies, csv, r.selection_path, r.task_header,
                           resume, &last);
    // Close stands first in the condition so that it also runs after a stopped report. Its failure
    // is told only if the printing itself went through.
    if (!csv.Close() && done) {
      merge::Say(r.attended, messages::kMessageWriteFailed);
      done = false;
    }
  } else {
    if (!merge::TakeOutput(d.destination, d.printer_id, d.file_name, parm.handle(), r.attended,
                           kMessageNoDestination)) {
      return s.abort_flag != 0 ? selection::kStepStopped : selection::kStepStop;
    }
    // Read back because the destination may have been chosen just now, in place of the one in the
    // definition.
    const char destination = static_cast<char>(s.printer_definition[0]);
    d.destination = static_cast<Byte>(destination);
    if (destination == external::kToScreen) {
      // The screen shows the whole report in the viewer, its copies one after another.
      ViewSink view;
      for (int copy = 1; done && copy <= d.copies; ++copy) {
        if (copy > 1) view.PageEnd();
        // Only the first copy goes on from the restart key; later copies are printed whole.
        done = one ? PrintOne(d, files, *r.contacts, companies, view, r.one_contact)
                   : PrintWalk(d, files, *r.contacts, companies, view, r.selection_path,
                               r.task_header, copy == 1 ? resume : std::string(), &last);
      }
      // Shown even when the report was stopped, with the lines gathered so far.
      external::ViewText(view.lines(), Caption(d.header), external::kCallerReports);
    } else {
      if (r.attended && merge::WaitForSheet(d.form) != 0) {
        s.abort_flag = 1;
        return selection::kStepStopped;
      }
      if (external::OpenOutput(!resume.empty()) != 0 || external::OutputFailed()) {
        // The flag is noted and cleared so that CloseOutput runs without it. A cancelled opening
        // gets no message, but both cases end as stopped.
        const bool cancelled = s.abort_flag != 0;
        s.abort_flag = 0;
        (void)external::CloseOutput();
        if (!cancelled) merge::Say(r.attended, messages::kMessageWriteFailed);
        s.abort_flag = 1;
        return selection::kStepStopped;
      }
      if (layout::GetByte(d.header, ReportField("form feed before")) == 'Y') {
        (void)external::SendCode(merge::kCodeBeforeReport);
      }
      int checked = merge::CheckForm(d.form, {.ask = r.attended, .offer_alignment = true});
      if (checked == 0) {
        messages::ShowMessageAt(kInterruptRow, kColumn, s.colours.label,
                                selection::kMessageAnyKeyInterrupts);
        // One sink serves all the copies, and the code after the report is sent once, when the
        // last copy is through.
        OutputSink sink;
        checked = merge::PrintCopies(d.copies, r.attended, [&](int copy) {
          const bool printed =
              one ? PrintOne(d, files, *r.contacts, companies, sink, r.one_contact)
                  : PrintWalk(d, files, *r.contacts, companies, sink, r.selection_path,
                              r.task_header, copy == 1 ? resume : std::string(), &last);
          return printed ? 0 : 27;
        });
        // Reached with 0 only if the form check and the copies went through, so a stopped report
        // sends no closing code.
        if (checked == 0 && layout::GetByte(d.header, ReportField("form feed after")) == 'Y') {
          (void)external::SendCode(merge::kCodeAfterReport);
        }
      }
      done = checked == 0;
      // The flag is put aside while the output closes and set again afterwards, since the caller
      // still needs to know about a stop.
      const int stopped = s.abort_flag;
      s.abort_flag = 0;
      (void)external::CloseOutput();
      // Asked after closing, so that a failure during the close also keeps the report from
      // counting as done.
      if (external::OutputFailed()) done = false;
      s.abort_flag = stopped;
    }
  }
  ui::ClearRect(kTopRow, 1, 20, 78);
  if (done) return selection::kStepDone;
  // Anything not finished counts as an abort, a write failure as well as a key.
  s.abort_flag = 1;
  if (!one) {
    // Saves how far the walk came, so that the step can be taken up there later. A single contact
    // has no such place.
    selection::SetProgressKey(r.restart, last);
    selection::WriteRestart(r.restarts, r.task_header, r.restart);
  }
  return selection::kStepStopped;
}

}  // namespace

int PerformReport(const selection::StepContext& step) {
  Request r;
  // The step's argument may be longer than an id, so only the leading characters are taken.
  r.id = step.argument.substr(0, records::kReportIdWidth);
  r.selection_path = step.selection_path;
  r.task_header = step.header;
  r.detail = step.detail;
  r.restart = step.restart;
  r.restarts = step.restarts;
  r.contacts = step.contacts;
  r.companies = step.companies;
  r.attended = step.attended;
  return Run(r);
}

// Leaves the task fields of the Request empty, so no restart is read or written, and keeps the
// default of an attended run. The result is 0 for a finished report and 27 for anything else.
int PrintContactReport(std::string_view id, ByteSpan contact,
                       const records::DictionaryBlock& contacts,
                       const records::DictionaryBlock* companies) {
  Request r;
  r.id = id;
  r.one_contact = contact;
  r.contacts = &contacts;
  r.companies = companies;
  return Run(r) == selection::kStepDone ? 0 : 27;
}

}  // namespace ov::reports
