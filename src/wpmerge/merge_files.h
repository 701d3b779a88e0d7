// The merge files each word processor's own merge reads: the data file with the contacts'
// values under the field names and, for Word and WordStar, the master document that names
// the data file and the letter's document.
//
//   Word       data: the names joined by ",", then a line a contact of its values, each
//              quoted; master: MERGELTR.DOC's first 128 bytes, "\xAE" "DATA <data>" "\xAF" and
//              "\xAE" "INCLUDE <document>" "\xAF" (each path padded to 40) over its first two
//              text lines, then the rest of it
//   WordStar   data: a line a contact of its values, each quoted; master: the document's
//              first 128 bytes, ".df <data>", ".rv <names joined by ,>" (when any), ".fi
//              <document>", ".pa "
//   WP 5.0/5.1/6  data: the document's prefix, then a names record and a record a contact,
//              in the byte codes of each version (WP 6 values with each blank as 0x80)
// Quoted values follow RFC 4180: in double quotes, a double quote inside doubled. Lines end
// in CR LF. Control characters are left out of every value, so no value can end a field or a
// record early.

#ifndef OV_WPMERGE_MERGE_FILES_H_
#define OV_WPMERGE_MERGE_FILES_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "wpmerge/field_scan.h"

namespace ov::wpmerge {

// The longest path a Word master document's header line holds.
constexpr std::size_t kMasterPathWidth = 40;

struct MergeSource {
  std::string_view document = {};         // the letter's document, as read
  std::string_view document_path = {};    // its path, as the word processor opens it
  std::string_view data_path = {};        // the data file's path, as the master names it
  std::string_view master_template = {};  // MERGELTR.DOC (Word only)
  const FieldNames* names = nullptr;
  const std::vector<std::vector<std::string>>* rows = nullptr;  // a contact's values a row
};

struct MergeFiles {
  std::string data;
  std::string master;  // empty for WordPerfect, which has none
};

enum class WriteStatus {
  kWritten,
  kNotADocument,  // a WordPerfect document without its signature or a prefix inside it
  kPathTooLong,   // a path longer than kMasterPathWidth for a Word master document
  kNoTemplate,    // a Word master template without its two header lines
};

WriteStatus WriteWord(const MergeSource& source, MergeFiles* files);
WriteStatus WriteWordStar(const MergeSource& source, MergeFiles* files);
WriteStatus WriteWordPerfect50(const MergeSource& source, MergeFiles* files);
WriteStatus WriteWordPerfect51(const MergeSource& source, MergeFiles* files);
WriteStatus WriteWordPerfect6(const MergeSource& source, MergeFiles* files);

// A macro line filled in: each "%s" takes the next of `values` and each "%3.3s" its first
// three characters, "%%" is "%"; any other "%" stands for itself, and a placeholder past the
// last value is left out. Only the first kMacroLineMax characters of `format` are read.
constexpr std::size_t kMacroLineMax = 400;
std::string FillMacro(std::string_view format, const std::vector<std::string>& values);

}  // namespace ov::wpmerge

#endif  // OV_WPMERGE_MERGE_FILES_H_
