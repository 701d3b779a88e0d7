#include "settings/document_path.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "session/session.h"
#include "testing/temp_dir.h"

namespace ov::settings {
namespace {

namespace fs = std::filesystem;

class DocumentPathTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(chdir(dir_.path().c_str()), 0);
    setenv("OV_DRIVE_C", dir_.path().c_str(), 1);
  }
  void TearDown() override { unsetenv("OV_DRIVE_C"); }

  static void Settings(const std::string& documents, const std::string& definitions,
                       const std::string& extension) {
    Session& s = TheSession();
    s.documents_dir = documents;
    s.definitions_dir = definitions;
    s.document_extension = extension;
  }

  ov::testing::TempDir dir_;
};

TEST_F(DocumentPathTest, BuildsThePathAndMakesItsDirectories) {
  Settings("C:\\DOCS\\", "C:\\DATA\\SALES", ".DOC");
  EXPECT_EQ(DocumentPath("AB 12 "), "C:\\DOCS\\SALES\\AB-12.DOC");
  EXPECT_TRUE(fs::is_directory(dir_.path() / "DOCS" / "SALES"));
}

TEST_F(DocumentPathTest, Cases) {
  struct Case {
    const char* documents;
    const char* definitions;
    const char* extension;
    const char* id;
    const char* path;
  };
  const Case cases[] = {
      {"C:\\DOCS\\", "C:\\DATA\\SALES", "", "LETTER1", "C:\\DOCS\\SALES\\LETTER"},  // 6 chars
      {"C:\\DOCS\\", "SALES", ".WP", "A B C", "C:\\DOCS\\A-B-C.WP"},  // no "\": no sub-directory
      {"", "SALES", ".DOC", "AB", "AB.DOC"},     // no directory at all: the current one
      {"", "DATA\\SALES", "", "X", "SALES\\X"},  // relative directories
  };
  for (const Case& c : cases) {
    Settings(c.documents, c.definitions, c.extension);
    EXPECT_EQ(DocumentPath(c.id), c.path) << c.documents << " | " << c.definitions;
  }
  EXPECT_TRUE(fs::is_directory(dir_.path() / "SALES"));
}

TEST_F(DocumentPathTest, MakeDirectoriesStopsAtAFile) {
  EXPECT_TRUE(MakeDirectories("C:\\A\\B\\C"));
  EXPECT_TRUE(fs::is_directory(dir_.path() / "A" / "B" / "C"));
  EXPECT_TRUE(MakeDirectories("C:\\A\\B\\"));  // all there already

  std::ofstream(dir_.path() / "FILE") << "x";
  EXPECT_FALSE(MakeDirectories("C:\\FILE\\SUB"));
  EXPECT_FALSE(fs::exists(dir_.path() / "FILE" / "SUB"));

  // Existing names are matched regardless of case.
  EXPECT_TRUE(MakeDirectories("c:\\a\\b\\d"));
  EXPECT_TRUE(fs::is_directory(dir_.path() / "A" / "B" / "d"));
}

}  // namespace
}  // namespace ov::settings
