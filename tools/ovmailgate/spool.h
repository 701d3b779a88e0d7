// The gateway's own files beside a gateway log "EMAILxxx.LOG", which make every entry go out
// exactly once however the gateway is stopped:
//
//   EMAILxxx.GWS  the spool: the entries taken out of the log, in order; only appended to
//                 until every entry in it is done, then emptied
//   EMAILxxx.GWT  present only while entries are being moved from the log to the spool: the
//                 spool's size before ("S"), where in the log the move started ("K"), the
//                 log bytes moved ("L") and the bytes appended to the spool ("A")
//   EMAILxxx.GWJ  the journal of the spool's entries, one line each, by spool offset:
//                 "B off" a sender started, "E off" sent, "F off why" the command failed
//                 (tried again next run), "X off why" set aside; "C" the spool is being
//                 emptied. Held locked (flock) by the gateway and its sender for a run.
//   EMAILxxx.BAD  entries set aside, as they were in the log

#ifndef OV_TOOLS_OVMAILGATE_SPOOL_H_
#define OV_TOOLS_OVMAILGATE_SPOOL_H_

#include <map>
#include <string>
#include <string_view>

namespace ov::mailgate {

struct GatewayFiles {
  std::string log, spool, take, journal, set_aside;
};

// The names for a log path ending in ".LOG" (any case).
GatewayFiles FilesFor(const std::string& log_path);

// The whole content of a file; "" when it is missing.
std::string ReadWhole(const std::string& path);

// The log text with a part at its end that is not a whole entry (left by a writer that died)
// closed with a "ZTerminate" line, so that it becomes an entry of its own (one that will be
// set aside).
std::string ClosedEntries(std::string text);

// Moves every byte of the log into the spool under the log's first-byte lock, finishing a
// move that a stopped run left half done first; the bytes moved are ClosedEntries of the
// log's. Returns "" or what went wrong (the log stays locked by another program: left for the
// next run).
[[nodiscard]] std::string TakeLog(const GatewayFiles& files);

// Appends a line to the open journal and makes it durable. False when that failed.
bool AppendDurably(int fd, std::string_view line);

// The last journal letter of each spool offset ('B', 'E', 'F' or 'X'); *emptying is set when
// the journal ends with "C".
std::map<std::size_t, char> ReadJournal(const std::string& path, bool* emptying);

// Empties the spool, then the journal (the "C" line written first).
[[nodiscard]] bool EmptySpool(const GatewayFiles& files, int journal_fd);

}  // namespace ov::mailgate

#endif  // OV_TOOLS_OVMAILGATE_SPOOL_H_
