// The files around an import: the input files a name with wildcards stands for, the journal
// (its name, and finding one a killed run left unfinished) and the reject file with its log.
// Every file made here is created new (O_EXCL): a name in use is never written over.

#ifndef OV_IMPORT_IMPORT_FILES_H_
#define OV_IMPORT_IMPORT_FILES_H_

#include <string>
#include <vector>

#include "import/import_journal.h"

namespace ov::import {

// The host paths of the input files of a DOS-style name: the file itself, or with '*' and
// '?' in its last part every regular file of that directory whose name matches it (case
// ignored), in name order.
std::vector<std::string> InputFiles(const std::string& dos_name);

// Creates a new file in `directory` named by `pattern` (a printf pattern with one %d, the
// digit raised while a file of that name exists) and returns its descriptor, its path in
// *path; -1 when none can be made.
int CreateNumbered(const std::string& directory, const std::string& pattern, std::string* path);

// The journal in `directory` a run of import `name` left unfinished (not ended, not taken
// back); "" when there is none.
std::string UnfinishedJournal(const std::string& directory, const std::string& name);

// What goes at the head of a reject file so that it can be imported as it is: the CSV header
// row, or the field description lines.
struct RejectHead {
  std::vector<std::string> lines;
  std::string end_line;  // the end tag's line, written last; "" for none
};

// Writes the rejections into a new reject file "IMPmmdd<n>.REJ" of `directory` (the input
// records as read, after the head) and "IMPmmdd<n>.LOG" (one line each: "line N: reason").
// Nothing is written when there are none. "" or what failed; *reject_path the file written.
std::string WriteRejects(const std::string& directory, int month, int day, const RejectHead& head,
                         const std::vector<Rejection>& rejections, std::string* reject_path);

// Writes what a preview of import `name` found into a new file "IMPmmdd<n>.PRV" of
// `directory`: the counts of contacts to add and update and of lines to skip and reject,
// then "line N: reason" for each line to reject. "" or what failed; *path the file written.
std::string WritePreview(const std::string& directory, int month, int day, const std::string& name,
                         const Counters& counters, const std::vector<Rejection>& rejections,
                         std::string* path);

}  // namespace ov::import

#endif  // OV_IMPORT_IMPORT_FILES_H_
