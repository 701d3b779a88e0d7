/*
 * Asks an attended user for the next disk or for a file name and hands back the answer, with false
 * or an empty string standing for Esc. AskForOtherFile first reports the file that failed, then
 * relies on AskForFileName for the new name.
 */
#include "import/import_prompts.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>

#include "forms/editors.h"
#include "messages/messages.h"
#include "platform/dos/path.h"
#include "session/session.h"
#include "ui/screen_writer.h"

namespace ov::import {
namespace {

bool IsDirectory(const std::string& host_path) {
  struct stat st;
  return stat(host_path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

bool AskForDisk(int disk, char drive) {
  const std::string root = dos::HostPath(std::string(1, drive) + ":\\");
  // The question comes before the test, so even a disk already in the drive is asked for once.
  do {
    if (messages::Ask(kMessageInsertDisk, {disk, drive}) == console::kKeyEsc) return false;
  } while (!IsDirectory(root));
  return true;
}

std::string AskForFileName() {
  const int colour = TheSession().colours.message;
  std::array<Byte, kTypedNameMax> typed;
  // Blanks mean that nothing is typed yet: they let the loop below start, and a field left blank
  // is asked for again.
  typed.fill(' ');
  const auto blank = [&] {
    return std::all_of(typed.begin(), typed.end(), [](Byte b) { return b == ' '; });
  };
  messages::ClearMessageLines();
  const int width = messages::ShowMessageAt(messages::kMessageRow, messages::kMessageColumn, colour,
                                            kMessageFileName);
  messages::ShowMessageAt(messages::kPromptRow, messages::kMessageColumn, colour,
                          kMessageTypeFileName);
  bool escaped = false;
  while (blank() && !escaped) {
    escaped = forms::EditText(typed, messages::kMessageRow, messages::kMessageColumn + width + 1,
                              kTypedNameMax, 'a', "", /*echo=*/true) == console::kKeyEsc;
  }
  messages::ClearMessageLines();
  if (escaped) return "";
  std::string name(typed.begin(), typed.end());
  // Only trailing blanks go; leading ones stay in the name.
  name.erase(name.find_last_not_of(' ') + 1);
  return name;
}

std::string AskForOtherFile(const std::string& name) {
  if (messages::Ask(kMessageCannotOpen, {name}) == console::kKeyEsc) return "";
  return AskForFileName();
}

}  // namespace ov::import
