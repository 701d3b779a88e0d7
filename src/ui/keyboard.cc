#include "ui/keyboard.h"

#include "platform/console/console.h"

namespace ov::ui {

namespace {

// The installed source; null means the console keyboard.
KeySource* key_source = nullptr;
void (*key_hook)() = nullptr;

}  // namespace

void SetKeySource(KeySource* source) { key_source = source; }

void SetKeyHook(void (*hook)()) { key_hook = hook; }

bool KeyReady() {
  if (key_hook != nullptr) key_hook();
  return key_source != nullptr ? key_source->KeyReady() : console::KeyWaiting();
}

KeyCode GetKey() {
  if (key_hook != nullptr) key_hook();
  return key_source != nullptr ? key_source->GetKey() : console::ReadKey();
}

}  // namespace ov::ui
