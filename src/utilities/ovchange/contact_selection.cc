#include "utilities/ovchange/contact_selection.h"

#include <cstdlib>
#include <vector>

#include "dictionary/pick_field.h"
#include "find/find_screen.h"
#include "find/match.h"
#include "find/pick_list.h"
#include "forms/form.h"
#include "forms/form_fields.h"
#include "forms/screen_keys.h"
#include "messages/messages.h"
#include "records/contact_record.h"
#include "records/field_dictionary.h"
#include "records/screen_definition.h"
#include "session/session.h"
#include "ui/field_entry_layout.h"
#include "ui/paint.h"
#include "ui/screen_block.h"

namespace ov::change {
namespace {

constexpr char kScreen[] = "CHNG01";
constexpr int kNumberField = 0, kValueField = 3;
// The work buffer of the screen: the field number (3 characters), its name (15), the test
// (2), the value (24).
constexpr std::size_t kDigits = 3, kNameWidth = 15, kTestWidth = 2, kValueWidth = 24;
constexpr std::size_t kNameAt = kDigits, kTestAt = kNameAt + kNameWidth;
constexpr std::size_t kValueAt = kTestAt + kTestWidth;
constexpr std::size_t kWorkSize = kValueAt + kValueWidth;

constexpr int kMessageChooseContact = 19;  // a letter, PgUp, Esc, other keys: the next page
constexpr int kMessageLastContacts = 73;   // the end: a letter, PgUp, other keys leave
constexpr find::PickPages kPages = {17, kMessageChooseContact, kMessageLastContacts, false};

class Selection {
 public:
  explicit Selection(const records::DatabaseFiles& files) : files_(files) {}

  std::string Run();

 private:
  ByteSpan Part(std::size_t at, std::size_t width) { return ByteSpan(work_).subspan(at, width); }
  // The dictionary's own field the field number names; 0 when it names none.
  int TypedField();
  // Takes the field typed (or chosen): its name is shown, the value is typed as its type.
  void TakeField();
  void ChooseField();
  // Lists the contacts that pass; true when one was chosen (its company in *company).
  bool Browse(std::string* company);

  const records::DatabaseFiles& files_;
  records::DictionaryBlock dictionary_{};
  std::array<Byte, kWorkSize> work_{};
  forms::RecordBuffers buffers_{};
  std::vector<Byte> value_entry_;  // the value's field entry as the screen defines it
  int field_ = 0;
};

int Selection::TypedField() {
  const std::string digits = GetText(Part(0, kDigits));
  const int number = std::atoi(digits.c_str());
  const bool own = number >= records::kFirstOwnField && number < records::FieldCount(dictionary_);
  return own && records::EntryAt(dictionary_, number).length > 0 ? number : 0;
}

void Selection::TakeField() {
  const int number = TypedField();
  if (number == field_) return;
  field_ = number;
  PutText(Part(kNameAt, kNameWidth), number ? records::EntryAt(dictionary_, number).name : "");
  PutText(Part(kValueAt, kValueWidth), "");
  const std::vector<ByteSpan> entries = ui::FieldEntries(ui::CurrentScreenBlock());
  if (entries.size() > kValueField && entries[kValueField].size() == value_entry_.size()) {
    const ByteSpan entry = entries[kValueField];
    std::copy(value_entry_.begin(), value_entry_.end(), entry.begin());
    if (number != 0) {
      const records::FieldEntry field = records::EntryAt(dictionary_, number);
      const find::FindKey key =
          find::FieldKey(field.name, field.type, field.length, field.decimals, field.position);
      const int window = find::ValueWindow(key, kValueWidth);
      layout::PutByte(entry, ui::EntryField("type"),
                      static_cast<Byte>(find::ValueEditorType(field.type)));
      layout::PutByte(entry, ui::EntryField("window length"), static_cast<Byte>(window));
      layout::PutByte(entry, ui::EntryField("data width"), static_cast<Byte>(window));
    }
  }
  forms::ShowFields(0, 0, buffers_);
}

void Selection::ChooseField() {
  const int chosen =
      dictionary::PickField(dictionary_, records::kFirstOwnField, records::FieldCount(dictionary_),
                            0, records::kContactDictionaryFile, true);
  if (chosen != 0) PutText(Part(0, kDigits), std::to_string(chosen));
  TakeField();
}

bool Selection::Browse(std::string* company) {
  TakeField();
  if (field_ == 0) {
    (void)messages::Ask(find::kMessageNoSuchField);
    return false;
  }
  const records::FieldEntry field = records::EntryAt(dictionary_, field_);
  const find::FindKey key =
      find::FieldKey(field.name, field.type, field.length, field.decimals, field.position);
  find::BrowseState state = find::KeyBrowse(key, find::ConditionOf(GetText(Part(kTestAt, 2))),
                                            GetText(Part(kValueAt, kValueWidth)), false);
  const find::BrowseFiles browse = {files_.p1, 0, find::Target::kContacts};
  std::vector<Byte> record(
      std::max<std::size_t>(store::RecordLength(files_.p1), records::kContactBufferSize), 0);
  const find::Pick pick =
      find::PickList(browse, state, find::LoadPickLayout(files_.volume, find::Target::kContacts),
                     false, record, kPages);
  if (pick.result != find::PickResult::kChosen) return false;
  const store::Status read = store::ReadRecord(files_.p1, pick.number, record);
  if (read == store::kKeyNotFound) return false;  // deleted since it was listed
  store::ReportIfFailed("read", files_.p1, read);
  const ConstByteSpan number =
      layout::Bytes(ConstByteSpan(record), records::contact::kCompanyNumber);
  company->assign(number.begin(), number.end());
  return true;
}

std::string Selection::Run() {
  if (!records::LoadDictionary(records::kContactDictionaryFile, &dictionary_)) return "";
  if (records::LoadScreenDefinition(files_.control, kScreen, TheSession().country_code) != 0) {
    return "";
  }
  const std::vector<ByteSpan> entries = ui::FieldEntries(ui::CurrentScreenBlock());
  if (entries.size() <= kValueField) return "";
  value_entry_.assign(entries[kValueField].begin(), entries[kValueField].end());
  buffers_ = {ByteSpan(work_), {}, {}, {}};
  work_.fill(' ');
  forms::ResetFields(0, 0, buffers_);
  ui::PaintScreen();
  forms::ShowFields(0, 0, buffers_);

  std::string company;
  forms::FormCursor cursor;
  int start = kNumberField;
  const forms::ScreenKeys keys = {
      {.key = console::kKeyEsc, .run = [] { return true; }},
      {.key = console::FunctionKey(10), .run = [] { return true; }},
      {.key = console::FunctionKey(7),
       .when = [&] { return cursor.edited == kNumberField; },
       .run = forms::Stay([&] { ChooseField(); })},
      {.key = console::FunctionKey(9),
       .run =
           [&] {
             if (Browse(&company)) return true;
             if (field_ == 0) start = kNumberField;
             return false;
           }},
  };
  bool leave = false;
  while (!leave) {
    const console::KeyCode key = forms::Form(0, 0, start, cursor, buffers_, [&](int field) {
      if (field == kNumberField) TakeField();
    });
    start = cursor.next;
    leave = forms::RunKey(keys, key);
  }
  return company;
}

}  // namespace

std::string SelectCompany(const records::DatabaseFiles& files) {
  Selection selection(files);
  return selection.Run();
}

}  // namespace ov::change
