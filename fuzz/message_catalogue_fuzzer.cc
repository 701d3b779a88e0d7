// The message catalogue's text form (data/messages.txt), parsed without writing MESSAGES.SYS.
// A catalogue that parses is written back out as text, which must parse into the same
// catalogue.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "tools/ovsetup/message_catalogue.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view source(reinterpret_cast<const char*>(data), size);
  ov::setup::MessageCatalogue catalogue;
  if (!ov::setup::ParseMessageCatalogue(source, &catalogue).empty()) return 0;
  const std::string text = ov::setup::MessageCatalogueText(catalogue);
  ov::setup::MessageCatalogue again;
  OV_FUZZ_CHECK(ov::setup::ParseMessageCatalogue(text, &again).empty());
  OV_FUZZ_CHECK(again == catalogue);
  return 0;
}
