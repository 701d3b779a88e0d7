// A word-processor letter merged into its own ODT or DOCX document: the letter's document (the
// header's document path) is the template (documents/document_merge.h), merged with each
// contact's values and address block as a page letter takes them (merge/field_values.h,
// merge/address_block.h); beside it, the same contacts' values as the CSV data file of a word
// processor's own mail merge (documents/merge_data.h).

#ifndef OV_LETTERS_DOCUMENT_LETTER_H_
#define OV_LETTERS_DOCUMENT_LETTER_H_

#include <memory>
#include <string>
#include <vector>

#include "documents/document_merge.h"
#include "documents/merge_data.h"
#include "merge/address_block.h"
#include "merge/field_values.h"
#include "platform/coding.h"
#include "records/field_dictionary.h"
#include "records/letter_records.h"
#include "store/record_manager.h"

namespace ov::letters {

// A column of the data file: its field as a placeholder's text ("33", "41.2"), its name.
struct DataColumn {
  std::string field, name;
};

class DocumentLetter {
 public:
  // `dictionary` the extended contact dictionary, `ddb` DDB.SYS and `p3` P3.DAT open (0: not
  // open, as for MergeValues); `header` the letter's header. All must outlive this object.
  DocumentLetter(const records::DictionaryBlock& dictionary, store::Handle ddb, store::Handle p3,
                 ConstByteSpan header);
  ~DocumentLetter();
  DocumentLetter(const DocumentLetter&) = delete;
  DocumentLetter& operator=(const DocumentLetter&) = delete;

  // Reads the letter's document as the template; kOk, or what is wrong with it.
  documents::TemplateStatus Load();
  // The document's DOS path, as the header gives it (trailing blanks removed).
  const std::string& document() const { return document_; }
  // "odt" or "docx". REQUIRES: Load gave kOk.
  const char* extension() const { return template_.extension(); }

  // Adds `contact`, whose place in the run is `count` (field 3): its letter to the merged
  // document, after a page break from the one before, and its row to the data file.
  // REQUIRES: Load gave kOk.
  void Add(ByteSpan contact, long count);
  int contacts() const { return merge_ ? merge_->contacts() : 0; }

  // The merged document written to the host path (made or emptied, never through a link)
  // or to an open descriptor. 0, or the host's error number (ENOMEM when it could not be
  // made). REQUIRES: Load gave kOk.
  int WriteDocument(const std::string& host_path);
  int WriteDocument(int fd);

  // The data file of the contacts added: a column for today's date (1), the eight address
  // block lines (4-11) and each dictionary field (21 up), an account-rep field followed by
  // its eight sub-fields, named as the field list names them; one row per contact.
  const documents::MergeData& data() const { return data_; }

 private:
  std::string Document(int* error);

  merge::MergeValues values_;
  merge::AddressBlockBuilder address_;
  const bool keep_company_;
  const std::string document_;
  std::vector<DataColumn> columns_;
  documents::MergeData data_;
  documents::DocumentTemplate template_;
  std::unique_ptr<documents::DocumentMerge> merge_;
};

}  // namespace ov::letters

#endif  // OV_LETTERS_DOCUMENT_LETTER_H_
