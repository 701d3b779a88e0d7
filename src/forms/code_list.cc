/*
 * Lists the codes of a code file in a box, where the user picks one for a field or just looks
 * through them. CodeList opens the file, fits the value to the width and runs a CodeListWindow.
 * There ChooseKey settles the start key, the key order and where the code stands in a key value;
 * PositionAt and ReadItem fetch the items that begin with the start key, and ShowPage draws them.
 * Run asks after each page and, when choosing, writes the outcome into the caller's value bytes.
 * LookupKey and DescriptionWidth hold what differs between the files.
 */
#include "forms/code_list.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "messages/messages.h"
#include "platform/console/console.h"
#include "platform/dos/environment.h"
#include "session/session.h"
#include "store/record_manager.h"
#include "ui/boxes.h"
#include "ui/keyboard.h"
#include "ui/region.h"
#include "ui/screen_writer.h"
#include "ui/text.h"

namespace ov::forms {

namespace {

using console::KeyCode;

constexpr int kTopRow = 4;
constexpr int kRememberedPages = 10;
// Where a code stands in the key 1 values: P3 (kind, description, key 0), P5 folders (kind,
// folder code, name).
constexpr std::size_t kP3NameCodePosition = 22;
constexpr std::size_t kP5FolderCodePosition = 7;

bool Contains(const std::string& text, std::string_view part) {
  return ui::FindText(part, text) != std::string_view::npos;
}

// Cut or blank-padded to `width` ("%-*.*s").
std::string Padded(std::string text, int width) {
  text.resize(std::max(width, 0), ' ');
  return text;
}

struct Item {
  std::string key;   // the record's key value on the key listed by
  std::string code;  // the code shown and chosen
  std::string description;
};

class CodeListWindow {
 public:
  CodeListWindow(const CodeLookup& lookup, store::Handle handle, ByteSpan value, int width,
                 std::string_view title)
      : lookup_(lookup), handle_(handle), value_(value), width_(width), title_(title) {}

  CodeListResult Run();

 private:
  void ChooseKey();
  std::optional<Item> PositionAt(const std::string& key);
  std::optional<Item> ReadItem();
  void ShowPage(std::optional<Item> first);
  int LetterIndex(KeyCode key) const;

  const CodeLookup& lookup_;
  const store::Handle handle_;
  const ByteSpan value_;
  const int width_;
  const std::string_view title_;
  // An empty value means the list is just looked through: no letters are shown and nothing is
  // written back. value_ must stay declared above, since this is initialised from it.
  const bool choosing_ = !value_.empty();

  int description_width_ = 0;
  int column_ = 0;
  int box_width_ = 0;
  bool valid_ = false;  // the value given is a code of the table
  std::string start_key_;
  int key_number_ = 0;
  std::size_t code_position_ = 0;
  std::vector<Byte> record_;

  std::deque<std::string> page_keys_;  // first key of each remembered page, the shown one last
  std::vector<std::string> rows_;      // codes of the rows shown
  bool at_end_ = false;                // the list ended on the shown page
};

// The start key, the key listed by and where the code stands in its values.
void CodeListWindow::ChooseKey() {
  start_key_ = lookup_.prefix;
  code_position_ = lookup_.prefix.size();
  if (choosing_ && !ui::IsBlank(reinterpret_cast<const char*>(value_.data()), width_)) {
    char text[256];
    const std::string given = GetText(value_);
    std::snprintf(text, sizeof text, "%*.*s", width_, width_, given.c_str());
    // The read is made for its status: with an empty buffer it tells whether the full key exists.
    valid_ = store::ReadRecord(handle_, LookupKey(lookup_, handle_, text), {}) == 0;
    std::string trimmed = given;
    ui::TrimRight(trimmed);
    // Typed text narrows the list unless it is a valid code of full width. With prefix 1 and width
    // 4, AB lists the keys that begin with 1AB, while a valid ABCD lists all those that begin with
    // 1.
    if (!valid_ || static_cast<int>(trimmed.size()) < width_) start_key_ += trimmed;
  }
  const bool p3 = Contains(lookup_.file, "P3");
  // When the typed text is no valid code and has made start_key_ longer than one character, the
  // list stays on key 0, where that beginning can match a code.
  if (p3 && dos::GetEnv("NAME-SORT") && (valid_ || start_key_.size() == 1)) {
    // A code does not begin a description: in name order the whole kind is listed.
    key_number_ = 1;
    start_key_ = lookup_.prefix;
    code_position_ = kP3NameCodePosition;
  } else if (Contains(lookup_.file, "P5") && title_.find("Folder") != std::string_view::npos) {
    key_number_ = 1;
    code_position_ = kP5FolderCodePosition;
  }
}

std::optional<Item> CodeListWindow::PositionAt(const std::string& key) {
  (void)store::Start(handle_, key_number_, key);
  return ReadItem();
}

// The next record, while its key begins with the start key.
std::optional<Item> CodeListWindow::ReadItem() {
  // Cleared so that a short record does not show the end of the previous description.
  std::fill(record_.begin(), record_.end(), 0);
  if (store::ReadNext(handle_, record_) != 0) return std::nullopt;
  Item item;
  // Keys come in order, so the first one that does not begin with the start key ends the list.
  if (store::CurrentKey(handle_, &item.key) != 0 || !item.key.starts_with(start_key_)) {
    return std::nullopt;
  }
  item.code = item.key.size() > code_position_ ? item.key.substr(code_position_) : "";
  item.description =
      GetText(ConstByteSpan(record_).subspan(lookup_.description_offset, description_width_));
  return item;
}

// Clears the rows and lists from `first` on: 17 rows, fewer at the end of the list or when a
// key is typed ahead.
void CodeListWindow::ShowPage(std::optional<Item> first) {
  const Colours& colours = TheSession().colours;
  ui::ClearRect(kTopRow, column_, kTopRow + kCodeListRows - 1, column_ + box_width_ - 1);
  rows_.clear();
  at_end_ = false;
  std::optional<Item> item = std::move(first);
  while (item) {
    const int row = kTopRow + static_cast<int>(rows_.size());
    if (choosing_) {
      const char letter[] = {static_cast<char>('A' + rows_.size()), ' ', 0};
      ui::WriteTextAt(row, column_, colours.label, letter);
    }
    ui::WriteTextAt(
        row, column_ + 2, colours.highlight,
        " " + Padded(item->code, width_) + " " + Padded(item->description, description_width_));
    rows_.push_back(item->code);
    // Leaves at_end_ false. A waiting key is not taken here but left for Run's prompt, and the
    // next ReadItem goes on after the last row shown.
    if (rows_.size() == kCodeListRows || ui::KeyReady()) return;
    item = ReadItem();
  }
  at_end_ = true;
}

// The row a letter key names (A-Q, either case), or -1.
int CodeListWindow::LetterIndex(KeyCode key) const {
  if (key > 0xFF) return -1;
  const int letter = std::toupper(key);
  if (letter < 'A' || letter >= 'A' + kCodeListRows) return -1;
  return letter - 'A' < static_cast<int>(rows_.size()) ? letter - 'A' : -1;
}

CodeListResult CodeListWindow::Run() {
  description_width_ = DescriptionWidth(lookup_);
  // A row needs 4 columns besides its texts: two for the letter and a blank before the code and
  // the description. A code of 4 and a description of 30 give 38; descriptions under 16 count as
  // 16.
  box_width_ = width_ + (description_width_ < 16 ? 20 : description_width_ + 4);
  // The box goes to the side away from the cursor, then as far left as it needs to fit: on 80
  // columns, a box 68 wide moves from 42 to 9. Column 2 is the least, because the saved region
  // begins two columns before the box.
  column_ = console::CursorColumn() > 39 ? 3 : 42;
  column_ = std::max(2, std::min(column_, console::kColumns - 3 - box_width_));
  std::unique_ptr<ui::SavedRegion> saved;
  // Running out of memory for the record buffer leaves `saved` null, so it ends in the same
  // message as a region that cannot be saved.
  try {
    record_.resize(lookup_.description_offset + description_width_);
    saved = ui::SaveRegion(column_ - 2, kTopRow - 1, kCodeListRows + 2, box_width_ + 4);
  } catch (const std::bad_alloc&) {
  }
  if (saved == nullptr) {
    messages::Ask(messages::kMessageNoMemory);
    return {};
  }
  ui::BlockBox(column_, kTopRow, kCodeListRows, box_width_, title_);
  ChooseKey();

  std::optional<std::string> chosen;
  std::optional<Item> first = PositionAt(start_key_);
  if (!first) {
    messages::Ask(messages::kMessageNothingToList);
  } else {
    page_keys_.push_back(first->key);
    ShowPage(std::move(first));
  }
  // Skipped when nothing was found. Inside the loop the last key is never removed, so
  // page_keys_.back() is valid at PgUp.
  while (!page_keys_.empty()) {
    const bool end = at_end_;
    const KeyCode key = messages::Ask(
        end ? (choosing_ ? messages::kMessageChooseLastPage : messages::kMessageGoOnOrStop)
            : (choosing_ ? messages::kMessageChooseOrMore : messages::kMessageStopGoOnOrBack));
    if (key == console::kKeyEsc || (end && !choosing_)) break;
    if (const int row = LetterIndex(key); choosing_ && row >= 0) {
      chosen = rows_[row];
      break;
    }
    if (key == console::kKeyPgUp) {
      if (page_keys_.size() > 1) page_keys_.pop_back();
      ShowPage(PositionAt(page_keys_.back()));
      continue;
    }
    if (end) break;
    // A page that ended full, or was cut short by a key, does not tell whether more follows. With
    // exactly 17 codes this read finds nothing, and the prompt is asked again in its end form.
    std::optional<Item> next = ReadItem();
    if (!next) {
      at_end_ = true;  // the last page stays shown while the end is asked about
      continue;
    }
    page_keys_.push_back(next->key);
    if (page_keys_.size() > kRememberedPages) page_keys_.pop_front();
    ShowPage(std::move(next));
  }
  ui::RestoreRegion(std::move(saved));

  if (chosen) {
    PutText(value_, *chosen);
    return {true, console::kKeyEnter};
  }
  // Leaving without a choice empties a value that is not in the table; a valid one stays as it
  // was.
  if (choosing_ && !valid_) PutText(value_, "");
  return {true, 0};
}

}  // namespace

std::string LookupKey(const CodeLookup& lookup, store::Handle handle, std::string_view code) {
  std::string key = lookup.prefix + std::string(code);
  if (Contains(lookup.file, "P3")) {
    // P3 keys are filled with blanks to the full key length: 1AB with a key length of 10 gets 7
    // blanks. A negative KeyLength counts as 0, and a longer key is not cut.
    const auto length = static_cast<std::size_t>(std::max(store::KeyLength(handle), 0));
    key.resize(std::max(key.size(), length), ' ');
  }
  return key;
}

int DescriptionWidth(const CodeLookup& lookup) {
  if (Contains(lookup.file, "P3")) return 20;
  if (Contains(lookup.file, "CODES")) {
    // An empty prefix counts as a blank and so gets the default width of 60.
    switch (lookup.prefix.empty() ? ' ' : lookup.prefix[0]) {
      case '0':
        return 30;
      case '1':
        return 23;
      case '6':
        return 13;
      case '7':
        return 54;
      case '8':
        return 22;
      case '9':
        return 51;
      case 'A':
        return 47;
      case 'B':
        return 8;
      case 'C':
        return 21;
      case 'D':
      case 'H':
      case 'W':
        return 16;
      case 'F':
        return 15;
      default:
        return 60;
    }
  }
  return lookup.description_length == 0 ? 20 : lookup.description_length;
}

CodeListResult CodeList(const CodeLookup& lookup, ByteSpan value, int width,
                        std::string_view title) {
  std::string path = lookup.file;
  store::Handle handle = 0;
  if (path.empty() || store::OpenFile(path, store::kOpenReadOnly, &handle) > 0) return {};
  if (!value.empty()) {
    // At least one byte is kept: a width of 0 would otherwise turn the value into an empty span,
    // which means looking without choosing.
    value = value.first(std::min<std::size_t>(value.size(), std::max(width, 1)));
    width = static_cast<int>(value.size());
  }
  return CodeListWindow(lookup, handle, value, std::max(width, 0), title).Run();
}

}  // namespace ov::forms
