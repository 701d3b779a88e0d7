// The IMPORT step's disk and file prompts: a file that cannot be opened is answered with
// another name, or Esc; a reject file is never swapped; an unattended task asks nothing; a
// file of contact lines without its end line goes on in the next file named.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "import/import_fixture.h"

namespace ov::import {
namespace {

using console::KeyCode;

// The keys that type `text` and Enter.
std::vector<KeyCode> Typed(const std::string& text) {
  std::vector<KeyCode> keys(text.begin(), text.end());
  keys.push_back(console::kKeyEnter);
  return keys;
}

std::vector<KeyCode> Then(std::vector<KeyCode> first, const std::vector<KeyCode>& second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

class ImportPromptsTest : public ImportTest {
 protected:
  // Runs task IMP's IMPORT step of import `name`; its result.
  int Step(const std::string& name, std::vector<KeyCode> keys) {
    std::vector<Byte> restart = FreshRestart("IMP");
    const int result = RunStep(PerformImport, "IMP", {}, &restart, std::move(keys), 0, name);
    (void)store::CloseAll();
    (void)store::Initialise();
    return result;
  }
};

constexpr char kByName[] = "mode 1\nlayout ACD\nfield 33 column 1 update Y\n";

TEST_F(ImportPromptsTest, FileThatCannotBeOpenedIsAnsweredOrEndsTheImport) {
  DefineImports(std::string("import MISS\nfile SALES\\MISSING.ACD\n") + kByName +
                "import REJ\nfile SALES\\IMP01010.REJ\n" + kByName);
  WriteInput("OTHER.ACD", "\"Zyzzyva\"\r\n");
  const std::string before = DumpDatabase();
  struct Case {
    const char* import;
    const char* task;  // the task's extra lines
    std::vector<KeyCode> keys;
    int result;
  } cases[] = {
      // Esc at the message naming the file: nothing is written.
      {"MISS", "", {console::kKeyEsc}, selection::kStepStopped},
      // Esc at the name asked for.
      {"MISS", "", {' ', console::kKeyEsc}, selection::kStepStopped},
      // A reject file is not swapped for another: the keys are left alone.
      {"REJ", "", Then({' '}, Typed("SALES\\OTHER.ACD")), selection::kStepDone},
      // An unattended task asks nothing.
      {"MISS", "unattended\n", Then({' '}, Typed("SALES\\OTHER.ACD")), selection::kStepDone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.import) + " " + c.task);
    DefineTasks(std::string("task IMP\nselection A\nno-selection-file\n") + c.task +
                "step 1 IMPORT " + c.import + "\n");
    EXPECT_EQ(Step(c.import, c.keys), c.result);
    EXPECT_NE(Trim(Text(10)).find("The import stopped"), std::string::npos) << Text(10);
    EXPECT_EQ(DumpDatabase(), before);
  }
  // Another name typed: the import goes on with that file.
  DefineTasks("task IMP\nselection A\nno-selection-file\nstep 1 IMPORT MISS\n");
  const std::size_t count = Contacts().size();
  ASSERT_EQ(Step("MISS", Then({' '}, Then(Typed("SALES\\OTHER.ACD"), {' '}))),
            selection::kStepDone);
  EXPECT_EQ(Trim(Text(13)).substr(10), "Contacts added:      1");
  EXPECT_EQ(Contacts().size(), count + 1);
  EXPECT_EQ(ByText(kLast, 20).count("ZYZZYVA") + ByText(kLast, 20).count("Zyzzyva"), 1u);
}

TEST_F(ImportPromptsTest, ContactLinesWithoutTheirEndLineGoOnInTheNextFileNamed) {
  DefineImports(
      "import PARTS\nmode 1\nlayout ACD\nfile SALES\\PART1.ACD\ntags - - CT - - END\n"
      "field 33 column 1 update Y\n");
  WriteInput("PART1.ACD", "\"CT\",\"Aardvark\"\r\n");
  WriteInput("PART2.ACD", "\"CT\",\"Abalone\"\r\n\"END\"\r\n\"CT\",\"Afterend\"\r\n");
  DefineTasks("task IMP\nselection A\nno-selection-file\nstep 1 IMPORT PARTS\n");
  const std::size_t count = Contacts().size();
  // The second file ends at its end line (read too): nothing more is asked, the key goes to
  // message 20.
  ASSERT_EQ(Step("PARTS", Then(Typed("SALES\\PART2.ACD"), {' '})), selection::kStepDone);
  EXPECT_EQ(Trim(Text(12)).substr(10), "Lines read:      3");
  EXPECT_EQ(Contacts().size(), count + 2);
  const auto names = ByText(kLast, 20);
  EXPECT_EQ(names.count("AARDVARK") + names.count("Aardvark"), 1u);
  EXPECT_EQ(names.count("ABALONE") + names.count("Abalone"), 1u);
  // Unattended, the end of the first file ends the import.
  DefineTasks("task IMP\nselection A\nno-selection-file\nunattended\nstep 1 IMPORT PARTS\n");
  ASSERT_EQ(Step("PARTS", Typed("SALES\\PART2.ACD")), selection::kStepDone);
  EXPECT_EQ(Trim(Text(12)).substr(10), "Lines read:      1");
  EXPECT_EQ(Contacts().size(), count + 3);
}

}  // namespace
}  // namespace ov::import

namespace ov::import {
namespace {

TEST_F(ImportPromptsTest, DisketteFilesGoOnDiskByDisk) {
  const std::string floppy = (std::filesystem::current_path() / "FLOPPY").string();
  setenv("OV_DRIVE_A", floppy.c_str(), 1);
  DefineImports(
      "import DISKS\nmode 1\nlayout ACD\nfile A:PART.ACD\ntags - - CT - - END\n"
      "field 33 column 1 update Y\n");
  DefineTasks("task IMP\nselection A\nno-selection-file\nstep 1 IMPORT DISKS\n");
  const std::size_t count = Contacts().size();
  // No disk in the drive: asked again until Esc.
  EXPECT_EQ(Step("DISKS", {' ', ' ', console::kKeyEsc}), selection::kStepStopped);
  EXPECT_EQ(Contacts().size(), count);
  // Each disk holds a part without the end line: disks 1 and 2 are read, Esc at disk 3.
  std::filesystem::create_directory(floppy);
  std::ofstream(floppy + "/PART.ACD", std::ios::binary) << "\"CT\",\"Diskette\"\r\n";
  EXPECT_EQ(Step("DISKS", {' ', ' ', console::kKeyEsc}), selection::kStepStopped);
  EXPECT_EQ(Contacts().size(), count + 2);
  unsetenv("OV_DRIVE_A");
}

}  // namespace
}  // namespace ov::import
