#include "contacts/territories.h"

#include <algorithm>

#include "platform/coding.h"
#include "records/volume_kinds.h"
#include "session/session.h"

namespace ov::contacts {

namespace {

constexpr std::size_t kTableSize = kTerritoryEntries * kTerritoryEntrySize;

std::string TrimmedText(ConstByteSpan bytes) {
  std::string text = GetText(bytes);
  const std::size_t end = text.find_last_not_of(' ');
  text.erase(end == std::string::npos ? 0 : end + 1);
  return text;
}

// strncmp over the bound's own length: the zip's first characters against the bound.
int CompareOver(std::string_view zip, std::string_view bound) {
  return std::string_view(zip.substr(0, bound.size())).compare(bound);
}

}  // namespace

TerritoryTable LoadTerritories(store::Handle volume) {
  std::vector<std::uint8_t> record(records::kVolumeData + kTableSize, 0);
  const std::string key = records::VolumeKindKey(records::kTerritories, TheSession().database_name);
  if (store::ReadRecord(volume, key, record) != 0) return {};
  if (DecodeFixed16(ConstByteSpan(record).subspan(0, 2)) < record.size()) return {};
  return TerritoryTable(record.begin() + records::kVolumeData, record.end());
}

std::string TerritoryOwner(const TerritoryTable& table, std::string_view zip) {
  for (std::size_t i = 0; (i + 1) * kTerritoryEntrySize <= table.size(); ++i) {
    ConstByteSpan entry =
        ConstByteSpan(table).subspan(i * kTerritoryEntrySize, kTerritoryEntrySize);
    const std::string from = TrimmedText(entry.subspan(0, 10));
    if (from.empty()) break;
    const std::string to = TrimmedText(entry.subspan(10, 10));
    if (CompareOver(zip, from) >= 0 && CompareOver(zip, to) <= 0) {
      return GetText(entry.subspan(20, 3));
    }
  }
  return "";
}

}  // namespace ov::contacts
