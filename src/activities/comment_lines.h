// The comment lines of an activity as the comment editor changes them: a fixed number of
// lines of exactly kCommentWidth characters, blank-padded. Lines pushed past the last line are
// lost, as in the record, which holds no more.

#ifndef OV_ACTIVITIES_COMMENT_LINES_H_
#define OV_ACTIVITIES_COMMENT_LINES_H_

#include <string>
#include <vector>

#include "forms/text_lines.h"
#include "records/activity_record.h"

namespace ov::activities {

constexpr int kCommentColumns = static_cast<int>(records::kCommentWidth);

using CommentLines = forms::TextLines;

// The 60 lines of a working form, each padded to kCommentColumns, and back.
CommentLines LinesOf(const records::ActivityWorkingForm& working);
void PutLines(const CommentLines& lines, records::ActivityWorkingForm& working);

// The line operations of forms/text_lines.h, on lines exactly kCommentColumns long (as LinesOf
// gives them).
using forms::DeleteCharacter;
using forms::DeleteLine;
using forms::InsertBlank;
using forms::InsertLine;
using forms::SplitLine;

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
