// The comment lines of an activity as the comment editor changes them: a fixed number of
// lines of exactly kCommentWidth characters, blank-padded. Lines pushed past the last line are
// lost, as in the record, which holds no more.

#ifndef OV_ACTIVITIES_COMMENT_LINES_H_
#define OV_ACTIVITIES_COMMENT_LINES_H_

#include <string>
#include <vector>

#include "records/activity_record.h"

namespace ov::activities {

constexpr int kCommentColumns = static_cast<int>(records::kCommentWidth);

using CommentLines = std::vector<std::string>;

// The 60 lines of a working form, each padded to kCommentColumns, and back.
CommentLines LinesOf(const records::ActivityWorkingForm& working);
void PutLines(const CommentLines& lines, records::ActivityWorkingForm& working);

// Each REQUIRES: 0 <= line < lines.size(), 0 <= column < kCommentColumns, every line exactly
// kCommentColumns long (as LinesOf gives them).

// Removes `line`; the lines below move up and the last line becomes blank.
void DeleteLine(CommentLines& lines, int line);
// Inserts a blank line at `line`; the lines below move down and the last one is lost.
void InsertLine(CommentLines& lines, int line);
// Moves the text from `column` on to a new line inserted below `line`.
void SplitLine(CommentLines& lines, int line, int column);
// Inserts a blank at `column` (the last character of the line is lost) / deletes the
// character there (a blank comes in at the end).
void InsertBlank(std::string& text, int column);
void DeleteCharacter(std::string& text, int column);

// After a character was typed into the last column of `line`: the word it ends (the
// characters after the line's last blank) moves to the start of the next line, which is
// inserted when it is not blank. Returns the column after the moved word on the next line; the
// line is left as it is (and the column is 0) when it holds no blank to break at or is the
// last line.
int WrapWord(CommentLines& lines, int line);

// Refills the paragraph that starts at `line` (the lines up to the next blank line or the
// end) with its words, as many on each line as fit, breaking at blanks; a word longer than a
// line is cut at the line's end. The lines after the paragraph move up or down with it.
void ReformatParagraph(CommentLines& lines, int line);

}  // namespace ov::activities

#endif  // OV_ACTIVITIES_COMMENT_LINES_H_
