/*
 * Lets the user pick a key, a condition and a value, and turns them into the current browse state.
 * One loop edits the condition or the value on the row of the current key, and the key that ends
 * an edit decides what happens next: change column, change key, add a field, accept or leave.
 * Drawing, editing and accepting share one work buffer holding the condition followed by the
 * value. The value's field entry is refitted on a change of key, which has to happen before the
 * value is shown or edited. Browse states change on accepting, not while the user moves about.
 */
#include "find/find_screen.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <string>
#include <vector>

#include "dictionary/pick_field.h"
#include "find/find_keys.h"
#include "find/key_codes.h"
#include "find/match.h"
#include "forms/code_list_label.h"
#include "forms/dates.h"
#include "forms/field_entry_edit.h"
#include "forms/field_entry_format.h"
#include "forms/form.h"
#include "forms/form_fields.h"
#include "messages/messages.h"
#include "records/field_dictionary.h"
#include "records/screen_definition.h"
#include "session/session.h"
#include "ui/function_key_bar.h"
#include "ui/paint.h"
#include "ui/screen_block.h"
#include "ui/screen_writer.h"

namespace ov::find {
namespace {

using console::KeyCode;

constexpr int kFirstKeyRow = 7;
constexpr int kLastKeyRow = 20;
constexpr int kKeyColumn = 2;
constexpr int kSameKeyRow = 18;
constexpr std::size_t kTestWidth = 2;
constexpr std::size_t kFieldValueWidth = 30;
constexpr std::size_t kWorkSize = kTestWidth + kFieldValueWidth;
constexpr int kDateType = 10;
// The field picker's work area: the field number (3 digits) and its name (15).
constexpr std::size_t kPickerSize = 18;

// Slots count from 0, so F5 is slot 4.
constexpr int kF5Slot = 4;
constexpr char kTodayLabel[] = "Today's Date";

// Puts a label into the current screen's slot of a function key and shows the bar.
void SetLabel(int slot, std::string_view text) {
  const ByteSpan block = ui::CurrentScreenBlock();
  if (block.size() < ui::kScreenPaintedText) return;
  PutText(block.subspan(ui::kScreenKeyLabels + slot * ui::kScreenKeyLabelWidth,
                        ui::kScreenKeyLabelWidth),
          text);
  ui::ShowFunctionKeyBar();
}

bool IsNext(KeyCode key) {
  return key == console::kKeyTab || key == console::kKeyEnter || key == console::kKeyRight;
}
bool IsPrevious(KeyCode key) { return key == console::kKeyShiftTab || key == console::kKeyLeft; }

// Strips NULs as well as blanks, so a field filled with either one comes out as "".
std::string TrimRight(std::string text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\0')) text.pop_back();
  return text;
}

// One run of the find screen. It keeps references and a view to its caller's arguments, so it must
// not outlive the call that made it.
class FindScreen {
 public:
  FindScreen(const FindFiles& files, BrowseStates& states, std::string_view screen)
      : files_(files), states_(states), screen_(screen), codes_(files.browse.target) {}

  KeyCode Run();

 private:
  bool Load();
  void Draw();
  void ShowKeyRow(bool shown);
  void SetKey(int index, bool keep_criterion);
  void ShowSameKey();
  void AddField();
  void Accept();
  KeyCode Edit();

  // Valid once keys_ is known not to be empty, which Run checks before its first use.
  const FindKey& Key() const { return keys_.keys[index_]; }
  int Row() const { return kFirstKeyRow + index_; }
  ByteSpan Test() { return ByteSpan(work_).first(kTestWidth); }
  ByteSpan Value() { return ByteSpan(work_).subspan(kTestWidth, kFieldValueWidth); }

  const FindFiles& files_;
  BrowseStates& states_;
  std::string_view screen_;
  KeyCodes codes_;
  std::optional<forms::CodeLookup> lookup_;  // of the key under the cursor
  KeyTable keys_;
  // Copies of the two field entries, because SetKey rewrites the value's entry and AddField loads
  // another screen over the block they came from.
  std::vector<Byte> test_entry_, value_entry_;
  std::array<Byte, kWorkSize> work_{};
  // Refers to work_ of this same object, so a copied FindScreen would go on editing the buffer of
  // the first.
  forms::RecordBuffers buffers_{};
  int index_ = 0;
  int column_ = 0;  // 0 the condition, 1 the value
};

bool FindScreen::Load() {
  if (records::LoadScreenDefinition(files_.control, screen_, TheSession().country_code) != 0) {
    return false;
  }
  const std::vector<ConstByteSpan> entries =
      ui::FieldEntries(ConstByteSpan(ui::CurrentScreenBlock()));
  if (entries.size() < 2) return false;
  test_entry_.assign(entries[0].begin(), entries[0].end());
  value_entry_.assign(entries[1].begin(), entries[1].end());
  return true;
}

void FindScreen::Draw() {
  ui::PaintScreen();
  const Colours& colours = TheSession().colours;
  // Rows 7 to 20 give room for 14 names.
  const int rows = std::min<int>(keys_.keys.size(), kLastKeyRow - kFirstKeyRow + 1);
  for (int i = 0; i < rows; ++i) {
    ui::WriteTextAt(kFirstKeyRow + i, kKeyColumn, colours.label, keys_.keys[i].name);
  }
  ShowKeyRow(true);
}

// Shows (or blanks) the condition and value on the row of the key under the cursor.
void FindScreen::ShowKeyRow(bool shown) {
  const int highlight = TheSession().colours.highlight;
  const forms::FieldEntry test(test_entry_), value(value_entry_);
  ui::WriteTextAt(Row(), test.Column(), highlight,
                  shown ? forms::FormatField(test, Test()) : std::string(kTestWidth, ' '));
  // Blanks at least 10 columns, even where the window is narrower, as with the 4 of a time.
  ui::WriteTextAt(Row(), value.Column(), highlight,
                  shown ? forms::FormatField(value, Value())
                        : std::string(std::max(value.WindowLength(), 10), ' '));
  ShowSameKey();
}

void FindScreen::ShowSameKey() {
  // Cleared first, so that the message goes away when the cursor leaves the key of the last find
  // or the value is emptied.
  ui::ClearRect(kSameKeyRow, 1, kSameKeyRow, 78);
  if (index_ == TheSession().last_find_key && !TrimRight(GetText(Value())).empty()) {
    (void)messages::ShowMessageAt(kSameKeyRow, kKeyColumn, TheSession().colours.message,
                                  kMessageSameKey);
  }
}

// Moves to key `index`; the value editor takes the key's type. Unless `keep_criterion` the
// condition becomes "PM" and the value empty.
void FindScreen::SetKey(int index, bool keep_criterion) {
  // Blanks the old row while index_ and the value entry still describe it; after the lines below,
  // the wrong row and width would be blanked.
  ShowKeyRow(false);
  index_ = index;
  const FindKey& key = Key();
  lookup_ = codes_.LookupFor(key.name);
  value_entry_ = ValueEntry(value_entry_, lookup_);
  // Taken after the assignment above, which may move the vector's bytes. Type and widths are then
  // set from the key: a date gets a window of 8.
  const ByteSpan entry(value_entry_);
  const int window = ValueWindow(key, kFieldValueWidth);
  layout::PutByte(entry, ui::EntryField("type"), static_cast<Byte>(ValueEditorType(key.type)));
  layout::PutByte(entry, ui::EntryField("window length"), static_cast<Byte>(window));
  layout::PutByte(entry, ui::EntryField("data width"), static_cast<Byte>(window));
  SetLabel(kF5Slot, key.type == kDateType ? kTodayLabel : "");
  if (!keep_criterion) {
    PutText(Test(), "PM");
    PutText(Value(), "");
  }
  column_ = 0;
  ShowKeyRow(true);
}

void FindScreen::AddField() {
  const bool contacts = files_.browse.target == Target::kContacts;
  // The field picker loads its own screen into the session's block, so the find screen's block is
  // kept here and put back however the picking ends.
  auto saved = std::make_unique<std::array<Byte, kScreenBlockSize>>(*TheSession().screen_block);
  const char* file = contacts ? records::kContactDictionaryFile : records::kCompanyDictionaryFile;
  records::DictionaryBlock dictionary{};
  // Stays 0 when a load fails or the user presses Esc; the find screen is then redrawn with its
  // keys as they were.
  int number = 0;
  if (records::LoadDictionary(file, &dictionary) &&
      records::LoadScreenDefinition(files_.control,
                                    contacts ? kContactFieldScreen : kCompanyFieldScreen,
                                    TheSession().country_code) == 0) {
    std::array<Byte, kPickerSize> picker{};
    picker.fill(' ');
    const forms::RecordBuffers buffers = {ByteSpan(picker), {}, {}, {}};
    ui::PaintScreen();
    forms::ShowFields(0, 0, buffers);
    forms::FormCursor cursor;
    const int count = records::FieldCount(dictionary);
    while (true) {
      const KeyCode key = forms::Form(0, 0, 0, cursor, buffers);
      if (key == console::kKeyEsc) break;
      if (key == console::FunctionKey(7)) {
        const int chosen =
            dictionary::PickField(dictionary, records::kFirstOwnField, count, 0, file, true);
        if (chosen != 0) {
          PutText(ByteSpan(picker).first(3), std::to_string(chosen));
          PutText(ByteSpan(picker).subspan(3), records::EntryAt(dictionary, chosen).name);
        }
        forms::ShowFields(0, 0, buffers);
        continue;
      }
      if (key != console::FunctionKey(10)) continue;
      const std::string digits = TrimRight(GetText(ConstByteSpan(picker).first(3)));
      const int typed = digits.empty() ? 0 : std::atoi(digits.c_str());
      // The number must lie in the dictionary from kFirstOwnField on, and its entry must have a
      // length, which rules out empty slots. A refused number leaves the loop running for another
      // try.
      if (typed >= records::kFirstOwnField && typed < count &&
          records::EntryAt(dictionary, typed).length > 0) {
        number = typed;
        break;
      }
      (void)messages::Ask(kMessageNoSuchField);
    }
  }
  *TheSession().screen_block = *saved;
  // The list takes new fields up to 14 keys, the rows there are; beyond that the choice is dropped
  // and the screen redrawn.
  if (number != 0 && static_cast<int>(keys_.keys.size()) < kLastKeyRow - kFirstKeyRow + 1) {
    const records::FieldEntry field = records::EntryAt(dictionary, number);
    keys_.keys.push_back(
        FieldKey(field.name, field.type, field.length, field.decimals, field.position));
    // Draw comes first because it paints the old key's row, which SetKey then blanks before moving
    // to the new key at the end of the list.
    Draw();
    SetKey(static_cast<int>(keys_.keys.size()) - 1, false);
    return;
  }
  Draw();
}

void FindScreen::Accept() {
  const FindKey& key = Key();
  const BrowseState& current = CurrentBrowse(states_);
  BrowseState chosen =
      KeyBrowse(key, ConditionOf(GetText(Test())), GetText(Value()), lookup_.has_value());
  // The place reached and the pick-list pages belong to one run of matches. They carry over when
  // the criteria are unchanged; with another condition or value they could name records outside
  // the new run.
  const bool same = current.kind == kBrowseKey && current.key_number == chosen.key_number &&
                    current.field_offset == chosen.field_offset &&
                    current.condition == chosen.condition && current.value == chosen.value;
  if (same) {
    chosen.position = current.position;
    chosen.position_key = current.position_key;
    chosen.page = current.page;
    chosen.page_start = current.page_start;
    chosen.earlier_pages = current.earlier_pages;
  }
  // The order matters: NextBrowse names the state that is not current, so after the swap this
  // would overwrite the old state and leave the new current one unfilled.
  NextBrowse(states_) = chosen;
  SwapBrowse();
  TheSession().last_find_key = index_;
}

KeyCode FindScreen::Edit() {
  const forms::FieldEntry entry(column_ == 0 ? test_entry_ : value_entry_);
  const std::optional<forms::CodeLookup> lookup = entry.Lookup();
  // The F7 label is set again for each edit, since the condition and the value can differ in
  // having a list.
  if (lookup) {
    (void)forms::SetF7Label(*lookup);
  } else {
    forms::PutF7Label("");
  }
  return forms::EditField(entry, buffers_, Row(), entry.Column());
}

KeyCode FindScreen::Run() {
  if (!Load()) return console::kKeyEsc;
  keys_ = LoadKeyTable(files_.volume, files_.browse.target);
  if (keys_.keys.empty()) {
    (void)messages::Ask(kMessageNoKeys);
    return console::kKeyEsc;
  }
  buffers_ = {ByteSpan(work_), {}, {}, {}};
  work_.fill(' ');
  Session& session = TheSession();
  const int last = session.last_find_key;
  // Added fields are not in the freshly loaded table. If 5 keys are loaded and the last find used
  // an added field at index 5, the cursor starts on key 0.
  index_ = last >= 0 && last < static_cast<int>(keys_.keys.size()) ? last : 0;
  const BrowseState& current = CurrentBrowse(states_);
  // The old criterion returns if the cursor really stands on the key it was for. Fields browsed
  // along key 0 share its number, hence the test of field_offset as well.
  const bool resume = last == index_ && current.kind == kBrowseKey &&
                      current.key_number == Key().key_number && current.field_offset < 0;
  Draw();
  SetKey(index_, resume);
  // Filled in after SetKey, so that the row shown next formats the value by the type and width of
  // its key.
  if (resume) {
    PutText(Test(), CodeOf(current.condition));
    PutText(Value(), current.value);
  }
  ShowKeyRow(true);
  const int last_index = static_cast<int>(keys_.keys.size()) - 1;
  while (true) {
    const KeyCode key = Edit();
    ShowKeyRow(true);
    if (IsNext(key) || IsPrevious(key)) {
      // With two columns, forward and backward come to the same move.
      column_ = 1 - column_;
      continue;
    }
    switch (key) {
      case console::kKeyUp:
        SetKey(index_ > 0 ? index_ - 1 : last_index, false);
        break;
      case console::kKeyDown:
        SetKey(index_ < last_index ? index_ + 1 : 0, false);
        break;
      case console::kKeyHome:
        SetKey(0, false);
        break;
      case console::kKeyEnd:
        SetKey(last_index, false);
        break;
      case console::FunctionKey(5):
        // Elsewhere F5 does nothing, as its text would not suit the condition or a value of
        // another type.
        if (column_ == 1 && Key().type == kDateType) {
          PutText(Value(), forms::DateText(forms::Today()));
          ShowKeyRow(true);
        }
        break;
      case console::FunctionKey(3):
        AddField();
        break;
      case console::FunctionKey(9): {
        const KeyCode answer = messages::Ask(kMessageFindHow);
        // Leaves the switch but not the loop: nothing has been accepted yet, and the criterion
        // stays as typed.
        if (answer == console::kKeyEsc) break;
        Accept();
        return answer == 'F' || answer == 'f' ? console::kKeyPgDn : console::FunctionKey(7);
      }
      case console::kKeyPgUp:
      case console::kKeyPgDn:
        Accept();
        return key;
      // Both leave without Accept, so the browse states and last_find_key keep their values; the
      // caller sees Esc for either key.
      case console::FunctionKey(10):
      case console::kKeyEsc:
        return console::kKeyEsc;
      default:
        break;
    }
  }
}

}  // namespace

KeyCode Find(const FindFiles& files, BrowseStates& states, std::string_view screen) {
  FindScreen find(files, states, screen);
  return find.Run();
}

}  // namespace ov::find
