/*
 * Turns a country's address template into the finished block of one contact, with the non-blank
 * lines packed to the top. Build keeps the last template in template_ and reads P3.DAT again when
 * the country key changes or the last read failed. Each template line is expanded with values from
 * MergeValues, which must already hold the contact, and then passes through CleanAddressLine.
 */
#include "merge/address_block.h"

#include <cctype>

#include "records/code_record.h"
#include "records/contact_record.h"
#include "session/session.h"

namespace ov::merge {
namespace {

constexpr const layout::Field& kTemplate =
    layout::Named(records::kCountryCodeFields, "address template");

std::string Bracketed(int n) { return "[" + std::to_string(n) + "]"; }

bool Blank(const std::string& text) { return text.find_first_not_of(' ') == std::string::npos; }

}  // namespace

std::string CleanAddressLine(std::string line, bool squeeze, bool names_suffix) {
  for (char& c : line) {
    if (static_cast<unsigned char>(c) < ' ') c = ' ';
  }
  if (!line.empty() && (line[0] == '.' || line[0] == ',')) line[0] = ' ';
  for (std::size_t i = 1; i + 1 < line.size();) {
    if ((line[i] == '.' || line[i] == ',') && line[i - 1] == ' ' && line[i + 1] == ' ') {
      // i stays put after the erase, so the character that moved in is tested as well: "A , . B"
      // becomes "A . B" and then "A B".
      line.erase(i, 2);
    } else {
      ++i;
    }
  }
  if (squeeze) {
    // min turns npos into the line's length, so a line of blanks only is emptied.
    line.erase(0, std::min(line.find_first_not_of(' '), line.size()));
    const std::size_t word_end = std::min(line.find(' '), line.size());
    for (std::size_t i = word_end; i + 1 < line.size();) {
      if (line[i] == ' ' && line[i + 1] == ' ') {
        // Dropping one blank without advancing shrinks a run of any length to a single blank.
        line.erase(i, 1);
      } else {
        ++i;
      }
    }
  }
  if (!line.empty() && line[0] == '+') line[0] = ' ';
  if (names_suffix) {
    const std::size_t first = line.find_first_not_of(' ');
    if (first != std::string::npos && line[first] == '+') line[first] = ' ';
  }
  line.erase(line.find_last_not_of(' ') + 1);
  if (line.size() > kAddressLineWidth) line.resize(kAddressLineWidth);
  return line;
}

AddressLines AddressBlockBuilder::Build(ConstByteSpan contact, MergeValues& values,
                                        bool keep_company) {
  std::string country = layout::GetText(contact, records::contact::kCountryCode);
  if (Blank(country)) country = TheSession().country_code;
  const std::string key = records::CountryKey(country);
  if (!have_template_ || key != key_) {
    key_ = key;
    ++reads_;
    std::array<Byte, 327> record{};
    have_template_ = store::ReadRecord(p3_, key, record) == 0;
    // A failed read empties the old lines, so the previous country's template is not used for this
    // contact.
    for (int i = 0; i < kAddressLines; ++i) {
      template_[i] = have_template_ ? layout::GetText(record, kTemplate, i) : "";
    }
  }
  const FieldRoles& roles = values.roles();
  AddressLines block;
  int filled = 0;
  for (const std::string& pattern : template_) {
    std::string work = pattern;
    if (!keep_company && roles.company_name != 0) {
      const std::string company = Bracketed(roles.company_name);
      for (std::size_t at; (at = work.find(company)) != std::string::npos;) {
        // The blanks hold no bracket, so the search ends once each copy of the placeholder is
        // gone.
        work.replace(at, company.size(), "    ");
      }
    }
    std::string line;
    bool squeeze = false;
    for (std::size_t i = 0; i < work.size(); ++i) {
      const std::size_t close = work[i] == '[' ? work.find(']', i) : std::string::npos;
      // A '[' with no ']' after it is copied as plain text.
      if (close == std::string::npos) {
        line += work[i];
        continue;
      }
      const Placeholder p = ParsePlaceholder(work.substr(i + 1, close - i - 1));
      if (p.number != 0 && p.number == roles.first_name) squeeze = true;
      line += values.AddressValue(p);
      // Scanning goes on after the ']', so brackets inside a merged value are not expanded.
      i = close;
    }
    const bool names_suffix =
        roles.name_suffix != 0 && pattern.find(Bracketed(roles.name_suffix)) != std::string::npos;
    line = CleanAddressLine(std::move(line), squeeze, names_suffix);
    if (!Blank(line)) block[filled++] = std::move(line);
  }
  return block;
}

}  // namespace ov::merge
