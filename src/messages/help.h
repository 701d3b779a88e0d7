// The help viewer: pages of HELP.SYS (help_record.h) shown over the screen by help id, with
// PgUp and PgDn moving along a page's chain.

#ifndef OV_MESSAGES_HELP_H_
#define OV_MESSAGES_HELP_H_

#include <string_view>

namespace ov::messages {

// Shows the help page `help_id` (its first 6 characters, blank-padded) in the help text area:
// rows 4-20, or rows 3-21 when the screen has a frame line at row 3, column 0; columns 1-78.
// An id beginning with "FLD#" shows the one page "FLD#??" shared by all user-defined fields.
// Under the page a question (message 20, 35, 36 or 37, by which neighbours the page has) waits
// for a key: PgUp shows the previous page, PgDn the next, any other key (or a move to a page
// the chain does not name) ends. The screen from before is put back in every case.
// Returns 1 when help was shown and left normally; 0 when nothing was shown (blank id, no
// HELP.SYS, no page with the id, no memory: message 30) or when a page the chain names is
// missing.
int ShowHelp(std::string_view help_id);

}  // namespace ov::messages

#endif  // OV_MESSAGES_HELP_H_
