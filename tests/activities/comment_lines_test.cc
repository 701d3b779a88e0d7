// The line operations of the comment editor on a few short comments.

#include "activities/comment_lines.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ui/text.h"

namespace ov::activities {
namespace {

// Lines as given, padded, on a page of `count` lines.
CommentLines Lines(const std::vector<std::string>& texts, int count = 4) {
  CommentLines lines;
  for (int i = 0; i < count; ++i) {
    std::string text = i < static_cast<int>(texts.size()) ? texts[i] : "";
    text.resize(kCommentColumns, ' ');
    lines.push_back(text);
  }
  return lines;
}

// The lines joined with "|", trailing blanks removed.
std::string Show(const CommentLines& lines) {
  std::string shown;
  for (std::string line : lines) {
    ui::TrimRight(line);
    shown += (shown.empty() ? "" : "|") + line;
  }
  return shown;
}

TEST(CommentLinesTest, LineOperations) {
  struct Case {
    const char* name;
    std::vector<std::string> before;
    std::function<void(CommentLines&)> operation;
    const char* after;
  };
  const std::string full(kCommentColumns, 'x');
  for (const Case& c : std::vector<Case>{
           {"delete", {"a", "b", "c", "d"}, [](CommentLines& l) { DeleteLine(l, 1); }, "a|c|d|"},
           {"insert loses the last",
            {"a", "b", "c", "d"},
            [](CommentLines& l) { InsertLine(l, 1); },
            "a||b|c"},
           {"split",
            {"hello world", "next"},
            [](CommentLines& l) { SplitLine(l, 0, 6); },
            "hello|world|next|"},
           {"insert blank", {"abc"}, [](CommentLines& l) { InsertBlank(l[0], 1); }, "a bc|||"},
           {"delete character",
            {"abc"},
            [](CommentLines& l) { DeleteCharacter(l[0], 0); },
            "bc|||"},
           {"reformat joins short lines",
            {"one two", "three", "", "four"},
            [](CommentLines& l) { ReformatParagraph(l, 0); },
            "one two three||four|"},
       }) {
    CommentLines lines = Lines(c.before);
    c.operation(lines);
    EXPECT_EQ(Show(lines), c.after) << c.name;
  }

  // Breaking at blanks, and a word longer than a line cut at the line's end.
  CommentLines lines = Lines({std::string(66, 'a') + " bbbbbbbbbb", "cc dd"});
  ReformatParagraph(lines, 0);
  EXPECT_EQ(Show(lines), std::string(66, 'a') + " bbbbbbbbbb|cc dd||");
  lines = Lines({full + "y"});
  ReformatParagraph(lines, 0);
  EXPECT_EQ(Show(lines), full + "|||");
}

TEST(CommentLinesTest, TypingIntoTheLastColumnWrapsTheWord) {
  const std::string start = std::string(70, 'a') + " bbbbbbb";
  ASSERT_EQ(start.size(), static_cast<std::size_t>(kCommentColumns));
  struct Case {
    std::string next;  // the line below
    const char* after;
    int column;
  };
  for (const Case& c : {Case{"", "|bbbbbbb|", 7}, Case{"kept", "|bbbbbbb|kept", 7}}) {
    CommentLines lines = Lines({start, c.next}, 3);
    EXPECT_EQ(WrapWord(lines, 0), c.column);
    EXPECT_EQ(Show(lines), std::string(70, 'a') + c.after) << c.next;
  }
  // No blank to break at: the line stays as it is.
  CommentLines lines = Lines({std::string(kCommentColumns, 'z')}, 2);
  EXPECT_EQ(WrapWord(lines, 0), 0);
  EXPECT_EQ(Show(lines), std::string(kCommentColumns, 'z') + "|");
}

}  // namespace
}  // namespace ov::activities
