/*
 * Fills an owner code or a fax area code from a neighbouring field, leaving alone what is already
 * filled in.
 */
#include "contacts/field_hooks.h"

#include <algorithm>

namespace ov::contacts {

namespace {

bool Blank(ConstByteSpan bytes) {
  return std::all_of(bytes.begin(), bytes.end(), [](Byte b) { return b == ' ' || b == 0; });
}

}  // namespace

bool TakeTerritoryOwner(const TerritoryTable& table, ByteSpan record, const layout::Field& zip,
                        const layout::Field& owner, bool is_new) {
  if (table.empty()) return false;
  // StartNew may have entered the user as owner, which would otherwise block the territory's
  // owner.
  if (is_new) layout::PutText(record, owner, "");
  if (!Blank(layout::Bytes(record, owner))) return false;
  layout::PutText(record, owner, TerritoryOwner(table, layout::GetText(record, zip)));
  return true;
}

bool TakePhoneAreaCode(ByteSpan record, const layout::Field& fax, const layout::Field& phone) {
  ByteSpan fax_bytes = layout::Bytes(record, fax);
  // Blanks and zero bytes both count as empty; the rest of the fax number is kept.
  if (!Blank(fax_bytes.subspan(0, 3))) return false;
  ConstByteSpan phone_bytes = layout::Bytes(record, phone);
  std::copy_n(phone_bytes.begin(), 3, fax_bytes.begin());
  return true;
}

}  // namespace ov::contacts
