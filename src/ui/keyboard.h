// `key ready` and `get key`: the two keyboard operations every key of the system passes
// through. Macro playback sits here as a key source wrapped around the console keyboard.

#ifndef OV_UI_KEYBOARD_H_
#define OV_UI_KEYBOARD_H_

#include "platform/console/keys.h"

namespace ov::ui {

using console::KeyCode;

class KeySource {
 public:
  virtual ~KeySource() = default;
  // True when a key (or a macro step) can be read now.
  virtual bool KeyReady() = 0;
  // The next key code, waiting when needed; kKeyNone when a signal ended the wait.
  virtual KeyCode GetKey() = 0;
  // Returns when a key may have become ready, at the latest after `timeout_ms`. Reads no key.
  virtual void AwaitKey(int timeout_ms) = 0;
};

// Installs the source `key ready` and `get key` read from; null restores the console
// keyboard. The source is not owned.
void SetKeySource(KeySource* source);

// Installs a function run at the start of every KeyReady and GetKey, whatever the source
// (start-up asks its Ctrl-C question there); null removes it.
void SetKeyHook(void (*hook)());

bool KeyReady();
// The next key, never kKeyNone: a read that a signal ended is tried again after the hook has
// run (so Ctrl-C is asked about while the program waits for a key).
KeyCode GetKey();
// Returns when a key may have become ready, at the latest after `timeout_ms`; sleeps
// meanwhile. Headless, at the end of the input the run ends here.
void AwaitKey(int timeout_ms);

}  // namespace ov::ui

#endif  // OV_UI_KEYBOARD_H_
