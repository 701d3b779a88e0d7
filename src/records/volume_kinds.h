// The VOLUME.SYS record kinds of a database that the contact, company and activity screens
// read. Key 0 of every VOLUME.SYS record is 12 characters: two digits naming the kind, then
// the session's 10-character database name ("%2.2s%10.10s"). The data of most kinds starts
// at offset 14.
//
//   kind        holds
//   "01"        the database record (volume_records.h)
//   "02"        ScreenDefinition of the main contact screen
//   "03" "09"   ScreenDefinitions of the custom contact screens (F4)
//   "04"        ScreenDefinition of the activity screen
//   "06"        CounterRecord
//   "07"        BrowseLayout of the contact pick list (at offset 30)
//   "10"        heading line of the contact pick list (NUL-terminated, up to 80 at 14)
//   "31"        ScreenDefinition of the company screen
//   "32" "33"   ScreenDefinitions of its custom screens
//   "34"        ScreenDefinition of the contact screen opened for a company
//   "37"        BrowseLayout of the company pick list (at offset 30)
//   "40"        heading line of the company pick list (at 14)
//   "35"        the key table of the session (volume_records.h)
//   "41"        territory table: 100 entries of 24 bytes at 14 (from 10, to 10, rep 3, spare 1)
//   "42"        the open change of a company's number, kept by ovchange until it is done

#ifndef OV_RECORDS_VOLUME_KINDS_H_
#define OV_RECORDS_VOLUME_KINDS_H_

#include <cstddef>
#include <string>
#include <string_view>

namespace ov::records {

inline constexpr char kVolumeFileName[] = "VOLUME.SYS";
constexpr std::size_t kVolumeKeyWidth = 12;
// Where the data of most kinds begins: after the envelope and the key.
constexpr std::size_t kVolumeData = 2 + kVolumeKeyWidth;

inline constexpr std::string_view kDatabaseRecordKind = "01";
inline constexpr std::string_view kMainContactScreen = "02";
inline constexpr std::string_view kCustomContactScreen = "03";
inline constexpr std::string_view kSecondCustomContactScreen = "09";
inline constexpr std::string_view kActivityScreen = "04";
inline constexpr std::string_view kCounter = "06";
inline constexpr std::string_view kContactBrowseLayout = "07";
inline constexpr std::string_view kContactBrowseHeading = "10";
inline constexpr std::string_view kCompanyScreen = "31";
inline constexpr std::string_view kCustomCompanyScreen = "32";
inline constexpr std::string_view kSecondCustomCompanyScreen = "33";
inline constexpr std::string_view kCompanyContactScreen = "34";
inline constexpr std::string_view kCompanyBrowseLayout = "37";
inline constexpr std::string_view kCompanyBrowseHeading = "40";
inline constexpr std::string_view kKeyTableKind = "35";
inline constexpr std::string_view kTerritories = "41";
inline constexpr std::string_view kNumberChangeJournal = "42";

// The key of the record of `kind` for a database: "%2.2s%10.10s" (a name shorter than 10
// characters comes right-aligned, as C formats it; the session's name is always 10 long).
std::string VolumeKindKey(std::string_view kind, std::string_view database_name);

}  // namespace ov::records

#endif  // OV_RECORDS_VOLUME_KINDS_H_
