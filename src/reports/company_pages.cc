/*
 * Lays out one company's report and writes it to a sink. Print() copies the company, opens with
 * its own section and address block, then walks its contacts forward and its activities backward
 * from the newest. Both walks start from a key made of the company number and go no further than
 * the first record of another company. The contact buffer is shared: the contact walk fills it,
 * and later each activity reads its own contact into it. A stop by the user or a failed sink comes
 * back as false and skips whatever is left.
 */
#include "reports/company_pages.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "activities/activity_files.h"
#include "activities/activity_lines.h"
#include "forms/formats.h"
#include "merge/address_block.h"
#include "merge/field_values.h"
#include "messages/messages.h"
#include "records/activity_record.h"
#include "records/company_record.h"
#include "records/contact_record.h"
#include "records/copy_rules.h"
#include "session/session.h"
#include "ui/keyboard.h"

namespace ov::reports {
namespace {

constexpr int kMessageHeld = 161;
// The block that opens an activity: the rule, the contact, activity, follow-up and
// completion lines.
constexpr int kBlockLines = 5;
constexpr int kAmountDigits = 7;
constexpr int kAmountDecimals = 2;
constexpr double kLargestAmount = 9999999;
constexpr char kNoName[] = "Sir/Madam";
constexpr char kActivityCodes = '0', kFollowUpCodes = '1', kRepCodes = '2';
// The key of the last activity of a company on key 1: after every date.
constexpr char kAfterEveryDate[] = "9999";

std::string Trimmed(std::string text) {
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

bool IsBlank(std::string_view text) { return text.find_first_not_of(' ') == std::string::npos; }

// The name line of a contact; empty `contact`: blanks.
std::string NameLine(ConstByteSpan contact) {
  if (contact.empty()) return "";
  std::string line = Trimmed(activities::ContactNameLine(contact));
  return line.empty() ? kNoName : line;
}

std::string Phone(ConstByteSpan contact) {
  if (contact.empty()) return "";
  return forms::FormatPhone(layout::Bytes(contact, records::contact::kCompanyPhone));
}

// An amount in 7 digits and 2 decimals; one beyond them fills its width with "*".
std::string Amount(double amount) {
  const std::string text = forms::FormatNumber(kAmountDigits, kAmountDecimals, amount);
  if (amount >= -kLargestAmount && amount <= kLargestAmount) return text;
  return std::string(text.size(), '*');
}

std::string Date(ConstByteSpan activity, const layout::Field& field) {
  return forms::FormatDate(layout::Bytes(activity, field));
}

// True when a key is held and the user stops at message 161.
bool Held() {
  // Returns at once when no key waits, so printing is not halted. The waiting key is dropped: it
  // only brings up the message, and the answer there decides.
  if (!ui::KeyReady()) return false;
  (void)ui::GetKey();
  if (messages::Ask(kMessageHeld) != console::kKeyEsc) return false;
  TheSession().abort_flag = 1;
  return true;
}

class CompanyPages {
 public:
  CompanyPages(const CompanyPrint& p, ReportSink& sink)
      : p_(p),
        sink_(sink),
        values_(*p.companies, p.dcb, p.p3),
        engine_(*p.layout, p.form, values_, nullptr, p.prompts, sink),
        codes_(p.p3) {}

  bool Print(ConstByteSpan company) {
    std::copy_n(company.begin(), std::min(company.size(), company_->size()), company_->begin());
    // Kept as stored, padding included, since it serves as a key and is compared byte for byte
    // with the number in contacts and activities.
    number_ = layout::GetRaw(*company_, records::company::kNumber);
    engine_.BeginRecord(*company_, {}, Address());
    if (sink_.Failed()) return false;
    return Contacts() && Activities();
  }

 private:
  // The company's address block, as a new contact of the company would have it.
  merge::AddressLines Address() {
    records::ContactRecord contact{};
    records::CopyCompanyToNewContact(*company_, contact);
    merge::MergeValues values(*p_.contacts, p_.ddb, p_.p3);
    values.SetContact(contact);
    merge::AddressBlockBuilder builder(p_.p3);
    return builder.Build(contact, values, true);
  }

  bool Contacts() {
    const store::Handle p1 = p_.p1;
    int printed = 0;
    (void)store::Start(p1, p_.company_key, number_);
    while (store::ReportFileError("read forward", p1, store::ReadNext(p1, *contact_)) == 0) {
      if (layout::GetRaw(*contact_, records::contact::kCompanyNumber) != number_) break;
      if (Held()) return false;
      // The first contact needs the heading above it, unless the page holds just that already.
      // Later ones start a page when this one is full: on a form of 60 lines, the contact that
      // finds 60 in use.
      if (printed++ == 0) {
        if (!engine_.HeadingOnly()) engine_.Heading(false);
      } else if (engine_.PageLines() >= p_.form.lines) {
        engine_.Heading(true);
      }
      char line[160];
      std::snprintf(line, sizeof line, " %-35.35s %s %30.30s", NameLine(*contact_).c_str(),
                    Phone(*contact_).c_str(),
                    layout::GetText(*contact_, records::contact::kJobTitle).c_str());
      engine_.Line(line);
      if (sink_.Failed()) return false;
    }
    // A company without contacts still gets its heading before the activities.
    if (printed == 0 && !engine_.HeadingOnly()) engine_.Heading(false);
    return !sink_.Failed();
  }

  bool Activities() {
    const store::Handle p4 = p_.p4;
    (void)store::Start(p4, 1, number_ + kAfterEveryDate);
    while (store::ReportFileError("read", p4, store::ReadPrevious(p4, stored_)) == 0) {
      if (layout::GetRaw(stored_, records::activity::kCompanyNumber) != number_) break;
      *activity_ = records::FromStoredForm(stored_);
      // Dates are YYYYMMDD, so comparing text compares days, and they arrive newest first. For
      // 20240101 to 20240131, 20240205 is passed over, 20240115 goes on and 20231230 ends the
      // walk, as the rest are older still.
      const std::string date = layout::GetRaw(*activity_, records::activity::kActivityDate);
      if (!IsBlank(p_.period.to) && date > p_.period.to) continue;
      if (!IsBlank(p_.period.from) && date < p_.period.from) break;
      if (!Wanted()) continue;
      if (Held()) return false;
      if (!Activity()) return false;
    }
    return !sink_.Failed();
  }

  // Private activities are refused before the codes are looked at, so asking for that code does
  // not print them. The codes are prefixes: A takes both A1 and AB.
  bool Wanted() const {
    const std::string code = layout::GetText(*activity_, records::activity::kActivityCode);
    if (code == activities::kPrivateCode) return false;
    if (p_.period.codes.empty()) return true;
    return std::any_of(p_.period.codes.begin(), p_.period.codes.end(),
                       [&](const std::string& c) { return code.starts_with(c); });
  }

  // The activity's contact; empty when it is missing.
  ConstByteSpan Contact() {
    // The span returned looks into contact_, so it holds only until the next contact is read. An
    // empty one makes NameLine() and Phone() give blanks instead of the previous contact's data.
    const std::string key = layout::GetRaw(*activity_, records::activity::kContactNumber);
    if (store::ReportFileError("read", p_.p1, store::ReadRecord(p_.p1, key, *contact_)) != 0) {
      return {};
    }
    return *contact_;
  }

  bool Activity() {
    const ConstByteSpan contact = Contact();
    // The block must leave a line for a comment: on a form of 60 lines, a page with 54 in use
    // takes it (59 < 60) and one with 55 does not. A page with just its heading takes it
    // regardless, since a new page would offer no more room.
    if (!engine_.HeadingOnly() && engine_.PageLines() + kBlockLines >= p_.form.lines) {
      engine_.Heading(true);
    }
    Block(contact);
    bool after_text = false, comment_on_page = false;
    for (int i = 0; i < records::kCommentLines; ++i) {
      std::string text = records::CommentLine(*activity_, i);
      if (text.size() > records::kCommentWidth) text.resize(records::kCommentWidth);
      text = Trimmed(text);
      // after_text starts false, so blank lines before the text are dropped; a, blank, blank, b
      // prints as a, blank, b.
      if (text.empty() && !after_text) continue;
      after_text = !text.empty();
      // The first comment line goes below its block even on a full page, which spares a second
      // heading and block with no comment between.
      if (comment_on_page && engine_.PageLines() >= p_.form.lines) {
        if (text.empty()) continue;  // the page end parts them already
        engine_.Heading(true);
        Block(contact);
      }
      engine_.Line(text);
      comment_on_page = true;
      if (sink_.Failed()) return false;
    }
    return !sink_.Failed();
  }

  void Block(ConstByteSpan contact) {
    const records::ActivityWorkingForm& a = *activity_;
    using namespace records::activity;
    const std::string code = layout::GetText(a, kActivityCode);
    const std::string follow_up = layout::GetText(a, kFollowUpCode);
    const std::string rep = layout::GetText(a, kAccountRep);
    const std::string by = layout::GetText(a, kCompletedBy);
    char line[256];
    engine_.Line(std::string(78, '-'));
    std::snprintf(line, sizeof line, "  Contact Name: %-20.20s Phone: %s",
                  NameLine(contact).c_str(), Phone(contact).c_str());
    engine_.Line(line);
    std::snprintf(line, sizeof line, "      Activity: %s Code: %3.3s %-18.18s Amount: %s",
                  Date(a, kActivityDate).c_str(), code.c_str(),
                  codes_.Of(kActivityCodes, code).c_str(),
                  Amount(layout::GetDouble(a, kAmount)).c_str());
    engine_.Line(line);
    std::snprintf(line, sizeof line, "  Follow-up On: %s Code: %3.3s %-20.20s  Rep: %3.3s %-13.13s",
                  Date(a, kFollowUpDate).c_str(), follow_up.c_str(),
                  codes_.Of(kFollowUpCodes, follow_up).c_str(), rep.c_str(),
                  codes_.Of(kRepCodes, rep).c_str());
    engine_.Line(line);
    // The %23s of an empty string is 23 blanks. With them "Completed By:" ends 37 columns after
    // the date, as "Amount:" (7 + 3 + 1 + 18 + 8) and "Rep:" (7 + 3 + 1 + 20 + 6) do in the lines
    // above.
    std::snprintf(line, sizeof line, "  Completed On: %s%23s Completed By: %3.3s %-13.13s",
                  Date(a, kCompletedOn).c_str(), "", by.c_str(), codes_.Of(kRepCodes, by).c_str());
    engine_.Line(line);
  }

  const CompanyPrint& p_;
  ReportSink& sink_;
  // Declared before engine_, which is constructed with it: members are built in the order they
  // stand here, not in that of the initializer list.
  merge::MergeValues values_;
  ReportEngine engine_;
  activities::CodeDescriptions codes_;
  std::string number_;
  std::unique_ptr<records::CompanyRecord> company_ = std::make_unique<records::CompanyRecord>();
  std::unique_ptr<records::ContactRecord> contact_ = std::make_unique<records::ContactRecord>();
  std::unique_ptr<records::ActivityWorkingForm> activity_ =
      std::make_unique<records::ActivityWorkingForm>(records::EmptyActivity());
  std::vector<Byte> stored_ = std::vector<Byte>(records::kActivityStoredMax);
};

}  // namespace

bool PrintCompanyPages(const CompanyPrint& p, ConstByteSpan company, ReportSink& sink) {
  CompanyPages pages(p, sink);
  return pages.Print(company);
}

}  // namespace ov::reports
