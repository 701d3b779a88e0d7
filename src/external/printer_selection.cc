#include "external/printer_selection.h"

#include <algorithm>
#include <array>
#include <new>
#include <string>
#include <vector>

#include "external/printer_codes.h"
#include "external/printer_records.h"
#include "external/saved_screen.h"
#include "forms/field_entry_edit.h"
#include "forms/form.h"
#include "forms/form_fields.h"
#include "messages/messages.h"
#include "records/screen_definition.h"
#include "session/session.h"
#include "settings/options_record.h"
#include "store/scoped_file.h"
#include "ui/function_key_bar.h"
#include "ui/paint.h"
#include "ui/screen_block.h"
#include "ui/screen_writer.h"
#include "ui/text.h"

namespace ov::external {

namespace {

constexpr int kMessageNoPrinter = 44;
constexpr int kMessageNoFileName = 490;
constexpr char kSelectionScreen[] = "PRINTR";
constexpr console::KeyCode kKeyF9 = console::kKeyF1 + 0x800;
constexpr console::KeyCode kNoMemory = 27;

constexpr int kDestinationField = 0;
constexpr int kPrinterIdField = 1;
constexpr int kFileNameField = 2;
constexpr int kPrinterRow = 11;
constexpr int kFileRow = 13;
constexpr int kBlankColumn = 15;
constexpr int kBlankWidth = 60;
constexpr std::size_t kParmRecordMax = 4096;  // the longest PARM.SYS record read here

ByteSpan Definition() { return ByteSpan(TheSession().printer_definition); }

char Destination() {
  return static_cast<char>(layout::GetByte(Definition(), PrinterField("destination")));
}

bool IsPort(store::Handle parm, char destination) {
  if (destination < '0' || destination > '9') return false;
  return store::ReadRecord(parm, PortKey(destination), {}) == 0;
}

// The last field the destination lets the user enter.
int LastField(store::Handle parm, char destination) {
  if (destination == kToFile) return kFileNameField;
  if (IsPort(parm, destination)) return kPrinterIdField;
  return kDestinationField;
}

void BlankRows() {
  const std::string blanks(kBlankWidth, ' ');
  for (int row : {kPrinterRow, kFileRow}) {
    ui::WriteTextAt(row, kBlankColumn, TheSession().colours.highlight, blanks);
  }
}

// A port's default printer id from the options record, when the printer id is blank.
void TakePortDefault(store::Handle parm, char destination) {
  std::string id = layout::GetText(Definition(), PrinterField("printer id"));
  ui::TrimRight(id);
  if (!id.empty()) return;
  std::vector<Byte> options(kParmRecordMax, 0);
  if (store::ReadRecord(parm, settings::kOptionsKey, options) != 0) return;
  const int port = destination - '0';
  if (port >= static_cast<int>(settings::OptionsField("port printer ids").count)) return;
  layout::PutText(
      Definition(), PrinterField("printer id"),
      layout::GetText(ConstByteSpan(options), settings::OptionsField("port printer ids"),
                      static_cast<std::size_t>(port)));
}

}  // namespace

bool TakePrinterCodes(store::Handle parm, bool ask) {
  const std::string id = layout::GetText(Definition(), PrinterField("printer id"));
  std::vector<Byte> record(kParmRecordMax, 0);
  const layout::Field& codes = PrinterField("codes");
  const layout::Field& ready = PrinterField("ready test");
  ByteSpan code_bytes = Definition().subspan(codes.offset, codes.Size());
  if (store::ReadRecord(parm, PrinterKey(id), record) != 0) {
    std::fill(code_bytes.begin(), code_bytes.end(), Byte{0});
    layout::PutByte(Definition(), ready, 0);
    if (ask) {
      (void)messages::Ask(kMessageNoPrinter, {id});
    } else {
      messages::ShowMessageAt(22, 1, TheSession().colours.message, kMessageNoPrinter, {id});
    }
    return false;
  }
  std::copy_n(record.begin() + codes.offset, codes.Size(), code_bytes.begin());
  layout::PutByte(Definition(), ready, record[ready.offset]);
  return true;
}

namespace {

void StoreChoice(store::Handle parm, int caller) {
  const std::string key = ChoicesKey(TheSession().user_id);
  std::vector<Byte> record(kChoicesRecordSize, 0);
  if (store::ReadRecord(parm, key, record) != 0) {
    std::fill(record.begin(), record.end(), Byte{0});
    layout::PutText(ByteSpan(record), layout::Named(kChoicesFields, "key"), key);
  }
  record.resize(kChoicesRecordSize);
  layout::PutWord(ByteSpan(record), layout::Named(kChoicesFields, "envelope"), kChoicesRecordSize);
  ByteSpan slot = layout::Bytes(ByteSpan(record), layout::Named(kChoicesFields, "slots"), caller);
  std::copy_n(Definition().begin(), kChoiceSlotWidth, slot.begin());
  // PARM.SYS left open read-only by its caller cannot take the choice; it still applies to
  // this output.
  const store::Status status = store::WriteRecord(parm, key, ConstByteSpan(record));
  if (status != store::kReadOnly) (void)store::ReportFileError("write PARM.SYS", parm, status);
}

void TakeLastChoice(store::Handle parm, int caller) {
  std::vector<Byte> record(kChoicesRecordSize, 0);
  if (store::ReadRecord(parm, ChoicesKey(TheSession().user_id), record) != 0) return;
  const ConstByteSpan slot =
      layout::Bytes(ConstByteSpan(record), layout::Named(kChoicesFields, "slots"), caller);
  if (std::all_of(slot.begin(), slot.end(), [](Byte b) { return b == ' ' || b == 0; })) return;
  std::copy(slot.begin(), slot.end(), Definition().begin());
}

// One step of entry over fields 0 ... last from `start`. The form loop reads a last field of
// 0 as "every field", so the destination alone is edited by itself.
console::KeyCode Enter(int last, int start, int* next, const forms::RecordBuffers& buffers) {
  if (last != kDestinationField) {
    forms::FormCursor cursor;
    const console::KeyCode key = forms::Form(kDestinationField, last, start, cursor, buffers);
    *next = cursor.next;
    return key;
  }
  *next = kDestinationField;
  const std::vector<ConstByteSpan> entries =
      ui::FieldEntries(ConstByteSpan(ui::CurrentScreenBlock()));
  if (entries.empty()) return console::kKeyEsc;
  const forms::FieldEntry entry(entries[0]);
  return forms::EditField(entry, buffers, entry.Row(), entry.Column());
}

// The form until the user leaves or confirms a usable choice.
console::KeyCode Select(store::Handle parm, int caller) {
  const forms::RecordBuffers buffers{Definition()};
  constexpr layout::Field between = {"between", 1, 38, layout::Kind::kBytes};
  char destination = Destination();
  int start = kDestinationField;
  for (;;) {
    int last = LastField(parm, destination);
    if (destination == kToScreen || destination == kToEmail) {
      layout::Clear(Definition(), between);
      BlankRows();
    } else if (IsPort(parm, destination)) {
      TakePortDefault(parm, destination);
      forms::ShowFields(0, 0, buffers);
    }
    const console::KeyCode key = Enter(last, std::min(start, last), &start, buffers);
    if (Destination() != destination) {
      destination = Destination();
      ByteSpan rest = layout::Bytes(Definition(), between);
      std::fill(rest.begin(), rest.end(), Byte{' '});
      forms::ShowFields(0, 0, buffers);
      BlankRows();
      // Entry goes on after the destination when the new one has more fields.
      start =
          LastField(parm, destination) > kDestinationField ? kPrinterIdField : kDestinationField;
      continue;
    }
    if (key == console::kKeyEsc || key == console::kKeyF10) return key;
    if (key != kKeyF9 || destination == ' ' || destination == 0) continue;
    if (destination == kToScreen || destination == kToEmail) {
      SetPlainLineCodes();
    } else if (!TakePrinterCodes(parm, true)) {
      start = kPrinterIdField;
      continue;
    }
    if (destination == kToFile) {
      std::string name = layout::GetText(Definition(), PrinterField("file name"));
      ui::TrimRight(name);
      if (name.find_first_not_of(' ') == std::string::npos) {
        (void)messages::Ask(kMessageNoFileName);
        start = kFileNameField;
        continue;
      }
    }
    StoreChoice(parm, caller);
    return kKeyF9;
  }
}

// The screen itself: every buffer it takes is freed on the way out.
console::KeyCode Show(int caller) {
  SavedScreen saved;
  if (!saved.ok()) {
    (void)messages::Ask(messages::kMessageNoMemory);
    return kNoMemory;
  }
  store::ScopedFile control("CONTROL.SYS", store::kOpenReadOnly);
  store::ScopedFile parm(settings::kParmFileName, store::kOpenNormal);
  (void)store::ReportFileError("open CONTROL.SYS", control.handle(), control.status());
  (void)store::ReportFileError("open PARM.SYS", parm.handle(), parm.status());
  if (!control.ok() || !parm.ok()) return console::kKeyEsc;
  if (records::LoadScreenDefinition(control.handle(), kSelectionScreen,
                                    TheSession().country_code) != 0) {
    return console::kKeyEsc;
  }
  ui::ClearFunctionKeyBar();
  ui::PaintScreen();
  TakeLastChoice(parm.handle(), caller);
  forms::ShowFields(0, 0, forms::RecordBuffers{Definition()});
  return Select(parm.handle(), caller);
}

}  // namespace

console::KeyCode PrinterSelectionScreen(int caller) {
  try {
    return Show(caller);
  } catch (const std::bad_alloc&) {
    (void)messages::Ask(messages::kMessageNoMemory);
    return kNoMemory;
  }
}

}  // namespace ov::external
