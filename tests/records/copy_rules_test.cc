// The copies from a company into a contact, as exact byte ranges.

#include "records/copy_rules.h"

#include <gtest/gtest.h>

#include "records/company_record.h"
#include "records/contact_record.h"

namespace ov::records {
namespace {

// A company whose every byte tells its offset; a contact of bytes 0xEE.
CompanyRecord Company() {
  CompanyRecord company;
  for (std::size_t i = 0; i < company.size(); ++i) company[i] = static_cast<Byte>(i % 251);
  return company;
}

ContactRecord Untouched() {
  ContactRecord contact;
  contact.fill(0xEE);
  return contact;
}

struct Range {
  std::size_t from, to, width;
};

ContactRecord Expected(const std::vector<Range>& ranges) {
  const CompanyRecord company = Company();
  ContactRecord contact = Untouched();
  for (const Range& r : ranges) {
    std::copy_n(company.begin() + r.from, r.width, contact.begin() + r.to);
  }
  return contact;
}

TEST(CopyRulesTest, AddingAContactForACompany) {
  ContactRecord contact = Untouched();
  CopyCompanyToNewContact(Company(), contact);
  EXPECT_EQ(contact, Expected({{12, 12, 172},    // name, address, zip, phone
                               {189, 325, 4},    // owner code and group
                               {223, 373, 21},   // fax number, call type to change mark
                               {213, 363, 2},    // country code
                               {2, 396, 10}}));  // company number
}

TEST(CopyRulesTest, KeepingAContactOnTheCompanyAddress) {
  ContactRecord contact = Untouched();
  CopyCompanyAddress(Company(), contact);
  EXPECT_EQ(contact, Expected({{12, 12, 152}, {213, 363, 2}}));
}

}  // namespace
}  // namespace ov::records
