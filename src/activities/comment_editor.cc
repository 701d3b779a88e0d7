/*
 * Runs the full-screen editor for an activity's comment lines. The lines are copied out of the
 * working form, changed in that copy by a loop that draws, waits for a key and acts on it, and put
 * back once when the loop ends. Moves to another line go through GoTo, which also turns the page
 * and decides when a move leaves the editor. The result tells the activity screen either which key
 * ended the editing or which field gets the cursor.
 */
#include "activities/comment_editor.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "activities/activity_messages.h"
#include "activities/comment_lines.h"
#include "forms/national.h"
#include "forms/screen_keys.h"
#include "messages/help.h"
#include "messages/messages.h"
#include "platform/console/console.h"
#include "session/session.h"
#include "ui/function_key_bar.h"
#include "ui/keyboard.h"
#include "ui/screen_scope.h"
#include "ui/screen_writer.h"

namespace ov::activities {
namespace {

using console::KeyCode;

constexpr int kTopRow = 10;
constexpr int kPageLines = 11;
constexpr int kLeftColumn = 1;
constexpr int kTabWidth = 5;
constexpr KeyCode kKeyAltF2 = console::AltFunctionKey(2);
constexpr int kActivityCodeField = 6;
constexpr int kCompletedByField = 12;

using console::FunctionKey;

// F1 ... F10 while the editor runs.
const forms::ScreenKeys kEditorKeys = {
    {.key = FunctionKey(1), .label = "Help", .help_id = kScreenHelpId},
    {.key = FunctionKey(2), .label = "Delete Line", .help_id = "FK-079"},
    {.key = FunctionKey(3), .label = "Fill Line", .help_id = "FK-080"},
    {.key = FunctionKey(4), .label = "Insert Line", .help_id = "FK-081"},
    {.key = FunctionKey(5), .label = "", .help_id = ""},
    {.key = FunctionKey(6), .label = "Para Format", .help_id = "FK-082"},
    {.key = FunctionKey(7), .label = "", .help_id = ""},
    {.key = FunctionKey(8), .label = "Dial Phone", .help_id = "FK-017"},
    {.key = FunctionKey(9), .label = "More F Keys", .help_id = kScreenHelpId},
    {.key = FunctionKey(10), .label = "Save / Exit", .help_id = kScreenHelpId},
};

class CommentEditor {
 public:
  CommentEditor(records::ActivityWorkingForm& working, int line, const std::function<void()>& dial)
      : working_(working),
        dial_(dial),
        lines_(LinesOf(working)),
        line_(line),
        top_(line - line % kPageLines) {}

  CommentEditResult Run();

 private:
  void Show() const;
  void Store() { PutLines(lines_, working_); }
  // Moves to another line; false when that leaves the editor (result_ is set).
  bool GoTo(int line);
  void Type(char c);

  records::ActivityWorkingForm& working_;
  const std::function<void()>& dial_;
  CommentLines lines_;
  int line_;
  int top_;
  int column_ = 0;
  CommentEditResult result_;
};

void CommentEditor::Show() const {
  const int foreground = TheSession().colours.highlight;
  for (int row = 0; row < kPageLines; ++row) {
    const int line = top_ + row;
    ui::WriteTextAt(
        kTopRow + row, kLeftColumn, foreground,
        line < records::kCommentLines ? lines_[line] : std::string(kCommentColumns, ' '));
  }
  ui::SetCursor(kTopRow + line_ - top_, kLeftColumn + column_);
}

// Sets `line_` only for a line that exists; when the move leaves the editor, `line_` and `top_`
// stay valid and `result_` names the field.
bool CommentEditor::GoTo(int line) {
  if (line < 0) {
    result_ = {0, kCompletedByField};
    return false;
  }
  if (line >= records::kCommentLines) {
    (void)messages::Ask(messages::kMessageBelowLastLine);
    result_ = {0, kActivityCodeField};
    return false;
  }
  line_ = line;
  if (line_ < top_ || line_ >= top_ + kPageLines) top_ = line_ - line_ % kPageLines;
  return true;
}

// Typing overwrites the character under the cursor. Filling the last column moves the unfinished
// word to the next line and sets the cursor behind it. On the last line there is nowhere to wrap
// to, so the cursor stays in the last column and further characters replace the one there.
void CommentEditor::Type(char c) {
  lines_[line_][column_] = c;
  if (column_ < kCommentColumns - 1) {
    ++column_;
    return;
  }
  const int next = WrapWord(lines_, line_);
  if (line_ + 1 < records::kCommentLines) {
    (void)GoTo(line_ + 1);
    column_ = next;
  }
}

CommentEditResult CommentEditor::Run() {
  // The screen's labels and help ids give way to the editor's while it runs.
  const ui::ScreenScope labels(ui::ShowFunctionKeyBar);
  forms::PutKeyLabels(kEditorKeys);
  ui::ShowFunctionKeyBar();
  while (true) {
    Show();
    const KeyCode key = ui::GetKey();
    // Bound anew on each pass, because the key before may have changed `line_`.
    std::string& text = lines_[line_];
    bool stays = true;
    if (forms::IsPrintable(key)) {
      Type(static_cast<char>(key));
      continue;
    }
    switch (key) {
      case console::kKeyBackspace:
        // At column 0 the step back goes to the last column of the line above and blanks it. In
        // the very first position there is nowhere to go, and the character under the cursor is
        // blanked.
        if (column_ > 0) {
          --column_;
        } else if (line_ > 0) {
          stays = GoTo(line_ - 1);
          column_ = kCommentColumns - 1;
        }
        // Must not use `text` here: it still refers to the line the cursor was on before GoTo.
        if (stays) lines_[line_][column_] = ' ';
        break;
      case console::kKeyTab:
        // Goes to the next multiple of 5: column 7 gives (7 / 5 + 1) * 5 = 10. From column 76 the
        // result 80 is cut to 77, the last column.
        column_ = std::min(kCommentColumns - 1, (column_ / kTabWidth + 1) * kTabWidth);
        break;
      case console::kKeyShiftTab:
        // Subtracting 1 first makes a cursor already on a stop go to the one before: column 7
        // gives 5, and column 5 gives 0.
        column_ = column_ == 0 ? 0 : (column_ - 1) / kTabWidth * kTabWidth;
        break;
      case console::kKeyEnter:
        stays = GoTo(line_ + 1);
        column_ = 0;
        break;
      case console::kKeyUp:
        stays = GoTo(line_ - 1);
        break;
      case console::kKeyDown:
        stays = GoTo(line_ + 1);
        break;
      case console::kKeyLeft:
        if (column_ > 0) --column_;
        break;
      case console::kKeyRight:
        if (column_ < kCommentColumns - 1) ++column_;
        break;
      case console::kKeyHome:
        result_ = {0, kActivityCodeField};
        stays = false;
        break;
      case console::kKeyEnd:
        stays = GoTo(std::min(top_ + kPageLines, records::kCommentLines) - 1);
        column_ = 0;
        break;
      case console::kKeyPgUp:
        // Page moves are clamped to the existing lines, so unlike the arrow keys they cannot leave
        // the editor.
        stays = GoTo(std::max(0, line_ - kPageLines));
        break;
      case console::kKeyPgDn:
        stays = GoTo(std::min(records::kCommentLines - 1, line_ + kPageLines));
        break;
      case console::kKeyIns:
        InsertBlank(text, column_);
        break;
      case console::kKeyDel:
        DeleteCharacter(text, column_);
        break;
      case console::FunctionKey(2):
        DeleteLine(lines_, line_);
        break;
      case console::FunctionKey(3): {
        // Waits for a second key and fills the line with it from the cursor to the end; a key that
        // is not printable is dropped and changes nothing.
        const KeyCode fill = ui::GetKey();
        if (forms::IsPrintable(fill)) {
          std::fill(text.begin() + column_, text.end(), static_cast<char>(fill));
        }
        break;
      }
      case console::FunctionKey(4):
        InsertLine(lines_, line_);
        break;
      case console::FunctionKey(6):
        ReformatParagraph(lines_, line_);
        break;
      case console::FunctionKey(8):
        if (TheSession().dialer != 0) dial_();
        break;
      case console::kKeyEsc:
      case console::FunctionKey(9):
      case console::FunctionKey(10):
      case kKeyAltF2:
        // The key goes back to the activity screen, which acts on it; the field is not used then.
        result_ = {key, 0};
        stays = false;
        break;
      default:
        if (key == console::FunctionKey(1) || console::IsShiftFunctionKey(key)) {
          (void)messages::ShowHelp(kScreenHelpId);
        } else if (key == console::AltLetterKey('J')) {
          ReformatParagraph(lines_, line_);
        } else if (key == console::AltLetterKey('S')) {
          SplitLine(lines_, line_, column_);
        }
        break;
    }
    if (!stays) break;
  }
  // Reached by every way out, so the edits are in the working form after Esc too.
  Store();
  return result_;
}

}  // namespace

CommentEditResult EditComments(records::ActivityWorkingForm& working, int line,
                               const std::function<void()>& dial) {
  // A line outside 0 to 59 is brought into range, since the editor indexes its lines without a
  // check.
  return CommentEditor(working, std::clamp(line, 0, records::kCommentLines - 1), dial).Run();
}

}  // namespace ov::activities
