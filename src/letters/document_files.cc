/*
 * Finds, copies and deletes letter documents with host file calls, turning each DOS-style path
 * into a host path just before use.
 */
#include "letters/document_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>

#include "platform/dos/path.h"
#include "platform/dos/regular_file.h"
#include "settings/document_path.h"

namespace ov::letters {

std::string LetterDocument(std::string_view name) {
  // The name is checked before DocumentPath is called, so a refused name makes no directories.
  if (name.find_first_of("\\/:") != std::string_view::npos ||
      name.find("..") != std::string_view::npos) {
    return "";
  }
  return settings::DocumentPath(name);
}

bool DocumentExists(std::string_view path) {
  struct stat st {};
  // lstat looks at the entry itself, so a link counts as existing even when its target is gone.
  return !path.empty() && ::lstat(dos::HostPath(path).c_str(), &st) == 0;
}

CopyResult CopyDocument(std::string_view from, std::string_view to) {
  // The source is opened first because opening the target empties it; a missing source thus leaves
  // an old target as it was.
  const int in = dos::OpenRegularFile(dos::HostPath(from), O_RDONLY);
  if (in < 0) return CopyResult::kNoSource;
  const int out = dos::OpenFileToWrite(dos::HostPath(to), O_WRONLY | O_CREAT | O_TRUNC, 0666);
  CopyResult result = out < 0 ? CopyResult::kNoTarget : CopyResult::kCopied;
  std::array<char, 8192> buffer;
  while (result == CopyResult::kCopied) {
    const ssize_t got = ::read(in, buffer.data(), buffer.size());
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    // write may take fewer bytes than asked, so the rest of the block is offered again from
    // `done`.
    for (ssize_t done = 0; done < got;) {
      const ssize_t put = ::write(out, buffer.data() + done, static_cast<std::size_t>(got - done));
      if (put < 0 && errno == EINTR) continue;
      if (put <= 0) {
        result = CopyResult::kNoTarget;
        break;
      }
      done += put;
    }
  }
  // Closing can be the first call to report a failed write, so its result counts too.
  if (out >= 0 && ::close(out) != 0) result = CopyResult::kNoTarget;
  ::close(in);
  return result;
}

void DeleteDocument(std::string_view path) {
  if (!path.empty()) (void)::unlink(dos::HostPath(path).c_str());
}

}  // namespace ov::letters
