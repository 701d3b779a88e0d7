/*
 * Merges contacts into an ODT or DOCX template by copying XML nodes. The template side unpacks the
 * archive, settles the format and parses the parts that hold text, with the body's part at index
 * 0. The merge side clones those parts, takes the letter out of the cloned body, and for each
 * contact fills a fresh copy of it and inserts that where the letter was. Finish writes the clones
 * over their archive entries and zips the result. The letter is kept as handles into the
 * template's own tree, so the template must not be read again while a merge uses it.
 */
#include "documents/document_merge.h"

#include <algorithm>
#include <utility>

#include "documents/document_file.h"
#include "documents/xml_text.h"

namespace ov::documents {
namespace {

constexpr std::string_view kOdtMimeType = "application/vnd.oasis.opendocument.text";

// Where each format keeps its text.
struct Layout {
  std::string_view main_part;
  const char* body;  // the path of the body element in the main part
};
constexpr Layout kOdt = {"content.xml", "office:document-content/office:body/office:text"};
constexpr Layout kDocx = {"word/document.xml", "w:document/w:body"};

const Layout& LayoutOf(DocumentFormat format) {
  return format == DocumentFormat::kOdt ? kOdt : kDocx;
}

// The other parts whose text is merged: headers, footers, notes.
bool IsOtherPart(DocumentFormat format, std::string_view name) {
  if (format == DocumentFormat::kOdt) return name == "styles.xml";
  if (name == "word/footnotes.xml" || name == "word/endnotes.xml") return true;
  // The search for "/" starts just past "word/", so word/header1.xml counts but word/header/a.xml
  // does not.
  return (name.starts_with("word/header") || name.starts_with("word/footer")) &&
         name.ends_with(".xml") && name.find('/', 5) == std::string_view::npos;
}

// The declarations an ODF body starts with; they stay once, before the letters.
bool IsOdtDeclaration(std::string_view name) {
  for (std::string_view d : {"text:sequence-decls", "text:variable-decls", "text:user-field-decls",
                             "text:dde-connection-decls", "office:forms", "text:tracked-changes",
                             "table:calculation-settings", "table:content-validations",
                             "table:label-ranges", "text:alphabetical-index-auto-mark-file"}) {
    if (name == d) return true;
  }
  return false;
}

// The namespaces of a page-break style.
constexpr std::pair<const char*, const char*> kStyleNamespaces[] = {
    {"xmlns:style", "urn:oasis:names:tc:opendocument:xmlns:style:1.0"},
    {"xmlns:fo", "urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"},
};

// pugixml drops text made only of white space by default, which would lose a lone space between
// two formatted pieces of text. parse_full also keeps comments, processing instructions and the
// XML declaration.
constexpr unsigned kParseOptions = pugi::parse_full | pugi::parse_ws_pcdata;

// The range of the body's children that make one letter: after the ODF declarations, up to
// Word's closing section properties.
void LetterRange(pugi::xml_node body, DocumentFormat format, std::size_t* skip,
                 std::size_t* count) {
  *skip = *count = 0;
  // An ODF body of text:sequence-decls, text:p, text:p gives skip 1 and count 2; a Word body of
  // w:p, w:tbl, w:sectPr gives skip 0 and count 2.
  pugi::xml_node n = body.first_child();
  if (format == DocumentFormat::kOdt) {
    for (; n && (n.type() != pugi::node_element || IsOdtDeclaration(n.name()));
         n = n.next_sibling()) {
      ++*skip;
    }
  }
  // Steps back over trailing white space and comments to the last element. Only a w:sectPr there
  // ends the range; otherwise `end` becomes null and the count runs through the last child.
  pugi::xml_node end = body.last_child();
  while (end && end.type() != pugi::node_element) end = end.previous_sibling();
  if (format == DocumentFormat::kOdt || !end || std::string_view(end.name()) != "w:sectPr") {
    end = pugi::xml_node();
  }
  for (; n && n != end; n = n.next_sibling()) ++*count;
}

pugi::xml_node NthChild(pugi::xml_node parent, std::size_t n) {
  pugi::xml_node child = parent.first_child();
  while (child && n-- > 0) child = child.next_sibling();
  return child;
}

// Identifiers that must stay unique in a document, dropped from the copies of the letter.
void DropIdentifiers(pugi::xml_node root) {
  // Walks the tree depth first without recursion, so deep nesting costs no stack: down to the
  // first child, else up to the nearest ancestor with a next sibling, ending on return to `root`.
  for (pugi::xml_node n = root; n;) {
    for (const char* name : {"xml:id", "w14:paraId", "w14:textId"}) n.remove_attribute(name);
    if (n.first_child()) {
      n = n.first_child();
      continue;
    }
    while (n && n != root && !n.next_sibling()) n = n.parent();
    n = n && n != root ? n.next_sibling() : pugi::xml_node();
  }
}

pugi::xml_node FirstElement(pugi::xml_node parent) {
  pugi::xml_node n = parent.first_child();
  while (n && n.type() != pugi::node_element) n = n.next_sibling();
  return n;
}

// Finds the attribute or adds it, since setting a value through a null pugixml handle does
// nothing.
pugi::xml_attribute Attribute(pugi::xml_node node, const char* name) {
  pugi::xml_attribute a = node.attribute(name);
  return a ? a : node.append_attribute(name);
}

}  // namespace

const char* TemplateStatusText(TemplateStatus status) {
  switch (status) {
    case TemplateStatus::kOk:
      return "";
    case TemplateStatus::kCannotOpen:
      return "cannot be opened";
    case TemplateStatus::kTooLarge:
      return "is too large";
    case TemplateStatus::kDamaged:
      return "is damaged";
    case TemplateStatus::kNotADocument:
      return "is no ODT or DOCX document";
  }
  return "";
}

DocumentTemplate::DocumentTemplate() = default;
DocumentTemplate::~DocumentTemplate() = default;

TemplateStatus DocumentTemplate::Read(const std::string& host_path) {
  std::string bytes;
  const int error = ReadWholeFile(host_path, kMaxTemplateSize, &bytes);
  if (error != 0) {
    // Parse, which clears the old template otherwise, is not reached on this path.
    archive_.entries.clear();
    parts_.clear();
    return error == EFBIG ? TemplateStatus::kTooLarge : TemplateStatus::kCannotOpen;
  }
  return Parse(bytes);
}

TemplateStatus DocumentTemplate::Parse(std::string_view bytes) {
  parts_.clear();
  const ArchiveStatus read = ReadArchive(bytes, &archive_);
  TemplateStatus status = read == ArchiveStatus::kOk         ? FindParts()
                          : read == ArchiveStatus::kTooLarge ? TemplateStatus::kTooLarge
                                                             : TemplateStatus::kDamaged;
  // FindParts can fail after some parts were parsed, so these go too.
  if (status != TemplateStatus::kOk) {
    archive_.entries.clear();
    parts_.clear();
  }
  return status;
}

TemplateStatus DocumentTemplate::FindParts() {
  // An entry "mimetype" decides alone: with any other content the file is refused, even if it also
  // holds [Content_Types].xml.
  if (const ArchiveEntry* mimetype = archive_.Find("mimetype")) {
    if (mimetype->data != kOdtMimeType) return TemplateStatus::kNotADocument;
    format_ = DocumentFormat::kOdt;
  } else if (archive_.Find("[Content_Types].xml") != nullptr) {
    format_ = DocumentFormat::kDocx;
  } else {
    return TemplateStatus::kNotADocument;
  }
  const Layout& layout = LayoutOf(format_);
  std::vector<std::size_t> entries;
  for (std::size_t i = 0; i < archive_.entries.size(); ++i) {
    // The body's part goes to the front wherever it lies in the archive, because later code takes
    // parts_[0] for it. With styles.xml at 3 and content.xml at 5, `entries` becomes {5, 3}.
    if (archive_.entries[i].name == layout.main_part) entries.insert(entries.begin(), i);
  }
  if (entries.empty()) return TemplateStatus::kNotADocument;
  for (std::size_t i = 0; i < archive_.entries.size(); ++i) {
    if (IsOtherPart(format_, archive_.entries[i].name)) entries.push_back(i);
  }
  for (std::size_t entry : entries) {
    auto part = std::make_unique<Part>();
    part->entry = entry;
    const std::string& data = archive_.entries[entry].data;
    if (!part->xml.load_buffer(data.data(), data.size(), kParseOptions, pugi::encoding_utf8)) {
      return TemplateStatus::kDamaged;
    }
    parts_.push_back(std::move(part));
  }
  // DocumentMerge looks up the same path without testing the result, so a template without a body
  // must fail here.
  return parts_[0]->xml.first_element_by_path(layout.body) ? TemplateStatus::kOk
                                                           : TemplateStatus::kDamaged;
}

DocumentMerge::DocumentMerge(const DocumentTemplate& source) : source_(source) {
  for (const auto& part : source.parts_) {
    parts_.push_back(std::make_unique<pugi::xml_document>());
    parts_.back()->reset(part->xml);
  }
  const char* body = LayoutOf(source.format_).body;
  const pugi::xml_node template_body = source.parts_[0]->xml.first_element_by_path(body);
  body_ = parts_[0]->first_element_by_path(body);
  std::size_t skip, count;
  // The range is measured on the template, whose clone has the same children in the same order, so
  // `skip` fits both.
  LetterRange(template_body, source.format_, &skip, &count);
  for (pugi::xml_node n = NthChild(template_body, skip); count-- > 0; n = n.next_sibling()) {
    letter_.push_back(n);
    // Each removal moves the next node of the letter to index `skip`, so the index stays the same.
    body_.remove_child(NthChild(body_, skip));
  }
  // What now stands at that place is Word's w:sectPr, or null when the letter ran to the end of
  // the body.
  before_ = NthChild(body_, skip);
}

DocumentMerge::~DocumentMerge() = default;

void DocumentMerge::AddContact(const FieldText& text) {
  pugi::xml_document scratch;
  // Filling a scratch copy leaves the placeholders in the template's nodes for the next contact.
  pugi::xml_node letter = scratch.append_child("letter");
  for (pugi::xml_node n : letter_) letter.append_copy(n);
  MergeFields(letter, source_.format_, text);
  if (contacts_ == 0) {
    // Starts at 1 because the main part's body is filled letter by letter. Once filled, these
    // parts have no use for later contacts, so only the first one reaches them.
    for (std::size_t i = 1; i < parts_.size(); ++i) MergeFields(*parts_[i], source_.format_, text);
  } else {
    // The first letter keeps its identifiers; only the repeats would clash with it.
    DropIdentifiers(letter);
    // Must come before the copying below, as it may put a new paragraph ahead of the first
    // element, and that has to be copied too.
    StartNewPage(FirstElement(letter));
  }
  for (pugi::xml_node n : letter.children()) {
    // Inserting before one fixed node keeps the order: letter 1, letter 2, then w:sectPr.
    if (before_) {
      body_.insert_copy_before(n, before_);
    } else {
      body_.append_copy(n);
    }
  }
  ++contacts_;
}

void DocumentMerge::StartNewPage(pugi::xml_node first) {
  if (!first) return;
  const std::string_view name = first.name();
  if (source_.format_ == DocumentFormat::kOdt) {
    if (name == "text:p" || name == "text:h") {
      pugi::xml_attribute style = Attribute(first, "text:style-name");
      // `first` is still in the scratch tree, while BreakStyle adds the style to the output's main
      // part; the name alone ties them together.
      style.set_value(BreakStyle(style.value()).c_str());
    } else {
      // A letter that opens with something else, such as a table, gets an empty paragraph in front
      // to carry the break.
      pugi::xml_node p = first.parent().insert_child_before("text:p", first);
      p.append_attribute("text:style-name").set_value(BreakStyle("").c_str());
    }
    return;
  }
  pugi::xml_node paragraph = first;
  if (name != "w:p") paragraph = first.parent().insert_child_before("w:p", first);
  const pugi::xml_node properties = paragraph.child("w:pPr");
  // w:pPr has to stay the first child of its paragraph, so the break run goes right after it,
  // ahead of the text.
  pugi::xml_node run =
      properties ? paragraph.insert_child_after("w:r", properties) : paragraph.prepend_child("w:r");
  run.append_child("w:br").append_attribute("w:type").set_value("page");
}

// The automatic paragraph style that is `style` (a style name, or "" for the default) with a
// page break before: a copy of an automatic style, or a new one over a common style.
std::string DocumentMerge::BreakStyle(const std::string& style) {
  // Letters that begin with the same style share one break style, however many contacts there are.
  if (auto known = break_styles_.find(style); known != break_styles_.end()) return known->second;
  pugi::xml_node root = parts_[0]->document_element();
  // The style's names must be declared where the template never needed them.
  for (const auto& [name, uri] : kStyleNamespaces) {
    if (!root.attribute(name)) root.append_attribute(name).set_value(uri);
  }
  pugi::xml_node automatic = root.child("office:automatic-styles");
  if (!automatic) {
    // ODF places the automatic styles before the body.
    automatic = root.insert_child_before("office:automatic-styles", root.child("office:body"));
  }
  std::string name;
  // Counting starts after the styles made so far and passes over names in use: if the template
  // already has OvPageBreak1, the first one made is OvPageBreak2.
  for (std::size_t n = break_styles_.size() + 1;; ++n) {
    name = "OvPageBreak" + std::to_string(n);
    if (!automatic.find_child_by_attribute("style:style", "style:name", name.c_str())) break;
  }
  pugi::xml_node copy;
  if (!style.empty()) {
    // Only automatic styles of the main part are found here. If "P1" is one, it is copied with its
    // formatting; a name not found, such as a common style, becomes the parent of a new style
    // instead.
    const pugi::xml_node original =
        automatic.find_child_by_attribute("style:style", "style:name", style.c_str());
    if (original) copy = automatic.append_copy(original);
  }
  if (copy) {
    Attribute(copy, "style:name").set_value(name.c_str());
  } else {
    copy = automatic.append_child("style:style");
    copy.append_attribute("style:name").set_value(name.c_str());
    copy.append_attribute("style:family").set_value("paragraph");
    if (!style.empty()) copy.append_attribute("style:parent-style-name").set_value(style.c_str());
  }
  pugi::xml_node properties = copy.child("style:paragraph-properties");
  // Put first because ODF has paragraph properties come before text properties within a style.
  if (!properties) properties = copy.prepend_child("style:paragraph-properties");
  Attribute(properties, "fo:break-before").set_value("page");
  return break_styles_[style] = name;
}

bool DocumentMerge::Finish(std::string* bytes) {
  // A copy, so that the template's archive stays as read for other merges.
  Archive archive = source_.archive_;
  for (std::size_t i = 0; i < parts_.size(); ++i) {
    // The stored indexes refer to the order as read, so this must be done before the rotation
    // below moves entries.
    archive.entries[source_.parts_[i]->entry].data = XmlText(*parts_[i]);
  }
  if (source_.format_ == DocumentFormat::kOdt) {
    // ODF readers tell the kind from a first entry "mimetype", stored uncompressed.
    auto mimetype = std::find_if(archive.entries.begin(), archive.entries.end(),
                                 [](const ArchiveEntry& e) { return e.name == "mimetype"; });
    // Moves only this entry and keeps the rest in order: a, b, mimetype, c becomes mimetype, a, b,
    // c. It is certain to be there, since FindParts chooses ODF only on finding it.
    std::rotate(archive.entries.begin(), mimetype, mimetype + 1);
    archive.entries.front().stored = true;
  }
  return WriteArchive(archive, bytes);
}

}  // namespace ov::documents
