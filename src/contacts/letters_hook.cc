/*
 * Keeps one replaceable letters screen for the program, and falls back to a notice while none is
 * installed.
 */
#include "contacts/letters_hook.h"

#include <utility>

#include "contacts/not_available.h"

namespace ov::contacts {
namespace {

LettersScreen& Installed() {
  // Created on first use, so installing works at any point of start-up.
  static LettersScreen screen;
  return screen;
}

}  // namespace

void SetLettersScreen(LettersScreen screen) { Installed() = std::move(screen); }

void RunLettersScreen(records::ContactRecord& contact) {
  if (Installed()) {
    Installed()(contact);
  } else {
    ShowNotAvailable();
  }
}

}  // namespace ov::contacts
