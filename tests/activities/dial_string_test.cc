// Dial commands by call type from a rep's settings, and their pieces.

#include "activities/dial_string.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "activities/dialer_settings.h"

namespace ov::activities {
namespace {

// A rep's code record holding the given dialling fields (by field name); the rest is zero.
RepRecord Settings(const std::map<std::string, std::string>& fields) {
  RepRecord record{};
  for (const auto& [name, text] : fields) {
    const layout::Field* field = layout::FindField(kDiallingFields, name);
    EXPECT_NE(field, nullptr) << name;
    if (field != nullptr)
      std::copy(text.begin(), text.end(), layout::Bytes(record, *field).begin());
  }
  return record;
}

// A stored phone: the text, zero-filled to 20 bytes.
std::array<Byte, kPhoneWidth> Phone(const std::string& text) {
  std::array<Byte, kPhoneWidth> phone{};
  std::copy(text.begin(), text.end(), phone.begin());
  return phone;
}

TEST(DialStringTest, EveryCallType) {
  const std::map<std::string, std::string> card = {
      {"dial prefix", "T"},          {"card first part", "800 555"}, {"card second part", "1234"},
      {"card after part", "#99 99"}, {"type 5 part", "9,"},          {"type 6 part", "*70,"}};
  struct Case {
    std::map<std::string, std::string> settings;
    std::string phone;
    char call_type;
    bool international;
    std::string dial;
  };
  const Case cases[] = {
      {{}, "2125550141", '1', false, "ATDT5550141;\r"},  // an empty prefix dials by tone
      {{{"dial prefix", "          "}}, "2125550141", '1', false, "ATDT5550141;\r"},
      {{{"dial prefix", "P"}}, "2125550141", '1', false, "ATDP5550141;\r"},
      {{{"dial prefix", "T 9,\t"}}, "2125550141", '2', false, "ATDT9,15550141;\r"},
      {{{"dial prefix", "T"}}, "2125550141", '3', false, "ATDT12125550141;\r"},
      {{{"dial prefix", "T"}}, "2125550141 ext 12", '3', false, "ATDT12125550141;\r"},
      {{{"dial prefix", "T"}}, "011 44 20 7946 0123", '1', true, "ATDT011442079460123;\r"},
      {{{"dial prefix", "T"}}, "011 44 20 7946 0123", '3', true, "ATDT1011442079460123;\r"},
      {card, "2125550141", '4', false, "ATDT180055512342125550141#9999;\r"},
      {{{"card first part", "   77"}}, "2125550141", '4', false, "ATDT772125550141;\r"},
      {card, "2125550141", '5', false, "ATD9,2125550141;\r"},
      {card, "2125550141", '6', false, "ATD*70,2125550141;\r"},
      {card, "2125550141", '7', false, "ATDT;\r"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DialString(Settings(c.settings), Phone(c.phone), c.call_type, c.international),
              c.dial)
        << "call type " << c.call_type << ", phone " << c.phone;
  }
}

TEST(DialStringTest, DialMode) {
  EXPECT_EQ(DialMode(Settings({})), 'T');
  EXPECT_EQ(DialMode(Settings({{"dial prefix", " P9,"}})), 'P');
}

TEST(DialStringTest, LongCommandsGoInPieces) {
  const std::string digits = "12345678901234567890123456789012345678901234567890123456789";
  struct Case {
    std::string dial;
    char mode;
    std::vector<std::string> pieces;
  };
  const Case cases[] = {
      {"ATDT" + digits.substr(0, 31) + ";\r", 'T', {"ATDT" + digits.substr(0, 31) + ";\r"}},
      {"ATDT" + digits.substr(0, 32) + ";\r",
       'T',
       {"ATDT" + digits.substr(0, 31) + ";\r", "ATDT" + digits.substr(31, 1) + ";\r"}},
      // 50 characters: the second piece goes on by tone after a pulse prefix.
      {"ATDP" + digits.substr(0, 44) + ";\r",
       'P',
       {"ATDP" + digits.substr(0, 31) + ";\r", "ATDT" + digits.substr(31, 13) + ";\r"}},
      {"ATD" + digits.substr(0, 59) + "12345;\r",
       'T',
       {"ATD" + digits.substr(0, 32) + ";\r", "ATDT" + digits.substr(32, 27) + "1234;\r",
        "ATDT5;\r"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DialPieces(c.dial, c.mode), c.pieces) << c.dial;
  }
}

}  // namespace
}  // namespace ov::activities
