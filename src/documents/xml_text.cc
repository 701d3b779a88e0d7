/*
 * Serialises a pugixml tree into a string through a writer that appends each chunk it is handed,
 * so the chunks join up in order.
 */
#include "documents/xml_text.h"

namespace ov::documents {
namespace {

struct StringWriter : pugi::xml_writer {
  explicit StringWriter(std::string* out) : out(out) {}
  void write(const void* data, std::size_t size) override {
    out->append(static_cast<const char*>(data), size);
  }
  std::string* out;
};

}  // namespace

std::string XmlText(const pugi::xml_document& xml) {
  std::string text;
  StringWriter writer(&text);
  xml.save(writer, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
  return text;
}

}  // namespace ov::documents
