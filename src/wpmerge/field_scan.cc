#include "wpmerge/field_scan.h"

#include <algorithm>
#include <cctype>
#include <cstdint>

namespace ov::wpmerge {
namespace {

std::string Upper(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return upper;
}

// Adds `name` unless it is there already (without regard to case) or the list is full.
void Keep(std::string name, FieldNames* names) {
  if (name.empty() || name.size() > kMaxFieldNameLength || names->size() >= kMaxFieldNames) return;
  const std::string upper = Upper(name);
  if (std::none_of(names->begin(), names->end(),
                   [&upper](const std::string& n) { return Upper(n) == upper; })) {
    names->push_back(std::move(name));
  }
}

// The text from `start` up to the first byte of `ends`; nullopt when the text ends first or
// the name would be longer than a field name can be (the scan goes on after it either way).
std::optional<std::string_view> NameAt(std::string_view text, std::size_t start,
                                       std::string_view ends, std::size_t* next) {
  const std::size_t end = text.find_first_of(ends, start);
  if (end == std::string_view::npos) {
    *next = text.size();
    return std::nullopt;
  }
  *next = end + 1;
  return text.substr(start, end - start);
}

// FLD and a number from 1 to 12 or from 21, with what may follow it.
bool IsWordPerfectField(std::string_view name) {
  if (!name.starts_with("FLD")) return false;
  int number = 0;
  std::size_t at = 3;
  // Only whether the number is from 1 to 12 or from 21 on matters: it stops growing at 100.
  while (at < name.size() && std::isdigit(static_cast<unsigned char>(name[at]))) {
    if (number < 100) number = number * 10 + (name[at] - '0');
    ++at;
  }
  return at > 3 && ((number >= 1 && number <= 12) || number >= 21);
}

void KeepWordPerfect(std::string_view name, FieldNames* names) {
  std::string upper = Upper(name.substr(0, name.find('?')));
  if (IsWordPerfectField(upper)) Keep(std::move(upper), names);
}

// A WordPerfect scan: each name starts after `opener` and ends at a byte of `ends`.
FieldNames ScanAfter(std::string_view text, std::string_view opener, std::string_view ends) {
  FieldNames names;
  std::size_t at = 0;
  while ((at = text.find(opener, at)) != std::string_view::npos) {
    std::size_t next = 0;
    const auto name = NameAt(text, at + opener.size(), ends, &next);
    if (name) KeepWordPerfect(*name, &names);
    at = next;
  }
  return names;
}

}  // namespace

FieldNames ScanWord(std::string_view document) {
  FieldNames names;
  if (document.size() <= kTextStart) return names;
  const std::string_view text = document.substr(kTextStart);
  std::size_t at = 0;
  while ((at = text.find('\xAE', at)) != std::string_view::npos) {
    std::size_t next = 0;
    const auto name = NameAt(text, at + 1, "\xAF\r", &next);
    if (name && !name->empty() && (name->front() == 'F' || name->front() == 'f')) {
      Keep(std::string(*name), &names);
    }
    at = next;
  }
  return names;
}

FieldNames ScanWordStar(std::string_view document) {
  FieldNames names;
  if (document.size() <= kTextStart) return names;
  std::string_view text = document.substr(kTextStart);
  text = text.substr(0, text.find('\x1A'));
  std::size_t at = 0;
  while ((at = text.find('&', at)) != std::string_view::npos) {
    std::size_t next = 0;
    const auto name = NameAt(text, at + 1, "&\r\n", &next);
    if (!name || text[next - 1] != '&') {
      // A line end cancels the name; the "&" that began it may not end another.
      at = next;
      continue;
    }
    std::string upper = Upper(name->substr(0, name->find("/O")));
    if (upper.starts_with("FLD")) {
      Keep(std::move(upper), &names);
      at = next;
    } else {
      // Not a field: its closing "&" may open the next name.
      at = next - 1;
    }
  }
  return names;
}

FieldNames ScanWordPerfect50(std::string_view text) { return ScanAfter(text, "\x06", "^"); }

FieldNames ScanWordPerfect51(std::string_view text) { return ScanAfter(text, "\x36\xDE", "~"); }

FieldNames ScanWordPerfect6(std::string_view text) {
  FieldNames names;
  std::size_t at = 0;
  while ((at = text.find("\xDEL", at)) != std::string_view::npos) {
    const std::size_t open = text.find('\xDE', at + 2);
    if (open == std::string_view::npos) break;
    std::size_t next = 0;
    const auto name = NameAt(text, open + 1, "\xDE", &next);
    if (name) KeepWordPerfect(*name, &names);
    at = next;
  }
  return names;
}

std::optional<std::size_t> WordPerfectPrefix(std::string_view document) {
  constexpr std::size_t kLeast = 16;
  if (document.size() < kLeast || !document.starts_with("\xFFWPC")) return std::nullopt;
  std::uint32_t offset = 0;
  for (int i = 3; i >= 0; --i) offset = offset << 8 | static_cast<unsigned char>(document[4 + i]);
  if (offset < kLeast || offset > document.size()) return std::nullopt;
  return offset;
}

}  // namespace ov::wpmerge
