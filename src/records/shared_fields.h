// The fields contacts (P1.DAT) and companies (P2.DAT) share at the start of their records:
// the envelope, the record number and the company block.
//
//   offset  width  field
//   0       2      record envelope: bytes in the record
//   2       10     record number (key 0)
//   12      177    company block: company name 30, the address fields to offset 153 (laid
//                  out inside by the dictionary), zip code 10 at 154, company phone 20 at 164
//                  (its first 3 characters the area code), 5 further bytes

#ifndef OV_RECORDS_SHARED_FIELDS_H_
#define OV_RECORDS_SHARED_FIELDS_H_

#include <array>
#include <cstddef>

#include "platform/layout.h"

namespace ov::records {

inline constexpr auto kSharedFields = std::to_array<layout::Field>({
    {"length", 0, 2, layout::Kind::kWord},
    {"record number", 2, 10, layout::Kind::kText},
    {"company name", 12, 30, layout::Kind::kText},
    {"company address", 42, 112, layout::Kind::kBytes},
    {"zip code", 154, 10, layout::Kind::kText},
    {"company phone", 164, 20, layout::Kind::kText},
    {"company block rest", 184, 5, layout::Kind::kBytes},
});

constexpr std::size_t kRecordNumberWidth = 10;
static_assert(layout::Named(kSharedFields, "record number").width == kRecordNumberWidth);
static_assert(layout::Named(kSharedFields, "company block rest").End() - 12 == 177);

// The shared fields by name; contact:: and company:: name them too.
namespace shared {
inline constexpr const layout::Field& kLength = layout::Named(kSharedFields, "length");
inline constexpr const layout::Field& kNumber = layout::Named(kSharedFields, "record number");
inline constexpr const layout::Field& kCompanyName = layout::Named(kSharedFields, "company name");
inline constexpr const layout::Field& kCompanyAddress =
    layout::Named(kSharedFields, "company address");
inline constexpr const layout::Field& kZipCode = layout::Named(kSharedFields, "zip code");
inline constexpr const layout::Field& kCompanyPhone = layout::Named(kSharedFields, "company phone");
inline constexpr const layout::Field& kCompanyBlockRest =
    layout::Named(kSharedFields, "company block rest");
}  // namespace shared

// The fields of `head` followed by those of `tail`, as one table.
template <std::size_t N, std::size_t M>
constexpr std::array<layout::Field, N + M> JoinFields(const std::array<layout::Field, N>& head,
                                                      const std::array<layout::Field, M>& tail) {
  std::array<layout::Field, N + M> fields{};
  for (std::size_t i = 0; i < N; ++i) fields[i] = head[i];
  for (std::size_t i = 0; i < M; ++i) fields[N + i] = tail[i];
  return fields;
}

}  // namespace ov::records

#endif  // OV_RECORDS_SHARED_FIELDS_H_
