// The key descriptions of `ovfile create --key` and how `ovfile stat` shows them.
//
//   POS:LEN[:FLAGS][,POS:LEN[:FLAGS]...]
//
// one POS:LEN per segment, POS the byte offset in the record counted from 0. FLAGS are
// letters: d duplicates, m modifiable (both for the whole key, from any segment), b binary,
// i integer (little-endian signed), a alternate collating sequence.

#ifndef OV_TOOLS_OVFILE_KEY_OPTION_H_
#define OV_TOOLS_OVFILE_KEY_OPTION_H_

#include <string>
#include <string_view>

#include "platform/recman/engine.h"

namespace ov::ovfile {

// Parses one key description. false with a message in *error when it is malformed.
bool ParseKeyOption(std::string_view text, recman::KeySpec* key, std::string* error);

// The letters of a segment's flags in the option's form ("dma"); kKeySegmented has none.
std::string FlagLetters(std::uint16_t flags);

// A segment's comparison in words: "text", "binary", "integer" or "alternate".
std::string SegmentType(std::uint16_t flags);

}  // namespace ov::ovfile

#endif  // OV_TOOLS_OVFILE_KEY_OPTION_H_
