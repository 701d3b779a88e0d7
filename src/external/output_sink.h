// Where the bytes of an output go on the host: a printer port, a file or a command.
//
// Printer port n (1-3) is what the variable OV_LPTn names, /dev/lp0 to /dev/lp2 when it is
// unset: a device or a file (created when missing, written at its end so that every job
// sent to the port is kept), or, when the value begins with "|", a command run with
// "/bin/sh -c" on the rest, which receives the bytes on its standard input (its standard
// output and error go to /dev/null, away from the screen; its exit status tells whether it
// worked).

#ifndef OV_EXTERNAL_OUTPUT_SINK_H_
#define OV_EXTERNAL_OUTPUT_SINK_H_

#include <memory>
#include <string>
#include <string_view>

#include "platform/dos/executor.h"

namespace ov::external {

// The host destination of printer port n (1-3): OV_LPTn's value or the default device.
std::string PortDestination(int port);

class OutputSink {
 public:
  OutputSink() = default;
  ~OutputSink() { (void)Close(); }
  OutputSink(const OutputSink&) = delete;
  OutputSink& operator=(const OutputSink&) = delete;

  // Opens printer port n (1-3). False when the device or file cannot be opened or the
  // command cannot be started.
  bool OpenPort(int port);
  // Opens a host file for writing: emptied, or with `append` written at its end; created
  // when missing. Only a regular file is opened, never through a symbolic link
  // (dos::OpenFileToWrite). False when it cannot be.
  bool OpenFile(const std::string& host_path, bool append);
  // Creates a new host file that must not exist yet. False when it exists (errno EEXIST; a
  // symbolic link counts as existing) or cannot be made.
  bool CreateNew(const std::string& host_path);

  bool is_open() const { return fd_ >= 0; }
  bool is_command() const { return child_ != nullptr; }
  int fd() const { return fd_; }

  // Writes every byte. False on a failed or short write (a device error, a full disk, a
  // command that has ended), and when nothing is open.
  bool Write(std::string_view bytes);

  // Closes what is open. For a command, waits for it to end: false when it did not end with
  // exit status 0. False too when the close itself fails. True when nothing was open.
  bool Close();

 private:
  int fd_ = -1;
  std::unique_ptr<dos::Child> child_;
};

// The status of printer port n (1-3) as its device reports it (Linux's parallel-port
// status): the message number of its problem (41 not selected, 42 out of paper, 43 I/O
// error); 0 when ready, and when the destination reports no status (a file, a command,
// another kind of device, a destination that cannot be opened).
int PortProblem(int port);

// The message number for a parallel-port status byte as Linux reports it (LPGETSTATUS):
// 41 when not selected, else 42 when out of paper, else 43 when the error line is active,
// else 0.
int PortStatusProblem(int status);

}  // namespace ov::external

#endif  // OV_EXTERNAL_OUTPUT_SINK_H_
