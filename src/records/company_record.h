// CompanyRecord, the records of P2.DAT (kept only when the session's multi-contact flag is
// "Y"): the fixed fields; every other byte is a dictionary field placed by DCB.SYS.
//
//   offset  width  field
//   0       2      record envelope: bytes in the record
//   2       10     record number (key 0)
//   12      177    company block (shared_fields.h), laid out as in ContactRecord
//   189     3      owner code (account rep)
//   192     1      owner group character
//   193     8      date of the last change
//   201     12     dictionary fields
//   213     2      country code
//   215     8      date stamped when import creates the company
//   223     20     fax number
//   243     1      fax call type, copied into contact byte 393 for a contact added here
//   244     ...    dictionary fields

#ifndef OV_RECORDS_COMPANY_RECORD_H_
#define OV_RECORDS_COMPANY_RECORD_H_

#include <array>
#include <cstddef>

#include "platform/layout.h"
#include "records/shared_fields.h"

namespace ov::records {

// A company is held in a buffer of the same size as a contact.
constexpr std::size_t kCompanyBufferSize = 5290;
constexpr std::size_t kCompanyFixedEnd = 244;

using CompanyRecord = std::array<Byte, kCompanyBufferSize>;

// The fields after the shared ones.
inline constexpr auto kCompanyOwnFields = std::to_array<layout::Field>({
    {"owner code", 189, 3, layout::Kind::kText},
    {"owner group", 192, 1, layout::Kind::kText},
    {"last change date", 193, 8, layout::Kind::kDate},
    {"country code", 213, 2, layout::Kind::kText},
    {"import date", 215, 8, layout::Kind::kDate},
    {"fax number", 223, 20, layout::Kind::kText},
    {"fax call type", 243, 1, layout::Kind::kText},
});
inline constexpr auto kCompanyFields = JoinFields(kSharedFields, kCompanyOwnFields);
static_assert(layout::IsValidLayout(kCompanyFields, kCompanyBufferSize));
static_assert(layout::Named(kCompanyFields, "fax call type").End() == kCompanyFixedEnd);

// The fixed fields by name: the one place code finds a field of this record.
namespace company {
using namespace shared;
inline constexpr const layout::Field& kOwnerCode = layout::Named(kCompanyFields, "owner code");
inline constexpr const layout::Field& kOwnerGroup = layout::Named(kCompanyFields, "owner group");
inline constexpr const layout::Field& kLastChangeDate =
    layout::Named(kCompanyFields, "last change date");
inline constexpr const layout::Field& kCountryCode = layout::Named(kCompanyFields, "country code");
inline constexpr const layout::Field& kImportDate = layout::Named(kCompanyFields, "import date");
inline constexpr const layout::Field& kFaxNumber = layout::Named(kCompanyFields, "fax number");
inline constexpr const layout::Field& kFaxCallType = layout::Named(kCompanyFields, "fax call type");
}  // namespace company

static_assert(company::kOwnerGroup.offset == company::kOwnerCode.End());

}  // namespace ov::records

#endif  // OV_RECORDS_COMPANY_RECORD_H_
