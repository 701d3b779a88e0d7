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
  for (;;) {
    if (key_hook != nullptr) key_hook();
    const KeyCode key = key_source != nullptr ? key_source->GetKey() : console::ReadKey();
    if (key != console::kKeyNone) return key;
  }
}

void AwaitKey(int timeout_ms) {
  if (key_source != nullptr) {
    key_source->AwaitKey(timeout_ms);
  } else {
    console::WaitForInput(timeout_ms);
  }
}

}  // namespace ov::ui
