// A record screen: one record of a keyed file at a time, looked up by its number at field 0
// and edited over the screen definitions of its kind (a main screen and two custom screens).
// It holds the record and its snapshot as read, locks the record on screen in shared use
// (users > 1), and saves it with a merge: what another user stored meanwhile is carried into
// the screen (message 124) and the user saves again, so that neither loses a change. The
// contact and company screens are record screens; what differs between them they give by the
// overrides below, and their keys by a key table (screen_keys.h).

#ifndef OV_FORMS_RECORD_SCREEN_H_
#define OV_FORMS_RECORD_SCREEN_H_

#include <array>
#include <cstddef>
#include <string>

#include "forms/field_entry.h"
#include "forms/screen_keys.h"
#include "platform/coding.h"
#include "platform/console/keys.h"
#include "store/record_manager.h"

namespace ov::forms {

// The record buffer of a record screen; the record number is its key 0, 10 characters at
// offset 2 (after the 2-byte envelope).
constexpr std::size_t kRecordScreenBufferSize = 5290;
using RecordScreenBuffer = std::array<Byte, kRecordScreenBufferSize>;
constexpr std::size_t kRecordNumberOffset = 2;
constexpr std::size_t kRecordNumberWidth = 10;

// Results of Save.
constexpr int kSaved = 0;      // saved, or nothing to save
constexpr int kRefreshed = 1;  // another user's changes were merged in: save again
constexpr int kNotSaved = 2;   // refused (message 191) or not confirmed (message 123)

constexpr int kMessageEmptyRecord = 123;
constexpr int kMessageMerged = 124;
constexpr int kMessageNotAllowedToChange = 191;

// The main screen and the two custom screens F4 cycles through.
enum class ScreenMode { kMain, kCustom, kSecondCustom };

class RecordScreen {
 public:
  // Records of the open file `file`; on the custom screens entry starts at field
  // `custom_first_field` (field 1 on the main screen).
  RecordScreen(store::Handle file, int custom_first_field);
  virtual ~RecordScreen() = default;
  RecordScreen(const RecordScreen&) = delete;
  RecordScreen& operator=(const RecordScreen&) = delete;

  // Saves the record on screen. Nothing to do (kSaved) when none is on screen, its number
  // is blank or it equals its snapshot. Refused with message 191 when MayChange() is false;
  // kNotSaved also when IsEmpty() and message 123 is not answered Y. BeforeMerge() runs; in
  // shared use a record that was stored before is read again: when it differs from the
  // snapshot, every byte from offset 12 on where it does is carried into the screen and the
  // snapshot becomes it. When either carried in what others changed, the screen is drawn
  // again with message 124 and the result is kRefreshed. Else BeforeWrite() runs, the record
  // is written, AfterWrite() runs, and the record becomes the snapshot.
  int Save();

 protected:
  // Loads the screen definition of `mode` into the current screen block.
  virtual void LoadDefinition(ScreenMode mode) = 0;
  virtual void DrawTitle() = 0;
  // Draws the current screen with the record on screen, or with blank fields.
  virtual void Draw() = 0;
  // Shows the fields of the record on screen (the screen already painted).
  virtual void ShowRecord() = 0;
  virtual RecordBuffers Buffers() = 0;
  // Shows the record Open() read into record_ and locked.
  virtual void ShowRead() = 0;
  // Starts a new record `number` (10 characters) after Open() found none.
  virtual void StartNew(const std::string& number) = 0;
  // Whether the user may read the record Open() read; false clears the screen.
  virtual bool MayRead() = 0;
  // Whether the user may change the record on screen as it now differs from its snapshot.
  virtual bool MayChange() const = 0;
  // A record that is saved only when message 123 is answered Y.
  virtual bool IsEmpty() const = 0;
  // Save steps of the kind: before the merge (true when it carried into the record what
  // others changed, which then counts as merged), just before the write, and just after it
  // (the snapshot still the record as read).
  virtual bool BeforeMerge() { return false; }
  virtual void BeforeWrite() {}
  virtual void AfterWrite() {}
  // Lets go of the lock on the record `number` (Unlock); a kind may first bring the stored
  // record up to date with what it could not take while it was locked.
  virtual void ReleaseLock(const std::string& number);
  virtual void AfterField(int) {}

  std::string Number() const;
  bool Changed() const { return record_ != snapshot_; }
  // A record not stored yet: every byte counts as changed.
  void MarkNew();

  // Locks and reads the record `number`: then ShowRead(), or StartNew() when it is not
  // stored. Held by another user: message 486, and the screen is cleared unless `stepping`.
  void Open(std::string number, bool stepping = false);
  // Releases the lock of the record on screen, if any.
  void Unlock();
  // No record on screen, the main screen.
  void Clear();
  // The definition of the current mode, with the main screen's labels from the key table.
  void LoadScreen();
  // After a sub-screen: the title, the definition of the mode and the screen again.
  void Redraw();
  // The main screen again.
  void MainScreen();
  // The next custom screen: the first, the second, the first ...; the main screen when it
  // holds no field entries.
  void NextCustomScreen();
  int FirstField() const { return mode_ == ScreenMode::kMain ? 1 : custom_first_field_; }

  // Runs the keys until one leaves: the number field while no record is on screen (Enter,
  // Tab, F3, F7 ... from keys_), else the form over the fields of the mode, AfterField()
  // after each field. Returns the key that left.
  console::KeyCode RunKeys();

  const store::Handle file_;
  RecordScreenBuffer record_{};
  RecordScreenBuffer snapshot_{};
  ScreenMode mode_ = ScreenMode::kMain;
  bool on_screen_ = false;  // a record is on screen
  bool is_new_ = false;     // not stored yet
  int start_field_ = 1;     // where the form starts next
  int field_ = 0;           // the field the last key came from
  std::string locked_;      // the number locked in the file; empty when none
  ScreenKeys keys_;

 private:
  const int custom_first_field_;
};

}  // namespace ov::forms

#endif  // OV_FORMS_RECORD_SCREEN_H_
