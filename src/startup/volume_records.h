// The VOLUME.SYS records of a database that start-up and the menu program read. Key 0 of
// every VOLUME.SYS record is 12 characters: two digits naming the kind, then the database's
// 10-character name ("%2.2s%10.10s").
//
// Database record, kind "01" (the comm file carries its first 246 bytes):
//   offset  width     field
//   0       2         record envelope: 2838
//   2       12        key "01" + database name
//   14      2         highest company-screen layout digit allowed (16-bit)
//   16      28        zero
//   44      66        database directory (P1-P3.DAT, DDB.SYS, DCB.SYS, OV3.MAC)
//   110     66        activity directory (P4.DAT)
//   176     66        definitions directory (P5-P7.DAT, CP5.DAT, CP6.DAT)
//   242     10        default name prefix of imported contacts
//   252     2         default state of imported contacts
//   256     2         default country of imported contacts and address blocks
//   287     1         multi-contact: 'Y' when the database keeps companies with contacts
//   288     63 x 40   default field values of imported contacts
//   2808    30        organisation name
//
// Key table, kind "35" (start-up keeps its first 246 bytes as the volume record):
//   offset  width     field
//   0       2         record envelope: 308
//   2       12        key "35" + database name
//   14      2         number of contact keys described (at most 11)
//   16      11 x 20   per key of P1.DAT: name (15), field type (1), width (16-bit),
//                     decimals (16-bit)
//   306     2         key number of P1.DAT that orders contacts by company number (16-bit)

#ifndef OV_STARTUP_VOLUME_RECORDS_H_
#define OV_STARTUP_VOLUME_RECORDS_H_

#include <cstddef>
#include <cstdio>
#include <string>

namespace ov::startup {

inline constexpr char kVolumeFileName[] = "VOLUME.SYS";
constexpr int kVolumeKeyLength = 12;
constexpr std::size_t kVolumeKey = 2;
constexpr std::size_t kVolumeKeyKindWidth = 2;

inline constexpr char kDatabaseRecordKind[] = "01";
inline constexpr char kKeyTableKind[] = "35";

constexpr std::size_t kDatabaseHighestLayout = 14;
constexpr std::size_t kDatabaseDir = 44;
constexpr std::size_t kDatabaseActivityDir = 110;
constexpr std::size_t kDatabaseDefinitionsDir = 176;
constexpr std::size_t kDatabaseDirWidth = 66;
constexpr std::size_t kDatabaseDefaultPrefix = 242;
constexpr std::size_t kDatabaseDefaultPrefixWidth = 10;
constexpr std::size_t kDatabaseDefaultState = 252;
constexpr std::size_t kDatabaseDefaultCountry = 256;
constexpr std::size_t kDatabaseCodeWidth = 2;
constexpr std::size_t kDatabaseMultiContact = 287;
constexpr std::size_t kDatabaseDefaultValues = 288;
constexpr std::size_t kDatabaseDefaultValueWidth = 40;
constexpr int kDatabaseDefaultValueCount = 63;
constexpr std::size_t kDatabaseOrganisationName = 2808;
constexpr std::size_t kDatabaseOrganisationNameWidth = 30;
constexpr std::size_t kDatabaseRecordSize = 2838;

static_assert(kDatabaseDir + kDatabaseDirWidth == kDatabaseActivityDir);
static_assert(kDatabaseActivityDir + kDatabaseDirWidth == kDatabaseDefinitionsDir);
static_assert(kDatabaseDefinitionsDir + kDatabaseDirWidth == kDatabaseDefaultPrefix);
static_assert(kDatabaseDefaultPrefix + kDatabaseDefaultPrefixWidth == kDatabaseDefaultState);
static_assert(kDatabaseDefaultValues + kDatabaseDefaultValueCount * kDatabaseDefaultValueWidth ==
              kDatabaseOrganisationName);
static_assert(kDatabaseOrganisationName + kDatabaseOrganisationNameWidth == kDatabaseRecordSize);

constexpr std::size_t kKeyTableCount = 14;
constexpr std::size_t kKeyTableEntries = 16;
constexpr std::size_t kKeyTableEntryWidth = 20;
constexpr int kKeyTableMaxKeys = 11;
constexpr std::size_t kKeyEntryName = 0;  // within an entry
constexpr std::size_t kKeyEntryNameWidth = 15;
constexpr std::size_t kKeyEntryType = 15;
constexpr std::size_t kKeyEntryWidth = 16;
constexpr std::size_t kKeyEntryDecimals = 18;
constexpr std::size_t kKeyTableCompanyKey = 306;
constexpr std::size_t kKeyTableRecordSize = 308;

// The part of the key table the session keeps.
constexpr std::size_t kVolumeRecordSize = 246;

static_assert(kKeyEntryDecimals + 2 == kKeyTableEntryWidth);
static_assert(kKeyTableEntries + kKeyTableMaxKeys * kKeyTableEntryWidth <= kVolumeRecordSize);
static_assert(kVolumeRecordSize <= kKeyTableCompanyKey);

// The key of a database's record of one kind: "%2.2s%10.10s" (a name shorter than 10
// characters comes right-aligned, as C formats it; the session's name is always 10 long).
inline std::string VolumeKey(const std::string& kind, const std::string& database_name) {
  char key[kVolumeKeyLength + 1];
  std::snprintf(key, sizeof key, "%2.2s%10.10s", kind.c_str(), database_name.c_str());
  return key;
}

}  // namespace ov::startup

#endif  // OV_STARTUP_VOLUME_RECORDS_H_
