#include "tools/ovsetup/catalogue_text.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>

#include "platform/console/cp437.h"

namespace ov::setup {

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

std::string_view Trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

std::vector<std::string> Columns(std::string_view line, std::size_t count) {
  std::vector<std::string> columns;
  for (std::size_t at = 0;;) {
    const std::size_t bar =
        columns.size() + 1 == count ? std::string_view::npos : line.find('|', at);
    columns.emplace_back(Trimmed(line.substr(at, bar - at)));
    if (bar == std::string_view::npos) return columns;
    at = bar + 1;
  }
}

std::string_view NextWord(std::string_view* rest) {
  const std::size_t blank = rest->find(' ');
  std::string_view word = rest->substr(0, blank);
  *rest = blank == std::string_view::npos ? std::string_view() : rest->substr(blank + 1);
  return word;
}

bool Number(std::string_view text, int low, int high, int* value) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), *value);
  return error == std::errc() && end == text.data() + text.size() && *value >= low &&
         *value <= high;
}

std::vector<std::string> TextFilesIn(const std::string& directory) {
  namespace fs = std::filesystem;
  std::vector<std::string> files;
  std::error_code ignored;
  if (!fs::is_directory(directory, ignored)) return files;
  for (const fs::directory_entry& entry : fs::directory_iterator(directory, ignored)) {
    if (entry.path().extension() == ".txt") files.push_back(entry.path().string());
  }
  std::sort(files.begin(), files.end());
  return files;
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

// Reads every record of an open file whose key begins with `prefix`, at most `size` bytes
// each, into *records by their first `key_width` key bytes.
std::string ReadRecords(store::Handle file, const std::string& prefix, std::size_t size,
                        std::size_t key_width, std::map<std::string, std::vector<Byte>>* records) {
  if (store::Status s = store::Start(file, 0, prefix); s != 0 && s != 4) {
    return StatusError("start", s);
  }
  for (;;) {
    std::vector<Byte> record(size, 0);
    const store::Status s = store::ReadNext(file, record);
    if (s == 9) return "";
    if (s != 0) return StatusError("read", s);
    record.resize(std::clamp<std::size_t>(DecodeFixed16(record), 2 + key_width, size));
    std::string key(record.begin() + 2, record.begin() + 2 + static_cast<long>(key_width));
    if (key.compare(0, prefix.size(), prefix) != 0) return "";
    (*records)[std::move(key)] = std::move(record);
  }
}

}  // namespace ov::setup
