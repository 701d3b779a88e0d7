// ovquery on a demo installation, as mutt's query_command runs it: a first line, then
// "address<TAB>name<TAB>company" for each contact whose name, company or address contains the
// text in any case; exit status 1 when none does, 2 for a wrong command line.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <sstream>

#include "selection/selection_fixture.h"
#include "testing/child_process.h"

namespace ov::query {
namespace {

constexpr int kFirst = 199, kLast = 215, kEmail = 406;

class OvQueryTest : public selection::SelectionTest {
 protected:
  // ovquery's standard output, its exit status in *status.
  std::string Query(std::vector<std::string> args, int* status) {
    (void)store::CloseAll();
    args.insert(args.begin(), OVQUERY);
    const std::string out = dir_ / "query.out";
    *status = ov::testing::RunProgram(args, {dir_.path().string(), {}, out});
    return ov::testing::ReadFile(out);
  }
  static std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
  }
};

TEST_F(OvQueryTest, ListsTheMatchingContactsInMuttsFormat) {
  const std::string number = Contacts()[0].number;
  Change(number, {{kFirst, Padded("J\x81rgen", 15)}, {kLast, Padded("Quellmalz", 20)}});
  const std::string sys = dir_ / "sys";
  int status = 0;

  // By name (ASCII letters in any case, a letter of code page 437 as it is), company and
  // address.
  for (const std::string text : {"JüRGEN", "quellmalz", "DELTA", "example.com"}) {
    SCOPED_TRACE(text);
    std::istringstream out(Query({"--system", sys, text}, &status));
    EXPECT_EQ(status, 0);
    std::string line;
    ASSERT_TRUE(std::getline(out, line));
    EXPECT_TRUE(line.starts_with("ovquery: ")) << line;
    int listed = 0;
    for (; std::getline(out, line); ++listed) {
      const std::size_t a = line.find('\t'), b = line.find('\t', a + 1);
      ASSERT_NE(b, std::string::npos) << line;
      EXPECT_EQ(line.find('\t', b + 1), std::string::npos) << line;
      EXPECT_NE(line.find('@'), std::string::npos);
      EXPECT_LT(line.find('@'), a) << "the address comes first";
      const std::string wanted = Lower(text);
      EXPECT_NE(Lower(line).find(wanted), std::string::npos) << line;
    }
    EXPECT_GT(listed, 0);
    if (text == "quellmalz") {
      EXPECT_EQ(listed, 1);
    }
  }
  std::istringstream one(Query({"--system", sys, "Quellmalz"}, &status));
  std::string line;
  std::getline(one, line);
  std::getline(one, line);
  const std::string address = Contacts()[0].Text(kEmail, 40);
  EXPECT_EQ(line.substr(0, line.find('\t')), address.substr(0, address.find_last_not_of(' ') + 1));
  EXPECT_EQ(line.substr(line.find('\t') + 1, line.rfind('\t') - line.find('\t') - 1),
            "Jürgen Quellmalz");

  // None: exit status 1, the first line only.
  const std::string none = Query({"--system", sys, "no such text anywhere"}, &status);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(std::count(none.begin(), none.end(), '\n'), 1);

  // The command line.
  EXPECT_NE(Query({"--help"}, &status).find("usage: ovquery"), std::string::npos);
  EXPECT_EQ(status, 0);
  EXPECT_NE(Query({"--version"}, &status).find("ovquery "), std::string::npos);
  EXPECT_EQ(status, 0);
  for (const std::vector<std::string>& wrong : {std::vector<std::string>{"--system", sys},
                                                {"ellis"},
                                                {"--bogus", "--system", sys, "x"},
                                                {"--system", sys, "--field", "5", "x"}}) {
    (void)Query(wrong, &status);
    EXPECT_EQ(status, 2) << wrong[0];
  }
  (void)Query({"--system", dir_ / "none", "x"}, &status);
  EXPECT_EQ(status, 1);
}

}  // namespace
}  // namespace ov::query
