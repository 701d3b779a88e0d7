#include "dictionary/pick_field.h"

#include <algorithm>
#include <cassert>
#include <cctype>
#include <cstdio>
#include <memory>
#include <new>
#include <optional>
#include <string>

#include "dictionary/coded_field_record.h"
#include "dictionary/field_names.h"
#include "forms/field_types.h"
#include "messages/messages.h"
#include "platform/console/console.h"
#include "platform/dos/path_text.h"
#include "session/session.h"
#include "store/record_manager.h"
#include "store/scoped_file.h"
#include "ui/boxes.h"
#include "ui/keyboard.h"
#include "ui/region.h"
#include "ui/screen_writer.h"

namespace ov::dictionary {
namespace {

using console::KeyCode;

// Full form: the window, its headings and its lines.
constexpr int kFullTop = 4;
constexpr int kFullBottom = 20;
constexpr int kFullLeft = 1;
constexpr int kFullRight = 78;
constexpr int kFullLines = 16;
constexpr int kFullLineColumn = 2;
constexpr int kWidthColumn = 58;

// Short form: a framed window.
constexpr int kShortTop = 4;
constexpr int kShortLines = 17;
constexpr int kShortWidth = 23;  // "A [nnn] " and a 15-character name

// The dictionary file at `name` (a directory: its DDB.SYS), for the coded test.
std::string DictionaryPath(std::string_view name) {
  std::string path(name);
  if (path.find("DDB") == std::string::npos && path.find("DCB") == std::string::npos) {
    path = dos::JoinPath(path, records::kContactDictionaryFile);
  }
  return path;
}

// True when the field has a CodedFieldRecord marked "F" or "f" in the open `file`.
bool Coded(const store::ScopedFile& file, std::string_view field_name) {
  if (!file.ok()) return false;
  const std::optional<CodedField> coded = ReadCodedField(file.handle(), field_name);
  return coded && coded->ShownCoded();
}

class Picker {
 public:
  Picker(const records::DictionaryBlock& dictionary, int first, int end, int number_offset,
         std::string_view dictionary_file, bool full)
      : dictionary_(dictionary),
        first_(first),
        end_(end),
        number_offset_(number_offset),
        full_(full),
        lines_(full ? kFullLines : kShortLines),
        top_(full ? kFullTop + 1 : kShortTop) {
    if (full_) (void)file_.Open(DictionaryPath(dictionary_file), store::kOpenReadOnly);
  }

  int Run();

 private:
  std::unique_ptr<ui::SavedRegion> OpenWindow();
  int ShowPage(int start);  // returns the slot after the last one shown
  void ShowLine(int row, int line, int slot);

  const records::DictionaryBlock& dictionary_;
  const int first_, end_, number_offset_;
  const bool full_;
  const int lines_, top_;
  int column_ = kFullLineColumn;
  store::ScopedFile file_;  // open for the full list only
};

std::unique_ptr<ui::SavedRegion> Picker::OpenWindow() {
  std::unique_ptr<ui::SavedRegion> saved;
  try {
    if (full_) {
      saved = ui::SaveRegion(kFullLeft, kFullTop, kFullBottom - kFullTop + 1,
                             kFullRight - kFullLeft + 1);
    } else {
      column_ = console::CursorColumn() < 40 ? 42 : 3;
      saved = ui::SaveRegion(column_ - 2, kShortTop - 1, kShortLines + 2, kShortWidth + 4);
    }
  } catch (const std::bad_alloc&) {
  }
  if (saved == nullptr) return nullptr;
  const Colours& colours = TheSession().colours;
  if (full_) {
    ui::ClearRect(kFullTop, kFullLeft, kFullBottom, kFullRight);
    ui::WriteTextAt(kFullTop, 4, colours.label, "Field");
    ui::WriteTextAt(kFullTop, 10, colours.label, "Description       Type");
    ui::WriteTextAt(kFullTop, 56, colours.label, "Length");
  } else {
    ui::BlockBox(column_, kShortTop, kShortLines, kShortWidth, "Fields");
  }
  return saved;
}

void Picker::ShowLine(int row, int line, int slot) {
  const Colours& colours = TheSession().colours;
  const records::FieldEntry entry = records::EntryAt(dictionary_, slot);
  const char letter[] = {static_cast<char>('A' + line), ' ', 0};
  ui::WriteTextAt(row, column_, colours.label, letter);
  char text[80];
  std::snprintf(text, sizeof text, "[%3d] %-10.15s", number_offset_ + slot, entry.name.c_str());
  std::string shown = text;
  if (full_) {
    const bool coded = entry.type == forms::kCoded || entry.type == forms::kCodedUpper ||
                       ((entry.type == forms::kAlphaUpper || entry.type == forms::kZoned) &&
                        Coded(file_, entry.name));
    std::string type = TypeName(entry.type);
    if (coded && entry.type != forms::kCoded && entry.type != forms::kCodedUpper) {
      type += ", Coded";
    }
    shown += "   " + type;
  }
  ui::WriteTextAt(row, column_ + 2, colours.highlight, shown);
  if (full_) {
    char width[16];
    std::snprintf(width, sizeof width, "%2d", ShownWidth(entry));
    ui::WriteTextAt(row, kWidthColumn, colours.highlight, width);
  }
}

int Picker::ShowPage(int start) {
  const int right = full_ ? kFullRight : column_ + kShortWidth - 1;
  ui::ClearRect(top_, column_, top_ + lines_ - 1, right);
  int slot = start;
  for (int line = 0; line < lines_ && slot < end_; ++line, ++slot) {
    ShowLine(top_ + line, line, slot);
    if (line + 1 < lines_ && slot + 1 < end_ && ui::KeyReady()) {
      (void)ui::GetKey();  // typed ahead: the page stops here and the key is dropped
      return slot + 1;
    }
  }
  return slot;
}

int Picker::Run() {
  std::unique_ptr<ui::SavedRegion> saved = OpenWindow();
  if (saved == nullptr) {
    messages::Ask(messages::kMessageNoMemory);
    return 0;
  }
  int result = 0;
  int start = first_;
  for (;;) {
    const int next = ShowPage(start);
    const bool at_end = next >= end_;
    const KeyCode key =
        messages::Ask(at_end ? messages::kMessageChooseLastPage : messages::kMessageChooseOrMore);
    if (key == console::kKeyEsc && !at_end) break;
    const int line = key <= 0xFF ? std::toupper(key) - 'A' : -1;
    if (line >= 0 && line < next - start) {
      result = number_offset_ + start + line;
      break;
    }
    if (key == console::kKeyPgUp) {
      start = std::max(first_, start - lines_);
      continue;
    }
    if (at_end) break;
    start = next;
  }
  ui::RestoreRegion(std::move(saved));
  return result;
}

}  // namespace

int PickField(const records::DictionaryBlock& dictionary, int first, int end, int number_offset,
              std::string_view dictionary_file, bool full) {
  assert(first >= 0 && end <= records::kMaxFieldEntries);
  return Picker(dictionary, first, end, number_offset, dictionary_file, full).Run();
}

}  // namespace ov::dictionary
