#include "letters/document_files.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "session/session.h"
#include "testing/child_process.h"
#include "testing/temp_dir.h"

namespace ov::letters {
namespace {

namespace fs = std::filesystem;

class DocumentFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(chdir(dir_.path().c_str()), 0);
    setenv("OV_DRIVE_C", dir_.path().c_str(), 1);
    Session& s = TheSession();
    s.documents_dir = "C:\\DOCS\\";
    s.definitions_dir = "C:\\DATA\\SALES";
    s.document_extension = ".DOC";
  }
  void TearDown() override { unsetenv("OV_DRIVE_C"); }

  ov::testing::TempDir dir_;
};

TEST_F(DocumentFilesTest, ANameNeverLeadsOutOfTheDocumentsDirectory) {
  const struct {
    const char* name;
    const char* path;
  } cases[] = {
      {"AB 12 ", "C:\\DOCS\\SALES\\AB-12.DOC"},
      {"A.B", "C:\\DOCS\\SALES\\A.B.DOC"},
      {"..", ""},
      {"..\\X", ""},
      {"A/B", ""},
      {"C:X", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(LetterDocument(c.name), c.path) << c.name;
}

TEST_F(DocumentFilesTest, CopyMakesOrRewritesTheTargetButNeverThroughALink) {
  fs::create_directories(dir_.path() / "DOCS" / "SALES");
  ov::testing::WriteFile(dir_.path() / "DOCS" / "SALES" / "A.DOC", "text of a");
  ov::testing::WriteFile(dir_.path() / "DOCS" / "SALES" / "B.DOC", "older and longer text");
  EXPECT_EQ(CopyDocument("C:\\DOCS\\SALES\\A.DOC", "C:\\DOCS\\SALES\\B.DOC"), CopyResult::kCopied);
  EXPECT_EQ(ov::testing::ReadFile((dir_.path() / "DOCS" / "SALES" / "B.DOC").string()),
            "text of a");
  EXPECT_EQ(CopyDocument("C:\\DOCS\\SALES\\NONE.DOC", "C:\\DOCS\\SALES\\C.DOC"),
            CopyResult::kNoSource);
  EXPECT_FALSE(DocumentExists("C:\\DOCS\\SALES\\C.DOC"));

  ov::testing::WriteFile(dir_.path() / "elsewhere", "keep");
  fs::create_symlink(dir_.path() / "elsewhere",
                     (dir_.path() / "DOCS" / "SALES" / "L.DOC").string());
  EXPECT_EQ(CopyDocument("C:\\DOCS\\SALES\\A.DOC", "C:\\DOCS\\SALES\\L.DOC"),
            CopyResult::kNoTarget);
  EXPECT_EQ(ov::testing::ReadFile((dir_.path() / "elsewhere").string()), "keep");

  DeleteDocument("C:\\DOCS\\SALES\\B.DOC");
  EXPECT_FALSE(DocumentExists("C:\\DOCS\\SALES\\B.DOC"));
}

}  // namespace
}  // namespace ov::letters
