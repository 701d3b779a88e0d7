// The program's keyboard macros: one playback object, the key source of `key ready` and
// `get key` (ui/keyboard.h), used by start-up and shutdown.

#ifndef OV_MACROS_MACROS_H_
#define OV_MACROS_MACROS_H_

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "macros/playback.h"

namespace ov::macros {

// The one playback of the program, on the console.
Playback& ThePlayback();

// Makes ThePlayback() the key source of ui::KeyReady and ui::GetKey. Idempotent; LoadMacros
// and StartPlayback do it too.
void Install();

// Frees the macro table and reads OV3.MAC from `database_dir`, else from the current
// directory (macro_file.h); with neither, only the built-in entries DATE, TIME and REP are
// defined. Nothing is reported. Playback of pending keys (StartPlayback) goes on.
void LoadMacros(std::string_view database_dir);
// The same for the session's database directory.
void LoadMacros();

// Plays `keys` up to their first zero as level 1 (the comm file's pending keys); a first zero
// plays nothing.
void StartPlayback(std::span<const std::uint16_t> keys);

// True while playback is running.
bool Playing();

// The keys the innermost level has not yet delivered, at most 511, without a closing zero;
// empty when playback is not running (for the comm file at shutdown).
std::vector<std::uint16_t> UndeliveredKeys();

// While it lives, the keys given are ordinary keys to ThePlayback(), not macro triggers (an
// editor whose own commands they are); the keys suspended before come back afterwards.
class SuspendedTriggers {
 public:
  explicit SuspendedTriggers(std::vector<std::uint16_t> keys);
  ~SuspendedTriggers();
  SuspendedTriggers(const SuspendedTriggers&) = delete;
  SuspendedTriggers& operator=(const SuspendedTriggers&) = delete;

 private:
  std::vector<std::uint16_t> before_;
};

// Stops playback and frees the macro table and the pending keys.
void ReleaseMacros();

}  // namespace ov::macros

#endif  // OV_MACROS_MACROS_H_
