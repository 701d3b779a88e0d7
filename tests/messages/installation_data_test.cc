// The message and help data of the installation (data/messages.txt, data/help): every message
// number the programs use has a text that fits its record, every help id that the data or
// the programs name has a page, and both come back from the record files exactly as written.

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "messages/message_record.h"
#include "messages_fixture.h"
#include "tools/ovsetup/catalogue_text.h"
#include "tools/ovsetup/help_pages.h"
#include "tools/ovsetup/message_catalogue.h"

namespace ov::setup {
namespace {

const std::filesystem::path kData = std::filesystem::path(OV_SOURCE_DIR) / "data";

// The message numbers the programs show.
constexpr int kMessagesInUse[] = {
    0,   3,   4,   5,   17,  18,  19,  20,  21,  24,  30,  34,  35,  36,  37,  38,  39,  40,  41,
    42,  43,  44,  45,  49,  55,  73,  80,  82,  103, 104, 106, 107, 108, 109, 110, 111, 112, 113,
    114, 115, 116, 117, 119, 120, 121, 122, 123, 124, 126, 127, 128, 129, 130, 131, 132, 135, 136,
    137, 142, 143, 145, 148, 149, 150, 151, 152, 153, 154, 155, 156, 157, 158, 159, 160, 161, 162,
    163, 164, 165, 166, 167, 168, 170, 173, 174, 175, 176, 177, 183, 184, 191, 193, 196, 197, 198,
    199, 200, 201, 202, 205, 207, 208, 209, 210, 211, 212, 213, 214, 215, 216, 217, 218, 219, 220,
    221, 222, 223, 224, 225, 226, 228, 230, 231, 241, 243, 244, 248, 250, 253, 254, 255, 256, 257,
    258, 259, 260, 264, 265, 266, 267, 268, 269, 270, 271, 272, 273, 278, 281, 282, 283, 284, 285,
    286, 287, 288, 289, 290, 291, 292, 325, 328, 329, 330, 349, 354, 361, 362, 368, 370, 371, 392,
    486, 488, 489, 490, 491, 494, 495, 496, 497, 498, 499, 534, 535, 538, 549, 550, 552, 553, 554,
    555, 564, 565, 650, 651, 652, 860, 861, 862, 863, 9999};

// The help ids the programs pass themselves (the others come from screen definitions).
const char* const kHelpIdsInUse[] = {"FK-003", "FK-017", "FK-079", "FK-080", "FK-081", "FK-082",
                                     "FK-293", "FK-294", "FK-295", "FK-296", "FK-298", "FK-301",
                                     "FK-325", "FK-327", "FK-328", "FK-330", "FL-033", "FL-034",
                                     "FL-035", "FL-067", "FL-068", "FL-158", "FL-203", "FL-204"};

std::string FileText(const std::filesystem::path& path) {
  std::string text;
  EXPECT_TRUE(ReadTextFile(path.string(), &text)) << path;
  return text;
}

class InstallationDataTest : public ui::MessagesTest {};

TEST_F(InstallationDataTest, EveryMessageInUseHasATextThatFits) {
  ASSERT_EQ(CompileMessages((kData / "messages.txt").string(), ""), "");
  MessageCatalogue catalogue;
  ASSERT_EQ(ReadMessageFile("", &catalogue), "");
  for (int number : kMessagesInUse) {
    const auto found = catalogue.find(number);
    ASSERT_NE(found, catalogue.end()) << "message " << number;
    EXPECT_LE(found->second.size(), messages::kMessageTextMax) << "message " << number;
  }
  // Messages are shown from column 2 of the message row, inside the frame: 77 characters.
  constexpr std::size_t kMessageLine = 77;
  for (const auto& [number, text] : catalogue) {
    EXPECT_LE(text.size(), kMessageLine) << messages::MessageKey(number) << " " << text;
  }
  // Every "%" begins a conversion of a number or a text, or is "%%".
  const std::regex conversion(R"(%(%|[-+ #0]*\d*(\.\d+)?(l?[dicuxX]|s)))");
  for (const auto& [number, text] : catalogue) {
    EXPECT_EQ(std::regex_replace(text, conversion, "").find('%'), std::string::npos)
        << messages::MessageKey(number) << " " << text;
  }
}

TEST_F(InstallationDataTest, TheMessageFileComesBackAsItsSourceText) {
  ASSERT_EQ(CompileMessages((kData / "messages.txt").string(), ""), "");
  ASSERT_EQ(DecompileMessages("", "messages.txt"), "");
  EXPECT_EQ(FileText("messages.txt"), FileText(kData / "messages.txt"));
}

TEST_F(InstallationDataTest, EveryHelpIdNamedHasAPage) {
  ASSERT_EQ(CompileHelp((kData / "help").string(), ""), "");
  std::vector<HelpPage> pages;
  ASSERT_EQ(ReadHelpFile("", &pages), "");
  std::set<std::string> ids;
  for (const HelpPage& page : pages) ids.insert(page.id);

  std::set<std::string> named(std::begin(kHelpIdsInUse), std::end(kHelpIdsInUse));
  named.insert("FLD#??");
  const std::regex help_id(R"((FK|FL|OF)-\d{3}|FLD#..)");
  for (const auto& entry : std::filesystem::recursive_directory_iterator(kData)) {
    if (!entry.is_regular_file()) continue;
    const std::string text = FileText(entry.path());
    for (auto m = std::sregex_iterator(text.begin(), text.end(), help_id);
         m != std::sregex_iterator(); ++m) {
      named.insert(m->str().starts_with("FLD#") ? "FLD#??" : m->str());
    }
  }
  for (const HelpPage& page : pages) {
    if (!page.previous.empty()) named.insert(page.previous);
    if (!page.next.empty()) named.insert(page.next);
  }
  for (const std::string& id : named) EXPECT_TRUE(ids.contains(id)) << id << " has no page";
}

TEST_F(InstallationDataTest, TheHelpFileComesBackAsItsSourceFiles) {
  ASSERT_EQ(CompileHelp((kData / "help").string(), ""), "");
  std::filesystem::create_directory("help");
  ASSERT_EQ(DecompileHelp("", "help"), "");
  std::set<std::string> written;
  for (const auto& entry : std::filesystem::directory_iterator("help")) {
    written.insert(entry.path().filename().string());
  }
  std::set<std::string> sources;
  for (const auto& entry : std::filesystem::directory_iterator(kData / "help")) {
    sources.insert(entry.path().filename().string());
    EXPECT_EQ(FileText("help" / entry.path().filename()), FileText(entry.path())) << entry.path();
  }
  EXPECT_EQ(written, sources);
}

}  // namespace
}  // namespace ov::setup
