#include "ovfile/key_option.h"

#include <charconv>
#include <vector>

namespace ov::ovfile {
namespace {

struct FlagLetter {
  char letter;
  std::uint16_t flag;
};
constexpr FlagLetter kFlagLetters[] = {
    {'d', recman::kKeyDuplicates}, {'m', recman::kKeyModifiable}, {'b', recman::kKeyBinary},
    {'i', recman::kKeyInteger},    {'a', recman::kKeyAlternate},
};

std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  for (std::size_t start = 0;;) {
    std::size_t end = text.find(separator, start);
    parts.push_back(text.substr(start, end == std::string_view::npos ? end : end - start));
    if (end == std::string_view::npos) return parts;
    start = end + 1;
  }
}

bool ParseNumber(std::string_view text, std::uint16_t* value) {
  const char* end = text.data() + text.size();
  auto [stop, error] = std::from_chars(text.data(), end, *value);
  return !text.empty() && error == std::errc() && stop == end;
}

}  // namespace

bool ParseKeyOption(std::string_view text, recman::KeySpec* key, std::string* error) {
  key->segments.clear();
  std::uint16_t key_flags = 0;
  for (std::string_view part : Split(text, ',')) {
    std::vector<std::string_view> fields = Split(part, ':');
    recman::KeySegment segment;
    if (fields.size() < 2 || fields.size() > 3 || !ParseNumber(fields[0], &segment.position) ||
        !ParseNumber(fields[1], &segment.length)) {
      *error = "key segment \"" + std::string(part) + "\" is not POS:LEN[:FLAGS]";
      return false;
    }
    for (char c : fields.size() == 3 ? fields[2] : std::string_view()) {
      std::uint16_t flag = 0;
      for (const FlagLetter& f : kFlagLetters) {
        if (f.letter == c) flag = f.flag;
      }
      if (flag == 0) {
        *error = std::string("unknown key flag '") + c + "' (flags are d m b i a)";
        return false;
      }
      segment.flags |= flag;
    }
    key_flags |= segment.flags & (recman::kKeyDuplicates | recman::kKeyModifiable);
    key->segments.push_back(segment);
  }
  for (std::size_t i = 0; i < key->segments.size(); ++i) {
    key->segments[i].flags |= key_flags;
    if (i + 1 < key->segments.size()) key->segments[i].flags |= recman::kKeySegmented;
  }
  return true;
}

std::string FlagLetters(std::uint16_t flags) {
  std::string letters;
  for (const FlagLetter& f : kFlagLetters) {
    if (flags & f.flag) letters += f.letter;
  }
  return letters;
}

std::string SegmentType(std::uint16_t flags) {
  if (flags & recman::kKeyInteger) return "integer";
  if (flags & recman::kKeyAlternate) return "alternate";
  if (flags & recman::kKeyBinary) return "binary";
  return "text";
}

}  // namespace ov::ovfile
