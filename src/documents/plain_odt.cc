/*
 * Builds a complete ODT package in memory: the paragraphs become an XML tree, the tree becomes
 * text, and that text is zipped with fixed styles and a fixed manifest. The parts refer to each
 * other by name, so style names and entry paths have to agree between the constants and PlainOdt.
 */
#include "documents/plain_odt.h"

#include "documents/archive.h"
#include "documents/xml_text.h"

namespace ov::documents {
namespace {

constexpr const char* kMimeType = "application/vnd.oasis.opendocument.text";

constexpr const char* kStyles =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<office:document-styles xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\""
    " xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\""
    " xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\""
    " office:version=\"1.2\"><office:styles>"
    "<style:style style:name=\"Standard\" style:family=\"paragraph\" style:class=\"text\">"
    "<style:text-properties fo:font-size=\"12pt\"/></style:style>"
    "</office:styles></office:document-styles>\n";

// Lists the package's parts by the paths PlainOdt gives its entries; a part added there needs a
// file-entry here too.
constexpr const char* kManifest =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<manifest:manifest xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\""
    " manifest:version=\"1.2\">"
    "<manifest:file-entry manifest:full-path=\"/\" manifest:version=\"1.2\""
    " manifest:media-type=\"application/vnd.oasis.opendocument.text\"/>"
    "<manifest:file-entry manifest:full-path=\"content.xml\" manifest:media-type=\"text/xml\"/>"
    "<manifest:file-entry manifest:full-path=\"styles.xml\" manifest:media-type=\"text/xml\"/>"
    "</manifest:manifest>\n";

}  // namespace

std::string PlainOdt(const std::vector<std::string>& paragraphs, std::time_t modified) {
  pugi::xml_document content;
  // The declaration is a node of the tree because XmlText tells pugixml not to add one of its own.
  pugi::xml_node declaration = content.append_child(pugi::node_declaration);
  declaration.append_attribute("version").set_value("1.0");
  declaration.append_attribute("encoding").set_value("UTF-8");
  pugi::xml_node root = content.append_child("office:document-content");
  root.append_attribute("xmlns:office")
      .set_value("urn:oasis:names:tc:opendocument:xmlns:office:1.0");
  root.append_attribute("xmlns:text").set_value("urn:oasis:names:tc:opendocument:xmlns:text:1.0");
  root.append_attribute("xmlns:style").set_value("urn:oasis:names:tc:opendocument:xmlns:style:1.0");
  root.append_attribute("xmlns:fo")
      .set_value("urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0");
  root.append_attribute("office:version").set_value("1.2");
  pugi::xml_node body = root.append_child("office:body").append_child("office:text");
  for (const std::string& text : paragraphs) {
    pugi::xml_node p = body.append_child("text:p");
    // This must equal the style:name in kStyles, or the paragraph refers to a style that the
    // document does not define.
    p.append_attribute("text:style-name").set_value("Standard");
    // An empty string still leaves an empty text:p, so blank lines between paragraphs keep their
    // place.
    if (!text.empty()) p.text().set(text.c_str());
  }
  Archive archive;
  // ODF wants the mimetype entry first in the package, so the order of this list matters.
  archive.entries = {{"mimetype", kMimeType, true},
                     {"content.xml", XmlText(content)},
                     {"styles.xml", kStyles},
                     {"META-INF/manifest.xml", kManifest}};
  archive.modified = modified;
  std::string bytes;
  return WriteArchive(archive, &bytes) ? bytes : "";
}

}  // namespace ov::documents
