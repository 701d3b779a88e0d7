// The demo installation: a system directory that the programs can run on, with one database.
//
//   DIR/UPPER.ALT      the upper-case collating table of record keys
//   DIR/BTPARMS.SYS    the record files' parameters (made as the record files are created)
//   DIR/PARM.SYS       the options record, printers, forms, ports and fax settings of
//                      data/parm.txt (parm_records.h)
//   DIR/CODES.SYS      the lists of data/lists.txt (code_lists.h)
//   DIR/VOLUME.SYS     the database record ("01") and key table ("35") of SALES
//   DIR/printer.drv    the printer character table
//   DIR/EMAIL.SYS      the e-mail recipients and form (email_records.h)
//   DIR/MESSAGES.SYS   the messages, and DIR/HELP.SYS the help pages, when data/ has them
//   DIR/SALES/         the database's directory: P1.DAT to P7.DAT, CP5.DAT to CP7.DAT
//                      (database_files.h) with the demo data (demo_data.h), the letters of
//                      data/letters (letter_definitions.h) and tasks of data/tasks, the
//                      dictionaries DDB.SYS and DCB.SYS, and the macro file OV3.MAC
//   DIR/DOCS/          the documents directory of word-processor letters, with the ODT
//                      template letters of data/documents (document_templates.h)

#ifndef OV_TOOLS_OVSETUP_INSTALLATION_H_
#define OV_TOOLS_OVSETUP_INSTALLATION_H_

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "platform/coding.h"
#include "tools/ovsetup/demo_data.h"

namespace ov::setup {

inline constexpr char kDemoDatabase[] = "SALES";
// The same name as the session and the VOLUME.SYS keys hold it: 10 characters, blank-padded.
inline constexpr char kDemoDatabaseName[] = "SALES     ";
static_assert(sizeof kDemoDatabaseName == 11 &&
              std::string_view(kDemoDatabaseName).starts_with(kDemoDatabase));
inline constexpr char kDemoOrganisation[] = "Demo Sales Company";
inline constexpr char kDemoDatabaseDir[] = "SALES";
inline constexpr char kDemoDocumentsDir[] = "DOCS";
// Where the demo's fax command puts the faxes it "sends".
inline constexpr char kDemoFaxSpoolDir[] = "FAXSPOOL";

constexpr std::size_t kCollatingFileSize = 265;

// UPPER.ALT: the signature byte 0xAC, the name "UPPER   ", then 256 bytes mapping a-z to
// A-Z and every other byte to itself.
std::array<Byte, kCollatingFileSize> UpperCollatingTable();

// The demo database's VOLUME.SYS records: "01" (directories, organisation name, multi-contact)
// and "35" (the contact keys).
std::vector<Byte> DemoDatabaseRecord();
std::vector<Byte> DemoKeyTable();

// Every VOLUME.SYS record of the demo database: "01", "35", the counter "06" at
// `last_number`, the pick-list layouts and headings "07", "10", "37", "40", and the
// territories "41".
std::vector<std::vector<Byte>> DemoVolumeRecords(long last_number);

// Makes the demo installation in `directory` (created when missing), from the installation
// data in `data_dir` and with `contacts` contacts (demo_data.h), which must hold messages.txt,
// help/ and OV3.MAC. An existing installation (a VOLUME.SYS in the directory) is replaced only when
// `force` is set; other files of the directory are kept. So is a directory that a server
// would serve from a schema holding record files already (those of an installation in a
// directory of the same name). The installation is built in a new directory beside
// `directory` and put in its place in one step when complete (build_directory.h), so a
// failure leaves nothing behind, and a kill the old installation or the new one whole.
// Leaves `directory` as the current directory. Returns "" or what failed.
[[nodiscard]] std::string MakeDemoInstallation(const std::string& directory,
                                               const std::string& data_dir, bool force,
                                               long contacts = kDemoContacts);

// Writes the installation data of the installation in `directory` back out as text into
// `data_dir` (created when missing): messages.txt, help/, tasks/demo.txt, letters/demo.txt,
// codes.txt, lists.txt, parm.txt, email.txt, printer.txt, screens/,
// dictionary/DDB.txt and DCB.txt, and OV3.MAC; --data of MakeDemoInstallation takes it as it is.
// Leaves `directory` as the current directory. Returns "" or what failed.
[[nodiscard]] std::string WriteBackInstallation(const std::string& directory,
                                                const std::string& data_dir);

}  // namespace ov::setup

#endif  // OV_TOOLS_OVSETUP_INSTALLATION_H_
