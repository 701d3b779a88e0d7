/*
 * Sends a letter to the open output page by page: a formatter turns stored text into lines with
 * code markers, and each line goes out as text and codes in turn. The left margin is either set
 * once by printer codes or printed as blanks before every line, depending on whether the printer
 * has a margin start code. The caller sends the start code and margins before the letter. A stop
 * shows up as 27 and is passed straight up.
 */
#include "merge/letter_printer.h"

#include <string>

#include "external/output.h"
#include "external/printer_codes.h"
#include "external/printer_records.h"
#include "merge/output_preparation.h"
#include "messages/messages.h"
#include "session/session.h"
#include "ui/keyboard.h"

namespace ov::merge {
namespace {

constexpr int kCodeFont2 = 6;
constexpr int kCodeMarginStart = 2;
constexpr int kCodeMarginMiddle = 3;
constexpr int kCodeMarginEnd = 4;
// The matching off code is this plus 1, the same pairing the formatter uses.
constexpr int kCodeUnderlineOn = FeatureOnCode(Feature::kUnderline);

bool HasMarginCode() { return !external::CodeBytes(kCodeMarginStart).empty(); }

// 0, or 27 when the user stopped at the readiness check or after a key.
int AfterLine() {
  // An abort already flagged is tested first, so no readiness check or question follows it.
  if (TheSession().abort_flag != 0) return 27;
  if (external::CheckPrinterReady() == 27) return 27;
  // The waiting key is taken out of the buffer first, so it can't answer the question that
  // follows.
  if (ui::KeyReady()) {
    (void)ui::GetKey();
    if (messages::Ask(kMessagePrintingHeld) == console::kKeyEsc) return 27;
  }
  return 0;
}

void SendOutputLine(const OutputLine& line, const LetterGeometry& geometry) {
  if (!HasMarginCode()) {
    if (line.underline_at_start) (void)external::SendCode(kCodeUnderlineOn + 1);
    // Needs left to be at least 1, since a negative count would become a huge size; left 8 gives 7
    // blanks.
    external::SendText(std::string(static_cast<std::size_t>(geometry.left - 1), ' '));
    if (line.underline_at_start) (void)external::SendCode(kCodeUnderlineOn);
  }
  std::size_t at = 0;
  // Relies on markers in ascending order. "Dear Ann" with a marker at 5 goes out as "Dear ", the
  // code, then "Ann"; two markers at one place send empty text between their codes.
  for (const OutputLine::Marker& m : line.markers) {
    external::SendText(std::string_view(line.text).substr(at, m.at - at));
    (void)external::SendCode(m.code);
    at = m.at;
  }
  external::SendLine(std::string_view(line.text).substr(at));
}

}  // namespace

void SendStartCode() { (void)external::SendCode(kCodeFont2); }

void SendMargins(const LetterGeometry& geometry) {
  if (!HasMarginCode()) return;
  (void)external::SendCode(kCodeMarginStart);
  external::SendText(std::string(static_cast<std::size_t>(geometry.left), ' '));
  (void)external::SendCode(kCodeMarginMiddle);
  external::SendText(std::string(static_cast<std::size_t>(geometry.right - geometry.left), ' '));
  (void)external::SendCode(kCodeMarginEnd);
}

int PrintLetter(const std::vector<records::StoredPage>& pages, const LetterGeometry& geometry,
                MergeValues& values, const LetterSheets& sheets) {
  // One formatter serves the whole letter, because justification and printer features must carry
  // over from page to page.
  PageFormatter formatter(geometry.width());
  for (std::size_t i = 0; i < pages.size(); ++i) {
    values.SetPageNumber(static_cast<long>(i) + 1);
    const FormattedPage page = formatter.Format(pages[i].lines, values);
    // Tested before a line of this page is sent; earlier pages have already gone out.
    if (page.error != 0) return page.error;
    if (!page.bad_keywords.empty()) {
      messages::ShowMessageAt(22, 1, TheSession().colours.message, kMessageBadKeyword,
                              {page.bad_keywords});
    }
    // Lines beyond the limit are dropped, not moved to the next page.
    const std::size_t count =
        std::min(page.lines.size(), static_cast<std::size_t>(geometry.lines_per_page));
    for (std::size_t n = 0; n < count; ++n) {
      SendOutputLine(page.lines[n], geometry);
      if (AfterLine() != 0) return 27;
    }
    // No page end follows the last page; PrintCopies sends one between copies.
    if (i + 1 < pages.size()) {
      (void)external::SendCode(external::kCodePageEnd);
      if (sheets.wait_between && WaitForSheet() != 0) return 27;
    }
  }
  // Catches an abort that no line check saw, as when the last page has no lines.
  return TheSession().abort_flag != 0 ? 27 : 0;
}

}  // namespace ov::merge
