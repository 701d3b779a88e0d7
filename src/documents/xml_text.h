// An XML document as the bytes of an archive entry: UTF-8, no indentation added, its own
// declaration kept (none added).

#ifndef OV_DOCUMENTS_XML_TEXT_H_
#define OV_DOCUMENTS_XML_TEXT_H_

#include <pugixml.hpp>
#include <string>

namespace ov::documents {

std::string XmlText(const pugi::xml_document& xml);

}  // namespace ov::documents

#endif  // OV_DOCUMENTS_XML_TEXT_H_
