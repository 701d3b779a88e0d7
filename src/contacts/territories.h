// The territory table of a database (VOLUME.SYS kind "41"): up to 100 ranges of zip codes,
// each naming the account rep who owns the contacts and companies in it.
//
//   entry (24 bytes, from offset 14 of the record)
//   0   10  from value
//   10  10  to value
//   20  3   account-rep code
//   23  1   spare

#ifndef OV_CONTACTS_TERRITORIES_H_
#define OV_CONTACTS_TERRITORIES_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "store/record_manager.h"

namespace ov::contacts {

constexpr std::size_t kTerritoryEntries = 100;
constexpr std::size_t kTerritoryEntrySize = 24;

// The table's entries; empty when the database has none.
using TerritoryTable = std::vector<std::uint8_t>;

// Reads the table of the session's database from VOLUME.SYS (`volume`); empty when the
// record is missing or shorter than the table.
TerritoryTable LoadTerritories(store::Handle volume);

// The rep code (3 characters) of the first entry whose range holds `zip`: entries are taken
// in order up to the first with an empty from value; an entry holds the zip when its from
// value and its to value (each trimmed, compared over its own length) are not above and not
// below the zip. "" when none holds it or the table is empty.
std::string TerritoryOwner(const TerritoryTable& table, std::string_view zip);

}  // namespace ov::contacts

#endif  // OV_CONTACTS_TERRITORIES_H_
