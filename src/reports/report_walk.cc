#include "reports/report_walk.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>

#include "activities/activity_files.h"
#include "criteria/matcher.h"
#include "dictionary/field_pointers.h"
#include "external/printer_records.h"
#include "merge/address_block.h"
#include "merge/field_values.h"
#include "messages/messages.h"
#include "records/activity_record.h"
#include "records/company_record.h"
#include "records/contact_record.h"
#include "reports/report_engine.h"
#include "selection/contact_walk.h"
#include "selection/task_records.h"
#include "session/session.h"
#include "ui/keyboard.h"
#include "ui/progress_pace.h"
#include "ui/screen_writer.h"

namespace ov::reports {
namespace {

constexpr int kColumn = 10;
constexpr int kContactRow = 12;
constexpr int kMessageHeld = 161;
// A per-activity selection entry ends with the activity's date and its sequence + 1.
constexpr std::size_t kEntryActivityWidth = 9;
// Entries read in one read group of each file.
constexpr int kEntriesPerGroup = 256;

// Walks the contacts and prints them.
class Walker {
 public:
  Walker(const ReportDefinition& d, const ReportFiles& files,
         const records::DictionaryBlock& contacts, const records::DictionaryBlock* companies,
         ReportSink& sink)
      : d_(d),
        files_(files),
        dictionary_(contacts),
        contact_(std::make_unique<records::ContactRecord>()),
        company_(std::make_unique<records::CompanyRecord>()),
        activity_(std::make_unique<records::ActivityWorkingForm>(records::EmptyActivity())),
        values_(contacts, files.ddb.handle(), files.p3.handle()),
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
    // The reads share read groups: nothing waits while they are open (a report for the screen
    // is gathered first and shown afterwards).
    grouped_ = {files_.p1.handle(), walk.selection(),    files_.p2.handle(), files_.p3.handle(),
                files_.p4.handle(), files_.ddb.handle(), files_.dcb.handle()};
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
    missed_resume_ = quiet;
    if (missed_resume_) return true;  // nothing printed: the caller prints it all
    engine_->Finish();
    return !sink_->Failed();
  }

  // True when the walk ended before the entry to resume after (the selection changed).
  bool missed_resume() const { return missed_resume_; }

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

  const ReportDefinition& d_;
  const ReportFiles& files_;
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
  bool missed_resume_ = false;
  ui::ProgressPace pace_;
  const bool shows_progress_;
};

}  // namespace

bool PrintWalk(const ReportDefinition& d, const ReportFiles& files,
               const records::DictionaryBlock& contacts, const records::DictionaryBlock* companies,
               ReportSink& sink, std::string_view selection_path, ConstByteSpan task_header,
               const std::string& resume, std::string* last) {
  {
    Walker walker(d, files, contacts, companies, sink);
    const bool done = walker.Walk(selection_path, task_header, resume, last);
    if (!walker.missed_resume()) return done;
  }
  // The entry to resume after is gone: the whole report, so that nothing is lost.
  Walker walker(d, files, contacts, companies, sink);
  return walker.Walk(selection_path, task_header, "", last);
}

bool PrintOne(const ReportDefinition& d, const ReportFiles& files,
              const records::DictionaryBlock& contacts, const records::DictionaryBlock* companies,
              ReportSink& sink, ConstByteSpan contact) {
  Walker walker(d, files, contacts, companies, sink);
  return walker.One(contact);
}

}  // namespace ov::reports
