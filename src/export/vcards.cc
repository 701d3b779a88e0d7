/*
 * Writes each contact as one vCard. Contact first gathers values by walking kVCardParts, joining
 * the parts of a property into its components, then derives the full name from the N components,
 * and last emits the escaped and folded lines. The whole card is built in memory and passed to the
 * output in a single write.
 */
#include "export/vcards.h"

#include <array>
#include <cctype>
#include <map>
#include <vector>

#include "export/vcard_text.h"
#include "records/code_record.h"
#include "records/contact_record.h"

namespace ov::exporting {
namespace {

// Blanks and NULs are dropped, so the padding of a stored number does not alter the UID; other
// characters outside ASCII letters, digits, "-", "." and "_" become "_". "A&B 1" gives "A_B1".
std::string Uid(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == ' ' || c == 0) continue;
    const bool plain =
        std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.' || c == '_';
    out += plain && static_cast<unsigned char>(c) < 0x80 ? c : '_';
  }
  return out;
}

}  // namespace

std::string ContactUid(std::string_view database, std::string_view number) {
  return "urn:ov:" + Uid(database) + ":" + Uid(number);
}

VCards::VCards(bool version4, std::string database, std::optional<ExportColumn> suffix,
               std::optional<ExportColumn> email, std::optional<ExportColumn> note,
               CodeDescriptions* countries, ExportOutput* out)
    : version4_(version4),
      database_(std::move(database)),
      suffix_(std::move(suffix)),
      email_(std::move(email)),
      note_(std::move(note)),
      countries_(countries),
      out_(out) {}

void VCards::Contact(const ContactView& view) {
  // The components of each property, in the order of kVCardParts.
  std::vector<std::pair<std::string_view, std::vector<std::string>>> properties;
  // Only the last property is compared when grouping, so parts of the same property must stay next
  // to each other in the table; N must stay first, because the name is read from front() below.
  for (const VCardPart& part : kVCardParts) {
    std::string value;
    switch (part.source) {
      case VCardSource::kRecord: {
        const ConstByteSpan bytes = view.contact.subspan(part.offset, part.width);
        // A blank country code is not looked up and leaves the component empty.
        value = part.country && PlainText(bytes).size() > 0
                    ? PlainCode(countries_, records::kCountries, bytes)
                    : PlainText(bytes);
        break;
      }
      case VCardSource::kNameSuffix:
      case VCardSource::kEmail:
      case VCardSource::kNote: {
        const std::optional<ExportColumn>& c = part.source == VCardSource::kNameSuffix ? suffix_
                                               : part.source == VCardSource::kEmail    ? email_
                                                                                       : note_;
        // A field that was not configured leaves the value empty. No descriptions are passed, so a
        // coded field gives its code.
        if (c) value = PlainValue(*c, view.value(c->number), nullptr);
        break;
      }
    }
    if (properties.empty() || properties.back().first != part.property) {
      properties.push_back({part.property, std::vector<std::string>(part.components)});
    }
    std::string& component = properties.back().second[part.component];
    // Empty parts add no line: address lines "12 High St", "" and "Floor 2" make one street of two
    // lines, whose break is escaped later.
    if (!value.empty()) component += (component.empty() ? "" : "\n") + value;
  }

  const std::vector<std::string>& n =
      properties.front().second;  // last, first, middle, prefix, suffix
  std::string fn;
  // Prefix, first, middle, last, suffix: the spoken order, not the stored one. Empty pieces add no
  // blank.
  for (const std::string* piece : {&n[3], &n[1], &n[2], &n[0], &n[4]}) {
    if (!piece->empty()) fn += (fn.empty() ? "" : " ") + *piece;
  }
  const std::string org = PlainText(layout::Bytes(view.contact, records::contact::kCompanyName));
  if (fn.empty()) fn = org;

  std::string card = FoldVCardLine("BEGIN:VCARD");
  card += FoldVCardLine(version4_ ? "VERSION:4.0" : "VERSION:3.0");
  card += FoldVCardLine("FN:" + EscapeVCardText(fn));
  for (const auto& [property, components] : properties) {
    bool any = false;
    for (const std::string& c : components) any = any || !c.empty();
    // N is always written: vCard 3.0 requires it.
    if (!any && property != "N") continue;
    std::string line = std::string(property) + ":";
    for (std::size_t i = 0; i < components.size(); ++i) {
      // The separators are added outside the escaping, so a semicolon inside a component cannot be
      // taken for one. Unfilled components keep their place: ADR begins with two empty ones before
      // the street.
      if (i > 0) line += ';';
      line += EscapeVCardText(components[i]);
    }
    card += FoldVCardLine(line);
  }
  card += FoldVCardLine(
      "UID:" + ContactUid(database_, layout::GetRaw(view.contact, records::contact::kNumber)));
  const std::string changed =
      IsoDate(layout::Bytes(view.contact, records::contact::kLastChangeDate));
  if (!changed.empty()) {
    // Version 4.0 takes the basic form, 3.0 the extended one: 20240315T000000Z against
    // 2024-03-15T00:00:00Z. Only the date is read from the contact, so the time is midnight.
    // Without a valid date REV is left out.
    const std::string basic = changed.substr(0, 4) + changed.substr(5, 2) + changed.substr(8, 2);
    card += FoldVCardLine("REV:" + (version4_ ? basic + "T000000Z" : changed + "T00:00:00Z"));
  }
  card += FoldVCardLine("END:VCARD");
  (void)out_->Write(card);
}

}  // namespace ov::exporting
