// Reading a template file and writing a merged document or data file: whole files of bytes,
// bounded on the way in, never through a symbolic link on the way out.

#ifndef OV_DOCUMENTS_DOCUMENT_FILE_H_
#define OV_DOCUMENTS_DOCUMENT_FILE_H_

#include <cstddef>
#include <string>
#include <string_view>

namespace ov::documents {

constexpr std::size_t kMaxTemplateSize = std::size_t{64} << 20;

// Reads the regular file at the host path into *bytes. 0, EFBIG when it holds more than
// `limit` bytes, or the host's error number (dos::OpenErrorText tells it).
int ReadWholeFile(const std::string& host_path, std::size_t limit, std::string* bytes);

// Writes `bytes` as the whole file at the host path, made or emptied first (a symbolic link
// there is refused, never followed). 0, or the host's error number.
int WriteWholeFile(const std::string& host_path, std::string_view bytes);

// Writes `bytes` to the open descriptor (a private temporary file). 0, or the host's error
// number.
int WriteAll(int fd, std::string_view bytes);

}  // namespace ov::documents

#endif  // OV_DOCUMENTS_DOCUMENT_FILE_H_
