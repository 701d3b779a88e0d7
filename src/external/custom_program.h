// The site's custom program (F8 "Other Progs" of the contact and company screens): it is handed
// the record on screen in an exchange file and the record comes back as the program left it.
//
// The program is CUSTOM.EXE, or custom, in the current directory (names matched ignoring
// case), a regular file the user may run; it is run by that path, never looked up on PATH,
// with the exchange file's path as its one argument. The exchange file is a private file
// (dos::PrivateFile), removed afterwards on every path:
//
//   offset  width  content
//   0       10     database name, blank-padded
//   10      L      the record, envelope word included (L is the envelope word's value)
//   10 + L  67     database directory, NUL-terminated and NUL-padded

#ifndef OV_EXTERNAL_CUSTOM_PROGRAM_H_
#define OV_EXTERNAL_CUSTOM_PROGRAM_H_

#include <string>

#include "platform/coding.h"

namespace ov::external {

constexpr std::size_t kExchangeNameWidth = 10;
constexpr std::size_t kExchangeDirectoryWidth = 67;

enum class CustomResult {
  kTaken,     // the program ran and `record` holds what it left
  kMissing,   // there is no custom program: nothing was done
  kNotTaken,  // it did not run, or what it left was refused (the user was told); `record`
              // is as it was
};

// The path of the custom program in the current directory; "" when there is none.
std::string FindCustomProgram();

// Runs the custom program over `record` (a record buffer beginning with its envelope word).
// What comes back is taken only when the exchange file has exactly its layout's size
// (message 8 otherwise) and the record number (bytes 2-11) is unchanged (message 9 otherwise);
// the envelope word is always the one it had. A database directory of 67 characters or more
// does not fit the layout: message 10, nothing runs. Failures to make, reopen or read the
// exchange file are message 9999 with the error number.
CustomResult RunCustomProgram(ByteSpan record);

}  // namespace ov::external

#endif  // OV_EXTERNAL_CUSTOM_PROGRAM_H_
