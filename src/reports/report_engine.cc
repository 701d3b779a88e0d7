/*
 * Turns a stream of contact records into report lines, following a compiled layout, and sends them
 * to a ReportSink. A caller wraps a record in BeginRecord and EndRecord, calls Activity in between
 * and Finish after the last. BeginRecord compares the break values with those of the record
 * before, closes the groups that ended and opens new ones. Print walks the items of a section
 * while Put and EndLine build the line in line_ and handle full pages and labels. Sums per level
 * grow alongside, and printing_level_ tells ItemValue to print them instead of the record's own
 * values.
 */
#include "reports/report_engine.h"

#include <algorithm>
#include <cstdio>

#include "records/activity_record.h"
#include "records/field_dictionary.h"
#include "reports/computed_column.h"

namespace ov::reports {
namespace {

constexpr int kPageField = 2;
constexpr int kCountField = 3;
constexpr int kJoinedField = 23;
// The grand total is treated as one more level outside the break levels, so AddToTotals can run
// over levels 0 to 3 alike.
constexpr int kTotalLevel = kBreakLevels;
// The code of the line that adds up every activity code.
constexpr char kAllCodes[] = "ALL";

constexpr const char* kSubheadMarks[] = {"subhead 1", "subhead 2", "subhead 3"};
constexpr const char* kSubtotalMarks[] = {"subtotal 1", "subtotal 2", "subtotal 3"};

// Relies on the subhead sections standing next to each other in the enum: level 1 gives the one
// after kSubhead1. Subtotal relies on the same.
Section Subhead(int level) {
  return static_cast<Section>(static_cast<int>(Section::kSubhead1) + level);
}
Section Subtotal(int level) {
  return static_cast<Section>(static_cast<int>(Section::kSubtotal1) + level);
}
Section LevelSection(int level) { return level == kTotalLevel ? Section::kTotal : Subtotal(level); }

std::string Trim(std::string text) {
  // For a text of blanks find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole text
  // is erased.
  text.erase(text.find_last_not_of(' ') + 1);
  text.erase(0, std::min(text.size(), text.find_first_not_of(' ')));
  return text;
}

std::string FormatNumber(double value, int width, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%*.*f", width, decimals, value);
  // A number too wide for its item prints as asterisks, since cut digits would read as another
  // number: 1234.5 with width 6 and 2 decimals makes 1234.50, seven characters, and prints ******.
  if (static_cast<int>(std::char_traits<char>::length(text)) > width) {
    return std::string(static_cast<std::size_t>(width), '*');
  }
  return text;
}

}  // namespace

ReportEngine::ReportEngine(const CompiledLayout& layout, const PageForm& form,
                           merge::MergeValues& contacts, merge::MergeValues* companies,
                           const std::array<std::string, kPrompts>& prompts, ReportSink& sink)
    : layout_(layout),
      form_(form),
      contacts_(contacts),
      companies_(companies),
      prompts_(prompts),
      sink_(sink),
      labels_(form.labels_across > 1) {
  // The sums share the index of the layout's items; slots of items that are not totalled stay 0.
  for (auto& sums : sums_) sums.assign(layout.items.size(), 0);
  const records::ActivityWorkingForm empty = records::EmptyActivity();
  code_activity_.assign(empty.begin(), empty.end());
}

bool ReportEngine::Summed(const Item& item) {
  if (!item.numeric) return false;
  return item.kind != Item::Kind::kField || item.number != kPageField;
}

void ReportEngine::Range(Section section, std::size_t* first, std::size_t* end) const {
  *first = static_cast<std::size_t>(layout_.starts[static_cast<int>(section)]);
  *end = *first;
  // A start of 0 stands for a section the layout lacks and gives an empty range. Otherwise the
  // range ends before the next section item or at the end of the layout.
  if (*first == 0) return;
  while (*end < layout_.items.size() && layout_.items[*end].kind != Item::Kind::kSection) ++*end;
}

int ReportEngine::SectionLines(Section section) const {
  std::size_t first, end;
  Range(section, &first, &end);
  return static_cast<int>(
      std::count_if(layout_.items.begin() + static_cast<long>(first),
                    layout_.items.begin() + static_cast<long>(end),
                    [](const Item& item) { return item.kind == Item::Kind::kLineBreak; }));
}

void ReportEngine::UseRecord(ByteSpan contact, ByteSpan company, ByteSpan activity) {
  current_ = contact;
  company_ = company;
  contacts_.SetContact(contact, activity);
  if (companies_ != nullptr) companies_->SetContact(company);
}

// The value is padded or cut to the break width, so only that many characters decide a group: with
// width 3, Berlin and Bern both give Ber and stay in one group.
std::string ReportEngine::BreakValue(int level) {
  const BreakField& b = layout_.breaks[level];
  merge::Placeholder p;
  p.number = b.field;
  std::string value = contacts_.Value(p);
  value.resize(static_cast<std::size_t>(b.width), ' ');
  return value;
}

void ReportEngine::BeginRecord(ByteSpan contact, ByteSpan company,
                               const merge::AddressLines& address) {
  if (!quiet_ && !page_open_) {
    // When the first page goes without HEADER it is only marked open; StartPage would print the
    // heading.
    if (page_ == 1 && !form_.heads_first_page) {
      page_open_ = true;
    } else {
      StartPage();
    }
  }
  // Which levels the record begins anew: the outermost whose break value changed, and every
  // level inside it.
  UseRecord(contact, company, {});
  contacts_.SetAddressBlock(address);
  std::array<std::string, kBreakLevels> values;
  // kBreakLevels means that no level changed. With levels 0 and 2 in use and a new value in level
  // 0 alone, changed becomes 0 and both groups end and begin again.
  int changed = kBreakLevels;
  for (int level = 0; level < kBreakLevels; ++level) {
    if (layout_.breaks[level].field == 0) continue;
    values[level] = BreakValue(level);
    if (count_ == 0 || values[level] != breaks_[level]) changed = std::min(changed, level);
  }
  if (count_ > 0 && changed < kBreakLevels) {
    // The values switch back to the last record while its groups close, because the SUBTOTAL items
    // that are not summed must show that record and not the new one.
    UseRecord(last_contact_, last_company_, {});
    contacts_.SetAddressBlock(last_address_);
    // Groups close from the innermost outwards; the subheads further down open in the opposite
    // order.
    for (int level = kBreakLevels - 1; level >= changed; --level) {
      if (layout_.breaks[level].field != 0) EndGroup(level);
    }
    UseRecord(contact, company, {});
    contacts_.SetAddressBlock(address);
  }
  breaks_ = values;
  // Counted after the old groups have closed and before the computed columns, so that an
  // expression using field 3 sees this record's own number.
  ++count_;
  contacts_.SetRecordCount(count_);
  contacts_.SetPageNumber(page_);
  for (int i = 0; i < kPrompts; ++i) {
    const Column& column = layout_.columns[i];
    if (!column.defined) continue;
    computed_[i] = EvaluateExpression(column.expression, [this](int n) {
      return n == kCountField ? static_cast<double>(count_) : contacts_.Number(n);
    });
  }
  for (int level = changed; level < kBreakLevels; ++level) {
    if (layout_.breaks[level].field != 0) Print(Subhead(level), kSubheadMarks[level]);
  }
  AddToTotals(false);
  Print(Section::kContact, "detail");
  // Copies are kept because the caller's bytes need to stay in place only until EndRecord, while
  // the groups of this record close during a later BeginRecord or in Finish.
  last_contact_.assign(contact.begin(), contact.end());
  last_company_.assign(company.begin(), company.end());
  last_address_ = address;
}

void ReportEngine::Activity(ByteSpan activity) {
  UseRecord(current_, company_span(), activity);
  const std::string code = layout::GetText(activity, records::activity::kActivityCode);
  const double amount = layout::GetDouble(activity, records::activity::kAmount);
  // The amount goes into the record's table and those of the four levels at once, as each table is
  // cleared at a different time. Amounts 10 and 5 under one code give 15 with a count of 2.
  for (CodeTable* table :
       {&record_codes_, &level_codes_[0], &level_codes_[1], &level_codes_[2], &level_codes_[3]}) {
    CodeTotal& total = (*table)[code];
    total.amount += amount;
    ++total.count;
  }
  AddToTotals(true);
  Print(Section::kActivity, "activity");
}

void ReportEngine::EndRecord() {
  if (layout_.Has(Section::kActSubtotal)) PrintCodes(record_codes_);
  record_codes_.clear();
}

void ReportEngine::Finish() {
  if (count_ == 0) return;
  // No page is open yet if the records so far all went by while quiet.
  if (!quiet_ && !page_open_) StartPage();
  UseRecord(last_contact_, last_company_, {});
  contacts_.SetAddressBlock(last_address_);
  for (int level = kBreakLevels - 1; level >= 0; --level) {
    if (layout_.breaks[level].field != 0) EndGroup(level);
  }
  printing_level_ = kTotalLevel;
  Print(Section::kTotal, "total");
  printing_level_ = -1;
  if (layout_.Has(Section::kActSubtotal)) PrintCodes(level_codes_[kTotalLevel]);
  FlushLabels();
}

// Order matters here: printing_level_ makes the SUBTOTAL section print this level's sums, and it
// is back at -1 before PrintCodes, whose lines show their own amounts. The totals are reset last,
// ready for the next group.
void ReportEngine::EndGroup(int level) {
  printing_level_ = level;
  Print(Subtotal(level), kSubtotalMarks[level]);
  printing_level_ = -1;
  if (layout_.Has(Section::kActSubtotal)) PrintCodes(level_codes_[level]);
  std::fill(sums_[level].begin(), sums_[level].end(), 0);
  level_counts_[level] = 0;
  level_codes_[level].clear();
}

void ReportEngine::AddToTotals(bool activity_fields) {
  for (int level = 0; level <= kTotalLevel; ++level) {
    // Counted before the section is looked up and only on the contact pass, so a contact with
    // three activities counts once.
    if (!activity_fields) ++level_counts_[level];
    if (!layout_.Has(LevelSection(level))) continue;
    std::size_t first, end;
    Range(LevelSection(level), &first, &end);
    for (std::size_t i = first; i < end; ++i) {
      const Item& item = layout_.items[i];
      if (!Summed(item) || (item.kind == Item::Kind::kField && item.number == kCountField))
        continue;
      // Splits the items between the two passes: a contact field of 100 on a contact with three
      // activities adds 100 once, while an activity field adds its value three times.
      const bool of_activity =
          item.kind == Item::Kind::kField && records::IsActivityField(item.number);
      if (of_activity == activity_fields) sums_[level][i] += ItemNumber(i);
    }
  }
}

// Each code line is printed as if it were an activity: code and amount are put into
// code_activity_, so the section's ordinary activity fields show them. Field 3 takes its value
// from printing_codes_ instead.
void ReportEngine::PrintCodes(CodeTable& table) {
  if (table.empty()) return;
  CodeTotal all;
  auto print = [this](const std::string& code, const CodeTotal& total) {
    layout::PutText(code_activity_, records::activity::kActivityCode, code);
    layout::PutDouble(code_activity_, records::activity::kAmount, total.amount);
    printing_codes_ = &total;
    UseRecord(current_, company_span(), code_activity_);
    Print(Section::kActSubtotal, "codes");
    printing_codes_ = nullptr;
  };
  for (const auto& [code, total] : table) {
    print(code, total);
    all.amount += total.amount;
    all.count += total.count;
  }
  // The sum line is left out for a single code, which it would only repeat. Two records of 10 in
  // total and one of 5 under another code give a line with 15 and a count of 3.
  if (table.size() > 1) print(kAllCodes, all);
  // Takes the made-up activity out of use, so that later sections do not pick up its fields.
  UseRecord(current_, company_span(), {});
}

double ReportEngine::ItemNumber(std::size_t index) {
  const Item& item = layout_.items[index];
  switch (item.kind) {
    case Item::Kind::kComputed:
      return computed_[static_cast<std::size_t>(item.number - 1)];
    case Item::Kind::kCompany:
      return companies_ != nullptr ? companies_->Number(item.number) : 0;
    default:
      if (item.number == kPageField) return static_cast<double>(page_);
      if (item.number == kCountField) {
        return printing_codes_ != nullptr ? static_cast<double>(printing_codes_->count)
                                          : static_cast<double>(count_);
      }
      return contacts_.Number(item.number);
  }
}

std::string ReportEngine::ItemValue(std::size_t index) {
  const Item& item = layout_.items[index];
  const std::size_t width = static_cast<std::size_t>(item.width);
  if (item.kind == Item::Kind::kPrompt)
    return Trim(prompts_[static_cast<std::size_t>(item.number - 1)]);
  if (item.numeric) {
    double value = ItemNumber(index);
    // Number items switch to the level's totals here; the page number is not summed and keeps its
    // current value.
    if (printing_level_ >= 0 && Summed(item)) {
      value = item.kind == Item::Kind::kField && item.number == kCountField
                  ? static_cast<double>(level_counts_[printing_level_])
                  : sums_[printing_level_][index];
    }
    // printf takes a negative precision as none given and would print six decimals, hence the
    // lower bound of 0.
    return FormatNumber(value, item.width, std::max(0, item.decimals));
  }
  merge::Placeholder p;
  p.number = item.number;
  p.upper = item.upper;
  p.description = item.description;
  p.date_form = item.date_form;
  merge::MergeValues* values = item.kind == Item::Kind::kCompany ? companies_ : &contacts_;
  if (values == nullptr) return "";
  std::string text = values->Value(p);
  // The second value is joined before the text is padded or cut, so both share the item's width.
  // The blank between them appears only when the first value is not empty.
  if (item.joined) {
    p.number = kJoinedField;
    const std::string more = values->Value(p);
    if (!more.empty()) text += (text.empty() ? "" : " ") + more;
  }
  text.resize(width, ' ');
  return text;
}

void ReportEngine::Print(Section section, const char* mark) {
  if (!layout_.Has(section)) return;
  const bool label_section = section == Section::kContact || section == Section::kActivity;
  if (labels_) {
    if (!label_section) {
      FlushLabels();
      in_label_ = false;
    } else if (section == Section::kContact) {
      // A full row waits until the next label begins. Flushing it when it fills would send it
      // before the lines of its last label are in.
      if (static_cast<int>(label_row_.size()) == form_.labels_across) FlushLabels();
      label_row_.emplace_back();
      in_label_ = true;
    }
  } else if (!quiet_ && !layout_.no_break && section != Section::kHeader &&
             page_line_ > header_lines_ && page_line_ + SectionLines(section) > form_.lines) {
    // The section moves to a new page only if this one holds more than its heading, or a section
    // taller than a page would leave a page with nothing but the heading. On 66 lines with 60
    // used, 6 more fit and 8 do not.
    EndPage();
    StartPage();
  }
  std::size_t first, end;
  Range(section, &first, &end);
  for (std::size_t i = first; i < end; ++i) {
    const Item& item = layout_.items[i];
    switch (item.kind) {
      case Item::Kind::kText:
        Put(item.column, item.text);
        break;
      case Item::Kind::kLineBreak:
        EndLine(mark);
        break;
      case Item::Kind::kPage:
        if (labels_ || quiet_) break;
        EndPage();
        // Set after EndPage, which has already counted the page up.
        if (item.number == 1) page_ = 1;
        // StartPage prints the HEADER, so calling it for a PAGE inside the HEADER would go round
        // without end.
        if (section != Section::kHeader) StartPage();
        break;
      case Item::Kind::kSection:
        return;
      default: {
        std::string value = ItemValue(i);
        values_.push_back(Trim(value));
        Put(item.column, value);
      }
    }
  }
}

void ReportEngine::Put(int column, const std::string& text) {
  const auto at = static_cast<std::size_t>(column);
  if (line_.size() < at) {
    line_.resize(at, ' ');
  } else if (!line_.empty() && line_.back() != ' ' && !text.empty() && text.front() != ' ') {
    line_ += ' ';  // a wide value before: one blank keeps the two apart
  }
  line_ += text;
}

void ReportEngine::EndLine(const char* mark) {
  line_.erase(line_.find_last_not_of(' ') + 1);
  // A full page ends when the next line comes, so that the report never ends on an empty
  // page that holds only the header.
  if (!quiet_ && !labels_ && !layout_.no_break && !in_header_ && page_line_ >= form_.lines) {
    // The heading is built in the same line_ and values_, so the finished line is put aside until
    // the new page has begun.
    std::string pending = std::move(line_);
    std::vector<std::string> pending_values = std::move(values_);
    line_.clear();
    values_.clear();
    EndPage();
    StartPage();
    line_ = std::move(pending);
    values_ = std::move(pending_values);
  }
  if (!quiet_) {
    if (labels_ && in_label_) {
      std::vector<std::string>& label = label_row_.back();
      if (static_cast<int>(label.size()) < form_.lines) {
        label.push_back(line_.substr(0, static_cast<std::size_t>(form_.width)));
      }
    } else {
      sink_.Line(line_);
      ++page_line_;
      if (in_header_) ++header_lines_;
    }
    // Values go to the sink for lines that have items, even when the label had no room for the
    // line itself.
    if (!values_.empty()) sink_.Values(mark, values_);
  }
  line_.clear();
  values_.clear();
}

void ReportEngine::Line(std::string_view text) {
  if (quiet_) return;
  page_open_ = true;
  text = text.substr(0, text.find_last_not_of(' ') + 1);
  sink_.Line(text);
  ++page_line_;
}

void ReportEngine::Heading(bool new_page) {
  if (quiet_) return;
  if (page_open_ && (new_page || page_line_ + SectionLines(Section::kHeader) + 1 > form_.lines)) {
    EndPage();
  }
  if (!page_open_) {
    StartPage();
    return;
  }
  in_header_ = true;
  // Starts from the lines already on the page, and EndLine adds the heading's own. The page then
  // counts as heading only, and a section that follows stays on it.
  header_lines_ = page_line_;
  Print(Section::kHeader, "header");
  in_header_ = false;
}

void ReportEngine::StartPage() {
  page_open_ = true;
  page_line_ = 0;
  header_lines_ = 0;
  contacts_.SetPageNumber(page_);
  in_header_ = true;
  Print(Section::kHeader, "header");
  in_header_ = false;
}

void ReportEngine::EndPage() {
  if (quiet_) return;
  FlushLabels();
  sink_.PageEnd();
  page_open_ = false;
  ++page_;
  page_line_ = 0;
}

void ReportEngine::FlushLabels() {
  if (label_row_.empty()) return;
  if (!quiet_) {
    // A row sends the full height of the form, blank lines included, to keep the following labels
    // in step with the paper.
    for (int row = 0; row < form_.lines; ++row) {
      std::string line;
      for (std::size_t k = 0; k < label_row_.size(); ++k) {
        const std::vector<std::string>& label = label_row_[k];
        std::string text = static_cast<std::size_t>(row) < label.size()
                               ? label[static_cast<std::size_t>(row)]
                               : "";
        if (k + 1 < label_row_.size()) text.resize(static_cast<std::size_t>(form_.width), ' ');
        line += text;
      }
      line.erase(line.find_last_not_of(' ') + 1);
      sink_.Line(line);
    }
  }
  label_row_.clear();
}

}  // namespace ov::reports
