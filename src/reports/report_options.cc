/*
 * Edits the options record of one report on a form and writes it back to P6.DAT. Run loads the
 * record over the defaults from NewOptions and then loops: the form edits options_ in place, a
 * function key acts on it, and the form is entered again. F10 leaves the loop only when
 * FieldAtFault finds nothing wrong; otherwise editing goes on at the field it names. Clear deletes
 * the record at once, while the other changes wait for Save.
 */
#include "reports/report_options.h"

#include <array>
#include <memory>
#include <string>

#include "criteria/criteria_block.h"
#include "criteria/criteria_editor.h"
#include "external/printer_records.h"
#include "external/saved_screen.h"
#include "forms/form.h"
#include "forms/form_fields.h"
#include "messages/messages.h"
#include "records/field_dictionary.h"
#include "records/report_records.h"
#include "records/screen_definition.h"
#include "reports/report_run.h"
#include "session/session.h"
#include "settings/options_record.h"
#include "store/scoped_file.h"
#include "ui/paint.h"
#include "ui/region.h"
#include "ui/screen_writer.h"

namespace ov::reports {
namespace {

using console::FunctionKey;
using console::KeyCode;
using records::OptionsField;
using Options = std::array<Byte, records::kReportOptionsSize>;

constexpr char kOptionsScreen[] = "OPFM39";
constexpr int kDestinationField = 1;
constexpr int kPrinterField = 2;
constexpr int kFileField = 3;
constexpr int kMessageNoPrinter = 44;
constexpr int kMessageNoFileName = 490;
constexpr int kHeadingRow = 3;

// The defaults for a report without a record, also used by F2. Fields not set here stay zero from
// the initialiser.
Options NewOptions(std::string_view id) {
  Options options{};
  layout::PutWord(options, OptionsField("length"), records::kReportOptionsSize);
  layout::PutText(options, OptionsField("key"), records::ReportOptionsKey(id));
  layout::PutByte(options, OptionsField("kind"), records::kAllActivities);
  layout::PutByte(options, OptionsField("destination"), ' ');
  layout::PutText(options, OptionsField("printer id"), "");
  layout::PutText(options, OptionsField("file name"), "");
  layout::PutWord(options, OptionsField("copies"), 1);
  criteria::Criteria none;
  // No criteria is stored as an encoded blank expression, the state NothingSet tests for.
  none.expression.fill(' ');
  criteria::EncodeCriteria(none,
                           layout::Bytes(ByteSpan(options), OptionsField("activity criteria")));
  return options;
}

criteria::Criteria ActivityCriteria(const Options& options) {
  return criteria::DecodeCriteria(
      layout::Bytes(ConstByteSpan(options), OptionsField("activity criteria")), {});
}

bool IsBlank(std::string_view text) { return text.find_first_not_of(' ') == std::string::npos; }

// Only the existence of the record matters, so it is read into an empty buffer. A handle of 0
// counts as no record, and ports and printers are then refused.
bool HasRecord(store::Handle parm, const std::string& key) {
  return parm != 0 && store::ReadRecord(parm, key, {}) == 0;
}

class OptionsScreen {
 public:
  OptionsScreen(store::Handle p6, std::string_view id)
      : p6_(p6),
        id_(id),
        key_(records::ReportOptionsKey(id)),
        options_(NewOptions(id)),
        control_("CONTROL.SYS", store::kOpenReadOnly),
        parm_(settings::kParmFileName, store::kOpenReadOnly) {}

  void Run();

 private:
  // The form works directly on the bytes of options_, so the checks after a key see what was
  // entered without copying it back.
  forms::RecordBuffers Buffers() { return {ByteSpan(options_), {}, {}, {}}; }
  char Destination() const {
    return static_cast<char>(layout::GetByte(options_, OptionsField("destination")));
  }
  void Show() {
    ui::PaintScreen();
    forms::ShowFields(0, 0, Buffers());
  }
  void Clear();
  void EditCriteria();
  int FieldAtFault();
  bool NothingSet() const;
  void Save();

  store::Handle p6_;
  std::string id_;
  std::string key_;
  Options options_;
  store::ScopedFile control_, parm_;
};

void OptionsScreen::Clear() {
  // The record goes from the file at once, not on F10, so leaving with Esc afterwards does not
  // bring it back. A report that had no record is no error here.
  options_ = NewOptions(id_);
  const store::Status status = store::DeleteRecord(p6_, key_);
  if (status != store::kKeyNotFound) store::ReportIfFailed("delete report crec", p6_, status);
  Show();
}

void OptionsScreen::EditCriteria() {
  auto dictionary = std::make_unique<records::DictionaryBlock>();
  if (!records::LoadDictionary(records::kContactDictionaryFile, dictionary.get())) return;
  // A decoded copy is edited; options_ changes only when the editor ends with kChecked.
  criteria::Criteria criteria = ActivityCriteria(options_);
  // The heading stands in the rule above the editor, which is put back after.
  constexpr std::string_view kHeading = " Print activity records if ";
  std::unique_ptr<ui::SavedRegion> rule = ui::SaveRegion(0, kHeadingRow, 1, console::kColumns);
  // Centres the heading on column 40: it has 27 characters, half of that is 13, and it starts at
  // column 27.
  ui::WriteTextAt(kHeadingRow, 40 - static_cast<int>(kHeading.size()) / 2,
                  TheSession().colours.label, kHeading);
  if (criteria::EditCriteria(criteria, *dictionary, /*named=*/false) ==
      criteria::EditorEnd::kChecked) {
    criteria::EncodeCriteria(criteria,
                             layout::Bytes(ByteSpan(options_), OptionsField("activity criteria")));
  }
  ui::RestoreRegion(std::move(rule));
  Show();
}

// The field whose value keeps the options from being written, after its message; -1 when
// they can be written.
int OptionsScreen::FieldAtFault() {
  // Checks run in the order destination, printer, file, and stop at the first fault. A file
  // destination with neither printer nor file name therefore asks for the printer first.
  const char destination = Destination();
  if (destination == ' ' || destination == 0 || destination == external::kToScreen ||
      destination == external::kToEmail) {
    return -1;
  }
  // A digit alone is not enough: 3 without a port record in PARM.SYS falls through to the bad
  // destination message.
  const bool port = destination >= '0' && destination <= '9' &&
                    HasRecord(parm_.handle(), external::PortKey(destination));
  const bool file =
      destination == external::kToFile || destination == external::kToPdf || destination == kToCsv;
  if (!port && !file) {
    (void)messages::Ask(kMessageBadDestination, {std::string(1, destination)});
    return kDestinationField;
  }
  const std::string printer = layout::GetText(options_, OptionsField("printer id"));
  if ((port || destination == external::kToFile) &&
      !HasRecord(parm_.handle(), external::PrinterKey(printer))) {
    (void)messages::Ask(kMessageNoPrinter, {printer});
    return kPrinterField;
  }
  if (file && IsBlank(layout::GetText(options_, OptionsField("file name")))) {
    (void)messages::Ask(kMessageNoFileName);
    return kFileField;
  }
  return -1;
}

// Copies, printer and file name do not count. Options with three copies but no destination, the
// default kind and no criteria are still taken as nothing set, and Save deletes the record.
bool OptionsScreen::NothingSet() const {
  const char destination = Destination();
  return records::OptionsKind(options_) == records::kAllActivities &&
         (destination == ' ' || destination == 0) &&
         criteria::IsBlankExpression(ActivityCriteria(options_));
}

void OptionsScreen::Save() {
  if (NothingSet()) {
    const store::Status status = store::DeleteRecord(p6_, key_);
    if (status != store::kKeyNotFound) store::ReportIfFailed("delete report crec", p6_, status);
    return;
  }
  store::ReportIfFailed("write report crec", p6_, store::WriteRecord(p6_, key_, options_));
}

void OptionsScreen::Run() {
  // Taken before anything is painted, and kept in scope for every way out of Run.
  external::SavedScreen saved;
  if (!saved.ok()) {
    (void)messages::Ask(messages::kMessageNoMemory);
    return;
  }
  if (records::LoadScreenDefinition(control_.handle(), kOptionsScreen, TheSession().country_code) !=
      0) {
    return;
  }
  // Read into a buffer of its own, so that a missing record or failed read leaves the defaults in
  // options_ untouched.
  Options stored{};
  if (store::ReportFileError("read report crec", p6_, store::ReadRecord(p6_, key_, stored)) == 0) {
    options_ = stored;
  }
  Show();
  int start = 0;
  for (;;) {
    forms::FormCursor cursor;
    const KeyCode key = forms::Form(0, 0, start, cursor, Buffers());
    // The form goes on where the cursor left it after F2, F6 or another key that does not end the
    // editing.
    start = cursor.next;
    if (key == console::kKeyEsc) return;
    if (key == FunctionKey(2)) Clear();
    if (key == FunctionKey(6)) EditCriteria();
    if (key != console::kKeyF10) continue;
    const int fault = FieldAtFault();
    if (fault < 0) {
      Save();
      return;
    }
    // The next round of the form begins on the field that FieldAtFault named.
    start = fault;
  }
}

}  // namespace

void EditReportOptions(store::Handle p6, std::string_view id) { OptionsScreen(p6, id).Run(); }

}  // namespace ov::reports
