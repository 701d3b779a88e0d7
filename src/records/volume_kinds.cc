#include "records/volume_kinds.h"

#include <cstdio>

namespace ov::records {

std::string VolumeKindKey(std::string_view kind, std::string_view database_name) {
  const std::string k(kind.substr(0, kind.find('\0')));
  const std::string name(database_name.substr(0, database_name.find('\0')));
  char key[kVolumeKeyWidth + 1];
  std::snprintf(key, sizeof key, "%2.2s%10.10s", k.c_str(), name.c_str());
  return key;
}

}  // namespace ov::records
