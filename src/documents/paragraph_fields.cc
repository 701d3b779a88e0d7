#include "documents/paragraph_fields.h"

#include <cctype>
#include <vector>

#include "documents/stored_text.h"

namespace ov::documents {
namespace {

bool IsParagraph(DocumentFormat format, std::string_view name) {
  if (format == DocumentFormat::kOdt) return name == "text:p" || name == "text:h";
  return name == "w:p";
}

// What an element inside a paragraph is to the paragraph's text.
enum class Role {
  kRun,       // its text belongs to the paragraph (spans, runs, links, fields)
  kBoundary,  // a tab, a line break, a run of spaces: ends the text before it
  kOther,     // formatting, or content with paragraphs of its own (frames, notes)
};

Role RoleOf(DocumentFormat format, std::string_view name) {
  if (IsParagraph(format, name)) return Role::kOther;
  if (format == DocumentFormat::kOdt) {
    if (name == "text:s" || name == "text:tab" || name == "text:line-break") {
      return Role::kBoundary;
    }
    if (name.starts_with("draw:") || name == "text:note" || name == "office:annotation") {
      return Role::kOther;
    }
    return Role::kRun;
  }
  if (name == "w:tab" || name == "w:br" || name == "w:cr") return Role::kBoundary;
  for (std::string_view other : {"w:pPr", "w:rPr", "w:drawing", "w:pict", "w:object",
                                 "mc:AlternateContent", "w:txbxContent"}) {
    if (name == other) return Role::kOther;
  }
  return Role::kRun;
}

// Whether a text node is text of the paragraph: in WordprocessingML only that of w:t.
bool IsRunText(DocumentFormat format, pugi::xml_node node) {
  if (node.type() != pugi::node_pcdata && node.type() != pugi::node_cdata) return false;
  return format == DocumentFormat::kOdt || std::string_view(node.parent().name()) == "w:t";
}

// The node after `node` in document order within `top`, into its children when `into`.
pugi::xml_node Next(pugi::xml_node node, pugi::xml_node top, bool into) {
  if (into && node.first_child()) return node.first_child();
  for (; node && node != top; node = node.parent()) {
    if (node.next_sibling()) return node.next_sibling();
  }
  return {};
}

// The length of the placeholder at text[at] ("[" digits, "." digit, option letters, "]"),
// or 0 when none starts there.
std::size_t PlaceholderLength(std::string_view text, std::size_t at) {
  auto is = [&](std::size_t i, auto test) {
    return i < text.size() && test(static_cast<unsigned char>(text[i]));
  };
  auto digit = [](unsigned char c) { return std::isdigit(c) != 0; };
  auto option = [](unsigned char c) { return std::isalpha(c) != 0 || c == '?'; };
  std::size_t i = at + 1;
  while (i - at <= 5 && is(i, digit)) ++i;
  if (i == at + 1 || is(i, digit)) return 0;
  if (is(i, [](unsigned char c) { return c == '.'; }) && is(i + 1, digit)) i += 2;
  for (int letters = 0; letters < 4 && is(i, option); ++letters) ++i;
  return is(i, [](unsigned char c) { return c == ']'; }) ? i + 1 - at : 0;
}

struct Piece {
  pugi::xml_node node;
  std::size_t start, end;  // its place in the paragraph's text
};

struct Match {
  std::size_t start, end;
  std::string value;
};

// Merges the fields of one paragraph. True when the paragraph is to be left out.
bool MergeParagraph(pugi::xml_node paragraph, DocumentFormat format, const FieldText& field) {
  std::string text;
  std::vector<Piece> pieces;
  for (pugi::xml_node n = Next(paragraph, paragraph, true); n;) {
    bool into = false;
    if (IsRunText(format, n)) {
      const std::size_t start = text.size();
      text += n.value();
      pieces.push_back({n, start, text.size()});
    } else if (n.type() == pugi::node_element) {
      const Role role = RoleOf(format, n.name());
      into = role == Role::kRun;
      if (role == Role::kBoundary) text += '\n';
    }
    n = Next(n, paragraph, into);
  }

  std::vector<Match> matches;
  bool leave_out = false;
  for (std::size_t at = text.find('['); at != std::string::npos; at = text.find('[', at)) {
    const std::size_t length = PlaceholderLength(text, at);
    if (length == 0) {
      ++at;
      continue;
    }
    const merge::Placeholder p = merge::ParsePlaceholder(text.substr(at + 1, length - 2));
    std::string value = StoredTextToUtf8(field(p));
    if (p.omit_line_when_empty && value.empty()) leave_out = true;
    matches.push_back({at, at + length, std::move(value)});
    at += length;
  }
  if (matches.empty() || leave_out) return leave_out;

  auto match = matches.begin();
  for (Piece& piece : pieces) {
    std::string merged;
    for (std::size_t i = piece.start; i < piece.end; ++i) {
      while (match != matches.end() && match->end <= i) ++match;
      if (match == matches.end() || i < match->start) {
        merged += text[i];
      } else if (i == match->start) {
        merged += match->value;
      }
    }
    if (merged == std::string_view(text).substr(piece.start, piece.end - piece.start)) continue;
    piece.node.set_value(merged.c_str());
    if (format == DocumentFormat::kDocx) {
      pugi::xml_node run_text = piece.node.parent();
      if (!run_text.attribute("xml:space")) run_text.append_attribute("xml:space");
      run_text.attribute("xml:space").set_value("preserve");
    }
  }
  return false;
}

// Whether `parent` holds a paragraph or table besides `paragraph`.
bool HoldsOtherBlock(pugi::xml_node parent, pugi::xml_node paragraph) {
  for (pugi::xml_node c = parent.first_child(); c; c = c.next_sibling()) {
    const std::string_view name = c.name();
    if (c != paragraph && (name == "w:p" || name == "w:tbl")) return true;
  }
  return false;
}

// Takes a paragraph out. A Word table cell, text box or note must keep a paragraph: its last
// one is emptied instead, keeping its properties.
void LeaveOut(pugi::xml_node paragraph, DocumentFormat format) {
  pugi::xml_node parent = paragraph.parent();
  if (format == DocumentFormat::kOdt || std::string_view(parent.name()) == "w:body" ||
      HoldsOtherBlock(parent, paragraph)) {
    parent.remove_child(paragraph);
    return;
  }
  for (pugi::xml_node c = paragraph.first_child(); c;) {
    const pugi::xml_node next = c.next_sibling();
    if (std::string_view(c.name()) != "w:pPr") paragraph.remove_child(c);
    c = next;
  }
}

}  // namespace

void MergeFields(pugi::xml_node root, DocumentFormat format, const FieldText& text) {
  std::vector<pugi::xml_node> left_out;
  for (pugi::xml_node n = root; n; n = Next(n, root, true)) {
    if (n.type() == pugi::node_element && IsParagraph(format, n.name()) &&
        MergeParagraph(n, format, text)) {
      left_out.push_back(n);
    }
  }
  // Innermost first: a paragraph in a frame goes before the paragraph that holds the frame.
  for (auto n = left_out.rbegin(); n != left_out.rend(); ++n) LeaveOut(*n, format);
}

}  // namespace ov::documents
