#include "tools/ovsetup/catalogue_text.h"

#include <fstream>
#include <optional>
#include <sstream>

#include "platform/console/cp437.h"

namespace ov::setup {

bool Utf8ToCp437(std::string_view utf8, std::string* bytes) {
  bytes->clear();
  console::Utf8Decoder decoder;
  for (char c : utf8) {
    const auto byte = static_cast<unsigned char>(c);
    if (!decoder.Partial() && byte < 0x80) {
      if (byte < 0x20 || byte == 0x7F) return false;
      *bytes += c;
      continue;
    }
    const console::Utf8Decoder::Result result = decoder.Feed(byte);
    if (result == console::Utf8Decoder::Result::kInvalid) return false;
    if (result == console::Utf8Decoder::Result::kMore) continue;
    const std::optional<std::uint8_t> cp437 = console::UnicodeToCp437(decoder.character());
    if (!cp437.has_value()) return false;
    *bytes += static_cast<char>(*cp437);
  }
  return !decoder.Partial();
}

std::string Cp437ToUtf8(std::string_view bytes) {
  std::string text;
  for (char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7F) {
      text += c;
    } else {
      console::AppendUtf8(text, console::Cp437ToUnicode(byte));
    }
  }
  return text;
}

std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (line.ends_with('\r')) line.remove_suffix(1);
    lines.push_back(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

bool ReadTextFile(const std::string& path, std::string* text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream content;
  content << in.rdbuf();
  *text = content.str();
  return !in.bad();
}

bool WriteTextFile(const std::string& path, std::string_view text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  out.close();
  return !out.fail();
}

std::string RecordFilePath(std::string_view directory, std::string_view name) {
  while (directory.size() > 1 && (directory.ends_with('/') || directory.ends_with('\\'))) {
    directory.remove_suffix(1);
  }
  if (directory.empty()) return std::string(name);
  return std::string(directory) + "\\" + std::string(name);
}

OpenRecordFile::OpenRecordFile(std::string path, int mode) {
  status_ = store::OpenFile(path, mode, &handle_);
  owned_ = status_ == 0;
  if (status_ == store::kAlreadyOpen) status_ = 0;
}

OpenRecordFile::~OpenRecordFile() {
  if (owned_) (void)store::CloseFile(handle_);
}

std::string StatusError(std::string_view what, store::Status status) {
  return std::string(what) + ": record manager status " + std::to_string(status);
}

}  // namespace ov::setup
