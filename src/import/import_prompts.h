// The disk and file prompts of an attended import, on the message lines (rows 22-23).

#ifndef OV_IMPORT_IMPORT_PROMPTS_H_
#define OV_IMPORT_IMPORT_PROMPTS_H_

#include <string>

namespace ov::import {

constexpr int kMessageInsertDisk = 284;
constexpr int kMessageFileName = 285;
constexpr int kMessageTypeFileName = 286;
constexpr int kMessageCannotOpen = 290;
constexpr int kTypedNameMax = 40;

// Asks for disk `disk` in `drive` (message 284) until the drive's root can be reached.
// False on Esc.
bool AskForDisk(int disk, char drive);

// Asks for the name of a file (message 285 on row 22, the name typed after it, up to 40
// characters; message 286 on row 23). The name as typed, blanks trimmed; "" on Esc.
std::string AskForFileName();

// Tells that `name` cannot be opened (message 290), then asks for another name. "" on Esc.
std::string AskForOtherFile(const std::string& name);

}  // namespace ov::import

#endif  // OV_IMPORT_IMPORT_PROMPTS_H_
