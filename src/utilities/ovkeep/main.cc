// ovkeep7, ovkeep5, ovkeeptask and ovkeepltr: the keep lists of keep_list.h, one program built
// four times, each with its own name (OV_KEEP_PROGRAM). They ask for everything on the plain
// screen and write the report into the current directory.

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "forms/editors.h"
#include "platform/console/console.h"
#include "platform/dos/path.h"
#include "platform/dos/path_text.h"
#include "program/start.h"
#include "records/volume_kinds.h"
#include "records/volume_records.h"
#include "session/session.h"
#include "store/record_manager.h"
#include "ui/keyboard.h"
#include "ui/screen_writer.h"
#include "utilities/ovkeep/keep_list.h"

namespace ov::keep {
namespace {

constexpr int kBright = 15;
constexpr int kNameColumn = 16;
constexpr std::size_t kNameWidth = 10;
constexpr int kSharedUsers = 9;

const KeepProgram& Program() { return *FindKeepProgram(OV_KEEP_PROGRAM); }

void Say(int row, const std::string& text) {
  ui::ClearRect(row, 0, row, 79);
  ui::WriteTextAt(row, 0, kBright, text);
}

// Waits for one of the two answers; true for Y.
bool AskYesNo(const std::string& question) {
  Say(0, question);
  while (true) {
    const console::KeyCode key = ui::GetKey();
    if (key == 'Y' || key == 'y') return true;
    if (key == 'N' || key == 'n') return false;
  }
}

[[noreturn]] void End(const std::string& why = "") {
  if (!why.empty()) Say(1, why);
  program::EndProgram();
}

// Asks for a database until one is named that fits the program; its directory of
// definitions. Esc ends the program.
std::string AskDatabase(store::Handle volume) {
  std::array<Byte, records::kDatabaseRecordSize> database{};
  std::array<Byte, kNameWidth> name{};
  name.fill(' ');
  while (true) {
    Say(0, "Enter Database: ");
    if (forms::EditFixedText(name, 0, kNameColumn, 'A', "", true) == console::kKeyEsc) {
      (void)store::CloseFile(volume);
      End();
    }
    const std::string text(name.begin(), name.end());
    const store::Status read =
        store::ReadRecord(volume, std::string(records::kDatabaseRecordKind) + text, database);
    if (read == store::kKeyNotFound) {
      // A name mistyped is asked again, not a file error.
      Say(1,
          "The database '" + text.substr(0, text.find_last_not_of(' ') + 1) + "' does not exist");
      continue;
    }
    store::ReportIfFailed("kread", volume, read);
    if (Program().needs_multi_contact &&
        layout::GetByte(database, records::DatabaseField("multi-contact")) != 'Y') {
      Say(1, "This database is not Multi-Contact");
      (void)ui::GetKey();
      continue;
    }
    ui::ClearRect(1, 0, 1, 79);
    std::string directory =
        layout::GetText(database, records::DatabaseField("definitions directory"));
    directory.erase(directory.find_last_not_of(' ') + 1);
    return directory;
  }
}

[[noreturn]] void Run() {
  const KeepProgram& program = Program();
  program::AllocateScreenBlock();
  console::Open();
  TheSession().users =
      AskYesNo("Is this a Network version of Orvana 2? (Y/N): ") ? kSharedUsers : 1;
  (void)store::Initialise();

  std::string volume_path = records::kVolumeFileName;
  store::Handle volume = 0;
  store::ReportIfFailed("open volume.sys", volume,
                        store::OpenFile(volume_path, store::kOpenReadOnly, &volume));
  const std::string directory = AskDatabase(volume);
  (void)store::CloseFile(volume);

  std::string path = dos::JoinPath(directory, program.file);
  store::Handle file = 0;
  if (store::OpenFile(path, store::kOpenReadOnly, &file) != 0) End("Unable to open " + path);

  // A report of an earlier run is kept unless the user lets it go.
  const std::string report(program.report);
  if (std::filesystem::exists(dos::HostPath(report)) &&
      !AskYesNo(report + " exists: write over it? (Y/N): ")) {
    End();
  }
  std::FILE* out = std::fopen(dos::HostPath(report).c_str(), "w");
  if (out == nullptr) End("Unable to create " + report + ": " + std::strerror(errno));

  Say(0, "");
  ui::WriteTextAt(10, 10, kBright, "Working...Please wait!");
  KeepReport list(program);
  std::vector<Byte> buffer(std::max(store::RecordLength(file), 1), 0);
  const store::Status start = store::Start(file, 0, "");
  if (start != store::kKeyNotFound) store::ReportIfFailed("start", file, start);
  for (store::Status s; (s = store::ReadNext(file, buffer)) != store::kEndOfFile;) {
    store::ReportIfFailed("read", file, s);
    std::string key;
    store::ReportIfFailed("key", file, store::CurrentKey(file, &key));
    const std::size_t length =
        std::min<std::size_t>(DecodeFixed16(ConstByteSpan(buffer).first(2)), buffer.size());
    list.Add(key, ConstByteSpan(buffer).first(length));
  }
  const std::string text = list.Finished();
  const bool written = std::fwrite(text.data(), 1, text.size(), out) == text.size();
  if (std::fclose(out) != 0 || !written) End("Unable to write " + report);
  End();
}

}  // namespace
}  // namespace ov::keep

int main(int argc, char** argv) {
  const std::string_view name = OV_KEEP_PROGRAM;
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    std::printf("%s " OV_VERSION "\n", OV_KEEP_PROGRAM);
    return 0;
  }
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
    const ov::keep::KeepProgram& p = *ov::keep::FindKeepProgram(name);
    std::printf(
        "usage: %s\n"
        "       %s --help | --version\n"
        "\n"
        "Writes %.*s into the current directory: a list of the definitions in %.*s of\n"
        "a database, on which to circle those to keep. It asks whether the database is\n"
        "shared and which database; run it in the system directory (ov %s).\n",
        OV_KEEP_PROGRAM, OV_KEEP_PROGRAM, static_cast<int>(p.report.size()), p.report.data(),
        static_cast<int>(p.file.size()), p.file.data(), OV_KEEP_PROGRAM);
    return 0;
  }
  if (argc > 1) {
    std::fprintf(stderr, "%s: unknown argument %s (%s --help tells more)\n", OV_KEEP_PROGRAM,
                 argv[1], OV_KEEP_PROGRAM);
    return 2;
  }
  ov::keep::Run();
}
