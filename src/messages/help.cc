#include "messages/help.h"

#include <algorithm>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "messages/help_record.h"
#include "messages/messages.h"
#include "platform/coding.h"
#include "platform/console/console.h"
#include "session/session.h"
#include "store/record_manager.h"
#include "ui/attributes.h"
#include "ui/paint.h"
#include "ui/screen_writer.h"
#include "ui/text.h"

namespace ov::messages {

namespace {

constexpr std::uint8_t kFrameLine = 179;
constexpr int kMessageLinesTop = 22;
constexpr std::string_view kFieldPrefix = "FLD#";

bool IsBlankId(const std::string& id) { return ui::IsBlank(id.c_str(), kHelpIdWidth); }

// The first kHelpIdWidth characters, blank-padded.
std::string HelpId(std::string_view text) {
  std::string id(text.substr(0, std::min(text.size(), kHelpIdWidth)));
  id.resize(kHelpIdWidth, ' ');
  return id;
}

}  // namespace

int ShowHelp(std::string_view help_id) {
  std::string id = HelpId(help_id);
  if (IsBlankId(id)) return 0;
  std::string path = kHelpFileName;
  store::Handle handle = 0;
  if (store::OpenFile(path, store::kOpenReadOnly, &handle) > 0) return 0;

  std::unique_ptr<console::CellGrid> before, working;
  std::vector<std::uint8_t> record;
  try {
    before = std::make_unique<console::CellGrid>(console::Video());
    working = std::make_unique<console::CellGrid>(console::Video());
    record.resize(kHelpRecordSize);
  } catch (const std::bad_alloc&) {
    Ask(kMessageNoMemory);
    return 0;
  }

  const bool framed = before->Get(3, 0).character == kFrameLine;
  const int top = framed ? kHelpTop - 1 : kHelpTop;
  const int bottom = framed ? kHelpBottom + 1 : kHelpBottom;
  if (id.starts_with(kFieldPrefix)) id.replace(kFieldPrefix.size(), 2, "??");

  const Colours& colours = TheSession().colours;
  const console::Cell empty{0, static_cast<std::uint8_t>(colours.window_attribute)};
  while (true) {
    std::fill(record.begin(), record.end(), 0);
    if (store::ReadRecord(handle, id, record) != 0) {
      console::Video() = *before;
      return 0;
    }
    const ConstByteSpan bytes(record);
    for (int row = top; row <= bottom; ++row) {
      for (int column = kHelpLeft; column <= kHelpRight; ++column) working->Set(row, column, empty);
    }
    const ConstByteSpan text = HelpText(bytes);
    if (!text.empty()) ui::PaintText(*working, text, ui::CellAttribute(colours.label));
    console::Video() = *working;
    ui::ClearRect(kMessageLinesTop, 1, kMessageLinesTop + 1, console::kColumns - 2);

    const std::string previous = HelpId(layout::GetText(bytes, HelpField("previous")));
    const std::string next = HelpId(layout::GetText(bytes, HelpField("next")));
    const bool has_previous = !IsBlankId(previous);
    const bool has_next = !IsBlankId(next);
    const int prompt = has_previous ? (has_next ? kMessageHelpMiddle : kMessageHelpLast)
                                    : (has_next ? kMessageHelpFirst : kMessageGoOnOrStop);
    const console::KeyCode key = Ask(prompt);
    if (key == console::kKeyPgUp && has_previous) {
      id = previous;
    } else if (key == console::kKeyPgDn && has_next) {
      id = next;
    } else {
      break;
    }
  }
  console::Video() = *before;
  return 1;
}

}  // namespace ov::messages
