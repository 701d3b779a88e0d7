// The word processors a letter's document may be written in, by their code: how the merge
// finds the document's field names, how it writes the merge files, and what a name means.
// The one table of them; a letter's code finds its entry.
//
//   '1'  Word for DOS     names F21, F21D, F21A, F30S2    data file, master document
//   '2'  WordPerfect 5.0  names FLD21, FLD21D, FLD30.2    data file
//   '3'  WordPerfect 5.1  as 5.0                          data file
//   '4'  WordStar         names FLD21, FLD21D, FLD30S2    data file, master document
//   '5'  WordPerfect 6    as 5.0                          data file
//   '6'  ODT and DOCX     placeholders as in page letters  the merged document itself
//        (LibreOffice Writer, Word; src/documents): no merge files, the document is merged

#ifndef OV_WPMERGE_MERGE_FORMATS_H_
#define OV_WPMERGE_MERGE_FORMATS_H_

#include <string>
#include <string_view>

#include "merge/field_values.h"
#include "wpmerge/field_scan.h"
#include "wpmerge/merge_files.h"

namespace ov::wpmerge {

enum class Family {
  kMaster,       // Word, WordStar: data file and master document; the word processor merges
  kWordPerfect,  // data file, and a macro that tells the word processor to merge
  kDocument,     // ODT, DOCX: the letters merged into one document (letters/document_letter.h)
};

struct MergeFormat {
  char code;
  std::string_view name;  // for messages
  Family family;
  bool master_template;     // the master document is made from MERGELTR.DOC
  std::string_view prefix;  // before a field's number in a name
  char sub_field_mark;      // between a field's number and its sub-field
  // The field names of a document; for WordPerfect, of its text after the prefix. Null for
  // kDocument, which merges the document itself.
  FieldNames (*scan)(std::string_view);
  WriteStatus (*write)(const MergeSource&, MergeFiles*);
};

// The format of word-processor code `code`; nullptr when it is none.
const MergeFormat* FindMergeFormat(char code);

// The field names of `document`; nothing for a WordPerfect document without a valid prefix
// (its writer refuses it). REQUIRES: format.family is not kDocument.
FieldNames ScanDocument(const MergeFormat& format, std::string_view document);

// The value of field name `name` (as the scan gave it) for the contact `values` holds: the
// name without the format's prefix as a merge field placeholder ("F30S2" is field 30's
// sub-field 2, "FLD25A" field 25 in date form A); "Unknown field '<name>'" when no number
// follows the prefix.
std::string NameValue(const MergeFormat& format, std::string_view name, merge::MergeValues& values);

}  // namespace ov::wpmerge

#endif  // OV_WPMERGE_MERGE_FORMATS_H_
