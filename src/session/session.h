// The session: the process-wide settings taken from the comm file at start-up and read
// directly by every part of the program, plus the few values start-up fills besides them.
// There is one session object; nothing else of the program is process-wide state.

#ifndef OV_SESSION_SESSION_H_
#define OV_SESSION_SESSION_H_

#include <array>
#include <cstdint>
#include <memory>
#include <string>

namespace ov {

// Bytes of the current screen block (the screen definition in use).
constexpr std::size_t kScreenBlockSize = 4232;

struct Colours {
  int normal = 7;
  int label = 7;
  int highlight = 15;
  int message = 15;
  int background = 0;
  int window_attribute = 0;
};

struct Session {
  // From the comm file.
  std::string id_prefix;          // 3 characters
  std::string database_name;      // "%10.10s"
  std::string organisation_name;  // trailing blanks removed
  std::string database_dir;       // P1-P3.DAT, DDB.SYS, DCB.SYS, OV3.MAC
  std::string activity_dir;       // P4.DAT
  std::string definitions_dir;    // P5-P7.DAT, CP5.DAT, CP6.DAT
  std::string modem_setup1, modem_setup2;
  std::string country_code;  // 2 characters
  char multi_contact = ' ';  // 'Y': companies with several contacts each
  std::string task_key;      // 10 characters
  std::string user_id;       // 3 characters
  char user_group = ' ';
  std::string loaded_form_id = "******";
  char layout_digit = '0';
  int dos_commands = 0;
  int owner_checks = 0;
  int dialer = 0;
  int formal_salutation = 0;
  int letter_logging = 0;
  int modem_ready = 0;
  int follow_up_rule = 0;
  Colours colours;
  int users = 1;  // greater than 1: shared use with record locks
  int com_port = 0;
  int access_level = 0;
  char auto_numbering = ' ';
  std::array<std::uint8_t, 246> database_record{};
  std::array<std::uint8_t, 820> printer_definition{};

  // Filled by start-up besides the comm file.
  std::string comm_path;  // exactly as given on the command line
  int comm_file = -1;     // the comm file's open descriptor from start-up to shutdown
  char word_processor = ' ';
  std::string documents_dir;       // ends in "\" when not empty
  std::string document_extension;  // "" or "." + up to 3 characters
  std::array<std::uint8_t, 246> volume_record{};
  std::array<std::uint8_t, 32> printer_table{};  // bytes sent for characters 128-159

  // The abort flag: set to 1 when the user interrupts a task step with Esc; every step and
  // the task runner test it.
  int abort_flag = 0;

  // The find: which of a screen's two browse states is current (0 or 1), and the key of the
  // last find (-1 before the first), where the next find starts.
  int current_browse = 0;
  int last_find_key = -1;

  // The company report's period and activity codes (from date, to date, ten codes), kept
  // for the whole run, and the number of codes in use: -1 before the first company report.
  std::array<std::uint8_t, 50> report_period{};
  int report_codes = -1;

  // The function key (0-9) whose label the function-key bar highlights; -1 for none.
  int highlighted_key = -1;

  // The current screen block. No screen definition is loaded while it is null or its
  // record length word (offset 0) is 0.
  std::unique_ptr<std::array<std::uint8_t, kScreenBlockSize>> screen_block;
};

// The one session of the process.
Session& TheSession();

}  // namespace ov

#endif  // OV_SESSION_SESSION_H_
