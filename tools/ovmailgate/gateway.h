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

// Runs the gateway once. Reports each mail sent (or, for a dry run, that would be sent) on
// `out` and each problem on `err`. An entry is set aside (copied to the .BAD file and
// reported) when it is malformed, has no usable recipient, names no readable message file or
// one outside the log's directory, or was being sent when a run was stopped (it may have
// gone out). An entry whose message file is still being written is left for the next run, as
// is everything after an entry the command failed on.
// Returns 0 when everything went, 1 when something was set aside or not sent.
int RunGateway(const GatewayOptions& options, std::FILE* out, std::FILE* err);

}  // namespace ov::mailgate

#endif  // OV_TOOLS_OVMAILGATE_GATEWAY_H_
