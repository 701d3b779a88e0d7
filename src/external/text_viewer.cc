/*
 * Pages through a finished list of lines in a window, searches it and sends it to another
 * destination. ViewText saves the screen and builds a Viewer, whose Run draws the window, takes a
 * key and runs its entry in the key table until one asks to leave. The moves and searches change
 * shared state (first line and column, match, note), and the next Draw shows it; the search prompt
 * and Print also redraw the hint rows. The lines are held by reference and must outlive the
 * viewer.
 */
#include "external/text_viewer.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <memory>

#include "external/output.h"
#include "external/printer_records.h"
#include "external/printer_selection.h"
#include "forms/editors.h"
#include "forms/screen_keys.h"
#include "messages/messages.h"
#include "session/session.h"
#include "ui/keyboard.h"
#include "ui/region.h"
#include "ui/screen_writer.h"

namespace ov::external {
namespace {

using console::FunctionKey;

constexpr int kTopRow = kFirstOutputRow;
constexpr int kRows = kLastOutputRow - kFirstOutputRow + 1;
constexpr std::size_t kWidth = kLastOutputColumn - kFirstOutputColumn + 1;
constexpr std::size_t kShift = 20;
constexpr std::size_t kPage = static_cast<std::size_t>(kRows);
constexpr int kStatusRow = kLastOutputRow + 1;
constexpr int kHintRow = 22;
constexpr int kSearchColumn = 14;
constexpr std::size_t kSearchWidth = 40;

bool IsPageEnd(const std::string& line) { return line == kPageEndLine; }

char Folded(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

// Where `text` occurs in `line` from `column` on; npos when nowhere.
std::size_t FindIn(const std::string& line, std::string_view text, std::size_t column) {
  // The column test keeps the start iterator inside the line; a column equal to the size is let
  // through and finds nothing.
  if (IsPageEnd(line) || column > line.size()) return std::string::npos;
  const auto at =
      std::search(line.begin() + static_cast<std::ptrdiff_t>(column), line.end(), text.begin(),
                  text.end(), [](char a, char b) { return Folded(a) == Folded(b); });
  return at == line.end() ? std::string::npos : static_cast<std::size_t>(at - line.begin());
}

class Viewer {
 public:
  Viewer(const std::vector<std::string>& lines, std::string_view title, int caller)
      : lines_(lines), title_(title), caller_(caller) {
    int page = 1;
    // A page end line belongs to the page it closes, as its number is stored before the count goes
    // up: the lines a, page end, b get pages 1, 1, 2.
    for (const std::string& line : lines_) {
      page_.push_back(page);
      if (IsPageEnd(line)) ++page;
      widest_ = std::max(widest_, line.size());
    }
    search_.fill(' ');
    title_.erase(title_.find_last_not_of(' ') + 1);
  }

  void Run();

 private:
  void DrawStatus() const;
  // The top line that fills the last window: 40 lines give 23, and a text of 17 lines or fewer
  // gives 0.
  std::size_t LastTop() const { return lines_.size() > kPage ? lines_.size() - kPage : 0; }
  // Rounds the overhang up to whole 20-column steps, so that the end of the widest line can be
  // reached: width 100 gives (22 + 19) / 20 * 20 = 40.
  std::size_t LastLeft() const {
    return widest_ > kWidth ? (widest_ - kWidth + kShift - 1) / kShift * kShift : 0;
  }
  void MoveTo(std::size_t top) {
    top_ = std::min(top, LastTop());
    note_.clear();
  }
  void MoveOn(std::size_t lines) { MoveTo(top_ + lines); }
  void MoveBack(std::size_t lines) { MoveTo(top_ - std::min(top_, lines)); }
  void Shift(bool right) {
    left_ = right ? std::min(left_ + kShift, LastLeft()) : left_ - std::min(left_, kShift);
    note_.clear();
  }

  void Draw() const;
  void DrawLine(int row, std::size_t at) const;
  void DrawHints() const;
  void AskSearch();
  void SearchOn(TextPosition from);
  void Show(TextPosition match);
  void Print();
  forms::ScreenKeys Keys();

  const std::vector<std::string>& lines_;
  std::string title_;
  const int caller_;
  std::vector<int> page_;  // the page each line is on
  std::size_t widest_ = 0;
  std::size_t top_ = 0;   // the line on the first row
  std::size_t left_ = 0;  // the column on the first column
  std::array<Byte, kSearchWidth> search_;
  std::string text_;                  // the text searched for; empty before the first search
  // Its length is that of text_, so a new text_ needs a new or empty mark_ before the next
  // drawing; SearchOn sees to both cases.
  std::optional<TextPosition> mark_;  // the match shown
  std::string note_;                  // shown on the status row in place of the title
  std::vector<console::Cell> rule_;   // the status row as it was: the frame's rule
};

void Viewer::DrawLine(int row, std::size_t at) const {
  const Session& s = TheSession();
  ui::ClearRect(row, kFirstOutputColumn, row, kLastOutputColumn);
  if (at >= lines_.size()) return;
  const std::string& line = lines_[at];
  if (IsPageEnd(line)) {
    const std::string text = " End of Page " + std::to_string(page_[at]) + " ";
    ui::WriteTextAt(row, kFirstOutputColumn, s.colours.label, std::string(kWidth, '\xC4'));
    // Centred about column 40: the 15 characters of " End of Page 3 " start at 40 - 7 = 33.
    ui::WriteTextAt(row, 40 - static_cast<int>(text.size()) / 2, s.colours.highlight, text);
    return;
  }
  // substr throws for a start past the end, so a line that ends left of the view is left blank.
  if (left_ < line.size()) {
    ui::WriteTextAt(row, kFirstOutputColumn, s.colours.highlight, line.substr(left_, kWidth));
  }
  if (!mark_ || mark_->line != at) return;
  // Cuts the match to the columns in view: with left_ 20, a match of 10 characters at column 15 is
  // marked from 20 up to 25, on the first 5 columns.
  const std::size_t from = std::max(mark_->column, left_);
  const std::size_t to = std::min(mark_->column + text_.size(), left_ + kWidth);
  if (from < to) {
    ui::WriteTextAt(row, kFirstOutputColumn + static_cast<int>(from - left_), s.colours.message,
                    line.substr(from, to - from));
  }
}

void Viewer::DrawStatus() const {
  // Puts the saved rule back first, so a shorter title or position leaves nothing of the former
  // one.
  for (int column = 0; column < console::kColumns; ++column) {
    console::Video().Set(kStatusRow, column, rule_[static_cast<std::size_t>(column)]);
  }
  const Session& s = TheSession();
  const std::size_t shown = std::min(lines_.size(), top_ + kPage);
  const std::string position =
      " " +
      messages::FormatMessage(kMessageTextLines,
                              {lines_.empty() ? 0 : top_ + 1, shown, lines_.size(), left_ + 1}) +
      " ";
  ui::WriteTextAt(kStatusRow, 2, s.colours.label, " " + (note_.empty() ? title_ : note_) + " ");
  // Ends at column 77 and is written last, so it stays whole where a long title reaches it.
  ui::WriteTextAt(kStatusRow, 78 - static_cast<int>(position.size()), s.colours.label, position);
}

void Viewer::Draw() const {
  for (int row = 0; row < kRows; ++row) {
    DrawLine(kTopRow + row, top_ + static_cast<std::size_t>(row));
  }
  DrawStatus();
}

void Viewer::DrawHints() const {
  const Session& s = TheSession();
  ui::ClearRect(kHintRow, 1, kHintRow + 1, 78);
  ui::WriteTextAt(kHintRow, 2, s.colours.label,
                  "<PgUp> <PgDn> <Home> <End> or Arrow Keys to Move, <F7> Search, <F8> Next");
  ui::WriteTextAt(kHintRow + 1, 2, s.colours.label, "<F9> Print This, <Esc> or <F10> to Continue");
}

void Viewer::Show(TextPosition match) {
  mark_ = match;
  if (match.line < top_ || match.line >= top_ + kPage) top_ = std::min(match.line, LastTop());
  const std::size_t end = match.column + text_.size();
  // A match already in view moves nothing. Otherwise the view returns to column 0 if the match
  // fits there, else goes to the 20-column step at or before it: column 95, length 5, in a text
  // 100 wide gives 80, held to 40 by LastLeft, which shows columns 40 to 117.
  if (match.column < left_ || end > left_ + kWidth) {
    left_ = end <= kWidth ? 0 : std::min(match.column / kShift * kShift, LastLeft());
  }
}

void Viewer::SearchOn(TextPosition from) {
  bool wrapped = false;
  const std::optional<TextPosition> match = FindText(lines_, text_, from, &wrapped);
  note_.clear();
  if (!match) {
    mark_.reset();
    (void)messages::Ask(kMessageTextNotFound, {text_});
    return;
  }
  Show(*match);
  if (wrapped) note_ = messages::FormatMessage(kMessageSearchWrapped);
}

void Viewer::AskSearch() {
  const Session& s = TheSession();
  ui::ClearRect(kHintRow, 1, kHintRow + 1, 78);
  ui::WriteTextAt(kHintRow, 2, s.colours.label, "Search for:");
  const console::KeyCode key =
      forms::EditFixedText(search_, kHintRow, kSearchColumn, 'a', "", /*echo=*/true);
  DrawHints();
  std::string text(search_.begin(), search_.end());
  text.erase(text.find_last_not_of(' ') + 1);
  // Esc or a blank field leaves the former text and match as they were, so F8 still goes on from
  // them.
  if (key == console::kKeyEsc || text.empty()) return;
  text_ = text;
  SearchOn({top_, 0});
}

void Viewer::Print() {
  if (PrinterSelectionScreen(caller_) != FunctionKey(9)) return;
  Session& s = TheSession();
  if (s.printer_definition[0] == kToScreen) return;
  // A failure here is this print's own (message 499 tells it), not that of the run shown.
  const int abort_flag = s.abort_flag;
  if (OpenOutput() == 0 && s.abort_flag == 0) {
    (void)messages::ShowOnMessageLine(messages::kMessagePrinting);
    for (const std::string& line : lines_) {
      // The outcome of each send is read from the abort flag, so a failure ends the printing
      // before the next line.
      if (s.abort_flag != 0) break;
      if (IsPageEnd(line)) {
        (void)SendCode(kCodePageEnd);
      } else {
        SendLine(line);
      }
    }
  }
  (void)CloseOutput();
  // Put back after CloseOutput, so that a failure while closing does not stay in the flag either.
  s.abort_flag = abort_flag;
  DrawHints();
}

forms::ScreenKeys Viewer::Keys() {
  using forms::Stay;
  const auto leave = [] { return true; };
  return {
      {.key = console::kKeyDown, .run = Stay([this] { MoveOn(1); })},
      {.key = console::kKeyEnter, .run = Stay([this] { MoveOn(1); })},
      {.key = console::kKeyUp, .run = Stay([this] { MoveBack(1); })},
      {.key = console::kKeyPgDn, .run = Stay([this] { MoveOn(kPage); })},
      {.key = console::kKeyPgUp, .run = Stay([this] { MoveBack(kPage); })},
      {.key = console::kKeyHome, .run = Stay([this] {
                                   MoveTo(0);
                                   left_ = 0;
                                 })},
      {.key = console::kKeyEnd, .run = Stay([this] { MoveTo(LastTop()); })},
      {.key = console::kKeyRight, .run = Stay([this] { Shift(true); })},
      {.key = console::kKeyLeft, .run = Stay([this] { Shift(false); })},
      {.key = FunctionKey(7), .run = Stay([this] { AskSearch(); })},
      {.key = FunctionKey(8), .run = Stay([this] {
                                if (text_.empty()) {
                                  AskSearch();
                                } else if (mark_) {
                                  // One column on, so overlapping matches count: "aa" in "aaa" is
                                  // found at 0 and then at 1.
                                  SearchOn({mark_->line, mark_->column + 1});
                                } else {
                                  SearchOn({top_, 0});
                                }
                              })},
      {.key = FunctionKey(9), .run = Stay([this] { Print(); })},
      {.key = console::kKeyEsc, .run = leave},
      {.key = console::kKeyF10, .run = leave},
  };
}

void Viewer::Run() {
  const forms::ScreenKeys keys = Keys();
  // Read before the status row is drawn over. The cells are appended, so a viewer is good for one
  // Run.
  for (int column = 0; column < console::kColumns; ++column) {
    rule_.push_back(console::Video().Get(kStatusRow, column));
  }
  ui::ClearRect(kTopRow, kFirstOutputColumn, kLastOutputRow, kLastOutputColumn);
  DrawHints();
  do {
    Draw();
  } while (!forms::RunKey(keys, ui::GetKey()));
}

}  // namespace

std::optional<TextPosition> FindText(const std::vector<std::string>& lines, std::string_view text,
                                     TextPosition from, bool* wrapped) {
  *wrapped = false;
  if (text.empty() || lines.empty()) return std::nullopt;
  if (from.line >= lines.size()) from = {};
  for (std::size_t n = 0; n <= lines.size(); ++n) {
    const std::size_t at = (from.line + n) % lines.size();
    if (n > 0 && at == 0) *wrapped = true;
    // The line searched from is searched from its column, and once more, to that column,
    // when the search comes round to it again.
    const std::size_t column = n == 0 ? from.column : 0;
    const std::size_t found = FindIn(lines[at], text, column);
    if (found == std::string::npos) continue;
    if (n == lines.size() && found >= from.column) break;
    return TextPosition{at, found};
  }
  *wrapped = false;
  return std::nullopt;
}

void ViewText(const std::vector<std::string>& lines, std::string_view title, int caller) {
  // Saved before the viewer's first drawing, and put back once Run has returned and the viewer is
  // gone.
  std::unique_ptr<ui::SavedRegion> screen = ui::SaveRegion(0, 0, console::kRows, console::kColumns);
  Viewer(lines, title, caller).Run();
  ui::RestoreRegion(std::move(screen));
}

}  // namespace ov::external
