#include "macros/macros.h"

#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include "session/session.h"
#include "testing/temp_dir.h"
#include "ui/keyboard.h"

namespace ov::macros {
namespace {

// Start-up's order: the comm file's pending keys first, then the macro file; the keys reach
// every screen through ui::GetKey; shutdown takes back what is left.
TEST(Macros, PendingKeysAndTheMacroFileThroughGetKey) {
  testing::TempDir db;
  std::ofstream(db / "OV3.MAC") << "<BEGDEF><F11>xy<ENDDEF>";
  TheSession().database_dir = db.path().string();

  const std::uint16_t pending[] = {'a', console::kKeyF11, 'b', 'c', 0, 'd'};
  StartPlayback(pending);
  LoadMacros();
  ASSERT_TRUE(Playing());
  EXPECT_EQ(ui::GetKey(), 'a');
  EXPECT_EQ(ui::GetKey(), 'x');
  EXPECT_TRUE(ui::KeyReady());
  EXPECT_EQ(UndeliveredKeys(), (std::vector<std::uint16_t>{'y'}));
  EXPECT_EQ(ui::GetKey(), 'y');
  EXPECT_EQ(UndeliveredKeys(), (std::vector<std::uint16_t>{'b', 'c'}));

  ReleaseMacros();
  EXPECT_FALSE(Playing());
  EXPECT_TRUE(UndeliveredKeys().empty());
  ui::SetKeySource(nullptr);
  TheSession().database_dir.clear();
}

}  // namespace
}  // namespace ov::macros
