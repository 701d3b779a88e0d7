#include "merge/definition_screens.h"

#include <algorithm>
#include <vector>

#include "forms/editors.h"
#include "forms/form.h"
#include "forms/form_fields.h"
#include "messages/messages.h"
#include "platform/dos/path_text.h"
#include "records/screen_definition.h"
#include "session/session.h"
#include "ui/paint.h"
#include "ui/screen_writer.h"

namespace ov::merge {
namespace {

using console::FunctionKey;
using console::KeyCode;

constexpr int kNameField = 0;
constexpr int kPromptRow = 22;
constexpr int kPromptColumn = 20;

bool IsBlank(std::string_view text) { return text.find_first_not_of(' ') == std::string::npos; }

// The key (kind + name, `key_width` characters) of the definition of `kind` that comes
// before or after `from` by key 0 of P5.DAT (`p5` open); from the first or last of the kind
// when `from` is empty. Empty when there is none in that direction.
std::string NextDefinitionKey(store::Handle p5, char kind, std::string_view from, bool forward,
                              std::size_t key_width) {
  const std::string start = from.empty() ? std::string(1, kind) : std::string(from);
  std::vector<Byte> record(kDefinitionHeaderSize, 0);
  (void)store::Start(p5, 0, start);
  store::Status status = forward ? store::ReadNext(p5, record) : store::ReadPrevious(p5, record);
  std::string key;
  if (status == 0) (void)store::CurrentKey(p5, &key);
  if (status == 0 && key == start) {
    status = forward ? store::ReadNext(p5, record) : store::ReadPrevious(p5, record);
    if (status == 0) (void)store::CurrentKey(p5, &key);
  }
  if (status != 0 || key.empty() || key[0] != kind) return "";
  key.resize(key_width, ' ');
  return key;
}

// Asks "Enter a new" and "<label>" on rows 22 and 23 for a name of `width` characters (made
// capitals); the rows are cleared again. The name, right-trimmed; empty after Esc or a
// blank answer.
std::string AskNewName(std::string_view label, std::size_t width) {
  const Session& s = TheSession();
  ui::ClearRect(kPromptRow, 0, kPromptRow + 1, 79);
  ui::WriteTextAt(kPromptRow, kPromptColumn, s.colours.label, "Enter a new");
  ui::WriteTextAt(kPromptRow + 1, kPromptColumn, s.colours.label, label);
  std::vector<Byte> name(width, ' ');
  const console::KeyCode key =
      forms::EditFixedText(name, kPromptRow + 1, kPromptColumn + static_cast<int>(label.size()) + 1,
                           'A', "", /*echo=*/true);
  ui::ClearRect(kPromptRow, 0, kPromptRow + 1, 79);
  if (key == console::kKeyEsc) return "";
  std::string typed(name.begin(), name.end());
  typed.erase(typed.find_last_not_of(' ') + 1);
  return typed;
}

}  // namespace

DefinitionScreen::DefinitionScreen(const DefinitionKind& kind)
    : kind_(kind),
      p5_(dos::JoinPath(TheSession().definitions_dir, "P5.DAT"), store::kOpenNormal),
      p6_(dos::JoinPath(TheSession().definitions_dir, "P6.DAT"), store::kOpenNormal),
      control_("CONTROL.SYS", store::kOpenReadOnly) {}

DefinitionScreen::~DefinitionScreen() { Release(); }

bool DefinitionScreen::LoadScreen() {
  if (records::LoadScreenDefinition(control_.handle(), ScreenName(), TheSession().country_code) !=
      0) {
    return false;
  }
  ui::PaintScreen();
  Show();
  return true;
}

void DefinitionScreen::Show() {
  forms::BlankFields(0);
  forms::ShowFields(0, 0, {ByteSpan(header_), {}, {}, {}});
}

void DefinitionScreen::WriteHeader() {
  if (loaded_.empty()) return;
  store::ReportIfFailed("write", p5(), store::WriteRecord(p5(), Key(), header_));
  is_new_ = false;
}

void DefinitionScreen::Release() {
  if (lock_key_.empty()) return;
  store::ReportIfFailed("unlock", p5(), store::UnlockRecord(p5(), lock_key_));
  lock_key_.clear();
}

void DefinitionScreen::ClearScreen() {
  Release();
  header_.fill(0);
  loaded_.clear();
  is_new_ = false;
  Show();
  start_field_ = kNameField;
}

// F10 and the keys that step on: the definition on screen is written unless it is locked.
void DefinitionScreen::Keep() {
  if (!Locked()) WriteHeader();
  ClearScreen();
}

// The name field was left: loads the definition named there. False when it stays empty.
bool DefinitionScreen::NameEntered() {
  const std::string name = Name();
  if (!loaded_.empty() && name != loaded_) {
    // Another name typed over the definition on screen: that one is kept first, as F10 keeps it.
    layout::PutText(header_, kind_.name, loaded_);
    if (!Locked()) WriteHeader();
    Release();
    layout::PutText(header_, kind_.name, name);
    loaded_.clear();
  }
  if (IsBlank(name)) return false;
  return loaded_ == name || Load(name);
}

bool DefinitionScreen::Load(const std::string& name) {
  const std::string key = kind_.key(name);
  const store::Status lock = store::LockRecord(p5(), key);
  if (lock == store::kRecordInUse) {
    (void)messages::Ask(kind_.in_use_message, {name});
    header_.fill(0);
    layout::PutText(header_, kind_.name, name);
    Show();
    copy_pending_ = false;
    return false;
  }
  (void)store::ReportFileError("lock", p5(), lock);
  lock_key_ = TheSession().users > 1 ? key : "";
  loaded_ = name;
  const store::Status read =
      store::ReportFileError("read", p5(), store::ReadRecord(p5(), key, header_));
  is_new_ = false;
  if (read != 0 && copy_pending_) {
    const std::string from = layout::GetText(copy_source_, kind_.name);
    header_ = copy_source_;
    layout::PutText(header_, kind_.name, name);
    StoreCopy(from, name);
  } else if (read != 0) {
    header_ = NewHeader(name);
    is_new_ = true;
  }
  copy_pending_ = false;
  Loaded();
  last_shown_ = key;
  Show();
  return true;
}

void DefinitionScreen::Step(bool forward) {
  const std::string from = last_shown_;
  ClearScreen();
  const std::string key = NextDefinitionKey(p5(), kind_.kind, from, forward, kind_.key_width);
  if (key.empty()) {
    (void)messages::Ask(kind_.no_further_message);
    return;
  }
  if (Load(key.substr(1))) start_field_ = kNameField + 1;
}

void DefinitionScreen::Delete() {
  if (!MayDelete()) return;
  if (!console::IsYes(messages::Ask(messages::kMessageDelete))) return;
  (void)messages::ShowMessageAt(kPromptRow, 1, TheSession().colours.message,
                                kind_.deleting_message);
  store::ReportIfFailed("delete", p5(), store::DeleteRecord(p5(), Key()));
  DeleteRest();
  ui::ClearRect(kPromptRow, 0, kPromptRow, 79);
  ClearScreen();
}

void DefinitionScreen::Copy() {
  copy_source_ = header_;
  Release();
  const std::string typed = AskNewName(kind_.copy_label, kind_.name_width);
  loaded_.clear();
  if (typed.empty()) {
    ClearScreen();
    return;
  }
  layout::PutText(header_, kind_.name, typed);
  copy_pending_ = true;
  if (Load(typed)) {
    start_field_ = kNameField + 1;
  } else {
    ClearScreen();
  }
}

forms::ScreenKeys DefinitionScreen::Keys() {
  const auto loaded = [this] { return !loaded_.empty(); };
  const auto leave_empty = [this] {
    if (IsBlank(Name())) leave_ = true;
  };
  forms::ScreenKeys keys = {
      {.key = FunctionKey(2), .when = loaded, .run = forms::Stay([this] { Delete(); })},
      {.key = FunctionKey(6), .when = loaded, .run = forms::Stay([this] { Copy(); })},
      {.key = console::kKeyF10, .when = loaded, .run = forms::Stay([this] { Keep(); })},
      {.key = console::kKeyF10, .run = forms::Stay(leave_empty)},
      {.key = console::kKeyEsc, .when = loaded, .run = forms::Stay([this] { ClearScreen(); })},
      {.key = console::kKeyEsc, .run = forms::Stay(leave_empty)},
      {.key = console::kKeyPgUp, .run = forms::Stay([this] {
                                   if (!loaded_.empty()) Keep();
                                   Step(false);
                                 })},
      {.key = console::kKeyPgDn, .run = forms::Stay([this] {
                                   if (!loaded_.empty()) Keep();
                                   Step(true);
                                 })},
  };
  for (forms::ScreenKey& key : OwnKeys()) {
    key.when = loaded;
    keys.push_back(std::move(key));
  }
  return keys;
}

void DefinitionScreen::Run() {
  if (!p5_.ok() || !p6_.ok()) {
    (void)store::ReportFileError("open", 0, p5_.ok() ? p6_.status() : p5_.status());
    return;
  }
  if (!LoadScreen()) return;
  const forms::ScreenKeys keys = Keys();
  while (!leave_) {
    forms::FormCursor cursor;
    const KeyCode key = forms::Form(0, 0, start_field_, cursor, {ByteSpan(header_), {}, {}, {}});
    start_field_ = cursor.next;
    if (cursor.edited == kNameField && key != console::kKeyEsc) {
      if (key == FunctionKey(7) && kind_.list(layout::Bytes(header_, kind_.name))) Show();
      const bool entered = NameEntered();
      start_field_ = entered ? std::max(cursor.next, kNameField + 1) : kNameField;
      if (key == FunctionKey(7)) continue;
    }
    const bool acts_without_definition = key == console::kKeyEsc || key == console::kKeyF10 ||
                                         key == console::kKeyPgUp || key == console::kKeyPgDn;
    if (loaded_.empty() && !acts_without_definition) {
      start_field_ = kNameField;
      continue;
    }
    (void)forms::RunKey(keys, key);
  }
  Release();
}

}  // namespace ov::merge
