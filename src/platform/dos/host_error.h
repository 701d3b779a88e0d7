// The host error number (errno) of the last failed file operation of the program, kept for
// the file-error screen's "Last I/O Error: %d %s" line. File operations of the DOS services
// set it; the record manager interface also records the engine's own
// (recman::Engine::last_os_error) when an engine call fails.

#ifndef OV_PLATFORM_DOS_HOST_ERROR_H_
#define OV_PLATFORM_DOS_HOST_ERROR_H_

#include <string>

namespace ov::dos {

// 0 when no file operation failed since the last ClearLastHostError.
int LastHostError();
void SetLastHostError(int error_number);
void ClearLastHostError();

// The host's text for an error number (strerror).
std::string HostErrorText(int error_number);

}  // namespace ov::dos

#endif  // OV_PLATFORM_DOS_HOST_ERROR_H_
