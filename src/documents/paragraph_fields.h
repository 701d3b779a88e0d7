// Merge fields in the paragraphs of a word processor's XML (ODF text or WordprocessingML).
//
// A placeholder is written as in page letters: "[" field number, optionally "." and a
// sub-field digit, up to four option letters, "]" ("[22]", "[39A]", "[25?]", "[30.2]").
// Word processors split the text of a paragraph into runs wherever formatting, spelling marks
// or editing history change, often inside a placeholder, so a paragraph's runs are read as
// one text: the value goes into the run where its placeholder starts, and what is left of the
// placeholder is taken out of the runs it reaches into, each run keeping its formatting.
// Tabs, line breaks and ODF's space elements end a run's text; no placeholder spans them.
// Bracketed text of any other form stays as it is.

#ifndef OV_DOCUMENTS_PARAGRAPH_FIELDS_H_
#define OV_DOCUMENTS_PARAGRAPH_FIELDS_H_

#include <functional>
#include <pugixml.hpp>
#include <string>

#include "merge/placeholder.h"

namespace ov::documents {

enum class DocumentFormat { kOdt, kDocx };

// The value of a field placeholder for the contact being merged, as stored text (code page
// 437).
using FieldText = std::function<std::string(const merge::Placeholder&)>;

// Replaces every placeholder in the paragraphs at or below `root` by its value in UTF-8
// (control characters left out). A paragraph holding a "?" field whose value is empty is
// left out, as a page letter leaves out such a line (but for the last paragraph of a Word
// table cell, text box or note, which is emptied: Word wants one there).
void MergeFields(pugi::xml_node root, DocumentFormat format, const FieldText& text);

}  // namespace ov::documents

#endif  // OV_DOCUMENTS_PARAGRAPH_FIELDS_H_
