#include "messages/help.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "messages_fixture.h"
#include "ui/attributes.h"

namespace ov::ui {
namespace {

using console::kKeyEsc;
using console::kKeyPgDn;
using console::kKeyPgUp;

class HelpTest : public MessagesTest {
 protected:
  void SetUp() override {
    MessagesTest::SetUp();
    // The prompts name themselves, so that each screen shows which one was asked.
    WriteMessages({{0, "key:"}, {20, "alone"}, {35, "last"}, {36, "first"}, {37, "middle"}});
    FillPattern();
    before_ = console::Video();
  }

  // What row 22 asked when key n was taken.
  std::string Prompt(const TypedKeys& keys, std::size_t n) const {
    std::string row = keys.Row(n, 22, 2, 9);
    return row.substr(0, row.find(' '));
  }

  console::CellGrid before_;
};

TEST_F(HelpTest, PgDnAndPgUpFollowTheChainAndLeavingPutsTheScreenBack) {
  WriteHelp({{"FK-001", "", "FK-002", {"First page"}},
             {"FK-002", "FK-001", "FK-003", {"", "  Second page"}},
             {"FK-003", "FK-002", "", {"Third page"}}});
  TypedKeys keys({kKeyPgDn, kKeyPgDn, kKeyPgUp, kKeyPgDn, kKeyPgDn});
  SetKeySource(&keys);

  EXPECT_EQ(messages::ShowHelp("FK-001"), 1);

  ASSERT_EQ(keys.moments().size(), 5u);
  const char* prompts[] = {"first", "middle", "last", "middle", "last"};
  const char* tops[] = {"First page", "", "Third page", "", "Third page"};
  for (std::size_t n = 0; n < 5; ++n) {
    EXPECT_EQ(Prompt(keys, n), prompts[n]) << n;
    EXPECT_EQ(keys.Row(n, 4, 1, 10), std::string(tops[n]) + std::string(10 - strlen(tops[n]), ' '))
        << n;
  }
  EXPECT_EQ(keys.Row(1, 5, 1, 13), "  Second page");
  // PgDn on the last page has no page to go to and closes help.
  EXPECT_EQ(console::Video(), before_);
}

TEST_F(HelpTest, APageIsWrittenOverAnEmptyTextAreaInTheLabelColour) {
  WriteHelp({{"FK-100", "", "", {"Help"}}});
  TypedKeys keys({kKeyEsc});
  SetKeySource(&keys);

  EXPECT_EQ(messages::ShowHelp("FK-100"), 1);

  const console::CellGrid& shown = keys.moments().at(0).screen;
  EXPECT_EQ(Prompt(keys, 0), "alone");
  EXPECT_EQ(shown.Get(4, 1), (console::Cell{'H', CellAttribute(kLabel)}));
  EXPECT_EQ(shown.Get(4, 5), (console::Cell{0, kWindowAttribute}));
  EXPECT_EQ(shown.Get(20, 78), (console::Cell{0, kWindowAttribute}));
  // Outside the text area the screen stays as it was.
  EXPECT_EQ(shown.Get(3, 1), before_.Get(3, 1));
  EXPECT_EQ(shown.Get(4, 0), before_.Get(4, 0));
  EXPECT_EQ(shown.Get(4, 79), before_.Get(4, 79));
  EXPECT_EQ(shown.Get(21, 1), before_.Get(21, 1));
}

TEST_F(HelpTest, AFramedScreenGetsTheLargerTextArea) {
  console::Video().Set(3, 0, {179, 7});
  before_ = console::Video();
  WriteHelp({{"FK-100", "", "", {"Help"}}});
  TypedKeys keys({kKeyEsc});
  SetKeySource(&keys);

  EXPECT_EQ(messages::ShowHelp("FK-100"), 1);

  const console::CellGrid& shown = keys.moments().at(0).screen;
  EXPECT_EQ(shown.Get(3, 1), (console::Cell{0, kWindowAttribute}));
  EXPECT_EQ(shown.Get(21, 78), (console::Cell{0, kWindowAttribute}));
  EXPECT_EQ(shown.Get(3, 0), (console::Cell{179, 7}));
  EXPECT_EQ(console::Video(), before_);
}

TEST_F(HelpTest, PgUpOnTheFirstPageClosesHelpNormally) {
  WriteHelp({{"FK-001", "", "FK-002", {"First"}}, {"FK-002", "FK-001", "", {"Second"}}});
  TypedKeys keys({kKeyPgUp});
  SetKeySource(&keys);

  EXPECT_EQ(messages::ShowHelp("FK-001"), 1);

  EXPECT_EQ(keys.moments().size(), 1u);
  EXPECT_EQ(console::Video(), before_);
}

TEST_F(HelpTest, AChainToAMissingPageClosesHelpWithResult0) {
  WriteHelp({{"FK-001", "", "FK-009", {"First"}}});
  TypedKeys keys({kKeyPgDn});
  SetKeySource(&keys);

  EXPECT_EQ(messages::ShowHelp("FK-001"), 0);

  EXPECT_EQ(keys.moments().size(), 1u);
  EXPECT_EQ(console::Video(), before_);
}

TEST_F(HelpTest, EveryUserDefinedFieldSharesOnePage) {
  WriteHelp({{"FLD#??", "", "", {"A field of your own"}}, {"FLD#07", "", "", {"Not this"}}});
  TypedKeys keys({kKeyEsc});
  SetKeySource(&keys);

  EXPECT_EQ(messages::ShowHelp("FLD#07"), 1);

  EXPECT_EQ(keys.Row(0, 4, 1, 19), "A field of your own");
}

TEST_F(HelpTest, NothingIsShownForABlankIdAnIdWithoutAPageOrNoHelpFile) {
  TypedKeys keys({});
  SetKeySource(&keys);
  EXPECT_EQ(messages::ShowHelp("FK-001"), 0);  // no HELP.SYS yet
  WriteHelp({{"FK-001", "", "", {"First"}}});
  EXPECT_EQ(messages::ShowHelp("      "), 0);
  EXPECT_EQ(messages::ShowHelp(""), 0);
  EXPECT_EQ(messages::ShowHelp("FK-002"), 0);
  EXPECT_TRUE(keys.moments().empty());
  EXPECT_EQ(console::Video(), before_);
}

}  // namespace
}  // namespace ov::ui
