// The statistics buffer (operation 15) both engines fill, in the layout File::Stat documents.

#ifndef OV_PLATFORM_RECMAN_STAT_BUFFER_H_
#define OV_PLATFORM_RECMAN_STAT_BUFFER_H_

#include <cstdint>

#include "platform/recman/engine.h"

namespace ov::recman {

// Writes File::kStatSize bytes at buffer: the file description and the record count.
void EncodeStat(const FileSpec& spec, std::uint32_t records, std::uint8_t* buffer);

}  // namespace ov::recman

#endif  // OV_PLATFORM_RECMAN_STAT_BUFFER_H_
