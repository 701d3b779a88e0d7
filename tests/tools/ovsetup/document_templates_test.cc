#include "tools/ovsetup/document_templates.h"

#include <gtest/gtest.h>

#include "documents/document_file.h"
#include "documents/document_merge.h"
#include "testing/child_process.h"
#include "testing/temp_dir.h"

namespace ov::setup {
namespace {

std::string OdtText(const std::string& path) {
  const std::string out = path + ".txt";
  ov::testing::ChildOptions options;
  options.output_file = out;
  EXPECT_EQ(ov::testing::RunProgram({"/usr/bin/odt2txt", "--width=-1", "--encoding=UTF-8", path},
                                    options),
            0)
      << ov::testing::ReadFile(out + ".err");
  return ov::testing::ReadFile(out);
}

TEST(DocumentTemplatesTest, BadTextIsRefusedWithItsLine) {
  const struct {
    const char* text;
    const char* error;
  } cases[] = {
      {"# none\n", ""},
      {"|Dear [31],\n", "line 1: a paragraph before any \"document\" line"},
      {"document A.ODT\n|x\n\ndocument A.ODT\n", "line 4: the document A.ODT is defined twice"},
      {"document ../A.ODT\n", "line 1: a document name is 1 to 12 letters and digits"},
      {"document A.ODT\nDear\n", "line 2: neither \"document NAME\" nor a \"|\" line"},
  };
  for (const auto& c : cases) {
    DocumentTexts documents;
    EXPECT_EQ(ParseDocumentTemplates(c.text, &documents), c.error) << c.text;
  }
}

TEST(DocumentTemplatesTest, DemoLetterIsAnOdtTemplateWriterReads) {
  ov::testing::TempDir dir;
  ASSERT_EQ(CompileDocumentTemplates(OV_SOURCE_DIR "/data/documents", dir.path().string()), "");
  const std::string path = dir / "WELCOM.ODT";
  const std::string text = OdtText(path);
  EXPECT_NE(text.find("Dear [31],"), std::string::npos) << text;

  documents::DocumentTemplate source;
  ASSERT_EQ(source.Read(path), documents::TemplateStatus::kOk);
  documents::DocumentMerge merge(source);
  merge.AddContact([](const merge::Placeholder& p) {
    return p.number == 31 ? std::string("J\x81rgen <&>") : std::string();
  });
  std::string bytes;
  ASSERT_TRUE(merge.Finish(&bytes));
  const std::string merged = dir / "merged.odt";
  ASSERT_EQ(documents::WriteWholeFile(merged, bytes), 0);
  EXPECT_NE(OdtText(merged).find("Dear Jürgen <&>,"), std::string::npos);
}

}  // namespace
}  // namespace ov::setup
