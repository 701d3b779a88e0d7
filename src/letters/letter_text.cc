/*
 * Copies, deletes and first creates the text of a letter, held either as page records in P6.DAT or
 * as a document file. Copying and deleting pages share one key scan, which gathers the letter's
 * keys into a list before any record is written or deleted, so the changes cannot disturb the
 * scan. StartText chooses between pages and document by the session's word processor setting and
 * leaves text that is already there alone.
 */
#include "letters/letter_text.h"

#include <memory>
#include <string>
#include <vector>

#include "letters/document_files.h"
#include "messages/messages.h"
#include "records/letter_pages.h"
#include "records/letter_records.h"
#include "session/session.h"

namespace ov::letters {
namespace {

using records::LetterField;
using PageBuffer = std::array<Byte, records::kPageBufferSize>;

// The page keys of a letter, in key order.
std::vector<std::string> PageKeys(store::Handle p6, std::string_view letter_key) {
  const std::string prefix(letter_key.substr(0, records::kLetterKeyWidth));
  std::vector<std::string> keys;
  (void)store::Start(p6, 0, prefix);
  for (std::string key; store::ReadNextKey(p6, &key) == 0 && key.starts_with(prefix);) {
    keys.push_back(key);
    if (keys.size() > records::kMaxPageNumber) break;  // no more pages than numbers
  }
  return keys;
}

}  // namespace

void CopyPages(store::Handle p6, std::string_view from, std::string_view to) {
  auto buffer = std::make_unique<PageBuffer>();
  for (const std::string& key : PageKeys(p6, from)) {
    buffer->fill(0);
    if (store::ReportFileError("read page", p6, store::ReadRecord(p6, key, *buffer)) != 0) continue;
    // The key's tail after the letter key is kept, so a page keeps its number under the new
    // letter.
    const std::string copy =
        std::string(to.substr(0, records::kLetterKeyWidth)) + key.substr(records::kLetterKeyWidth);
    // The record holds its own key from byte 2 on, so the copy must carry the new one there too.
    PutText(ByteSpan(*buffer).subspan(2, records::kPageKeyWidth), copy);
    (void)store::ReportFileError("write page", p6, store::WriteRecord(p6, copy, *buffer));
  }
}

void DeletePages(store::Handle p6, std::string_view letter_key) {
  for (const std::string& key : PageKeys(p6, letter_key)) {
    (void)store::ReportFileError("delete page", p6, store::DeleteRecord(p6, key));
  }
}

bool StartText(store::Handle p5, store::Handle p6, ByteSpan header) {
  const std::string name = layout::GetText(header, LetterField("name"));
  if (TheSession().word_processor > '0') {
    const std::string document = LetterDocument(name);
    if (document.empty()) {
      (void)messages::Ask(kMessageNoDocument);
      return false;
    }
    if (DocumentExists(document)) return true;
    const CopyResult copied = CopyDocument(kTemplateDocument, document);
    if (copied == CopyResult::kCopied) return true;
    (void)messages::Ask(copied == CopyResult::kNoSource ? kMessageNoTemplate : kMessageNoDocument);
    return false;
  }
  const std::string key = records::LetterKey(name);
  if (records::CountPages(p6, key) > 0) return true;
  records::StoredPage page;
  const bool from_template =
      records::ReadPage(p6, std::string_view(kTemplatePageKey, records::kLetterKeyWidth), 1,
                        records::kMaxPageLines, &page);
  page.number = 1;
  // Only page 01 is taken over from the template, so links it may have to further template pages
  // must not come along.
  page.previous = page.next = 0;
  if (!from_template) page.lines.assign(records::kMaxPageLines, "");
  records::WritePage(p5, p6, header, page);
  return true;
}

}  // namespace ov::letters
