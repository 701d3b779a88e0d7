#include "criteria/condition.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

#include "forms/field_types.h"
#include "records/activity_record.h"

namespace ov::criteria {
namespace {

constexpr int kCommentField = 17;
constexpr layout::Field kDouble{"number", 0, 8, layout::Kind::kDouble};

int Sign(double a, double b) { return a < b ? -1 : a > b ? 1 : 0; }

std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// The field's bytes as text of `length` characters: zero bytes and bytes past its end blank.
std::string Padded(ConstByteSpan field, std::size_t length) {
  std::string text(length, ' ');
  for (std::size_t i = 0; i < length && i < field.size(); ++i) {
    if (field[i] != 0) text[i] = static_cast<char>(field[i]);
  }
  return text;
}

int CompareText(const std::string& a, const std::string& b) {
  const int c = std::memcmp(a.data(), b.data(), std::min(a.size(), b.size()));
  return c < 0 ? -1 : c > 0 ? 1 : 0;
}

double NumberOf(ConstByteSpan field, int type) {
  switch (type) {
    case forms::kInteger:
      return field.size() >= 2 ? DecodeSigned16(field) : 0;
    case forms::kTinyInteger:
      return field.empty() ? 0 : field[0];
    default:
      return field.size() >= 8 ? layout::GetDouble(field, kDouble) : 0;
  }
}

}  // namespace

std::string JoinComment(ConstByteSpan activity) {
  const layout::Field& lines = records::activity::kCommentLines;
  std::string joined;
  for (std::size_t line = 0; line < lines.count; ++line) {
    const std::size_t start = lines.offset + line * lines.width;
    if (start >= activity.size()) break;
    const std::size_t end = std::min(activity.size(), start + lines.width);
    std::size_t n = start;
    while (n < end && activity[n] != 0) ++n;
    joined.append(activity.begin() + start, activity.begin() + n);
    if (line + 1 < lines.count) joined.push_back(' ');
  }
  return Upper(joined);
}

bool TestCondition(const Condition& condition, const FieldSource& contact,
                   const FieldSource* company, char field_class, std::string_view joined_comment) {
  const FieldSource& source =
      company != nullptr && field_class == kCompanyClass ? *company : contact;
  const int n = condition.field;
  if (n < records::kFirstActivityField || source.dictionary == nullptr || source.fields == nullptr)
    return false;
  if (n >= records::FieldCount(*source.dictionary) || n >= static_cast<int>(source.fields->size()))
    return false;
  const ConstByteSpan field = (*source.fields)[n];
  if (field.empty()) return false;
  const records::FieldEntry entry = records::EntryAt(*source.dictionary, n);
  const std::string& op = condition.op;
  const ConstByteSpan value(condition.value);

  int compare = 0;
  bool found = false;
  if (forms::IsNumber(entry.type)) {
    compare = Sign(NumberOf(field, entry.type), layout::GetDouble(value, kDouble));
  } else if (entry.type == forms::kDate && value[0] == '?') {
    compare = CompareText(Padded(field.subspan(std::min<std::size_t>(4, field.size())), 4),
                          Padded(value.subspan(4), 4));
  } else if (entry.type == forms::kDate || entry.type == forms::kTime) {
    const std::size_t length = entry.type == forms::kDate ? 8 : 4;
    compare = CompareText(Padded(field, length), Padded(value, length));
  } else {
    std::string text = Padded(value, kValueWidth);
    if (op != "EQ" && op != "NE") {
      while (!text.empty() && text.back() == ' ') text.pop_back();
    } else {
      text.resize(std::min(kValueWidth, field.size()));
    }
    if (text.empty()) text.assign(std::min(kValueWidth, field.size()), ' ');
    if (op == "NF" || op == "SF") {
      const std::string haystack =
          n == kCommentField ? std::string(joined_comment) : Upper(Padded(field, field.size()));
      found = haystack.find(Upper(text)) != std::string::npos;
    } else {
      compare = CompareText(Padded(field, text.size()), text);
    }
  }
  if (op == "GE") return compare >= 0;
  if (op == "LE") return compare <= 0;
  if (op == "NE") return compare != 0;
  if (op == "EQ" || op == "PM") return compare == 0;
  if (op == "GT") return compare > 0;
  if (op == "LT") return compare < 0;
  if (op == "NF") return !found;
  if (op == "SF") return found;
  return false;
}

}  // namespace ov::criteria
