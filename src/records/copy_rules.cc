#include "records/copy_rules.h"

#include <algorithm>
#include <cassert>

#include "records/company_record.h"
#include "records/contact_record.h"

namespace ov::records {
namespace {

// Bytes [from, from + width) of the company go to [to, to + width) of the contact.
struct Copy {
  std::size_t from, to, width;
};

// The run of fields first..last of a table, as a range of bytes.
template <typename Table>
constexpr std::size_t Span(const Table& fields, std::string_view first, std::string_view last) {
  return layout::FindField(fields, last)->End() - layout::FindField(fields, first)->offset;
}

constexpr Copy Run(std::string_view company_first, std::string_view company_last,
                   std::string_view contact_first) {
  return {layout::FindField(kCompanyFields, company_first)->offset,
          layout::FindField(kContactFields, contact_first)->offset,
          Span(kCompanyFields, company_first, company_last)};
}

constexpr Copy kNewContactCopies[] = {
    Run("company name", "company phone", "company name"),
    Run("owner code", "owner group", "owner code"),
    Run("fax number", "fax call type", "fax number"),
    Run("country code", "country code", "country code"),
    Run("record number", "record number", "company number"),
};
static_assert(kNewContactCopies[0].from == 12 && kNewContactCopies[0].width == 172);
static_assert(kNewContactCopies[1].from == 189 && kNewContactCopies[1].to == 325 &&
              Span(kContactFields, "owner code", "owner group") == kNewContactCopies[1].width);
static_assert(kNewContactCopies[2].width == 21 &&
              Span(kContactFields, "fax number", "change mark") == kNewContactCopies[2].width);
static_assert(kNewContactCopies[4].width == contact::kCompanyNumber.width);

constexpr Copy kAddressCopies[] = {
    Run("company name", "zip code", "company name"),
    Run("country code", "country code", "country code"),
};
static_assert(kAddressCopies[0].from == 12 && kAddressCopies[0].width == 152);

template <std::size_t N>
void CopyAll(const Copy (&copies)[N], ConstByteSpan company, ByteSpan contact) {
  assert(company.size() >= kCompanyFixedEnd && contact.size() >= kContactFixedEnd);
  for (const Copy& copy : copies) {
    std::copy_n(company.begin() + copy.from, copy.width, contact.begin() + copy.to);
  }
}

}  // namespace

void CopyCompanyToNewContact(ConstByteSpan company, ByteSpan contact) {
  CopyAll(kNewContactCopies, company, contact);
}

void CopyCompanyAddress(ConstByteSpan company, ByteSpan contact) {
  CopyAll(kAddressCopies, company, contact);
}

}  // namespace ov::records
