/*
 * Turns contacts and their activities into CSV rows. Begin writes the heading rows; after that
 * Contact writes a row and remembers the record number, which Activity puts at the start of its
 * own rows. Headings and values are built in separate places, so their order and number must be
 * kept in step by hand.
 */
#include "export/csv_rows.h"

#include <cstdio>

#include "merge/csv_text.h"
#include "records/code_record.h"
#include "records/contact_record.h"

namespace ov::exporting {
namespace {

namespace activity = records::activity;

struct CompanyColumn {
  const char* name;
  std::size_t offset, width;
};
// Begin and Contact both walk this table, which keeps headings and values aligned. Offsets count
// from the start of the company record: the name takes bytes 12 to 41.
constexpr CompanyColumn kCompanyColumns[] = {
    {"Company's Number", 2, 10}, {"Company's Name", 12, 30},      {"Company's City", 132, 20},
    {"Company's State", 152, 2}, {"Company's Zip Code", 154, 10}, {"Company's Phone", 164, 20},
};

constexpr const char* kActivityColumns[] = {
    "Contact Number", "Activity Date", "Activity Code", "Follow-up Date", "Follow-up Code",
    "Amount",         "Account Rep",   "Completed On",  "Completed By",
};

}  // namespace

CsvRows::CsvRows(std::vector<ExportColumn> columns, CodeDescriptions* codes, bool companies,
                 bool comments, ExportOutput* out, ExportOutput* activities)
    : columns_(std::move(columns)),
      codes_(codes),
      companies_(companies),
      comments_(comments),
      out_(out),
      activities_(activities) {}

bool CsvRows::Begin(const std::function<bool()>&) {
  std::vector<std::string> names;
  for (const ExportColumn& c : columns_) {
    names.push_back(PlainText(std::string_view(c.name)));
  }
  if (companies_) {
    for (const CompanyColumn& c : kCompanyColumns) names.emplace_back(c.name);
  }
  (void)out_->Write(merge::CsvRecord(names));
  if (activities_ != nullptr) {
    std::vector<std::string> heads(std::begin(kActivityColumns), std::end(kActivityColumns));
    if (comments_) heads.emplace_back("Comment");
    (void)activities_->Write(merge::CsvRecord(heads));
  }
  return true;
}

void CsvRows::Contact(const ContactView& view) {
  row_.clear();
  // Stays true into the company columns when no fields were selected, so that the row's first
  // field is still marked as such.
  bool first = true;
  for (const ExportColumn& c : columns_) {
    merge::AppendCsvField(&row_, PlainValue(c, view.value(c.number), codes_), first);
    first = false;
  }
  if (companies_) {
    for (const CompanyColumn& c : kCompanyColumns) {
      // A contact without a company gets empty fields here, so its row has as many columns as the
      // heading.
      merge::AppendCsvField(
          &row_, view.company.empty() ? "" : PlainText(view.company.subspan(c.offset, c.width)),
          first);
      first = false;
    }
  }
  row_ += merge::kCsvRecordEnd;
  (void)out_->Write(row_);
  // Activity is not told its contact, so Contact has to run before the activities that belong to
  // it.
  number_ = PlainText(layout::Bytes(view.contact, records::shared::kNumber));
}

// Needs a non-null activities_, which WritesActivities reports.
void CsvRows::Activity(const records::ActivityWorkingForm& a) {
  const ConstByteSpan r(a);
  const auto code = [&](char kind, const layout::Field& field) {
    return PlainCode(codes_, kind, layout::Bytes(r, field));
  };
  char amount[64];
  std::snprintf(amount, sizeof amount, "%.2f", layout::GetDouble(r, activity::kAmount));
  // The order is that of kActivityColumns.
  std::vector<std::string> fields = {
      number_,
      IsoDate(layout::Bytes(r, activity::kActivityDate)),
      code(records::kActivityCodes, activity::kActivityCode),
      IsoDate(layout::Bytes(r, activity::kFollowUpDate)),
      code(records::kFollowUpCodes, activity::kFollowUpCode),
      amount,
      code(records::kAccountReps, activity::kAccountRep),
      IsoDate(layout::Bytes(r, activity::kCompletedOn)),
      code(records::kAccountReps, activity::kCompletedBy),
  };
  if (comments_) {
    std::string comment;
    for (int i = 0; i < records::kCommentLines; ++i) {
      const std::string line = records::CommentLine(a, i);
      const std::string text = PlainText(std::string_view(line));
      // Blank lines are skipped before the separator is added: "Called", "" and "Left word" give
      // two lines, with no gap between them.
      if (text.empty()) continue;
      if (!comment.empty()) comment += '\n';
      comment += text;
    }
    // Added even when empty, so the row keeps the ten columns of its heading.
    fields.push_back(comment);
  }
  (void)activities_->Write(merge::CsvRecord(fields));
}

}  // namespace ov::exporting
