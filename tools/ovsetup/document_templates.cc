#include "tools/ovsetup/document_templates.h"

#include <cctype>

#include "documents/document_file.h"
#include "documents/plain_odt.h"
#include "platform/dos/regular_file.h"
#include "tools/ovsetup/catalogue_text.h"

namespace ov::setup {
namespace {

// The time of every entry (2000-01-01), so that the same text always makes the same bytes.
constexpr std::time_t kWritten = 946684800;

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
    const std::string bytes = documents::PlainOdt(paragraphs, kWritten);
    const int error = bytes.empty() ? ENOMEM : documents::WriteWholeFile(path, bytes);
    if (error != 0) return "cannot write " + path + ": " + dos::OpenErrorText(error);
  }
  return "";
}

}  // namespace ov::setup
