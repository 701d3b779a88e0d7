#include "tools/ovsetup/document_templates.h"

#include <cctype>
#include <pugixml.hpp>

#include "documents/archive.h"
#include "documents/document_file.h"
#include "platform/dos/regular_file.h"
#include "tools/ovsetup/catalogue_text.h"

namespace ov::setup {
namespace {

constexpr const char* kMimeType = "application/vnd.oasis.opendocument.text";
// The time of every entry (2000-01-01), so that the same text always makes the same bytes.
constexpr std::time_t kWritten = 946684800;

constexpr const char* kStyles =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<office:document-styles xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\""
    " xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\""
    " xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\""
    " office:version=\"1.2\"><office:styles>"
    "<style:style style:name=\"Standard\" style:family=\"paragraph\" style:class=\"text\">"
    "<style:text-properties fo:font-size=\"12pt\"/></style:style>"
    "</office:styles></office:document-styles>\n";

constexpr const char* kManifest =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<manifest:manifest xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\""
    " manifest:version=\"1.2\">"
    "<manifest:file-entry manifest:full-path=\"/\" manifest:version=\"1.2\""
    " manifest:media-type=\"application/vnd.oasis.opendocument.text\"/>"
    "<manifest:file-entry manifest:full-path=\"content.xml\" manifest:media-type=\"text/xml\"/>"
    "<manifest:file-entry manifest:full-path=\"styles.xml\" manifest:media-type=\"text/xml\"/>"
    "</manifest:manifest>\n";

bool IsDocumentName(std::string_view name) {
  if (name.empty() || name.size() > 12 || name.front() == '.') return false;
  int points = 0;
  for (const char c : name) {
    if (c == '.') {
      ++points;
    } else if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_') {
      return false;
    }
  }
  return points <= 1;
}

struct StringWriter : pugi::xml_writer {
  explicit StringWriter(std::string* out) : out(out) {}
  void write(const void* data, std::size_t size) override {
    out->append(static_cast<const char*>(data), size);
  }
  std::string* out;
};

}  // namespace

std::string ParseDocumentTemplates(std::string_view text, DocumentTexts* documents) {
  std::vector<std::string>* current = nullptr;
  int number = 0;
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    ++number;
    if (line.ends_with('\r')) line.remove_suffix(1);
    const std::string where = "line " + std::to_string(number) + ": ";
    if (line.starts_with('|')) {
      if (current == nullptr) return where + "a paragraph before any \"document\" line";
      current->emplace_back(line.substr(1));
      continue;
    }
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    if (line.empty() || line.starts_with('#')) continue;
    if (!line.starts_with("document ")) return where + "neither \"document NAME\" nor a \"|\" line";
    const std::string name(line.substr(9));
    if (!IsDocumentName(name)) return where + "a document name is 1 to 12 letters and digits";
    if (documents->contains(name)) return where + "the document " + name + " is defined twice";
    current = &(*documents)[name];
  }
  return "";
}

std::string OdtDocument(const std::vector<std::string>& paragraphs) {
  pugi::xml_document content;
  pugi::xml_node declaration = content.append_child(pugi::node_declaration);
  declaration.append_attribute("version").set_value("1.0");
  declaration.append_attribute("encoding").set_value("UTF-8");
  pugi::xml_node root = content.append_child("office:document-content");
  root.append_attribute("xmlns:office")
      .set_value("urn:oasis:names:tc:opendocument:xmlns:office:1.0");
  root.append_attribute("xmlns:text").set_value("urn:oasis:names:tc:opendocument:xmlns:text:1.0");
  root.append_attribute("office:version").set_value("1.2");
  pugi::xml_node body = root.append_child("office:body").append_child("office:text");
  for (const std::string& text : paragraphs) {
    pugi::xml_node p = body.append_child("text:p");
    p.append_attribute("text:style-name").set_value("Standard");
    if (!text.empty()) p.text().set(text.c_str());
  }
  std::string xml;
  StringWriter writer(&xml);
  content.save(writer, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);

  documents::Archive archive;
  archive.entries = {{"mimetype", kMimeType, true},
                     {"content.xml", xml},
                     {"styles.xml", kStyles},
                     {"META-INF/manifest.xml", kManifest}};
  archive.modified = kWritten;
  std::string bytes;
  return documents::WriteArchive(archive, &bytes) ? bytes : "";
}

std::string CompileDocumentTemplates(const std::string& source_dir,
                                     const std::string& documents_dir) {
  DocumentTexts documents;
  for (const std::string& file : TextFilesIn(source_dir)) {
    std::string text;
    if (!ReadTextFile(file, &text)) return file + ": cannot be read";
    if (std::string error = ParseDocumentTemplates(text, &documents); !error.empty()) {
      return file + ", " + error;
    }
  }
  for (const auto& [name, paragraphs] : documents) {
    const std::string path = documents_dir + "/" + name;
    const std::string bytes = OdtDocument(paragraphs);
    const int error = bytes.empty() ? ENOMEM : documents::WriteWholeFile(path, bytes);
    if (error != 0) return "cannot write " + path + ": " + dos::OpenErrorText(error);
  }
  return "";
}

}  // namespace ov::setup
