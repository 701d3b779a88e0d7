// The screens of the failures the record manager interface cannot hand back (ReportFileError,
// ShutDownFiles in store/record_manager.h). The store draws nothing itself: the program
// installs the screens (start-up installs those of ui/file_error_screen.h).

#ifndef OV_STORE_FILE_ERROR_H_
#define OV_STORE_FILE_ERROR_H_

#include <string_view>

namespace ov::store {

struct FileErrorScreens {
  // Shows that `operation` on the file named `file` failed with `status`, with the last host
  // error number (0 for none), and waits until the user lets the program end.
  void (*file_error)(int status, std::string_view file, std::string_view operation,
                     int host_error) = nullptr;
  // Shows that closing the files failed with `status` and waits for a key.
  void (*close_error)(int status) = nullptr;
};

// Installs the screens. A screen not installed is a line on standard error, and nothing is
// waited for.
void InstallFileErrorScreens(const FileErrorScreens& screens);

}  // namespace ov::store

#endif  // OV_STORE_FILE_ERROR_H_
