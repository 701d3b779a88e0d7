// Macro playback: the key source behind `key ready` and `get key`.
//
// While a macro plays, its body's keys come out of GetKey as if the user typed them. A body
// can nest: a trigger key met inside a body plays that macro and then the rest of the outer
// body, up to kMaxLevels levels. A trigger at the end of a body plays its macro in place of the
// level that ended, so a macro can repeat itself; a macro that comes round again before any key
// is handed back or read from the keyboard would repeat forever, and its trigger is returned as
// an ordinary key instead. A WAIT is waited out by GetKey too when its caller did not ask
// KeyReady first. Pseudo-keys in a body:
//   WAIT n     KeyReady answers false for n seconds, timed by the time of day;
//   VFLD       (odd mark) the user types freely until ENTER, which is swallowed;
//              (even mark) nothing;
//   CHAR       exactly one user key goes through;
//   DATE, TIME, REP   type " MM/DD/YYYY", " HH:MM" (24-hour) and " %3.3s" of the session's
//              user id (the rep code).
// Every user key during a VFLD or CHAR pause sounds a short tone. CTRLEND, typed during a
// pause or met as a key, stops every level. Keys that are not triggers pass through. A pause or
// a WAIT that is the last key of the outermost body ends with the playback. A keyboard read
// that a signal ends gives kKeyNone with the playback as it was, so that the caller can act on
// the signal and read again.

#ifndef OV_MACROS_PLAYBACK_H_
#define OV_MACROS_PLAYBACK_H_

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "macros/macro_table.h"
#include "ui/keyboard.h"

namespace ov::macros {

// What playback uses of the console: the keyboard, the speaker and sleeping between looks at
// the clock. ConsoleDevices() is the real console; tests give playback a scripted one.
class Devices {
 public:
  virtual ~Devices() = default;
  virtual bool KeyWaiting() = 0;
  // kKeyNone when a signal ended the wait.
  virtual KeyCode ReadKey() = 0;
  // Returns when input came, a signal came or `timeout_ms` passed.
  virtual void WaitForInput(int timeout_ms) = 0;
  virtual void Tone(int frequency_hz, int duration_ticks) = 0;
  virtual void Sleep(int milliseconds) = 0;
};

// The console's keyboard, tone and sleep (platform/console). Lives for the whole run.
Devices& ConsoleDevices();

class Playback : public ui::KeySource {
 public:
  // A trigger key met while kMaxLevels levels play is returned as an ordinary key.
  static constexpr int kMaxLevels = 9;
  // Most keys handed back for the comm file's pending keys (the zero after them makes 512).
  static constexpr std::size_t kMaxUndelivered = 511;

  // `devices` is not owned and must outlive the playback.
  explicit Playback(Devices& devices = ConsoleDevices());

  // Replaces the macro table; playback of a table body stops (the keys given to Start go
  // on).
  void SetTable(MacroTable table);
  // Stops playback and frees the table (built-ins too) and the keys given to Start.
  void Release();

  // Plays `keys` up to their first zero as level 1, replacing any playback; an empty
  // sequence (or a first zero) plays nothing.
  void Start(std::span<const KeyCode> keys);

  // True while some level is still playing.
  bool Playing() const { return playing_; }

  // Keys in `keys` are ordinary keys, not triggers, until the next call (empty: all are
  // triggers again).
  void SuspendTriggers(std::vector<KeyCode> keys) { suspended_ = std::move(keys); }
  const std::vector<KeyCode>& suspended() const { return suspended_; }

  // The VFLD or CHAR pause the user is in, kept across a question asked in the middle of it
  // (Ctrl-C's), whose answer the user types: PutBackPause makes the pause wait again, unless
  // playback has stopped meanwhile.
  struct Pause {
    bool waiting = false;
    bool one_key_only = false;
  };
  Pause CurrentPause() const { return {waiting_, one_key_only_}; }
  void PutBackPause(Pause pause);

  // The keys the innermost level has not yet delivered, in order, at most kMaxUndelivered;
  // empty when nothing plays.
  std::vector<KeyCode> UndeliveredKeys() const;

  // ui::KeySource.
  bool KeyReady() override;
  KeyCode GetKey() override;
  // During a timed WAIT the clock decides, so this sleeps (briefly); otherwise it waits for
  // the keyboard.
  void AwaitKey(int timeout_ms) override;

 private:
  struct Level {
    const std::vector<KeyCode>* body;
    std::size_t position;
  };

  KeyCode Peek() const;
  KeyCode Take();
  void EndLevelIfDone();
  void Push(const std::vector<KeyCode>& body);
  void Cancel();
  void BeginTimedWait();
  bool TimedWaitOver();
  void StopTableBodies();
  void FillBuiltIns(KeyCode key);

  Devices& devices_;
  MacroTable table_;
  std::vector<KeyCode> pending_;  // the keys given to Start
  std::vector<KeyCode> suspended_;

  bool playing_ = false;
  std::array<Level, kMaxLevels> levels_{};
  int depth_ = 0;  // levels_[depth_ - 1] is the innermost
  bool waiting_ = false;
  bool one_key_only_ = false;

  bool timed_wait_ = false;
  int wait_target_ = 0;     // second of the day the wait ends
  int wait_last_seen_ = 0;  // second of the day of the latest look
};

}  // namespace ov::macros

#endif  // OV_MACROS_PLAYBACK_H_
