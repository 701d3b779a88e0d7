// ContactRecord, the records of P1.DAT: the fixed fields the program itself reads and writes.
// Every other byte up to the record length is a dictionary field placed by DDB.SYS (a
// dictionary field at position p lies at offset p + 2).
//
//   offset  width  field
//   0       2      record envelope: bytes in the record
//   2       10     record number (key 0)
//   12      177    company block (shared_fields.h)
//   189     10     name prefix (code kind "9")
//   199     15     first name
//   214     1      middle initial
//   215     20     last name
//   235     30     salutation
//   265     30     job title (code kind "7")
//   295     8      earliest activity date
//   303     8      latest activity date
//   311     3      activity code of the latest activity
//   314     8      next follow-up date
//   322     3      follow-up code of the next follow-up
//   325     3      owner code (account rep, code kind "2")
//   328     1      owner group character
//   329     6      next letter of an automatic letter sequence
//   335     8      date that next letter is due
//   343     8      date of the last change
//   351     8      date of the last export
//   359     4      dictionary fields
//   363     2      country code (code kind "6"); empty, "US" and "CN": domestic phones
//   365     8      date stamped by import
//   373     20     fax number
//   393     1      change mark "Y"; read by the fax merge as the fax call type digit
//   394     1      dictionary field
//   395     1      "Y" when the contact uses the company address, else "N"
//   396     10     record number of the contact's company in P2.DAT; blank when none
//   406     ...    dictionary fields up to the record length

#ifndef OV_RECORDS_CONTACT_RECORD_H_
#define OV_RECORDS_CONTACT_RECORD_H_

#include <array>
#include <cstddef>

#include "platform/layout.h"
#include "records/shared_fields.h"

namespace ov::records {

// A contact is held in a buffer of this size: the envelope and at most 5288 bytes after it.
constexpr std::size_t kContactBufferSize = 5290;
// The first byte after the fixed fields.
constexpr std::size_t kContactFixedEnd = 406;

using ContactRecord = std::array<Byte, kContactBufferSize>;

// The fields after the shared ones.
inline constexpr auto kContactOwnFields = std::to_array<layout::Field>({
    {"name prefix", 189, 10, layout::Kind::kText},
    {"first name", 199, 15, layout::Kind::kText},
    {"middle initial", 214, 1, layout::Kind::kText},
    {"last name", 215, 20, layout::Kind::kText},
    {"salutation", 235, 30, layout::Kind::kText},
    {"job title", 265, 30, layout::Kind::kText},
    {"earliest activity date", 295, 8, layout::Kind::kDate},
    {"latest activity date", 303, 8, layout::Kind::kDate},
    {"latest activity code", 311, 3, layout::Kind::kText},
    {"follow-up date", 314, 8, layout::Kind::kDate},
    {"follow-up code", 322, 3, layout::Kind::kText},
    {"owner code", 325, 3, layout::Kind::kText},
    {"owner group", 328, 1, layout::Kind::kText},
    {"next letter", 329, 6, layout::Kind::kText},
    {"next letter date", 335, 8, layout::Kind::kDate},
    {"last change date", 343, 8, layout::Kind::kDate},
    {"last export date", 351, 8, layout::Kind::kDate},
    {"country code", 363, 2, layout::Kind::kText},
    {"import date", 365, 8, layout::Kind::kDate},
    {"fax number", 373, 20, layout::Kind::kText},
    {"change mark", 393, 1, layout::Kind::kText},
    {"uses company address", 395, 1, layout::Kind::kText},
    {"company number", 396, 10, layout::Kind::kText},
});
inline constexpr auto kContactFields = JoinFields(kSharedFields, kContactOwnFields);
static_assert(layout::IsValidLayout(kContactFields, kContactBufferSize));
static_assert(layout::Named(kContactFields, "company number").End() == kContactFixedEnd);
static_assert(layout::Named(kContactFields, "company block rest").End() ==
              layout::Named(kContactFields, "name prefix").offset);

// The fixed fields by name: the one place code finds a field of this record.
namespace contact {
using namespace shared;
inline constexpr const layout::Field& kNamePrefix = layout::Named(kContactFields, "name prefix");
inline constexpr const layout::Field& kFirstName = layout::Named(kContactFields, "first name");
inline constexpr const layout::Field& kMiddleInitial =
    layout::Named(kContactFields, "middle initial");
inline constexpr const layout::Field& kLastName = layout::Named(kContactFields, "last name");
inline constexpr const layout::Field& kSalutation = layout::Named(kContactFields, "salutation");
inline constexpr const layout::Field& kJobTitle = layout::Named(kContactFields, "job title");
inline constexpr const layout::Field& kEarliestActivityDate =
    layout::Named(kContactFields, "earliest activity date");
inline constexpr const layout::Field& kLatestActivityDate =
    layout::Named(kContactFields, "latest activity date");
inline constexpr const layout::Field& kLatestActivityCode =
    layout::Named(kContactFields, "latest activity code");
inline constexpr const layout::Field& kFollowUpDate =
    layout::Named(kContactFields, "follow-up date");
inline constexpr const layout::Field& kFollowUpCode =
    layout::Named(kContactFields, "follow-up code");
inline constexpr const layout::Field& kOwnerCode = layout::Named(kContactFields, "owner code");
inline constexpr const layout::Field& kOwnerGroup = layout::Named(kContactFields, "owner group");
inline constexpr const layout::Field& kNextLetter = layout::Named(kContactFields, "next letter");
inline constexpr const layout::Field& kNextLetterDate =
    layout::Named(kContactFields, "next letter date");
inline constexpr const layout::Field& kLastChangeDate =
    layout::Named(kContactFields, "last change date");
inline constexpr const layout::Field& kLastExportDate =
    layout::Named(kContactFields, "last export date");
inline constexpr const layout::Field& kCountryCode = layout::Named(kContactFields, "country code");
inline constexpr const layout::Field& kImportDate = layout::Named(kContactFields, "import date");
inline constexpr const layout::Field& kFaxNumber = layout::Named(kContactFields, "fax number");
inline constexpr const layout::Field& kChangeMark = layout::Named(kContactFields, "change mark");
inline constexpr const layout::Field& kUsesCompanyAddress =
    layout::Named(kContactFields, "uses company address");
inline constexpr const layout::Field& kCompanyNumber =
    layout::Named(kContactFields, "company number");
}  // namespace contact

// The access rules read the owner code and the group character after it as one.
static_assert(contact::kOwnerGroup.offset == contact::kOwnerCode.End());

}  // namespace ov::records

#endif  // OV_RECORDS_CONTACT_RECORD_H_
