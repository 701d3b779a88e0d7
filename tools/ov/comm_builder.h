// The comm file the launcher writes for a run: the database's settings from VOLUME.SYS, the
// user's from the command line, and the settings earlier runs wrote back.

#ifndef OV_TOOLS_OV_COMM_BUILDER_H_
#define OV_TOOLS_OV_COMM_BUILDER_H_

#include <optional>
#include <string>
#include <vector>

#include "platform/coding.h"
#include "platform/console/keys.h"
#include "platform/layout.h"
#include "session/session.h"

namespace ov::launcher {

// The colours of a first run: white and cyan on blue.
Colours BlueColours();
// The plain colours: light grey and white on black.
Colours PlainColours();

struct LaunchSettings {
  std::string database;  // "" for the first database of VOLUME.SYS
  std::string user_id = "NNN";
  char user_group = ' ';
  int access_level = 15;
  int users = 1;
  std::string task_id;
  std::optional<bool> owner_checks;  // unset: as the earlier run left it (first run: off)
  std::optional<Colours> colours;    // unset: as the earlier run left them (first run: blue)
  // The modem's set-up commands; unset: as the earlier run left them (first run: none, which
  // the dialler takes as "AT" for the first). A new one makes the dialler set up the modem
  // again.
  std::optional<std::string> modem_setup1, modem_setup2;
  // Unset: the pending keys an earlier run handed back (in `previous`) stay for this one.
  std::optional<std::vector<console::KeyCode>> keys;
};

// A text field of a record without its trailing blanks and NULs.
std::string Trimmed(ConstByteSpan record, const layout::Field& field);

// What VOLUME.SYS holds for one database.
struct DatabaseEntry {
  std::string name;          // 10 characters, as the key holds it
  std::vector<Byte> record;  // the "01" record
  std::string id_prefix;     // of the "06" counter record; "" when there is none
};

// Reads the database `name` ("" for the first one) from the VOLUME.SYS of the current
// directory. Returns "" or what is wrong (no VOLUME.SYS, no such database: the message names
// the databases there).
[[nodiscard]] std::string ReadDatabase(const std::string& name, DatabaseEntry* entry);

// The comm file for a run: `previous` (a comm file of an earlier run, or empty) gives the
// settings runs write back and every byte the main program does not interpret; the database
// entry and the launch settings give the rest. The pending keys are the launch settings' keys
// when given, else those of `previous`.
std::vector<Byte> BuildCommFile(const DatabaseEntry& database, const LaunchSettings& launch,
                                ConstByteSpan previous);

// Reads the comm file `path` when there is one. Returns "" or what is wrong: `path` is not a
// regular file, cannot be read, or (unless `any_size`, for the user's own file, which only ov
// writes) is not a comm file, which has exactly kCommFileSize bytes. No record file can have
// that size (its pages are multiples of 512 bytes), so a database file is never taken.
[[nodiscard]] std::string ReadCommFile(const std::string& path, bool any_size,
                                       std::vector<Byte>* bytes);

// Makes `bytes` the whole of the comm file `path`, created when missing; false when that
// fails (errno says why). Reads and writes hold the comm file's lock
// (program/comm_io.h), so a program reading the file meanwhile sees all of it, as it was
// or as it is now.
[[nodiscard]] bool WriteCommFile(const std::string& path, ConstByteSpan bytes);

}  // namespace ov::launcher

#endif  // OV_TOOLS_OV_COMM_BUILDER_H_
