// The page store of a letter: its LetterPage records in P6.DAT (letter_records.h), linked
// into a chain from the header's first page to its last.

#ifndef OV_RECORDS_LETTER_PAGES_H_
#define OV_RECORDS_LETTER_PAGES_H_

#include <string>
#include <string_view>
#include <vector>

#include "platform/coding.h"
#include "store/record_manager.h"

namespace ov::records {

// One page read from the store.
struct StoredPage {
  int number = 0;
  int previous = 0;
  int next = 0;
  std::vector<std::string> lines;
};

// Reads page `number` of `letter_key` with `lines` lines (PageLines). False when it is
// missing; *page then has `lines` empty lines and no links. Failures other than 4 go to the
// file-error screen.
bool ReadPage(store::Handle p6, std::string_view letter_key, int number, int lines,
              StoredPage* page);

// Writes `page` under `header`'s letter key: the lines trimmed and packed, the links as
// stored (kept when the page exists, else those of *page). The header's first page becomes
// this page when it has no previous page, its last page when it has no next; the header is
// written to P5.DAT, then the page to P6.DAT. Failures go to the file-error screen.
void WritePage(store::Handle p5, store::Handle p6, ByteSpan header, const StoredPage& page);

enum class PageLink { kPrevious, kNext };

// Points the stored link `link` of page `number` at page `to` (0: none), text unchanged;
// nothing when the page is missing. Failures other than 4 go to the file-error screen.
void SetPageLink(store::Handle p6, std::string_view letter_key, int number, PageLink link, int to);

// The first page number 1-99 of the letter that no page has; 0 when all are used.
int FreePageNumber(store::Handle p6, std::string_view letter_key);

// The number of pages stored under the letter key.
int CountPages(store::Handle p6, std::string_view letter_key);

enum class ChainStatus {
  kComplete,  // every page of the chain read
  kMissing,   // a page the chain names is not stored
  kBroken,    // a link outside 1-99, or a page reached twice: the chain runs in a circle
};

// The pages of the letter `header` describes, in chain order from its first page, each with
// `lines` lines. Stops at the first missing page, and at a link outside 1-99 or a page
// reached a second time, so a damaged chain is never followed for ever; *pages holds the
// pages read before it.
ChainStatus ReadPageChain(store::Handle p6, ConstByteSpan header, int lines,
                          std::vector<StoredPage>* pages);

}  // namespace ov::records

#endif  // OV_RECORDS_LETTER_PAGES_H_
