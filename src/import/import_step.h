// IMPORT: imports the files of the import definition the step names (importer.h), and the
// preview that counts what an import would do before anything is written.

#ifndef OV_IMPORT_IMPORT_STEP_H_
#define OV_IMPORT_IMPORT_STEP_H_

#include <functional>
#include <string>
#include <vector>

#include "import/import_journal.h"
#include "records/field_dictionary.h"
#include "selection/step_context.h"

namespace ov::import {

constexpr int kMessageLinesRead = 106;
constexpr int kMessageContactsAdded = 107;
constexpr int kMessageContactsUpdated = 108;
constexpr int kMessageRejectedOrSkipped = 109;
constexpr int kMessageImportDone = 282;
constexpr int kMessageUnknownTag = 289;
constexpr int kMessageStopImport = 291;
constexpr int kMessageImporting = 325;
constexpr int kMessagePreview = 800;
constexpr int kMessageWouldAdd = 801;
constexpr int kMessageWouldUpdate = 802;
constexpr int kMessageWouldSkip = 803;
constexpr int kMessageWouldReject = 804;
constexpr int kMessageImportNow = 805;
constexpr int kMessageImportFailed = 806;
constexpr int kMessageRejectsIn = 807;
constexpr int kMessagePreviewIn = 808;

struct ImportRequest {
  std::string name;  // the import definition
  const records::DictionaryBlock* contacts = nullptr;
  bool preview = false;  // count only; nothing is written
  // Called every 10 records; false stops the import.
  std::function<bool()> keep_going;
  // Called with each file's name as its import begins.
  std::function<void(const std::string&)> file_begins;
  std::function<void(const std::string&, const std::string&)> shown;
  std::function<bool(const std::string&)> unknown_tag;  // importer.h
  std::function<void(int)> notice;                      // importer.h
  // The prompts of an attended import; unset, nothing is asked. Before each file on drive A
  // or B, disk_ready(disk, drive) asks for the disk until the drive is ready: false ends
  // the import. A file that cannot be opened is passed to other_name, which returns the DOS
  // name of another file to try, "" to end the import. When a file of contact lines ends
  // without its end line and no matching file is left, the import goes on with the next
  // disk (disk_ready) or, on another drive, with the file next_name returns ("" ends it).
  std::function<bool(int, char)> disk_ready;
  std::function<std::string(const std::string&)> other_name;
  std::function<std::string()> next_name;
};

struct ImportOutcome {
  std::string error;  // "" when the import ran to its end
  Counters counters;
  std::vector<Rejection> rejections;
  std::string journal_path;      // the journal of a real import
  std::string reject_path;       // the reject file made, "" when nothing was rejected
  std::string preview_path;      // a preview's report
  bool resumed = false;          // it went on from a run that was cut short
  bool ended_at_prompt = false;  // Esc at a disk or file prompt ended it (error says so)
};

// Runs import `request.name` in the session's database: opens its files, reads the
// definition from P5.DAT and P6.DAT of the definitions directory and the defaults from
// VOLUME.SYS (current directory), and imports every matching file. A real import goes on
// from the journal a killed run of the same import left, writes its journal
// "IMPmmdd<n>.JNL" into the database directory and, when lines were rejected, the reject
// file and its log (import_files.h); a preview writes its report "IMPmmdd<n>.PRV" there.
ImportOutcome RunImport(const ImportRequest& request);

// The step: with a definition that asks for a preview, the counts are shown first and
// (attended) Y imports; unattended, only the preview is made. Shows message 325 for each
// file, the counters with messages 106 to 109 and message 282 at the end, then waits with
// message 20 unless the task is unattended. Esc after a key pressed (message 291), or at a
// line of an unknown tag (shown on row 20, message 289; attended), stops the import, which a
// later run goes on with. Attended, the disk and file prompts are asked (import_prompts.h):
// Esc at a disk, or at a file that cannot be opened, stops the import too; Esc at the name
// of the next file ends it as done. Returns kStepDone, or kStepStopped (abort flag set).
int PerformImport(const selection::StepContext& step);

}  // namespace ov::import

#endif  // OV_IMPORT_IMPORT_STEP_H_
