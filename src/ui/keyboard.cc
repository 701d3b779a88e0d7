#include "ui/keyboard.h"

#include "platform/console/console.h"

namespace ov::ui {

namespace {

// The installed source; null means the console keyboard.
KeySource* key_source = nullptr;

}  // namespace

void SetKeySource(KeySource* source) { key_source = source; }

bool KeyReady() { return key_source != nullptr ? key_source->KeyReady() : console::KeyWaiting(); }

KeyCode GetKey() { return key_source != nullptr ? key_source->GetKey() : console::ReadKey(); }

}  // namespace ov::ui
