#include "activities/comment_editor.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "activities/activity_messages.h"
#include "activities/comment_lines.h"
#include "forms/national.h"
#include "messages/help.h"
#include "messages/messages.h"
#include "platform/console/console.h"
#include "session/session.h"
#include "ui/function_key_bar.h"
#include "ui/keyboard.h"
#include "ui/screen_block.h"
#include "ui/screen_writer.h"

namespace ov::activities {
namespace {

using console::KeyCode;

constexpr int kTopRow = 10;
constexpr int kPageLines = 11;
constexpr int kLeftColumn = 1;
constexpr int kTabWidth = 5;
constexpr KeyCode kKeyAltF2 = console::kKeyAltF1 + 0x100;
constexpr int kActivityCodeField = 6;
constexpr int kCompletedByField = 12;

struct Label {
  const char* text;
  const char* help_id;
};
// F1 ... F10 while the editor runs.
constexpr std::array<Label, ui::kScreenKeys> kLabels = {{
    {"Help", kScreenHelpId},
    {"Delete Line", "FK-079"},
    {"Fill Line", "FK-080"},
    {"Insert Line", "FK-081"},
    {"", ""},
    {"Para Format", "FK-082"},
    {"", ""},
    {"Dial Phone", "FK-017"},
    {"More F Keys", kScreenHelpId},
    {"Save / Exit", kScreenHelpId},
}};

// The labels and help ids of the screen block, replaced by the editor's for its lifetime.
class EditorLabels {
 public:
  EditorLabels() {
    const ByteSpan block = ui::CurrentScreenBlock();
    if (block.size() < ui::kScreenPaintedText) return;
    saved_.assign(block.begin() + ui::kScreenKeyLabels, block.begin() + ui::kScreenPaintedText);
    for (int i = 0; i < ui::kScreenKeys; ++i) {
      PutText(block.subspan(ui::kScreenKeyLabels + i * ui::kScreenKeyLabelWidth,
                            ui::kScreenKeyLabelWidth),
              kLabels[i].text);
      PutText(block.subspan(ui::kScreenKeyHelpIds + i * ui::kScreenKeyHelpIdWidth,
                            ui::kScreenKeyHelpIdWidth),
              kLabels[i].help_id);
    }
    ui::ShowFunctionKeyBar();
  }
  ~EditorLabels() {
    const ByteSpan block = ui::CurrentScreenBlock();
    if (saved_.empty() || block.size() < ui::kScreenPaintedText) return;
    std::copy(saved_.begin(), saved_.end(), block.begin() + ui::kScreenKeyLabels);
    ui::ShowFunctionKeyBar();
  }
  EditorLabels(const EditorLabels&) = delete;
  EditorLabels& operator=(const EditorLabels&) = delete;

 private:
  std::vector<Byte> saved_;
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

bool CommentEditor::GoTo(int line) {
  if (line < 0) {
    result_ = {0, kCompletedByField};
    return false;
  }
  if (line >= records::kCommentLines) {
    (void)messages::Ask(kMessageBelowLastLine);
    result_ = {0, kActivityCodeField};
    return false;
  }
  line_ = line;
  if (line_ < top_ || line_ >= top_ + kPageLines) top_ = line_ - line_ % kPageLines;
  return true;
}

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
  const EditorLabels labels;
  while (true) {
    Show();
    const KeyCode key = ui::GetKey();
    std::string& text = lines_[line_];
    bool stays = true;
    if (forms::IsPrintable(key)) {
      Type(static_cast<char>(key));
      continue;
    }
    switch (key) {
      case console::kKeyBackspace:
        if (column_ > 0) {
          --column_;
        } else if (line_ > 0) {
          stays = GoTo(line_ - 1);
          column_ = kCommentColumns - 1;
        }
        if (stays) lines_[line_][column_] = ' ';
        break;
      case console::kKeyTab:
        column_ = std::min(kCommentColumns - 1, (column_ / kTabWidth + 1) * kTabWidth);
        break;
      case console::kKeyShiftTab:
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
  Store();
  return result_;
}

}  // namespace

CommentEditResult EditComments(records::ActivityWorkingForm& working, int line,
                               const std::function<void()>& dial) {
  return CommentEditor(working, std::clamp(line, 0, records::kCommentLines - 1), dial).Run();
}

}  // namespace ov::activities
