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
// A per-activity selection entry ends with the activity's date and its sequence + 1.
constexpr std::size_t kEntryActivityWidth = 9;
// Entries read in one read group of each file.
constexpr int kEntriesPerGroup = 256;

// The output layer as a report's sink.
class OutputSink : public ReportSink {
 public:
  void Line(std::string_view text) override { external::SendLine(text); }
  void PageEnd() override {
    if (external::SendCode(0) == console::kKeyEsc) stopped_ = true;
  }
  bool Failed() const override { return stopped_ || external::OutputFailed(); }

 private:
  bool stopped_ = false;
};

// What a run prints with.
struct Definition {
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

struct Files {
  store::ScopedFile p1, selection_p4, p2, p3, p4, ddb, dcb;
};

bool Opened(const store::ScopedFile& file, const char* name) {
  (void)store::ReportFileError(std::string("open ") + name, 0, file.status());
  return file.ok();
}

// The columns a CSV file names: the items of the first CONTACT line that holds any.
std::vector<std::string> CsvColumns(const CompiledLayout& layout,
                                    const records::DictionaryBlock& contacts,
                                    const records::DictionaryBlock* companies) {
  std::vector<std::string> names;
  const int start = layout.starts[static_cast<int>(Section::kContact)];
  for (std::size_t i = static_cast<std::size_t>(start); start != 0 && i < layout.items.size();
       ++i) {
    const Item& item = layout.items[i];
    if (item.kind == Item::Kind::kSection) break;
    if (item.kind == Item::Kind::kLineBreak) {
      if (!names.empty()) break;
      continue;
    }
    std::string name;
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
bool Load(std::string_view id, bool attended, bool one_contact, const Files& files,
          store::Handle p5, store::Handle p6, store::Handle parm,
          const records::DictionaryBlock& contacts, const records::DictionaryBlock* companies,
          Definition* d) {
  Session& s = TheSession();
  ui::ClearRect(kTopRow, 1, 20, 78);
  messages::ShowMessageAt(kTopRow, kColumn, s.colours.label, kMessageReport);
  if (store::ReportFileError("read", p5,
                             store::ReadRecord(p5, records::ReportKey(id), d->header)) != 0) {
    merge::Say(attended, kMessageNoHeader);
    return false;
  }
  char caption[40];
  std::snprintf(caption, sizeof caption, "%6.6s %30.30s",
                layout::GetText(d->header, ReportField("id")).c_str(),
                layout::GetText(d->header, ReportField("description")).c_str());
  ui::WriteTextAt(kTopRow + 1, kColumn, s.colours.highlight, caption);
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
    if (error.message == kMessageMisplaced) {
      merge::Say(attended, error.message, {std::atoi(error.text.c_str())});
    } else {
      merge::Say(attended, error.message, {error.text});
    }
    return false;
  }
  // Prompts, in number order; unattended runs answer them blank.
  for (int i = 0; i < kPrompts; ++i) {
    if (d->layout.prompts[i].empty() || !attended) continue;
    ui::WriteTextAt(kContactRow, kColumn, s.colours.label, d->layout.prompts[i]);
    std::array<Byte, kPromptAnswerWidth> answer;
    answer.fill(' ');
    const console::KeyCode key =
        forms::EditFixedText(answer, kContactRow, kColumn + 11, 'a', "", true);
    ui::ClearRect(kContactRow, 1, kContactRow, 78);
    if (key == console::kKeyEsc) {
      s.abort_flag = 1;
      return false;
    }
    d->prompts[i].assign(answer.begin(), answer.end());
    d->prompts[i].erase(d->prompts[i].find_last_not_of(' ') + 1);
  }
  if (!merge::ReadForm(parm, layout::GetText(d->header, ReportField("form")), attended, &d->form)) {
    return false;
  }
  if (d->form.lines_per_page < 1) d->form.lines_per_page = 66;
  if (d->form.width < 1) d->form.width = 80;
  // A missing options record prints every activity oldest first, once, and asks where.
  if (store::ReadRecord(p6, records::ReportOptionsKey(id), d->options) == 0) {
    d->kind = records::OptionsKind(d->options);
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
void TakeDetail(ConstByteSpan stored, Definition* d) {
  if (stored.empty()) return;
  std::vector<Byte> detail(records::kReportDetailSize, 0);
  std::copy_n(stored.begin(), std::min(stored.size(), detail.size()), detail.begin());
  const Byte destination = layout::GetByte(detail, ReportDetailField("destination"));
  if (destination >= '$') {
    d->destination = destination;
    d->printer_id = layout::GetText(detail, ReportDetailField("printer id"));
    d->file_name = layout::GetText(detail, ReportDetailField("file name"));
  }
  const int copies = layout::GetSignedWord(detail, ReportDetailField("copies"));
  if (copies > 0) d->copies = copies;
  const criteria::Criteria own = criteria::DecodeCriteria(
      layout::Bytes(ConstByteSpan(detail), ReportDetailField("activity criteria")), {});
  if (!criteria::IsBlankExpression(own)) d->criteria = own;
}

// Walks the contacts and prints them.
class Walker {
 public:
  Walker(const Definition& d, const Files& files, const records::DictionaryBlock& contacts,
         const records::DictionaryBlock* companies, ReportSink& sink, bool attended)
      : d_(d),
        files_(files),
        dictionary_(contacts),
        contact_(std::make_unique<records::ContactRecord>()),
        company_(std::make_unique<records::CompanyRecord>()),
        activity_(std::make_unique<records::ActivityWorkingForm>(records::EmptyActivity())),
        values_(contacts, files.ddb.handle(), files.p3.handle()),
        attended_(attended),
        shows_progress_(d.destination != external::kToScreen) {
    const bool names_companies =
        std::any_of(d.layout.items.begin(), d.layout.items.end(),
                    [](const Item& item) { return item.kind == Item::Kind::kCompany; });
    if (companies != nullptr && files.p2.ok() && names_companies) {
      company_values_.emplace(*companies, files.dcb.handle(), files.p3.handle());
    }
    fields_ = dictionary::BuildFieldPointers(contacts, *contact_, *activity_);
    if (!d.compiled.empty()) matcher_.emplace(d.criteria, d.compiled);
    engine_ = std::make_unique<ReportEngine>(
        d.layout, PageForm{d.form.labels_across, d.form.lines_per_page, d.form.width}, values_,
        company_values_ ? &*company_values_ : nullptr, d.prompts, sink);
    sink_ = &sink;
  }

  // The selection walk: after `resume` (quietly up to it). False when stopped; *last is the
  // progress key of the last entry fully printed.
  bool Walk(std::string_view selection_path, ConstByteSpan task_header, const std::string& resume,
            std::string* last) {
    selection::ContactWalk walk(files_.p1.handle(), selection_path, task_header);
    walk.Start("");
    // The reads share read groups but while the screen shows the report (it waits there).
    grouped_ = {files_.p1.handle(), walk.selection(),    files_.p2.handle(), files_.p3.handle(),
                files_.p4.handle(), files_.ddb.handle(), files_.dcb.handle()};
    if (d_.destination == external::kToScreen) grouped_.clear();
    BeginGroups();
    int in_group = 0;
    const bool per_activity =
        !selection_path.empty() && selection::TaskHeader(task_header).SortsByActivity();
    engine_->SetQuiet(!resume.empty());
    bool quiet = !resume.empty();
    *last = resume;
    std::string key;
    while (walk.Next(*contact_, &key)) {
      if (++in_group == kEntriesPerGroup) {
        EndGroups();
        BeginGroups();
        in_group = 0;
      }
      if (!quiet && Held()) return false;  // the groups have ended
      if (per_activity) {
        if (!EntryActivity(key)) {
          if (!quiet) *last = key;
          if (key == resume) engine_->SetQuiet(quiet = false);
          continue;
        }
        Record(true);
      } else {
        Record(false);
      }
      if (sink_->Failed()) {
        EndGroups();
        return false;
      }
      if (!quiet) *last = key;
      if (quiet && key == resume) engine_->SetQuiet(quiet = false);
    }
    EndGroups();
    engine_->SetQuiet(false);
    engine_->Finish();
    return !sink_->Failed();
  }

  // The one contact.
  bool One(ConstByteSpan contact) {
    std::copy_n(contact.begin(), std::min(contact.size(), contact_->size()), contact_->begin());
    Record(false);
    engine_->Finish();
    return !sink_->Failed();
  }

 private:
  void BeginGroups() {
    for (const store::Handle h : grouped_) {
      if (h != 0) (void)store::ReportFileError("read", h, store::BeginReadGroup(h));
    }
  }
  void EndGroups() {
    for (const store::Handle h : grouped_) {
      if (h != 0) (void)store::ReportFileError("read", h, store::EndReadGroup(h));
    }
  }

  // A key held: message 161 (the read groups end while it waits); true when the user stops.
  bool Held() {
    if (!ui::KeyReady()) return false;
    EndGroups();
    (void)ui::GetKey();
    if (shows_progress_) Show();
    const bool stops = messages::Ask(kMessageHeld) == console::kKeyEsc;
    if (stops) {
      TheSession().abort_flag = 1;
    } else {
      BeginGroups();
    }
    return stops;
  }

  // Reads the activity a per-activity entry names; false when it is missing, private or
  // does not meet the criteria.
  bool EntryActivity(const std::string& key) {
    if (key.size() < kEntryActivityWidth) return false;
    std::string activity_key = layout::GetRaw(*contact_, records::contact::kNumber);
    activity_key += key.substr(key.size() - kEntryActivityWidth);
    // The entry keeps the sequence character + 1, so that it holds no zero byte.
    activity_key.back() = static_cast<char>(activity_key.back() - 1);
    std::vector<Byte> stored(records::kActivityStoredMax);
    if (store::ReadRecord(files_.p4.handle(), activity_key, stored) != 0) return false;
    *activity_ = records::FromStoredForm(stored);
    return Wanted();
  }

  bool Wanted() {
    if (layout::GetText(*activity_, records::activity::kActivityCode) == activities::kPrivateCode) {
      return false;
    }
    if (!matcher_) return true;
    return matcher_->TestActivity({&dictionary_, &fields_}, *activity_);
  }

  void Record(bool one_activity) {
    if (shows_progress_ && pace_.Due()) Show();
    ByteSpan company = Company();
    if (matcher_) matcher_->TestContact({&dictionary_, &fields_}, nullptr);
    values_.SetContact(*contact_);
    const merge::AddressLines address = addresses_.Build(*contact_, values_, true);
    engine_->BeginRecord(*contact_, company, address);
    const bool wants = d_.layout.Has(Section::kActivity) || d_.layout.Has(Section::kActSubtotal);
    if (one_activity) {
      if (wants) engine_->Activity(*activity_);
    } else if (wants) {
      Activities();
    }
    engine_->EndRecord();
  }

  // The contact's activities in date order, each printed at once for kind 'A'; for the
  // others kept and printed newest first.
  void Activities() {
    const std::string number = layout::GetRaw(*contact_, records::contact::kNumber);
    std::vector<records::ActivityWorkingForm> kept;
    const store::Handle p4 = files_.p4.handle();
    (void)store::Start(p4, 0, number);
    while (store::ReportFileError("read", p4, store::ReadNext(p4, stored_)) == 0) {
      if (layout::GetRaw(stored_, records::activity::kContactNumber) != number) break;
      *activity_ = records::FromStoredForm(stored_);
      if (!Wanted()) continue;
      if (d_.kind == records::kAllActivities) {
        engine_->Activity(*activity_);
      } else {
        kept.push_back(*activity_);
      }
    }
    std::reverse(kept.begin(), kept.end());
    if (d_.kind == records::kLatestOnly && kept.size() > 1) kept.resize(1);
    for (records::ActivityWorkingForm& a : kept) engine_->Activity(a);
  }

  // The contact's company, read once for each company; blank when it has none.
  ByteSpan Company() {
    if (!company_values_) return {};
    const std::string number = layout::GetRaw(*contact_, records::contact::kCompanyNumber);
    if (number != company_number_) {
      company_number_ = number;
      company_->fill(0);
      if (number.find_first_not_of(std::string(" \0", 2)) != std::string::npos) {
        (void)store::ReadRecord(files_.p2.handle(), number, *company_);
      }
    }
    return *company_;
  }

  void Show() {
    char line[48];
    std::snprintf(line, sizeof line, "%10.10s %30.30s",
                  layout::GetRaw(*contact_, records::contact::kNumber).c_str(),
                  layout::GetRaw(*contact_, records::contact::kCompanyName).c_str());
    ui::WriteTextAt(kContactRow, kColumn, TheSession().colours.highlight, line);
  }

  const Definition& d_;
  const Files& files_;
  const records::DictionaryBlock& dictionary_;
  std::unique_ptr<records::ContactRecord> contact_;
  std::unique_ptr<records::CompanyRecord> company_;
  std::unique_ptr<records::ActivityWorkingForm> activity_;
  std::vector<Byte> stored_ = std::vector<Byte>(records::kActivityStoredMax);
  merge::MergeValues values_;
  std::optional<merge::MergeValues> company_values_;
  merge::AddressBlockBuilder addresses_{files_.p3.handle()};
  dictionary::FieldPointers fields_;
  std::optional<criteria::CriteriaMatcher> matcher_;
  std::unique_ptr<ReportEngine> engine_;
  ReportSink* sink_ = nullptr;
  std::string company_number_ = std::string(1, '\xff');
  std::vector<store::Handle> grouped_;
  ui::ProgressPace pace_;
  const bool attended_;
  const bool shows_progress_;
};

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
  Files files;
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
  if (s.multi_contact == 'Y' && r.companies != nullptr) {
    (void)files.p2.Open(dos::JoinPath(db, "P2.DAT"), read_only);
    if (files.p2.ok()) companies = r.companies;
  }
  if (!Opened(p5, "P5.DAT") || !Opened(p6, "P6.DAT") || !Opened(parm, "PARM.SYS") ||
      !Opened(files.p1, "P1.DAT") || !Opened(files.p3, "P3.DAT") || !Opened(files.p4, "P4.DAT")) {
    return selection::kStepStop;
  }
  Definition d;
  const bool one = !r.one_contact.empty();
  if (!Load(r.id, r.attended, one, files, p5.handle(), p6.handle(), parm.handle(), *r.contacts,
            companies, &d)) {
    return s.abort_flag != 0 ? selection::kStepStopped : selection::kStepStop;
  }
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

  merge::KeepPrinterDefinition keep;
  const std::string resume = one || d.destination == external::kToPdf || d.destination == kToCsv
                                 ? std::string()
                                 : selection::ProgressKey(r.restart);
  std::string last;
  bool done = true;
  if (d.destination == kToCsv) {
    CsvSink csv;
    std::string name = d.file_name;
    name.erase(name.find_last_not_of(' ') + 1);
    name.erase(0, name.find_first_not_of(' '));
    if (name.empty() ||
        !csv.Open(dos::HostPath(name), CsvColumns(d.layout, *r.contacts, companies))) {
      merge::Say(r.attended, messages::kMessageWriteFailed);
      return selection::kStepStopped;
    }
    Walker walker(d, files, *r.contacts, companies, csv, r.attended);
    done = one ? walker.One(r.one_contact)
               : walker.Walk(r.selection_path, r.task_header, resume, &last);
    if (!csv.Close() && done) {
      merge::Say(r.attended, messages::kMessageWriteFailed);
      done = false;
    }
  } else {
    if (!merge::TakeOutput(d.destination, d.printer_id, d.file_name, parm.handle(), r.attended,
                           kMessageNoDestination)) {
      return s.abort_flag != 0 ? selection::kStepStopped : selection::kStepStop;
    }
    const char destination = static_cast<char>(s.printer_definition[0]);
    d.destination = static_cast<Byte>(destination);
    if (r.attended && merge::WaitForSheet(d.form) != 0) {
      s.abort_flag = 1;
      return selection::kStepStopped;
    }
    if (external::OpenOutput(!resume.empty()) != 0 || external::OutputFailed()) {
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
    if (checked == 0 && destination != external::kToScreen) {
      messages::ShowMessageAt(kInterruptRow, kColumn, s.colours.label,
                              selection::kMessageAnyKeyInterrupts);
    }
    if (checked == 0) {
      OutputSink sink;
      checked = merge::PrintCopies(d.copies, r.attended, [&](int copy) {
        Walker walker(d, files, *r.contacts, companies, sink, r.attended);
        const bool printed = one ? walker.One(r.one_contact)
                                 : walker.Walk(r.selection_path, r.task_header,
                                               copy == 1 ? resume : std::string(), &last);
        return printed ? 0 : 27;
      });
      if (checked == 0 && layout::GetByte(d.header, ReportField("form feed after")) == 'Y') {
        (void)external::SendCode(merge::kCodeAfterReport);
      }
    }
    done = checked == 0;
    const int stopped = s.abort_flag;
    s.abort_flag = 0;
    (void)external::CloseOutput();
    if (external::OutputFailed()) done = false;
    s.abort_flag = stopped;
    if (destination == external::kToScreen) ui::ClearRect(4, 1, 20, 78);
  }
  ui::ClearRect(kTopRow, 1, 20, 78);
  if (done) return selection::kStepDone;
  s.abort_flag = 1;
  if (!one) {
    selection::SetProgressKey(r.restart, last);
    selection::WriteRestart(r.restarts, r.task_header, r.restart);
  }
  return selection::kStepStopped;
}

}  // namespace

int PerformReport(const selection::StepContext& step) {
  Request r;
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
