#include "program/comm_io.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "program/comm_file.h"
#include "session/session.h"
#include "testing/child_process.h"
#include "testing/temp_dir.h"

namespace ov::program {
namespace {

using testing::ReadFile;
using testing::WriteFile;

constexpr std::size_t kPrefix = CommFileField("id prefix").offset;

// Writing back touches only what the program changed: bytes another program wrote since
// the start stay, and a file cut short since then is made whole again.
TEST(CommIoTest, WritesBackOnlyTheChangedBytes) {
  struct Case {
    const char* name;
    std::size_t cut_to;  // the file's size when it is written back
  } cases[] = {{"whole", kCommFileSize}, {"cut short", 50}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::TempDir dir;
    const std::string path = dir / "OVCOMM.NNN";
    std::string image(kCommFileSize, 'x');
    image.replace(kPrefix, 3, "ABC");
    WriteFile(path, image);
    (void)ReadCommFile(path.c_str());
    EXPECT_EQ(TheSession().id_prefix, "ABC");

    // Meanwhile the menu program changes a byte of its own, or the file is cut.
    image[10] = 'm';
    image.resize(c.cut_to);
    WriteFile(path, image);
    ASSERT_TRUE(WriteCommFileBack([](ByteSpan bytes) {
      bytes[kPrefix] = 'Q';
      bytes[kPrefix + 3] = 0;
    }));
    CloseCommFile();

    std::string expected = image;
    expected.resize(kCommFileSize, '\0');
    expected[kPrefix] = 'Q';
    expected[kPrefix + 3] = '\0';
    EXPECT_EQ(ReadFile(path), expected);
  }
}

}  // namespace
}  // namespace ov::program
