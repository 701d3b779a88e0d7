// The gateway run: every gateway log of a directory ("EMAIL*.LOG", any case), its entries
// taken into the spool (spool.h) and each sent once as a mail through a sendmail-compatible
// command, or set aside when it cannot be sent as it is.

#ifndef OV_TOOLS_OVMAILGATE_GATEWAY_H_
#define OV_TOOLS_OVMAILGATE_GATEWAY_H_

#include <cstdio>
#include <string>
#include <vector>

namespace ov::mailgate {

struct GatewayOptions {
  std::string directory = ".";
  std::vector<std::string> command;  // the sendmail command and its arguments
  std::string from;                  // the From header; "" for none
  bool dry_run = false;              // show what would be sent; change nothing
};

// Runs the gateway once. Reports each mail sent on `out` and each problem on `err`; a dry run
// reports on `out` what a run would do with each entry, decided as a run decides. An entry
// is set aside (copied to the .BAD file and reported) when it is malformed, has no usable
// recipient, names no readable message file or one outside the log's directory, or was being
// sent when a run and its sender were stopped (it may have gone out; its message file is
// kept). An entry whose message file is still being written is left for the next run, as is
// everything after an entry the command failed on. A sent entry's message file is removed.
// Returns 0 when everything went (always, for a dry run that could read the directory), 1
// when something was set aside or not sent, or when the directory is missing or cannot be
// read (reported on `err`).
int RunGateway(const GatewayOptions& options, std::FILE* out, std::FILE* err);

}  // namespace ov::mailgate

#endif  // OV_TOOLS_OVMAILGATE_GATEWAY_H_
