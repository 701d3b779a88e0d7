/*
 * Builds small ODT archives in memory, many of them damaged or too large, and checks the status
 * that reading them gives. Byte makers feed a table of cases, and each result goes through both
 * Parse and Read, so memory and file input must agree. The other tests merge two contacts to see
 * that unmerged entries survive and mimetype moves first, and try to write output through a
 * symbolic link.
 */
#include <errno.h>
#include <unistd.h>

#include <functional>

#include "documents/archive.h"
#include "documents/document_file.h"
#include "documents/document_merge.h"
#include "documents_fixture.h"

namespace ov::documents {
namespace {

constexpr const char* kMimeType = "application/vnd.oasis.opendocument.text";
constexpr const char* kContent =
    "<office:document-content><office:body><office:text><text:p>Dear [22]</text:p>"
    "</office:text></office:body></office:document-content>";

constexpr const char* kManifest =
    "<manifest:manifest xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\">"
    "<manifest:file-entry manifest:full-path=\"content.xml\" manifest:media-type=\"text/xml\"/>"
    "</manifest:manifest>";

std::string Zip(const std::vector<ArchiveEntry>& entries) {
  std::string bytes;
  EXPECT_TRUE(WriteArchive(Archive{entries}, &bytes));
  return bytes;
}

std::string Odt(const std::string& content, bool stored = false) {
  // The third member asks for the entry to be kept uncompressed, as ODF wants for mimetype.
  return Zip({{"mimetype", kMimeType, true}, {"content.xml", content, stored}});
}

// An ODT whose content.xml is kept uncompressed with one byte of its text changed in the
// archive: the entry's checksum no longer fits.
std::string ChangedByte() {
  // Uncompressed, the text "Dear" can be found in the archive as it stands. Replacing one byte by
  // another keeps the lengths and offsets right, so the checksum alone can give the change away.
  std::string bytes = Odt(kContent, true);
  const std::size_t at = bytes.find("Dear");
  if (at != std::string::npos) bytes[at] = 'd';
  return bytes;
}

std::string ManyEntries(std::size_t count) {
  std::vector<ArchiveEntry> entries = {{"mimetype", kMimeType, true}, {"content.xml", kContent}};
  // The loop runs on the total, with the two fixed entries counted: a count of 5 adds three
  // pictures.
  for (std::size_t i = 0; entries.size() < count; ++i) {
    entries.push_back({"Pictures/" + std::to_string(i), "x"});
  }
  return Zip(entries);
}

// Entries of zeros that deflate to almost nothing: `count` of `size` bytes each.
std::string Zeros(std::size_t count, std::size_t size) {
  // The total size is passed with entries that are each exactly at their own limit: with a total
  // of 10 and a limit of 4, 10 / 4 + 1 = 3 entries make 12.
  std::vector<ArchiveEntry> entries = {{"mimetype", kMimeType, true}, {"content.xml", kContent}};
  for (std::size_t i = 0; i < count; ++i) {
    entries.push_back({"zeros" + std::to_string(i), std::string(size, '\0')});
  }
  return Zip(entries);
}

TEST_F(DocumentsTest, DamagedAndOversizedTemplatesAreRefused) {
  const std::string good = Odt(kContent);
  struct Case {
    const char* what;
    // A function rather than the bytes, so that a large archive is built only when its case runs
    // and is freed before the next.
    std::function<std::string()> bytes;
    TemplateStatus status;
  };
  const Case cases[] = {
      {"a minimal ODT", [&] { return good; }, TemplateStatus::kOk},
      {"an empty file", [] { return ""; }, TemplateStatus::kDamaged},
      {"no zip archive", [] { return std::string("Dear [22]\r\n", 11); }, TemplateStatus::kDamaged},
      {"half an archive", [&] { return good.substr(0, good.size() / 2); },
       TemplateStatus::kDamaged},
      {"a changed byte", ChangedByte, TemplateStatus::kDamaged},
      {"broken XML", [] { return Odt("<office:document-content><office:body>"); },
       TemplateStatus::kDamaged},
      {"no text body", [] { return Odt("<office:document-content/>"); }, TemplateStatus::kDamaged},
      {"a zip of other files",
       [] {
         // The archive itself is sound here; what it holds decides, so the status is not kDamaged.
         return Zip({{"readme.txt", "hello"}});
       },
       TemplateStatus::kNotADocument},
      {"a spreadsheet",
       [] {
         return Zip({{"mimetype", "application/vnd.oasis.opendocument.spreadsheet", true}});
       },
       TemplateStatus::kNotADocument},
      {"too many entries", [] { return ManyEntries(kMaxEntries + 1); }, TemplateStatus::kTooLarge},
      {"an entry too large", [] { return Zeros(1, kMaxEntrySize + 1); }, TemplateStatus::kTooLarge},
      {"entries too large together",
       [] { return Zeros(kMaxTotalSize / kMaxEntrySize + 1, kMaxEntrySize); },
       TemplateStatus::kTooLarge},
  };
  for (const Case& c : cases) {
    const std::string bytes = c.bytes();
    DocumentTemplate source;
    EXPECT_EQ(source.Parse(bytes), c.status) << c.what;
    // The same bytes read from a file.
    const std::string path = dir_ / "template.odt";
    ASSERT_EQ(WriteWholeFile(path, bytes), 0);
    EXPECT_EQ(source.Read(path), c.status) << c.what;
  }
  DocumentTemplate source;
  EXPECT_EQ(source.Read(dir_ / "missing.odt"), TemplateStatus::kCannotOpen);
  // A directory exists but cannot be read as a file, so it counts as one that cannot be opened.
  EXPECT_EQ(source.Read(dir_.path().string()), TemplateStatus::kCannotOpen);
}

TEST_F(DocumentsTest, EntriesNotMergedAreCopiedThrough) {
  // A template that declares no style namespaces: the page break's style declares them.
  const std::string content =
      "<office:document-content"
      " xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\""
      " xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\"><office:body>"
      "<office:text><text:p>Dear [22]</text:p></office:text></office:body>"
      "</office:document-content>";
  // The length is given because the text holds a zero byte; without it the string would end after
  // 8 of the 10 bytes.
  const std::string picture("\x89PNG\r\n\x1a\n\0\xff", 10);
  DocumentTemplate source;
  // With mimetype third and not marked as stored, the checks below can tell that the merge moves
  // it first and stores it plain.
  ASSERT_EQ(source.Parse(Zip({{"content.xml", content},
                              {"Pictures/logo.png", picture},
                              {"mimetype", kMimeType, false},
                              {"META-INF/manifest.xml", kManifest}})),
            TemplateStatus::kOk);
  DocumentMerge merge(source);
  for (const char* name : {"Smith", "Jones"}) {
    // Whatever placeholder is asked for gets the name, so [22] is Smith, then Jones.
    merge.AddContact([name](const merge::Placeholder&) { return std::string(name); });
  }
  std::string bytes;
  ASSERT_TRUE(merge.Finish(&bytes));
  const std::string path = dir_ / "merged.odt";
  ASSERT_EQ(WriteWholeFile(path, bytes), 0);
  EXPECT_EQ(Samples({"read", path}),
            "first entry: mimetype stored plain\nDear Smith\n=== page ===\nDear Jones\n");
  Archive merged;
  ASSERT_EQ(ReadArchive(bytes, &merged), ArchiveStatus::kOk);
  ASSERT_EQ(merged.entries.size(), 4u);
  EXPECT_EQ(merged.entries[0].name, "mimetype") << "moved first";
  EXPECT_TRUE(merged.entries[0].stored);
  EXPECT_EQ(merged.Find("Pictures/logo.png")->data, picture);
  EXPECT_NE(merged.Find("content.xml")->data.find("<text:p>Dear Smith</text:p>"),
            std::string::npos);
}

TEST_F(DocumentsTest, OutputIsNeverWrittenThroughALink) {
  const std::string target = dir_ / "elsewhere", link = dir_ / "letter.odt";
  ov::testing::WriteFile(target, "keep");
  ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
  // ELOOP is what open gives for a symbolic link when told not to follow it; the target's text
  // below shows that nothing was truncated on the way.
  EXPECT_EQ(WriteWholeFile(link, "merged"), ELOOP);
  EXPECT_EQ(ov::testing::ReadFile(target), "keep");
}

}  // namespace
}  // namespace ov::documents
