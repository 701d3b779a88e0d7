// The fax's number, recipient and commands: what reaches the fax program from a contact.

#include "letters/fax_commands.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "records/contact_record.h"

namespace ov::letters {
namespace {

records::ContactRecord Contact(const std::string& fax, char call_type, const std::string& company,
                               const std::string& last_name = "") {
  records::ContactRecord contact{};
  layout::PutText(contact, records::contact::kFaxNumber, fax);
  layout::PutText(contact, records::shared::kCompanyName, company);
  layout::PutText(contact, records::contact::kLastName, last_name);
  contact[188] = static_cast<Byte>(call_type);
  return contact;
}

TEST(FaxCommandsTest, TheNumberDialledByCallType) {
  const struct {
    std::string fax;
    char call_type;
    bool europhon;
    std::string dial;
  } cases[] = {
      {"2125551234", '1', false, "5551234"},
      {"2125551234", '2', false, "15551234"},
      {"2125551234", '3', false, "12125551234"},
      // Without the rep's dialling settings their parts are empty.
      {"2125551234", '4', false, "2125551234"},
      {"2125551234", '5', false, "2125551234"},
      {"2125551234", '6', false, "2125551234"},
      {"2125551234", '7', false, ""},
      {"2125551234", 'Y', false, ""},
      // Ten characters count, all twenty with EUROPHON, which dials the whole number locally.
      {"21255512349999", '3', false, "12125551234"},
      {"0044 20 7946 0958", '1', true, "00442079460958"},
      // Only what a dial string may have stays: no command, no quote, no letter but p, w.
      {"212;rm -rf x`", '3', false, "1212"},
      {"9,,p555*#w+1", '3', true, "19,,p555*#w+1"},
      {"          ", '3', false, "1"},
  };
  for (const auto& c : cases) {
    if (c.europhon) setenv("EUROPHON", "1", 1);
    EXPECT_EQ(FaxDialString(Contact(c.fax, c.call_type, "X"), c.call_type, 0), c.dial)
        << c.fax << " " << c.call_type;
    unsetenv("EUROPHON");
  }
  EXPECT_EQ(FaxCallType(Contact("1", '6', "X")), '6');
  EXPECT_EQ(FaxCallType(Contact("1", '7', "X")), 0);
  EXPECT_EQ(FaxCallType(Contact("1", 'Y', "X")), 0);
}

TEST(FaxCommandsTest, TheRecipientKeepsOnlyTheCharactersOfAName) {
  EXPECT_EQ(FaxRecipient(Contact("", '1', "  Acme Foods  Inc.")), "Acme-Foods--Inc.");
  EXPECT_EQ(FaxRecipient(Contact("", '1', "A;touch PWNED")), "Atouch-PWNED");
  EXPECT_EQ(FaxRecipient(Contact("", '1', "$(id) `x` 'q' \"z\" /../")), "id-x-q-z-..");
  EXPECT_EQ(FaxRecipient(Contact("", '1', "", "O'Neil_Smith")), "ONeil_Smith");
}

TEST(FaxCommandsTest, EachValueGoesInAsPartOfOneArgument) {
  FaxSettings settings;
  settings.commands = {
      "faxsend /n:[fax] \"/to:[name] here\" [doc]", "", "second [doc][name]", "", "", "third"};
  // A value with blanks, quotes or a placeholder in it is never split or read again.
  const auto programs = FaxPrograms(settings, "/tmp/a b;\"c\" [fax]", "12125551234", "A-B");
  ASSERT_EQ(programs.size(), 3u);
  EXPECT_EQ(programs[0].argv, (std::vector<std::string>{"faxsend", "/n:12125551234", "/to:A-B here",
                                                        "/tmp/a b;\"c\" [fax]"}));
  EXPECT_EQ(programs[1].argv, (std::vector<std::string>{"second", "/tmp/a b;\"c\" [fax]A-B"}));
  EXPECT_EQ(programs[2].argv, (std::vector<std::string>{"third"}));
  for (const auto& p : programs) EXPECT_TRUE(p.search_path);
}

}  // namespace
}  // namespace ov::letters
