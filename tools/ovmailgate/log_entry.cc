#include "ovmailgate/log_entry.h"

#include <algorithm>

#include "external/gateway_log.h"

namespace ov::mailgate {

namespace {

std::string TrimRight(std::string_view text) {
  const std::size_t end = text.find_last_not_of(' ');
  return end == std::string_view::npos ? "" : std::string(text.substr(0, end + 1));
}

std::vector<std::string_view> Lines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (line.ends_with('\r')) line.remove_suffix(1);
    lines.push_back(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

bool IsMailbox(std::string_view address) {
  const std::size_t at = address.find('@');
  if (at == 0 || at == std::string_view::npos || at + 1 == address.size()) return false;
  if (address.find('@', at + 1) != std::string_view::npos) return false;
  return std::none_of(address.begin(), address.end(), [](char c) {
    const unsigned char u = static_cast<unsigned char>(c);
    return u <= ' ' || u >= 127 ||
           std::string_view("<>()[],;:\"\\").find(c) != std::string_view::npos;
  });
}

}  // namespace

std::vector<EntrySpan> SplitEntries(std::string_view text, std::size_t* rest) {
  std::vector<EntrySpan> entries;
  std::size_t start = 0, at = 0;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    if (end == std::string_view::npos) break;
    std::string_view line = text.substr(at, end - at);
    if (line.ends_with('\r')) line.remove_suffix(1);
    at = end + 1;
    if (line == external::kEntryEnd) {
      entries.push_back({start, at - start});
      start = at;
    }
  }
  *rest = start;
  return entries;
}

std::string ParseEntry(std::string_view text, Entry* entry) {
  *entry = {};
  const std::vector<std::string_view> lines = Lines(text);
  std::size_t n = 0;
  const auto next = [&](char kind) -> std::string_view {
    if (n >= lines.size() || lines[n].empty() || lines[n][0] != kind) return {};
    return lines[n++];
  };
  std::string_view line = next('F');
  if (line.size() < 2) return "no message file line";
  entry->file = std::string(line.substr(1));
  if (n < lines.size() && lines[n] == external::kExportLine) {
    entry->is_export = true;
    ++n;
  }
  line = next('S');
  if (line.empty()) return "no subject line";
  entry->subject = TrimRight(line.substr(1));
  for (int i = 1; i <= 4; ++i) {
    line = next('M');
    if (line.size() < 2 || line[1] != '0' + i)
      return "message line " + std::to_string(i) + " missing";
    entry->lines.push_back(TrimRight(line.substr(2)));
  }
  using external::kAddressWidth, external::kIdWidth, external::kNameWidth;
  while (!(line = next('D')).empty()) {
    if (line.size() < 1 + kIdWidth + kNameWidth) return "a recipient line is too short";
    Recipient r{TrimRight(line.substr(1, kIdWidth)),
                TrimRight(line.substr(1 + kIdWidth, kNameWidth)),
                TrimRight(line.substr(1 + kIdWidth + kNameWidth, kAddressWidth))};
    if (!IsMailbox(r.address)) return "recipient " + r.id + " has no usable address";
    entry->recipients.push_back(std::move(r));
  }
  if (entry->recipients.empty()) return "no recipients";
  if (n + 1 != lines.size() || lines[n] != external::kEntryEnd) return "lines out of order";
  return "";
}

}  // namespace ov::mailgate
