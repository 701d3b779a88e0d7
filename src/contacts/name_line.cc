#include "contacts/name_line.h"

#include <algorithm>
#include <cctype>
#include <string_view>

#include "platform/layout.h"
#include "records/contact_record.h"

namespace ov::contacts {

namespace {

using records::kContactFields;

std::string Trimmed(ConstByteSpan record, const layout::Field& field) {
  std::string text = layout::GetText(record, field);
  const std::size_t end = text.find_last_not_of(' ');
  text.erase(end == std::string::npos ? 0 : end + 1);
  const std::size_t begin = text.find_first_not_of(' ');
  return begin == std::string::npos ? std::string() : text.substr(begin);
}

// The same field in the remembered copy of bytes 189..234.
std::string Remembered(ConstByteSpan remembered, const layout::Field& field) {
  std::string text(reinterpret_cast<const char*>(remembered.data()) + (field.offset - kNamesOffset),
                   field.width);
  const std::size_t nul = text.find('\0');
  if (nul != std::string::npos) text.erase(nul);
  const std::size_t end = text.find_last_not_of(' ');
  text.erase(end == std::string::npos ? 0 : end + 1);
  const std::size_t begin = text.find_first_not_of(' ');
  return begin == std::string::npos ? std::string() : text.substr(begin);
}

static_assert(records::contact::kSalutation.offset == kNamesOffset + kNamesWidth);

// A first name that is only an initial: the formal form suits it better.
bool IsInitialOnly(std::string_view first) {
  if (first.size() <= 1) return true;
  if (first.size() == 2) return first[1] == '.';
  return first.size() == 5 && std::isalpha(static_cast<unsigned char>(first[0])) &&
         first[1] == '.' && first[2] == ' ' && std::isalpha(static_cast<unsigned char>(first[3])) &&
         first[4] == '.';
}

}  // namespace

std::string NameLine(ConstByteSpan contact) {
  const std::string prefix = Trimmed(contact, records::contact::kNamePrefix);
  const std::string first = Trimmed(contact, records::contact::kFirstName);
  const std::string initial = Trimmed(contact, records::contact::kMiddleInitial);
  const std::string last = Trimmed(contact, records::contact::kLastName);
  std::string line;
  if (!first.empty() || !initial.empty() || !last.empty()) {
    for (const std::string& part :
         {prefix, first, initial.empty() ? initial : initial + ".", last}) {
      if (part.empty()) continue;
      if (!line.empty()) line += ' ';
      line += part;
    }
  }
  line.resize(kNameLineWidth, ' ');
  return line;
}

bool UpdateSalutation(ByteSpan contact, ConstByteSpan remembered, bool formal) {
  const std::string before = layout::GetText(contact, records::contact::kSalutation);
  const std::string salutation = Trimmed(contact, records::contact::kSalutation);
  const bool names_unchanged =
      std::equal(remembered.begin(), remembered.end(), contact.begin() + kNamesOffset);
  if (!salutation.empty() && names_unchanged) return false;

  const std::string prefix = Trimmed(contact, records::contact::kNamePrefix);
  const std::string first = Trimmed(contact, records::contact::kFirstName);
  const std::string initial = Trimmed(contact, records::contact::kMiddleInitial);
  const std::string last = Trimmed(contact, records::contact::kLastName);
  const std::string formal_form = prefix.empty() ? last : prefix + " " + last;
  std::string result = salutation;
  if (first.empty() && initial.empty() && last.empty()) {
    result = "Sir/Madam";
  } else if (formal || IsInitialOnly(first)) {
    if (prefix != Remembered(remembered, records::contact::kNamePrefix) ||
        last != Remembered(remembered, records::contact::kLastName)) {
      result = formal_form;
    }
  } else if (first != Remembered(remembered, records::contact::kFirstName)) {
    result = first;
  }
  layout::PutText(contact, records::contact::kSalutation, result);
  return layout::GetText(contact, records::contact::kSalutation) != before;
}

}  // namespace ov::contacts
