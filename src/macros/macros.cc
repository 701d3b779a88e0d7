#include "macros/macros.h"

#include "macros/macro_file.h"
#include "session/session.h"
#include "ui/keyboard.h"

namespace ov::macros {

Playback& ThePlayback() {
  static Playback playback;
  return playback;
}

void Install() { ui::SetKeySource(&ThePlayback()); }

void LoadMacros(std::string_view database_dir) {
  Install();
  ThePlayback().SetTable(ReadMacroFile(database_dir));
}

void LoadMacros() { LoadMacros(TheSession().database_dir); }

void StartPlayback(std::span<const std::uint16_t> keys) {
  Install();
  ThePlayback().Start(keys);
}

bool Playing() { return ThePlayback().Playing(); }

std::vector<std::uint16_t> UndeliveredKeys() { return ThePlayback().UndeliveredKeys(); }

SuspendedTriggers::SuspendedTriggers(std::vector<std::uint16_t> keys)
    : before_(ThePlayback().suspended()) {
  ThePlayback().SuspendTriggers(std::move(keys));
}

SuspendedTriggers::~SuspendedTriggers() { ThePlayback().SuspendTriggers(before_); }

void ReleaseMacros() { ThePlayback().Release(); }

}  // namespace ov::macros
