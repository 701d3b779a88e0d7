/*
 * Steps through the stored definitions of one kind and asks the user for a new name. Both
 * functions report "nothing" as an empty string, so callers need no separate status.
 */
#include "merge/definition_screens.h"

#include <vector>

#include "forms/editors.h"
#include "session/session.h"
#include "ui/screen_writer.h"

namespace ov::merge {
namespace {

constexpr int kPromptRow = 22;
constexpr int kPromptColumn = 20;
// Room for the headers of P5.DAT.
constexpr std::size_t kHeaderBuffer = 704;

}  // namespace

std::string NextDefinitionKey(store::Handle p5, char kind, std::string_view from, bool forward,
                              std::size_t key_width) {
  const std::string start = from.empty() ? std::string(1, kind) : std::string(from);
  std::vector<Byte> record(kHeaderBuffer, 0);
  (void)store::Start(p5, 0, start);
  store::Status status = forward ? store::ReadNext(p5, record) : store::ReadPrevious(p5, record);
  std::string key;
  if (status == 0) (void)store::CurrentKey(p5, &key);
  // The first read can land on the starting definition itself, and a second step then moves past
  // it. If the key differs, the record read is already the neighbour.
  if (status == 0 && key == start) {
    status = forward ? store::ReadNext(p5, record) : store::ReadPrevious(p5, record);
    if (status == 0) (void)store::CurrentKey(p5, &key);
  }
  // Other kinds share the index, so a step past the last definition of this kind shows up as a
  // different first character.
  if (status != 0 || key.empty() || key[0] != kind) return "";
  key.resize(key_width, ' ');
  return key;
}

std::string AskNewName(std::string_view label, std::size_t width) {
  const Session& s = TheSession();
  ui::ClearRect(kPromptRow, 0, kPromptRow + 1, 79);
  ui::WriteTextAt(kPromptRow, kPromptColumn, s.colours.label, "Enter a new");
  ui::WriteTextAt(kPromptRow + 1, kPromptColumn, s.colours.label, label);
  std::vector<Byte> name(width, ' ');
  const console::KeyCode key =
      forms::EditFixedText(name, kPromptRow + 1, kPromptColumn + static_cast<int>(label.size()) + 1,
                           'A', "", /*echo=*/true);
  // Clearing comes before the Esc test so that both ways out leave the rows empty.
  ui::ClearRect(kPromptRow, 0, kPromptRow + 1, 79);
  if (key == console::kKeyEsc) return "";
  std::string typed(name.begin(), name.end());
  typed.erase(typed.find_last_not_of(' ') + 1);
  return typed;
}

}  // namespace ov::merge
