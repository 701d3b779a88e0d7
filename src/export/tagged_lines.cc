/*
 * Turns an export's data into tagged text lines, delimited or fixed-field as the header's format
 * says. A line grows in line_: BeginLine sets the tag, Text and Number append values, and EndLine
 * hands the finished line to the output. Begin writes the description and code lines, so it comes
 * before Contact and Activity, and End writes the closing tag last. Field values arrive already
 * formatted and padded from LineValue; in delimited form Text and Number strip that padding and
 * add commas and quotes.
 */
#include "export/tagged_lines.h"

#include <cstdio>

#include "platform/layout.h"
#include "records/activity_record.h"
#include "records/code_record.h"
#include "records/contact_record.h"
#include "ui/text.h"

namespace ov::exporting {
namespace {

namespace activity = records::activity;

// Fixed, unlike the other tags, which are read from the header.
constexpr char kCompanyLineTag[] = "7";
// Company fields of a company line beyond its number and name: offset and width.
constexpr std::pair<std::size_t, std::size_t> kCompanyLineFields[] = {
    {132, 20}, {152, 2}, {154, 10}, {164, 20}};
constexpr std::size_t kCommentWidth = 78;
constexpr std::size_t kRepNameOffset = 127, kRepNameWidth = 30;

// Trimmed so that a tag field left blank compares as empty, which the constructor, Contact and End
// test for.
std::string Tag(ConstByteSpan header, const layout::Field& field) {
  std::string tag = layout::GetText(header, field);
  ui::TrimRight(tag);
  return tag;
}

bool Yes(ConstByteSpan header, const layout::Field& field) {
  return layout::GetByte(header, field) == 'Y';
}

std::string TrimmedRight(std::string text) {
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

// "%*.*s" of the bytes: up to a NUL, at most `width`, right-aligned in `width`.
std::string Printed(ConstByteSpan bytes, std::size_t width, bool left = false) {
  // Padding goes in front unless `left` is set: "AB" in width 4 becomes "  AB", or "AB  " with
  // `left`. Bytes after a NUL are ignored even when they lie within the width.
  std::string text;
  for (std::size_t i = 0; i < bytes.size() && i < width && bytes[i] != 0; ++i) {
    text += static_cast<char>(bytes[i]);
  }
  if (text.size() < width) text.insert(left ? text.end() : text.begin(), width - text.size(), ' ');
  return text;
}

std::string Formatted(const char* format, int value) {
  char text[16];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

}  // namespace

// The flags test the tags and codes_ tests descriptions_, and members are initialized in the order
// the class declares them, so the tags and descriptions_ must stay declared ahead of what reads
// them. A format other than "ACD" gives fixed-field lines.
TaggedLines::TaggedLines(ConstByteSpan header, std::vector<ExportColumn> columns, store::Handle p3,
                         CodeDescriptions* codes, ExportOutput* out)
    : delimited_(layout::GetText(header, ExportField("format")) == "ACD"),
      descriptions_(Yes(header, ExportField("code descriptions"))),
      description_tag_(Tag(header, ExportField("description tag"))),
      code_tag_(Tag(header, ExportField("code tag"))),
      contact_tag_(Tag(header, ExportField("contact tag"))),
      activity_tag_(Tag(header, ExportField("activity tag"))),
      comment_tag_(Tag(header, ExportField("comment tag"))),
      end_tag_(Tag(header, ExportField("end tag"))),
      description_lines_(
          (Yes(header, ExportField("descriptions")) || Yes(header, ExportField("codes"))) &&
          !description_tag_.empty()),
      code_lines_(Yes(header, ExportField("codes")) && !code_tag_.empty()),
      activities_(Yes(header, ExportField("activities")) && !activity_tag_.empty()),
      comments_(Yes(header, ExportField("comments"))),
      columns_(std::move(columns)),
      p3_(p3),
      codes_(descriptions_ ? codes : nullptr),
      out_(out) {}

// With a tag, even the first value is preceded by a comma in delimited form, since the tag stands
// as the first item; without one, first_ suppresses that comma.
void TaggedLines::BeginLine(const std::string& tag) {
  line_ = tag;
  first_ = tag.empty();
}

void TaggedLines::Text(std::string value) {
  if (!delimited_) {
    line_ += value;
    return;
  }
  if (!first_) line_ += ',';
  first_ = false;
  line_ += '"' + TrimmedRight(std::move(value)) + '"';
}

void TaggedLines::Number(std::string value) {
  if (!delimited_) {
    line_ += value;
    return;
  }
  if (!first_) line_ += ',';
  first_ = false;
  value = TrimmedRight(std::move(value));
  // An all-blank value is already empty here, so the search finds nothing and min() turns npos
  // into 0; the line then gets a comma with nothing after it.
  line_ += value.substr(std::min(value.find_first_not_of(' '), value.size()));
}

void TaggedLines::EndLine() {
  line_ += '\n';
  (void)out_->Write(line_);
}

// Returns false only when go_on stopped the code lines; the lines written until then stay in the
// output.
bool TaggedLines::Begin(const std::function<bool()>& go_on) {
  if (description_lines_) DescriptionLines();
  return !code_lines_ || CodeLines(go_on);
}

void TaggedLines::DescriptionLines() {
  // Columns count from 1 at the first value, leaving out the tag: widths 37, 37 and 8 start at 1,
  // 38 and 75.
  int start = 1;
  for (const ExportColumn& c : columns_) {
    BeginLine(description_tag_);
    Text(Printed(ConstByteSpan(reinterpret_cast<const Byte*>(c.name.data()), c.name.size()), 15));
    Text(std::string(1, TypeLetter(c.type)));
    Number(Formatted("%2d", c.width));
    Number(Formatted("%d", c.decimals));
    Number(std::string(1, c.code_kind));
    Number(Formatted("%4d", start));
    EndLine();
    start += c.width;
  }
  // The three extra lines describe codes, so they are dropped when descriptions replace the codes.
  if (descriptions_) return;
  for (const auto& [name, width, kind] :
       {std::tuple{"Prefix", 9, 9}, std::tuple{"Title", 9, 7}, std::tuple{"Folder", 6, 8}}) {
    BeginLine(description_tag_);
    Text(name);
    Text("A");
    Number(std::to_string(width));
    Number("0");
    Number(std::to_string(kind));
    Number("0000");
    EndLine();
  }
}

bool TaggedLines::CodeLines(const std::function<bool()>& go_on) {
  // A set, because a column may use a kind that is already listed; each record is then tested once
  // and written at most once.
  std::set<char> kinds = {records::kTitles, records::kLetterFolders, records::kNamePrefixes};
  for (const ExportColumn& c : columns_) {
    if (c.code_kind != ' ') kinds.insert(c.code_kind);
  }
  if (activities_) {
    kinds.insert({records::kActivityCodes, records::kFollowUpCodes, records::kAccountReps});
  }
  // At least 327 bytes, so the fixed offsets used below stay inside the buffer even if the file
  // reports a shorter record length.
  std::vector<Byte> record(std::max(store::RecordLength(p3_), 327));
  (void)store::Start(p3_, 0, "");
  while (store::ReportFileError("read", p3_, store::ReadNext(p3_, record)) == 0) {
    // Asked for every record read, before the kind is tested, so a stop also takes effect in a
    // long run of kinds that are not exported.
    if (!go_on()) return false;
    const ConstByteSpan r(record);
    // The record's first two bytes give its used length, capped at the buffer. Bytes past it may
    // be left from an earlier, longer record, so the name and description are taken only from
    // within it.
    const std::size_t length = std::min<std::size_t>(DecodeFixed16(r), r.size());
    const char kind = static_cast<char>(record[2]);
    if (kinds.count(kind) == 0) continue;
    const auto within = [&](std::size_t offset, std::size_t width) {
      return offset < length ? r.subspan(offset, std::min(width, length - offset))
                             : ConstByteSpan();
    };
    BeginLine(code_tag_);
    Text(Printed(r.subspan(2, records::kCodeKeyWidth), records::kCodeKeyWidth, true));
    if (kind == records::kAccountReps) {
      Text(Printed(within(kRepNameOffset, kRepNameWidth), kRepNameWidth));
    } else {
      Text(DescriptionText(r.first(length)));
    }
    EndLine();
  }
  return true;
}

// The company line comes before its contact's line and needs both a contact tag and a company
// record. Its last field ends at byte 164 + 20 = 184, so a company record that is not empty must
// reach that far. The contact line itself is written even without a tag.
void TaggedLines::Contact(const ContactView& view) {
  if (!contact_tag_.empty() && !view.company.empty()) {
    BeginLine(kCompanyLineTag);
    Text(Printed(layout::Bytes(view.company, records::shared::kNumber), 10));
    Text(Printed(layout::Bytes(view.company, records::shared::kCompanyName), 30));
    for (const auto& [offset, width] : kCompanyLineFields) {
      Text(Printed(view.company.subspan(offset, width), width));
    }
    EndLine();
  }
  BeginLine(contact_tag_);
  for (const ExportColumn& c : columns_) {
    // codes_ is set only when descriptions_ is, so the text chosen here and the quoting chosen
    // below agree: a coded integer sent as its description is quoted.
    std::string value = LineValue(c, view.value(c.number), codes_);
    if (IsNumberValue(c, descriptions_)) {
      Number(std::move(value));
    } else {
      Text(std::move(value));
    }
  }
  EndLine();
}

// The code is padded to its full stored width before the lookup or the output, so a code that ends
// at a NUL still fills its column in fixed-field lines.
void TaggedLines::Code(char kind, ConstByteSpan code) {
  const std::string text = Printed(code, code.size(), true);
  Text(codes_ != nullptr ? codes_->Get(kind, text) : text);
}

void TaggedLines::Activity(const records::ActivityWorkingForm& a) {
  const ConstByteSpan r(a);
  BeginLine(activity_tag_);
  Text(MonthDayYear(layout::Bytes(r, activity::kActivityDate)));
  Code(records::kActivityCodes, layout::Bytes(r, activity::kActivityCode));
  Text(MonthDayYear(layout::Bytes(r, activity::kFollowUpDate)));
  Code(records::kFollowUpCodes, layout::Bytes(r, activity::kFollowUpCode));
  char amount[64];
  std::snprintf(amount, sizeof amount, "%16.2f", layout::GetDouble(r, activity::kAmount));
  Number(amount);
  Code(records::kAccountReps, layout::Bytes(r, activity::kAccountRep));
  Text(MonthDayYear(layout::Bytes(r, activity::kCompletedOn)));
  Code(records::kAccountReps, layout::Bytes(r, activity::kCompletedBy));
  EndLine();
  if (!comments_) return;
  // Runs of empty lines shrink to one, and those at the end vanish: "A", "", "", "B", "" gives A,
  // one blank line, B. The blank line is held back until a later line with text proves it is
  // needed.
  bool skipped = false;  // empty lines since the last line written
  for (int i = 0; i < records::kCommentLines; ++i) {
    std::string text = records::CommentLine(a, i);
    if (TrimmedRight(text).empty()) {
      skipped = true;
      continue;
    }
    if (skipped) {
      BeginLine(comment_tag_);
      Text(std::string(kCommentWidth, ' '));
      EndLine();
      skipped = false;
    }
    // Cuts or pads to exactly 78, which keeps fixed-field comment lines equally long; delimited
    // output trims the padding again in Text.
    text.resize(kCommentWidth, ' ');
    BeginLine(comment_tag_);
    Text(text);
    EndLine();
  }
}

void TaggedLines::End() {
  if (contact_tag_.empty() || end_tag_.empty()) return;
  BeginLine(end_tag_);
  EndLine();
}

}  // namespace ov::exporting
