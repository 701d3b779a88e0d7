/*
 * Runs the screen on which report headers are made, changed, copied, deleted and printed for one
 * contact. Run alternates between the form, which edits the header in memory, and a key table that
 * acts on the report on screen. Leaving the id field loads and locks that report; the header goes
 * back to P5.DAT only when a key or another id keeps it. The loaded id decides the key written to,
 * whatever is typed in the id field, and the lock must be released before another report is
 * loaded.
 */
#include "reports/reports_screen.h"

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "forms/code_list.h"
#include "forms/form.h"
#include "forms/form_fields.h"
#include "forms/screen_keys.h"
#include "merge/definition_screens.h"
#include "messages/messages.h"
#include "platform/dos/path_text.h"
#include "records/field_dictionary.h"
#include "records/report_records.h"
#include "records/screen_definition.h"
#include "reports/report_options.h"
#include "reports/report_run.h"
#include "session/session.h"
#include "store/scoped_file.h"
#include "ui/paint.h"
#include "ui/screen_writer.h"

namespace ov::reports {
namespace {

using console::FunctionKey;
using console::IsYes;
using console::KeyCode;
using records::ReportField;
using Header = std::array<Byte, records::kReportHeaderSize>;

constexpr char kReportsScreen[] = "OVPM19";
constexpr int kIdField = 0;
constexpr int kMessageRow = 22;

constexpr const layout::Field& kId = ReportField("id");

bool IsBlank(std::string_view text) { return text.find_first_not_of(' ') == std::string::npos; }

// Copies the record `from` of P6.DAT to the key `to`, the key inside it too; nothing when
// there is none.
void CopyRecord(store::Handle p6, const std::string& from, const std::string& to) {
  std::vector<Byte> record(records::kLayoutBufferSize, 0);
  if (store::ReportFileError("read", p6, store::ReadRecord(p6, from, record)) != 0) return;
  // The record holds its own key from byte 2 on; left alone, the copy would still name the report
  // it came from.
  PutText(ByteSpan(record).subspan(2, to.size()), to);
  store::ReportIfFailed("write", p6, store::WriteRecord(p6, to, record));
}

// A missing record is no failure: a new report may have no header stored yet, nor a layout or
// options.
void DeleteRecord(store::Handle handle, const std::string& key) {
  const store::Status status = store::DeleteRecord(handle, key);
  if (status != store::kKeyNotFound) store::ReportIfFailed("delete", handle, status);
}

class ReportsScreen {
 public:
  explicit ReportsScreen(records::ContactRecord& contact)
      : contact_(contact),
        p5_(dos::JoinPath(TheSession().definitions_dir, "P5.DAT"), store::kOpenNormal),
        p6_(dos::JoinPath(TheSession().definitions_dir, "P6.DAT"), store::kOpenNormal),
        control_("CONTROL.SYS", store::kOpenReadOnly) {}
  // Runs before the files close, so the unlock still finds P5.DAT open.
  ~ReportsScreen() { Release(); }

  void Run();

 private:
  // The form edits the header in place through this span, so Id() gives what was typed even before
  // it is loaded.
  forms::RecordBuffers Buffers() { return {ByteSpan(header_), {}, {}, {}}; }
  std::string Id() const { return layout::GetText(header_, kId); }
  std::string Key() const { return records::ReportKey(loaded_); }
  store::Handle p5() const { return p5_.handle(); }
  store::Handle p6() const { return p6_.handle(); }

  bool LoadScreen();
  void Show() {
    forms::BlankFields(0);
    forms::ShowFields(0, 0, Buffers());
  }
  bool IdEntered();
  bool Load(const std::string& id);
  void MakeCopy(const std::string& id);
  void WriteHeader();
  void Release();
  void ClearScreen();
  void Step(bool forward);
  void Delete();
  void Options();
  void Copy();
  void Print();
  forms::ScreenKeys Keys();

  records::ContactRecord& contact_;
  store::ScopedFile p5_, p6_, control_;
  Header header_{};
  std::string loaded_;      // the id of the report on screen; empty when none
  std::string lock_key_;    // the key locked against other users; empty when none
  std::string last_shown_;  // the key of the report last shown, where PgUp and PgDn go from
  bool leave_ = false;
  Header copy_source_{};
  // Set by Copy: the next Load of an id that cannot be read makes it from copy_source_ instead of
  // a new header.
  bool copy_pending_ = false;
  int start_field_ = kIdField;
};

// Also called after Options and Print, to put this screen back with the header still in memory.
bool ReportsScreen::LoadScreen() {
  if (records::LoadScreenDefinition(control_.handle(), kReportsScreen, TheSession().country_code) !=
      0) {
    return false;
  }
  ui::PaintScreen();
  Show();
  return true;
}

// Does nothing when no lock is noted, so it may be called twice in a row.
void ReportsScreen::Release() {
  if (lock_key_.empty()) return;
  store::ReportIfFailed("unlock", p5(), store::UnlockRecord(p5(), lock_key_));
  lock_key_.clear();
}

// Drops the header without writing it; a caller that keeps changes calls WriteHeader first.
// last_shown_ stays, so PgUp and PgDn go on from the report just left.
void ReportsScreen::ClearScreen() {
  Release();
  header_.fill(0);
  loaded_.clear();
  Show();
  start_field_ = kIdField;
}

void ReportsScreen::WriteHeader() {
  if (loaded_.empty()) return;
  store::ReportIfFailed("write", p5(), store::WriteRecord(p5(), Key(), header_));
}

// True when the typed id has its report on screen. With "AB" loaded and "CD" typed, AB is written
// and unlocked, then CD is loaded.
bool ReportsScreen::IdEntered() {
  const std::string id = Id();
  if (!loaded_.empty() && id != loaded_) {
    // Another id typed over the report on screen: that report is kept first, as F10 keeps it.
    layout::PutText(header_, kId, loaded_);
    // Needs loaded_ still set to the old id, since the key is built from it.
    WriteHeader();
    Release();
    layout::PutText(header_, kId, id);
    loaded_.clear();
  }
  if (IsBlank(id)) return false;
  // An unchanged id is not read again, which would lose the changes made on screen.
  return loaded_ == id || Load(id);
}

// Locks before reading, so the header cannot change between the two. An earlier lock must be
// released by now, as lock_key_ is overwritten. A missing report still gives true, with a new
// header; false means another user has it.
bool ReportsScreen::Load(const std::string& id) {
  const std::string key = records::ReportKey(id);
  const store::Status lock = store::LockRecord(p5(), key);
  if (lock == store::kRecordInUse) {
    (void)messages::Ask(messages::kMessageInUse, {id});
    header_.fill(0);
    layout::PutText(header_, kId, id);
    Show();
    // Otherwise the next new id typed would become a copy.
    copy_pending_ = false;
    return false;
  }
  (void)store::ReportFileError("lock", p5(), lock);
  lock_key_ = TheSession().users > 1 ? key : "";
  // Set before MakeCopy, whose WriteHeader takes its key from it.
  loaded_ = id;
  const store::Status read =
      store::ReportFileError("read", p5(), store::ReadRecord(p5(), key, header_));
  // Only an id that could not be read is filled from the source: copying to an existing id shows
  // that report and leaves its records as they are.
  if (read != 0 && copy_pending_) {
    MakeCopy(id);
  } else if (read != 0) {
    // In memory only until WriteHeader; Esc leaves no record behind.
    header_ = records::NewReportHeader(id);
  }
  copy_pending_ = false;
  last_shown_ = key;
  Show();
  return true;
}

// The header in memory, now with id `id`, becomes the new report with the old one's layout
// and options.
void ReportsScreen::MakeCopy(const std::string& id) {
  const std::string from = layout::GetText(copy_source_, kId);
  header_ = copy_source_;
  layout::PutText(header_, kId, id);
  WriteHeader();
  CopyRecord(p6(), records::ReportLayoutKey(from), records::ReportLayoutKey(id));
  CopyRecord(p6(), records::ReportOptionsKey(from), records::ReportOptionsKey(id));
}

void ReportsScreen::Step(bool forward) {
  const std::string from = last_shown_;
  ClearScreen();
  const std::string key =
      merge::NextDefinitionKey(p5(), records::kReportKind, from, forward, records::kReportKeyWidth);
  // last_shown_ is unchanged here, so the opposite key still starts from the same report.
  if (key.empty()) {
    (void)messages::Ask(kMessageNoFurtherReport);
    return;
  }
  // The first character of the key is the report kind, which Load adds again.
  if (Load(key.substr(1))) start_field_ = kIdField + 1;
}

void ReportsScreen::Delete() {
  if (!IsYes(messages::Ask(messages::kMessageDelete))) return;
  (void)messages::ShowMessageAt(kMessageRow, 1, TheSession().colours.message,
                                kMessageDeletingReport);
  DeleteRecord(p5(), Key());
  DeleteRecord(p6(), records::ReportLayoutKey(loaded_));
  DeleteRecord(p6(), records::ReportOptionsKey(loaded_));
  ui::ClearRect(kMessageRow, 0, kMessageRow, 79);
  // Comes last: the keys above need loaded_, and the lock is held until all three records are
  // gone.
  ClearScreen();
}

void ReportsScreen::Options() {
  WriteHeader();
  EditReportOptions(p6(), loaded_);
  LoadScreen();
}

// Takes the header as it is on screen, so changes not yet written go into the copy and not into
// the source.
void ReportsScreen::Copy() {
  copy_source_ = header_;
  // Load will note a new lock, so the source's is given up first.
  Release();
  const std::string typed = merge::AskNewName("Report Id:", records::kReportIdWidth);
  loaded_.clear();
  if (typed.empty()) {
    ClearScreen();
    return;
  }
  layout::PutText(header_, kId, typed);
  copy_pending_ = true;
  if (Load(typed)) {
    start_field_ = kIdField + 1;
  } else {
    ClearScreen();
  }
}

void ReportsScreen::Print() {
  // PrintContactReport gets only the id and reads the header from the file, so changes on screen
  // must be stored first.
  WriteHeader();
  auto contacts = std::make_unique<records::DictionaryBlock>();
  auto companies = std::make_unique<records::DictionaryBlock>();
  if (records::LoadDictionary(records::kContactDictionaryFile, contacts.get())) {
    const bool with_companies =
        TheSession().multi_contact == 'Y' &&
        records::LoadDictionary(records::kCompanyDictionaryFile, companies.get());
    (void)PrintContactReport(loaded_, contact_, *contacts,
                             with_companies ? companies.get() : nullptr);
  }
  LoadScreen();
}

// F10 and Esc have two entries each: the first, with a report loaded, clears the screen (F10
// writes the header before); the second leaves, and only when the id is blank.
forms::ScreenKeys ReportsScreen::Keys() {
  const auto loaded = [this] { return !loaded_.empty(); };
  const auto keep = [this] {
    WriteHeader();
    ClearScreen();
  };
  const auto leave_empty = [this] {
    if (IsBlank(Id())) leave_ = true;
  };
  return {
      {.key = FunctionKey(2), .when = loaded, .run = forms::Stay([this] { Delete(); })},
      {.key = FunctionKey(5), .when = loaded, .run = forms::Stay([this] { Options(); })},
      {.key = FunctionKey(6), .when = loaded, .run = forms::Stay([this] { Copy(); })},
      {.key = FunctionKey(9), .when = loaded, .run = forms::Stay([this] { Print(); })},
      {.key = console::kKeyF10, .when = loaded, .run = forms::Stay(keep)},
      {.key = console::kKeyF10, .run = forms::Stay(leave_empty)},
      {.key = console::kKeyEsc, .when = loaded, .run = forms::Stay([this] { ClearScreen(); })},
      {.key = console::kKeyEsc, .run = forms::Stay(leave_empty)},
      {.key = console::kKeyPgUp, .run = forms::Stay([this, keep] {
                                   if (!loaded_.empty()) keep();
                                   Step(false);
                                 })},
      {.key = console::kKeyPgDn, .run = forms::Stay([this, keep] {
                                   if (!loaded_.empty()) keep();
                                   Step(true);
                                 })},
  };
}

void ReportsScreen::Run() {
  if (!p5_.ok() || !p6_.ok()) {
    (void)store::ReportFileError("open", 0, p5_.ok() ? p6_.status() : p5_.status());
    return;
  }
  if (!LoadScreen()) return;
  const forms::ScreenKeys keys = Keys();
  while (!leave_) {
    forms::FormCursor cursor;
    const KeyCode key = forms::Form(0, 0, start_field_, cursor, Buffers());
    start_field_ = cursor.next;
    // Esc skips this, so that an id typed and then abandoned is neither loaded nor created.
    if (cursor.edited == kIdField && key != console::kKeyEsc) {
      if (key == FunctionKey(7) && ListReports(layout::Bytes(header_, kId))) Show();
      const bool entered = IdEntered();
      // The id field is passed once its report is loaded: a next field of 0 becomes 1, while 3
      // stays 3. A refused id keeps the cursor at 0.
      start_field_ = entered ? std::max(cursor.next, kIdField + 1) : kIdField;
      if (key == FunctionKey(7)) continue;
    }
    const bool acts_without_report = key == console::kKeyEsc || key == console::kKeyF10 ||
                                     key == console::kKeyPgUp || key == console::kKeyPgDn;
    // Without a report the other keys have nothing to act on, so the cursor returns to the id.
    if (loaded_.empty() && !acts_without_report) {
      start_field_ = kIdField;
      continue;
    }
    (void)forms::RunKey(keys, key);
  }
  Release();
}

}  // namespace

void RunReportsScreen(records::ContactRecord& contact) { ReportsScreen(contact).Run(); }

// Lets the user pick from the reports in P5.DAT. `id` is changed only when Enter chose one, and
// must have room for kReportIdWidth bytes, as that many are copied.
bool ListReports(ByteSpan id) {
  forms::CodeLookup reports;
  reports.file = dos::JoinPath(TheSession().definitions_dir, "P5.DAT");
  reports.prefix = std::string(1, records::kReportKind);
  reports.description_offset = static_cast<int>(ReportField("description").offset);
  reports.description_length = static_cast<int>(ReportField("description").width);
  std::array<Byte, records::kReportIdWidth> chosen;
  chosen.fill(' ');
  const forms::CodeListResult picked =
      forms::CodeList(reports, chosen, static_cast<int>(chosen.size()), "Reports");
  if (!picked.shown || picked.key != console::kKeyEnter) return false;
  std::copy(chosen.begin(), chosen.end(), id.begin());
  return true;
}

}  // namespace ov::reports
