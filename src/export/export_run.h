// An export run: the EXPORT and REMOTE steps of a task.
//
// The step's argument names the export definition (export_records.h); its step detail, when
// there is one, holds the activity criteria at offset 54 (the criteria block: the expression,
// then the conditions), which choose the activities written; without one every activity is.
// Private activities (code "PRI") are never written.
//
// The run shows message 283 with the export's name, reads the header (message 274 when it is
// missing: nothing is exported) and its details, opens where the export goes, writes what
// comes before the contacts, then each contact of the task's selection that the user may
// read (REMOTE: only those whose change mark is 'Y') with its company and activities. A REMOTE
// export writes an activity only when it is not older than the contact's last export (the
// date at contact offset 351 before this run; every activity when it is blank).
//
// Where it goes: with the e-mail detail, a new message file in the current directory, named
// in the user's gateway log (an entry with "TEXPORT") once it is complete; EMAIL.SYS
// missing: message 328. Otherwise the file: "X:" and the name for drive letter X, the name as
// it is without one; a '>' in it appends. A diskette drive (A, B) first asks for the disk
// (message 257) and, while its directory cannot be reached, for the drive (258); Esc at
// either stops. A file that cannot be made: message 259. A CSV export with activities
// writes them to a second file (header offset 150); by e-mail it has none.
//
// Nothing is changed before everything is safe: the files are written under temporary names
// and renamed once flushed to the disk (export_output.h), so a full disk (message 276), Esc
// (message 256, after a key is pressed) or a crash leaves the files as they were and no
// contact marked. Then, in one transaction of P1.DAT, every exported contact gets today's
// date at offset 351 and, for REMOTE, the change mark 'N'; a contact locked by another user,
// or changed since it was exported, keeps its date and mark (it goes out again next time).
// Message 281 when done.

#ifndef OV_EXPORT_EXPORT_RUN_H_
#define OV_EXPORT_EXPORT_RUN_H_

#include <cstddef>

#include "selection/step_context.h"

namespace ov::exporting {

// Where the criteria block lies in the step detail.
constexpr std::size_t kExportCriteriaOffset = 54;

constexpr int kMessageWriting = 283;
constexpr int kMessageDone = 281;
constexpr int kMessageDescriptions = 253;
constexpr int kMessageCodes = 254;
constexpr int kMessageContacts = 255;
constexpr int kMessageStopExport = 256;
constexpr int kMessageInsertDisk = 257;
constexpr int kMessageDriveNotReady = 258;
constexpr int kMessageCannotOpen = 259;
constexpr int kMessageNoExport = 274;
constexpr int kMessageUnknownFormat = 275;
constexpr int kMessageWriteFailed = 276;
constexpr int kMessageNoEmail = 328;

// Runs the export the step's argument names; `remote` for REMOTE. kStepDone when it ran (or
// could not begin: its message was shown), kStepStopped when the user stopped it (the abort
// flag is then set).
int RunExport(const selection::StepContext& step, bool remote);

}  // namespace ov::exporting

#endif  // OV_EXPORT_EXPORT_RUN_H_
