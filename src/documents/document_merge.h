// Letters merged into a word processor's own document: an ODF text document (.odt, written by
// LibreOffice Writer) or a Word document (.docx) serves as the template, its placeholders
// written as in page letters (paragraph_fields.h). A merge makes one document: the template's
// body once for each contact, each contact's letter after the first starting a new page (ODF:
// its first paragraph takes a paragraph style that breaks the page before it; Word: a page
// break run). Merging one contact gives one document per contact. Headers, footers and notes
// are merged with the first contact's values. Every entry of the template's archive that
// holds no merged text is copied through unchanged.

#ifndef OV_DOCUMENTS_DOCUMENT_MERGE_H_
#define OV_DOCUMENTS_DOCUMENT_MERGE_H_

#include <map>
#include <memory>
#include <pugixml.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "documents/archive.h"
#include "documents/paragraph_fields.h"

namespace ov::documents {

enum class TemplateStatus {
  kOk,
  kCannotOpen,    // no such file, no access, not a regular file
  kTooLarge,      // the file, or what its archive holds, is larger than the bounds
  kDamaged,       // not a zip archive, or its archive or XML is broken
  kNotADocument,  // an archive, but no ODF text document and no Word document
};

// What the status says of a template, for messages ("" for kOk).
const char* TemplateStatusText(TemplateStatus status);

class DocumentTemplate {
 public:
  DocumentTemplate();
  ~DocumentTemplate();
  DocumentTemplate(const DocumentTemplate&) = delete;
  DocumentTemplate& operator=(const DocumentTemplate&) = delete;

  // Reads the template from the regular file at the host path (at most kMaxTemplateSize
  // bytes) or from its bytes. On any status but kOk the template is left empty.
  TemplateStatus Read(const std::string& host_path);
  TemplateStatus Parse(std::string_view bytes);

  // REQUIRES: Read or Parse gave kOk.
  DocumentFormat format() const { return format_; }
  // The file name extension of documents merged from it: "odt" or "docx".
  const char* extension() const { return format_ == DocumentFormat::kOdt ? "odt" : "docx"; }

 private:
  friend class DocumentMerge;
  struct Part {
    std::size_t entry;  // its place in the archive
    pugi::xml_document xml;
  };
  TemplateStatus FindParts();

  Archive archive_;
  DocumentFormat format_ = DocumentFormat::kOdt;
  std::vector<std::unique_ptr<Part>> parts_;  // the body's part first
};

class DocumentMerge {
 public:
  // REQUIRES: `source` holds a template (Read or Parse gave kOk) and outlives the merge.
  explicit DocumentMerge(const DocumentTemplate& source);
  ~DocumentMerge();
  DocumentMerge(const DocumentMerge&) = delete;
  DocumentMerge& operator=(const DocumentMerge&) = delete;

  // Adds the letter of one contact, whose values `text` gives.
  void AddContact(const FieldText& text);

  // The merged document (a zip archive), into *bytes. False when it could not be made.
  bool Finish(std::string* bytes);

  int contacts() const { return contacts_; }

 private:
  void StartNewPage(pugi::xml_node first);
  std::string BreakStyle(const std::string& style);

  const DocumentTemplate& source_;
  std::vector<std::unique_ptr<pugi::xml_document>> parts_;  // as the template's
  pugi::xml_node body_;                                     // where the letters go, in parts_[0]
  pugi::xml_node before_;                            // they go before this node (null: at the end)
  std::vector<pugi::xml_node> letter_;               // the template's body, copied for each contact
  std::map<std::string, std::string> break_styles_;  // paragraph style -> its page-break form
  int contacts_ = 0;
};

}  // namespace ov::documents

#endif  // OV_DOCUMENTS_DOCUMENT_MERGE_H_
