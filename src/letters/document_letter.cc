/*
 * Merges one contact after another into a word-processor template and collects the same values as
 * rows of a data file. The constructor fixes the columns, Load reads the template and starts a
 * merge, and each Add sets the shared values_ once and draws both the letter and the row from it.
 * WriteDocument finishes the merge in memory before writing it out. Load must have succeeded
 * before Add or WriteDocument, since both use merge_ unchecked.
 */
#include "letters/document_letter.h"

#include <cerrno>

#include "dictionary/coded_field_record.h"
#include "dictionary/field_names.h"
#include "documents/document_file.h"
#include "platform/dos/path.h"
#include "ui/text.h"

namespace ov::letters {
namespace {

// The data file's columns: today's date, the address block, the dictionary's fields and, for
// an account-rep field, its eight sub-fields after it.
std::vector<DataColumn> DataColumns(const records::DictionaryBlock& dictionary, store::Handle ddb) {
  std::vector<DataColumn> columns = {{"1", dictionary::kMergeFieldNames[0]}};
  for (int n = 4; n <= 11; ++n) {
    // Merge fields count from 1 but their names are stored from 0, hence n - 1.
    columns.push_back({std::to_string(n), dictionary::kMergeFieldNames[n - 1]});
  }
  for (int n = records::kLastActivityField + 1; n < records::FieldCount(dictionary); ++n) {
    std::string name = records::EntryAt(dictionary, n).name;
    ui::TrimRight(name);
    columns.push_back({std::to_string(n), name});
    // Without DDB.SYS no field is taken as coded, so the sub-field columns are left out.
    const auto coded = ddb != 0 ? dictionary::ReadCodedField(ddb, name) : std::nullopt;
    if (!coded || !coded->RepCoded()) continue;
    // A rep-coded field 41 is followed by the columns "41.1", "41.2" and so on, the form
    // ParsePlaceholder reads in Add.
    for (int sub = 1; sub <= dictionary::kRepSubFieldCount; ++sub) {
      columns.push_back(
          {std::to_string(n) + "." + std::to_string(sub), dictionary::kRepSubFieldNames[sub - 1]});
    }
  }
  return columns;
}

std::vector<std::string> ColumnNames(const std::vector<DataColumn>& columns) {
  std::vector<std::string> names;
  for (const DataColumn& column : columns) names.push_back(column.name);
  return names;
}

// A blank field becomes an empty path, which Load answers with kCannotOpen.
std::string DocumentPath(ConstByteSpan header) {
  std::string path = layout::GetText(header, records::LetterField("document"));
  ui::TrimRight(path);
  return path;
}

}  // namespace

// Members are initialized in the order the class declares them: columns_ must stay declared before
// data_, which takes its column names from it.
DocumentLetter::DocumentLetter(const records::DictionaryBlock& dictionary, store::Handle ddb,
                               store::Handle p3, ConstByteSpan header)
    : values_(dictionary, ddb, p3),
      address_(p3),
      keep_company_(layout::GetByte(header, records::LetterField("company address")) == 'Y'),
      document_(DocumentPath(header)),
      columns_(DataColumns(dictionary, ddb)),
      data_(ColumnNames(columns_)) {}

DocumentLetter::~DocumentLetter() = default;

documents::TemplateStatus DocumentLetter::Load() {
  // The old merge is dropped first, so after a failed load merge_ is null and contacts() gives 0
  // instead of the earlier count.
  merge_.reset();
  if (document_.empty()) return documents::TemplateStatus::kCannotOpen;
  const documents::TemplateStatus status = template_.Read(dos::HostPath(document_));
  if (status == documents::TemplateStatus::kOk) {
    merge_ = std::make_unique<documents::DocumentMerge>(template_);
  }
  return status;
}

// The order matters: the address block is built from values_, so the contact is set before it, and
// the block is set before any placeholder or column is looked up.
void DocumentLetter::Add(ByteSpan contact, long count) {
  values_.SetContact(contact);
  values_.SetRecordCount(count);
  values_.SetPageNumber(1);
  values_.SetAddressBlock(address_.Build(contact, values_, keep_company_));
  merge_->AddContact([this](const merge::Placeholder& p) { return values_.Value(p); });
  std::vector<std::string> row;
  // Values are taken in the order of columns_, the same order that named the data file's columns,
  // so each value falls under its own name.
  for (const DataColumn& column : columns_) {
    row.push_back(values_.Value(merge::ParsePlaceholder(column.field)));
  }
  data_.AddRow(row);
}

// Finish tells only success or failure; a failure is passed on as ENOMEM so that callers deal in
// host error numbers alone.
std::string DocumentLetter::Document(int* error) {
  std::string bytes;
  *error = merge_->Finish(&bytes) ? 0 : ENOMEM;
  return bytes;
}

int DocumentLetter::WriteDocument(const std::string& host_path) {
  int error;
  // The whole document is made before the file is touched, so a failed merge leaves an existing
  // target unchanged.
  const std::string bytes = Document(&error);
  return error != 0 ? error : documents::WriteWholeFile(host_path, bytes);
}

int DocumentLetter::WriteDocument(int fd) {
  int error;
  const std::string bytes = Document(&error);
  return error != 0 ? error : documents::WriteAll(fd, bytes);
}

}  // namespace ov::letters
