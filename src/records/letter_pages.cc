/*
 * Stores the pages of a letter as separate records joined by previous and next numbers. WritePage
 * saves text but keeps links already stored, so an existing page is relinked through SetPageLink.
 * ReadPageChain follows the next links from the header's first page, while CountPages goes by key
 * and so also counts pages outside the chain.
 */
#include "records/letter_pages.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <memory>

#include "records/letter_records.h"

namespace ov::records {
namespace {

using PageBuffer = std::array<Byte, kPageBufferSize>;

std::string HeaderKey(ConstByteSpan header) {
  return LetterKey(layout::GetText(header, LetterField("name")));
}

}  // namespace

bool ReadPage(store::Handle p6, std::string_view letter_key, int number, int lines,
              StoredPage* page) {
  auto buffer = std::make_unique<PageBuffer>();
  const store::Status status = store::ReportFileError(
      "read page", p6, store::ReadRecord(p6, PageKey(letter_key, number), *buffer));
  page->number = number;
  if (status != 0) {
    page->previous = page->next = 0;
    page->lines = PageLines({}, lines);
    return false;
  }
  page->previous = layout::GetWord(*buffer, PageField("previous"));
  page->next = layout::GetWord(*buffer, PageField("next"));
  page->lines = PageLines(*buffer, lines);
  return true;
}

void WritePage(store::Handle p5, store::Handle p6, ByteSpan header, const StoredPage& page) {
  const std::string letter_key = HeaderKey(header);
  StoredPage stored;
  // Only the links of the stored page are wanted, so one line of text is enough.
  const bool exists = ReadPage(p6, letter_key, page.number, 1, &stored);
  // For a stored page the caller's links are ignored, so a page read earlier and saved now cannot
  // undo a relinking made in between.
  const int previous = exists ? stored.previous : page.previous;
  const int next = exists ? stored.next : page.next;
  const auto number = static_cast<std::uint16_t>(page.number);
  // The caller's header is changed in place, not just its stored copy. A page without either link
  // becomes both first and last.
  if (previous == 0) layout::PutWord(header, LetterField("first page"), number);
  if (next == 0) layout::PutWord(header, LetterField("last page"), number);
  store::ReportIfFailed("write", p5, store::WriteRecord(p5, letter_key, header));
  const std::string key = PageKey(letter_key, page.number);
  store::ReportIfFailed("write page", p6,
                        store::WriteRecord(p6, key, PackPage(key, previous, next, page.lines)));
}

void SetPageLink(store::Handle p6, std::string_view letter_key, int number, PageLink link, int to) {
  auto buffer = std::make_unique<PageBuffer>();
  const std::string key = PageKey(letter_key, number);
  if (store::ReportFileError("read page", p6, store::ReadRecord(p6, key, *buffer)) != 0) return;
  // The clamp keeps the record's own length between the fixed part and the buffer size, so
  // first(length) stays within the buffer and the text goes back at its old length.
  const std::size_t length = std::clamp<std::size_t>(layout::GetWord(*buffer, PageField("length")),
                                                     kPageLinesOffset, kPageBufferSize);
  layout::PutWord(*buffer, link == PageLink::kPrevious ? PageField("previous") : PageField("next"),
                  static_cast<std::uint16_t>(to));
  (void)store::ReportFileError("write page", p6,
                               store::WriteRecord(p6, key, ConstByteSpan(*buffer).first(length)));
}

int FreePageNumber(store::Handle p6, std::string_view letter_key) {
  for (int n = 1; n <= kMaxPageNumber; ++n) {
    // Only the status matters, so no buffer is given. With pages 1, 2 and 4 stored the result is
    // 3.
    const store::Status status =
        store::ReportFileError("read page", p6, store::ReadRecord(p6, PageKey(letter_key, n), {}));
    if (status != 0) return n;
  }
  return 0;
}

int CountPages(store::Handle p6, std::string_view letter_key) {
  // PageKey pads the letter key to full width; cutting off its "00" leaves the prefix the letter's
  // pages share.
  const std::string prefix = PageKey(letter_key, 0).substr(0, kLetterKeyWidth);
  int count = 0;
  (void)store::Start(p6, 0, prefix);
  // Counting ends at the first key with another prefix or at a failed read, so it relies on the
  // keys arriving in order.
  for (std::string key; store::ReadNextKey(p6, &key) == 0 && key.starts_with(prefix);) ++count;
  return count;
}

ChainStatus ReadPageChain(store::Handle p6, ConstByteSpan header, int lines,
                          std::vector<StoredPage>* pages) {
  const std::string letter_key = HeaderKey(header);
  std::bitset<kMaxPageNumber + 1> seen;
  pages->clear();
  for (int number = layout::GetWord(header, LetterField("first page")); number != 0;) {
    // The range test comes first because it guards the index into seen. A chain 1, 3, 1 gives
    // kBroken with pages 1 and 3 in *pages; a first page of 0 gives kComplete with none.
    if (number < 1 || number > kMaxPageNumber || seen[number]) return ChainStatus::kBroken;
    seen[number] = true;
    StoredPage page;
    if (!ReadPage(p6, letter_key, number, lines, &page)) return ChainStatus::kMissing;
    number = page.next;
    pages->push_back(std::move(page));
  }
  return ChainStatus::kComplete;
}

}  // namespace ov::records
