/*
 * Edits the pages of one letter in a 15-line window, one page in memory at a time. Run shows the
 * window and hands each key to Handle until that returns false. text_ holds the page's lines
 * padded to full width; Load fills it and Save writes it back, so leaving a page without Save
 * loses what was typed. Pages form a chain through their previous and next numbers, with the ends
 * in the header; a page's number is part of its record key and says nothing of its place. Adding,
 * inserting and deleting work on the stored records, which is why the page menu saves first.
 */
#include "letters/page_editor.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string>

#include "dictionary/pick_field.h"
#include "forms/national.h"
#include "forms/screen_keys.h"
#include "letters/page_text.h"
#include "macros/macros.h"
#include "messages/help.h"
#include "messages/messages.h"
#include "records/letter_pages.h"
#include "records/letter_records.h"
#include "session/session.h"
#include "ui/function_key_bar.h"
#include "ui/keyboard.h"
#include "ui/screen_scope.h"
#include "ui/screen_writer.h"

namespace ov::letters {
namespace {

using console::FunctionKey;
using console::KeyCode;
using records::LetterField;

constexpr int kStatusRow = 4;
constexpr int kMarginRow = 5;
constexpr int kTopRow = 6;
constexpr int kRows = 15;
constexpr int kLeftColumn = 1;
constexpr int kViewWidth = 78;
// A letter wider than the view is seen from column 0 or from this column.
constexpr int kShiftedView = 54;
constexpr int kTabWidth = 5;
constexpr int kFullLine = static_cast<int>(records::kMaxLineWidth);
constexpr char kHelpId[] = "OVPM18";

// These entries give the labels and help only; the keys themselves are carried out in Handle.
const forms::ScreenKeys kEditorKeys = {
    {.key = FunctionKey(1), .label = "Help", .help_id = kHelpId},
    {.key = FunctionKey(2), .label = "Delete Line", .help_id = kHelpId},
    {.key = FunctionKey(3), .label = "Fill Line", .help_id = kHelpId},
    {.key = FunctionKey(4), .label = "Insert Line", .help_id = kHelpId},
    {.key = FunctionKey(5), .label = "", .help_id = ""},
    {.key = FunctionKey(6), .label = "Para Format", .help_id = kHelpId},
    {.key = FunctionKey(7), .label = "Insert Field", .help_id = kHelpId},
    {.key = FunctionKey(8), .label = "Prior Page", .help_id = kHelpId},
    {.key = FunctionKey(9), .label = "Next Page", .help_id = kHelpId},
    {.key = FunctionKey(10), .label = "Save / Exit", .help_id = kHelpId},
};

// The editor's own Alt commands: macros on these keys do not play while it runs.
std::vector<KeyCode> AltCommands() {
  std::vector<KeyCode> keys;
  for (const char letter : std::string_view("CJLPST"))
    keys.push_back(console::AltLetterKey(letter));
  return keys;
}

// A link as the chain may follow it: outside 1-99 it leads nowhere.
int Link(int number) { return number >= 1 && number <= records::kMaxPageNumber ? number : 0; }

std::string Trimmed(std::string text) {
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

class PageEditor {
 public:
  PageEditor(store::Handle p5, store::Handle p6, ByteSpan header, int lines,
             const records::DictionaryBlock& fields)
      : p5_(p5),
        p6_(p6),
        header_(header),
        lines_(lines),
        fields_(fields),
        key_(records::LetterKey(layout::GetText(header, LetterField("name")))) {
    const int left = layout::GetSignedWord(header, LetterField("left margin"));
    const int right = layout::GetSignedWord(header, LetterField("right margin"));
    // Margins 10 and 75 give a width of 66; crossed margins give 1.
    width_ = std::clamp(right - left + 1, 1, kFullLine);
  }

  void Run();

 private:
  void Load(int number);
  void Save();
  void WriteHeader() {
    (void)store::ReportFileError("write", p5_, store::WriteRecord(p5_, key_, header_));
  }
  void Show();
  std::string& Line() { return text_[cursor_.line]; }
  int Capacity() { return LineCapacity(Line(), width_); }
  // Moves to `line` (scrolling the window to it); message 163 past the page's last line.
  bool GoTo(int line);
  int EndOf(int line) {
    return std::min(static_cast<int>(Trimmed(text_[line]).size()),
                    LineCapacity(text_[line], width_) - 1);
  }
  std::vector<std::string> Blank() const { return std::vector<std::string>(lines_); }
  void Step(bool forward);
  void PageMenu();
  void AddPage();
  void InsertPage();
  void DeletePage();
  void PutField();
  // Handles one key; false when the editor is to end.
  bool Handle(KeyCode key);

  store::Handle p5_, p6_;
  // The caller's buffer: page changes alter its first and last page in place.
  ByteSpan header_;
  const int lines_;
  const records::DictionaryBlock& fields_;
  const std::string key_;
  int width_ = 66;
  records::StoredPage page_;
  forms::TextLines text_;
  int position_ = 1;  // the page's place in the letter, from 1
  TextCursor cursor_;
  int top_ = 0;
  int view_ = 0;
};

void PageEditor::Load(int number) {
  (void)records::ReadPage(p6_, key_, number, lines_, &page_);
  // Set whether or not the page could be read, so Save writes under the number asked for.
  page_.number = number;
  text_.clear();
  for (std::string line : page_.lines) {
    // The padding lets the editor index and replace at any cursor column without leaving the
    // string.
    line.resize(records::kMaxLineWidth, ' ');
    text_.push_back(line);
  }
  cursor_ = {};
  top_ = view_ = 0;
}

void PageEditor::Save() {
  page_.lines.assign(text_.begin(), text_.end());
  records::WritePage(p5_, p6_, header_, page_);
}

void PageEditor::Show() {
  const Session& s = TheSession();
  if (width_ > kViewWidth) {
    // A wide letter has two views that overlap. Column 77 switches to the one from column 54, and
    // only a column below 54 switches back, so the view does not flip while the cursor moves
    // between them. Column 80 is then drawn at screen column 27.
    if (cursor_.column >= kViewWidth - 1) view_ = kShiftedView;
    if (cursor_.column < kShiftedView) view_ = 0;
  }
  char status[64];
  std::snprintf(status, sizeof status, "Page %3d  Line %3d  Column %3d", position_,
                cursor_.line + 1, cursor_.column + 1);
  ui::WriteTextAt(kStatusRow, 47, s.colours.label, status);
  ui::ClearRect(kMarginRow, kLeftColumn, kMarginRow, kLeftColumn + kViewWidth - 1);
  if (width_ < kViewWidth + 1)
    ui::WriteTextAt(kMarginRow, kLeftColumn + width_ - 1, s.colours.label, "R");
  for (int row = 0; row < kRows; ++row) {
    const int line = top_ + row;
    std::string shown =
        line < lines_ ? text_[line].substr(view_, kViewWidth) : std::string(kViewWidth, ' ');
    shown.resize(kViewWidth, ' ');
    ui::WriteTextAt(kTopRow + row, kLeftColumn, s.colours.highlight, shown);
  }
  ui::SetCursor(kTopRow + cursor_.line - top_, kLeftColumn + cursor_.column - view_);
}

bool PageEditor::GoTo(int line) {
  if (line < 0) return false;
  if (line >= lines_) {
    (void)messages::Ask(messages::kMessageBelowLastLine);
    return false;
  }
  cursor_.line = line;
  if (line < top_) top_ = line;
  if (line >= top_ + kRows) top_ = line - kRows + 1;
  return true;
}

void PageEditor::Step(bool forward) {
  // Load replaces text_, so the page is stored first, even when there turns out to be no page to
  // go to.
  Save();
  const int to = Link(forward ? page_.next : page_.previous);
  if (to == 0) {
    (void)messages::Ask(forward ? kMessageLastPage : kMessageFirstPage);
    return;
  }
  Load(to);
  position_ += forward ? 1 : -1;
}

void PageEditor::PageMenu() {
  Save();
  while (true) {
    const KeyCode key = messages::Ask(kMessagePageMenu);
    const int choice = key < 128 ? std::toupper(key) : 0;
    if (key == console::kKeyEsc) return;
    if (choice == 'A') return AddPage();
    if (choice == 'I') return InsertPage();
    if (choice == 'D') return DeletePage();
  }
}

// Puts a blank page after the last one, whichever page is on screen. With the chain 1, 2 and
// number 3 free, page 3 is written with previous 2, and then page 2 gets next 3.
void PageEditor::AddPage() {
  const int number = records::FreePageNumber(p6_, key_);
  if (number == 0) {
    (void)messages::Ask(kMessageNoFreePage);
    return;
  }
  const int last = Link(layout::GetSignedWord(header_, LetterField("last page")));
  records::WritePage(p5_, p6_, header_,
                     {.number = number, .previous = last, .next = 0, .lines = Blank()});
  if (last != 0) records::SetPageLink(p6_, key_, last, records::PageLink::kNext, number);
  Load(number);
  // The new page is the last, so its place is the number of pages.
  position_ = records::CountPages(p6_, key_);
}

// Puts a blank page before the current one. In the chain 1, 2 with page 2 on screen, page 3 gets
// previous 1 and next 2, then 2 and 1 are linked to it, giving 1, 3, 2. position_ stays 2, as the
// new page takes the old one's place.
void PageEditor::InsertPage() {
  const int number = records::FreePageNumber(p6_, key_);
  if (number == 0) {
    (void)messages::Ask(kMessageNoFreePage);
    return;
  }
  const int previous = Link(page_.previous);
  records::WritePage(
      p5_, p6_, header_,
      {.number = number, .previous = previous, .next = page_.number, .lines = Blank()});
  records::SetPageLink(p6_, key_, page_.number, records::PageLink::kPrevious, number);
  if (previous != 0) records::SetPageLink(p6_, key_, previous, records::PageLink::kNext, number);
  Load(number);
}

void PageEditor::DeletePage() {
  const int previous = Link(page_.previous), next = Link(page_.next);
  // The only page is blanked rather than deleted, so the letter keeps a page to edit.
  if (previous == 0 && next == 0) {
    for (std::string& line : text_) line.assign(records::kMaxLineWidth, ' ');
    Save();
    return;
  }
  // The neighbours are joined, or the header's end moved, before the record goes, so that no link
  // is left naming a deleted page. Deleting 3 from 1, 3, 2 gives page 1 next 2 and page 2 previous
  // 1.
  if (previous != 0) {
    records::SetPageLink(p6_, key_, previous, records::PageLink::kNext, next);
  } else {
    layout::PutWord(header_, LetterField("first page"), static_cast<std::uint16_t>(next));
  }
  if (next != 0) {
    records::SetPageLink(p6_, key_, next, records::PageLink::kPrevious, previous);
  } else {
    layout::PutWord(header_, LetterField("last page"), static_cast<std::uint16_t>(previous));
  }
  WriteHeader();
  (void)store::ReportFileError("delete page", p6_,
                               store::DeleteRecord(p6_, records::PageKey(key_, page_.number)));
  Load(next != 0 ? next : previous);
  // With a next page, the one loaded takes the same place; only after deleting the last page is
  // the place one lower.
  if (next == 0) --position_;
}

void PageEditor::PutField() {
  const int field = dictionary::PickField(fields_, 1, records::FieldCount(fields_), 0,
                                          records::kContactDictionaryFile, /*full=*/false);
  if (field <= 0) return;
  const std::string placeholder = "[" + std::to_string(field) + "]";
  const int length = static_cast<int>(placeholder.size());
  // The placeholder overwrites text and is not split: field 12 needs four columns, and without
  // them before the full line width nothing changes.
  if (cursor_.column + length > kFullLine) return;
  Line().replace(cursor_.column, length, placeholder);
  cursor_.column = std::min(kFullLine - 1, cursor_.column + length);
}

bool PageEditor::Handle(KeyCode key) {
  int& column = cursor_.column;
  // A copy, while column refers into cursor_: after GoTo, line is still the old line and Line()
  // the new one.
  const int line = cursor_.line;
  if (forms::IsPrintable(key)) {
    cursor_ = TypeCharacter(text_, cursor_, static_cast<char>(key), width_);
    (void)GoTo(cursor_.line);
    return true;
  }
  switch (key) {
    case console::kKeyEnter:
      if (GoTo(line + 1)) column = 0;
      return true;
    case console::kKeyBackspace:
      if (column > 0) {
        --column;
      } else if (GoTo(line - 1)) {
        // The blank goes on the last character of the line above: after "Dear Sir" EndOf is 8 and
        // the column 7.
        column = std::max(0, EndOf(line - 1) - 1);
      } else {
        // At the page's first position there is nothing to erase; going on would blank the
        // character under the cursor.
        return true;
      }
      Line()[column] = ' ';
      return true;
    case console::kKeyTab:
      // Stops lie every 5 columns: from 7 the cursor goes to 10, and with Shift-Tab from 7 to 5
      // and from 5 to 0.
      column = std::min(Capacity() - 1, (column / kTabWidth + 1) * kTabWidth);
      return true;
    case console::kKeyShiftTab:
      column = column == 0 ? 0 : (column - 1) / kTabWidth * kTabWidth;
      return true;
    case console::kKeyUp:
      (void)GoTo(line - 1);
      return true;
    case console::kKeyDown:
      (void)GoTo(line + 1);
      return true;
    case console::kKeyLeft:
      if (column > 0) {
        --column;
      } else if (GoTo(line - 1)) {
        column = EndOf(line - 1);
      }
      return true;
    case console::kKeyRight:
      if (column + 1 < Capacity()) {
        ++column;
      } else if (GoTo(line + 1)) {
        column = 0;
      }
      return true;
    case console::kKeyHome:
      cursor_ = {};
      top_ = 0;
      return true;
    case console::kKeyEnd:
      (void)GoTo(std::min(top_ + kRows, lines_) - 1);
      column = 0;
      return true;
    case console::kKeyPgUp:
      // The window moves before the cursor, so GoTo normally finds the line inside it and the
      // cursor keeps its row.
      top_ = std::max(0, top_ - kRows);
      (void)GoTo(std::max(0, line - kRows));
      return true;
    case console::kKeyPgDn:
      top_ = std::min(std::max(0, lines_ - kRows), top_ + kRows);
      (void)GoTo(std::min(lines_ - 1, line + kRows));
      return true;
    case console::kKeyIns:
      forms::InsertBlank(Line(), column);
      return true;
    case console::kKeyDel:
      forms::DeleteCharacter(Line(), column);
      return true;
    case FunctionKey(2):
      forms::DeleteLine(text_, line);
      return true;
    case FunctionKey(3): {
      // The next key is the fill character; it overwrites from the cursor to the right margin.
      const KeyCode fill = ui::GetKey();
      if (forms::IsPrintable(fill) && column < width_) {
        std::fill(Line().begin() + column, Line().begin() + width_, static_cast<char>(fill));
      }
      return true;
    }
    case FunctionKey(4):
      if (line < lines_ - 1) forms::InsertLine(text_, line);
      return true;
    case FunctionKey(6):
      ReformatParagraph(text_, line, width_);
      return true;
    case FunctionKey(7):
      PutField();
      return true;
    case FunctionKey(8):
      Step(false);
      return true;
    case FunctionKey(9):
      Step(true);
      return true;
    case FunctionKey(10):
      Save();
      return false;
    case console::kKeyEsc: {
      // Only a Y, in either case, ends the editor without Save. Pages stored earlier by paging or
      // the page menu stay changed.
      const KeyCode answer = messages::Ask(messages::kMessageDiscard);
      return answer != 'Y' && answer != 'y';
    }
    default:
      break;
  }
  if (key == FunctionKey(1) || console::IsShiftFunctionKey(key)) {
    (void)messages::ShowHelp(kHelpId);
  } else if (key == console::AltLetterKey('T')) {
    cursor_.line = top_;
  } else if (key == console::AltLetterKey('L')) {
    const int last = LastTextLine(text_);
    cursor_ = {last, 0};
    top_ = std::clamp(last - 5, 0, std::max(0, lines_ - kRows));
  } else if (key == console::AltLetterKey('S')) {
    forms::SplitLine(text_, line, column);
  } else if (key == console::AltLetterKey('C')) {
    CentreLine(Line(), width_);
  } else if (key == console::AltLetterKey('J')) {
    ReformatParagraph(text_, line, width_);
  } else if (key == console::AltLetterKey('P')) {
    PageMenu();
  }
  return true;
}

void PageEditor::Run() {
  const macros::SuspendedTriggers own_commands(AltCommands());
  const ui::ScreenScope labels(ui::ShowFunctionKeyBar);
  forms::PutKeyLabels(kEditorKeys);
  ui::ShowFunctionKeyBar();
  ui::ClearRect(kStatusRow, 0, kTopRow + kRows - 1, 79);
  const int first = Link(layout::GetSignedWord(header_, LetterField("first page")));
  // A header without a usable first page falls back to page 1.
  Load(first != 0 ? first : 1);
  do {
    Show();
  } while (Handle(ui::GetKey()));
}

}  // namespace

void EditPages(store::Handle p5, store::Handle p6, ByteSpan header, int lines,
               const records::DictionaryBlock& fields) {
  PageEditor(p5, p6, header, std::clamp(lines, 1, records::kMaxPageLines), fields).Run();
}

}  // namespace ov::letters
