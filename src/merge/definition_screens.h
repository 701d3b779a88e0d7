// What the screens over the stored definitions of P5.DAT (letters, reports) share: a header
// record on screen, its name field first; leaving that field reads the definition named there
// (a new one when there is none), locked against other users until the screen is cleared.
//
//   F2            delete the definition (the delete question asks first)
//   F6            copy: asks "Enter a new" / the name; a new name gets a copy of the definition
//                 on screen; a name that exists is shown
//   F7            on the name field: the screen's list of the definitions
//   F10, PgUp, PgDn  write the header, clear the screen; PgUp and PgDn then show the definition
//                 before or after the one last shown
//   Esc           clear the screen without writing
//   F10 or Esc with an empty name leave the screen.
// The other keys, and what a definition holds besides its header, are each screen's own.

#ifndef OV_MERGE_DEFINITION_SCREENS_H_
#define OV_MERGE_DEFINITION_SCREENS_H_

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "forms/screen_keys.h"
#include "platform/coding.h"
#include "platform/layout.h"
#include "store/record_manager.h"
#include "store/scoped_file.h"

namespace ov::merge {

// The header records of P5.DAT are all of one size.
constexpr std::size_t kDefinitionHeaderSize = 704;
using DefinitionHeader = std::array<Byte, kDefinitionHeaderSize>;

// What tells one kind of definition from another.
struct DefinitionKind {
  char kind;              // the first byte of its keys in P5.DAT
  std::size_t key_width;  // kind + name
  std::string (*key)(std::string_view name);
  const layout::Field& name;  // in the header
  std::size_t name_width;
  std::string_view copy_label;  // after "Enter a new", on F6
  bool (*list)(ByteSpan name);  // F7: puts the chosen name into `name`; false for none
  int in_use_message;           // another user holds it (%s: the name)
  int no_further_message;       // PgUp or PgDn past the first or the last
  int deleting_message;         // shown while F2 deletes
};

class DefinitionScreen {
 public:
  DefinitionScreen(const DefinitionScreen&) = delete;
  DefinitionScreen& operator=(const DefinitionScreen&) = delete;

  // Runs the screen until F10 or Esc with an empty name. Opens P5.DAT and P6.DAT for its own
  // use (files open already are shared and stay open).
  void Run();

 protected:
  // `kind` outlives the screen.
  explicit DefinitionScreen(const DefinitionKind& kind);
  virtual ~DefinitionScreen();

  // The screen definition to load.
  virtual const char* ScreenName() const = 0;
  // A new definition's header.
  virtual DefinitionHeader NewHeader(const std::string& name) const = 0;
  // The header is the copied one, renamed `name`: stores it and copies what else `from` holds.
  virtual void StoreCopy(const std::string& from, const std::string& name) = 0;
  // The header is deleted already: deletes what else the definition on screen holds.
  virtual void DeleteRest() = 0;
  // The definition named is on screen (read, new or copied), not shown yet.
  virtual void Loaded() {}
  // A locked definition is not written when the screen leaves it.
  virtual bool Locked() const { return false; }
  // False refuses F2 (having said why).
  virtual bool MayDelete() { return true; }
  // The screen's own keys; they act only with a definition on screen.
  virtual forms::ScreenKeys OwnKeys() = 0;

  DefinitionHeader& header() { return header_; }
  const DefinitionHeader& header() const { return header_; }
  // The name of the definition on screen; empty when none.
  const std::string& loaded() const { return loaded_; }
  // True while the definition on screen is new and not written.
  bool is_new() const { return is_new_; }
  std::string Key() const { return kind_.key(loaded_); }
  store::Handle p5() const { return p5_.handle(); }
  store::Handle p6() const { return p6_.handle(); }

  // Paints the screen again, the header in its fields. False when it cannot be loaded.
  bool LoadScreen();
  void Show();
  // Writes the header of the definition on screen; nothing when none is.
  void WriteHeader();

 private:
  std::string Name() const { return layout::GetText(header_, kind_.name); }
  bool NameEntered();
  bool Load(const std::string& name);
  void Release();
  void ClearScreen();
  void Keep();
  void Step(bool forward);
  void Delete();
  void Copy();
  forms::ScreenKeys Keys();

  const DefinitionKind& kind_;
  store::ScopedFile p5_, p6_, control_;
  DefinitionHeader header_{};
  std::string loaded_;
  std::string lock_key_;    // the key locked against other users; empty when none
  std::string last_shown_;  // the key of the definition last shown, where PgUp and PgDn go from
  bool is_new_ = false;
  bool leave_ = false;
  DefinitionHeader copy_source_{};
  bool copy_pending_ = false;
  int start_field_ = 0;
};

}  // namespace ov::merge

#endif  // OV_MERGE_DEFINITION_SCREENS_H_
