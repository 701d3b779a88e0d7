// The selection file of a task: the sort file user id + "P8.SRT" in the definitions
// directory, and the one seam through which it is built.

#ifndef OV_SELECTION_SELECTION_FILE_H_
#define OV_SELECTION_SELECTION_FILE_H_

#include <string>

#include "platform/coding.h"
#include "records/field_dictionary.h"
#include "store/record_manager.h"

namespace ov::selection {

// What building a selection is given.
struct SelectionRequest {
  store::Handle p7 = 0;
  ConstByteSpan header;  // the task header
  const records::DictionaryBlock* contacts = nullptr;
  const records::DictionaryBlock* companies = nullptr;
  bool attended = true;
};

// Builds the selection file at *path (never empty on entry). Returns 0 when the steps may
// run, with the selection file, or without one when it empties *path; 1 when the task's
// steps must be skipped (nothing selected, interrupted, the file cannot be made).
using SelectionBuilder = int (*)(const SelectionRequest& request, std::string* path);

// Installs the builder; null restores the default, which makes the selection file an empty
// sort file (key length 10) and returns 0, until the real selection is built here.
void SetSelectionBuilder(SelectionBuilder builder);

int BuildSelection(const SelectionRequest& request, std::string* path);

// The path of the user's selection file: definitions directory + user id (trailing blanks
// removed) + "P8.SRT".
std::string SelectionPath();

// Deletes the selection file at `path`; nothing when it does not exist.
void DeleteSelectionFile(const std::string& path);

}  // namespace ov::selection

#endif  // OV_SELECTION_SELECTION_FILE_H_
