// The letter lists: the stored letters (P5.DAT) by name or by folder, from which the user
// picks one into a letter-name field. The letters screen and the next-letter screen use it.

#ifndef OV_MERGE_LETTER_LIST_H_
#define OV_MERGE_LETTER_LIST_H_

#include "platform/coding.h"

namespace ov::merge {

// A small window offers "A. List letters by Letter Name" and "B. List letters by Folders"
// (Enter means A, Esc cancels). A lists the letters by name; B first picks a folder code
// (P3.DAT kind '8', "Folders") and then lists that folder's letters by key 1 ("Letters
// Folder"). The chosen name fills `name` (6 bytes, blank-padded). False when nothing was
// chosen; `name` is then unchanged.
bool ListLetters(ByteSpan name);

}  // namespace ov::merge

#endif  // OV_MERGE_LETTER_LIST_H_
