// Help pages: the input as the text of a page file (data/help/*.txt) and as a HELP.SYS record.
// A page that parses must come back the same from its text form and from its help record.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_check.h"
#include "messages/help_record.h"
#include "tools/ovsetup/help_pages.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ov::setup::HelpPage decoded;
  (void)ov::setup::DecodeHelpRecord(ov::ConstByteSpan(data, size), &decoded);

  const std::string_view source(reinterpret_cast<const char*>(data), size);
  ov::setup::HelpPage page;
  if (!ov::setup::ParseHelpPage(source, &page).empty()) return 0;

  ov::setup::HelpPage again;
  OV_FUZZ_CHECK(ov::setup::ParseHelpPage(ov::setup::HelpPageText(page), &again).empty());
  OV_FUZZ_CHECK(again == page);

  const std::vector<ov::Byte> record = ov::setup::EncodeHelpRecord(page);
  OV_FUZZ_CHECK(record.size() <= ov::messages::kHelpRecordSize);
  ov::setup::HelpPage stored;
  OV_FUZZ_CHECK(ov::setup::DecodeHelpRecord(record, &stored).empty());
  OV_FUZZ_CHECK(stored == page);
  return 0;
}
