// Stream files (text and binary files read or written with stdio) opened by DOS-style path.
// Streams opened here are registered so that the program's way out (shut down files) can
// close every one still open, as the system expects at its end.

#ifndef OV_PLATFORM_DOS_STREAMS_H_
#define OV_PLATFORM_DOS_STREAMS_H_

#include <cstdio>
#include <string_view>

namespace ov::dos {

// fopen of HostPath(dos_path) with the stdio mode, close-on-exec and only for a regular file
// (regular_file.h), never through a symbolic link when the mode writes; the stream is
// registered. Null on failure, with the host error kept as
// the last host error (host_error.h).
std::FILE* OpenStream(std::string_view dos_path, const char* mode);

// Closes a stream opened by OpenStream and forgets it. 0 on success, EOF when the close
// failed (the host error is kept); a stream that is not registered (already closed by
// CloseAllStreams) is left alone and gives 0.
int CloseStream(std::FILE* stream);

// Closes every registered stream. Returns how many were closed.
int CloseAllStreams();

}  // namespace ov::dos

#endif  // OV_PLATFORM_DOS_STREAMS_H_
