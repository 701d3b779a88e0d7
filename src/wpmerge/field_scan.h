// The merge field names a word processor's document uses, as each of the five word
// processors marks them. Every scan gives the names in order of first appearance, each once
// (compared without regard to case), at most kMaxFieldNames of at most kMaxFieldNameLength
// characters; a longer name, and one the document ends inside, is no field name.
//
//   Word       after 0xAE ("«") up to 0xAF or CR, from offset 128; names starting with F
//   WordStar   between two "&" (CR and LF end a name unclosed), from offset 128 up to the
//              end or a byte 26; names starting with FLD, cut at "/O", upper-cased
//   WP 5.0     after 0x06 up to "^"
//   WP 5.1     after 0x36 0xDE up to "~"
//   WP 6       after 0xDE "L", once the next 0xDE has passed, up to 0xDE
// The WordPerfect names are scanned after the document's prefix (WordPerfectPrefix), cut at
// "?", upper-cased, and kept when they are FLD and a number from 1 to 12 or from 21 on.

#ifndef OV_WPMERGE_FIELD_SCAN_H_
#define OV_WPMERGE_FIELD_SCAN_H_

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ov::wpmerge {

constexpr std::size_t kMaxFieldNames = 199;
constexpr std::size_t kMaxFieldNameLength = 10;
// Word and WordStar documents: the header before the text.
constexpr std::size_t kTextStart = 128;

using FieldNames = std::vector<std::string>;

FieldNames ScanWord(std::string_view document);
FieldNames ScanWordStar(std::string_view document);
// REQUIRES: text is the document after its prefix.
FieldNames ScanWordPerfect50(std::string_view text);
FieldNames ScanWordPerfect51(std::string_view text);
FieldNames ScanWordPerfect6(std::string_view text);

// The length of a WordPerfect document's prefix: the 32-bit little-endian offset at byte 4,
// when the document starts with the signature 0xFF "WPC" and the offset is at least 16 and
// no more than its length. nullopt for anything else.
std::optional<std::size_t> WordPerfectPrefix(std::string_view document);

}  // namespace ov::wpmerge

#endif  // OV_WPMERGE_FIELD_SCAN_H_
