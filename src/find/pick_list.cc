#include "find/pick_list.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <memory>
#include <vector>

#include "forms/formats.h"
#include "messages/messages.h"
#include "platform/layout.h"
#include "records/screen_definition.h"
#include "records/volume_records.h"
#include "session/session.h"
#include "ui/keyboard.h"
#include "ui/region.h"
#include "ui/screen_writer.h"

namespace ov::find {
namespace {

using console::KeyCode;

constexpr int kTopRow = 4;  // the heading; records from the row below
constexpr int kMostRecords = 17;
constexpr int kLineWidth = 78;
constexpr std::size_t kHeadingWidth = 80;
constexpr int kDateType = 10, kPhoneType = 11, kTimeType = 13;

bool Numeric(int type) { return type >= 7 && type <= 9; }

std::string Text(ConstByteSpan record, std::size_t offset, std::size_t width) {
  if (offset >= record.size()) return std::string(width, ' ');
  std::string text = GetText(record.subspan(offset, std::min(width, record.size() - offset)));
  text.resize(width, ' ');
  return text;
}

std::string Column(ConstByteSpan record, int position, int width, int decimals, int type,
                   Target target) {
  const std::size_t offset = static_cast<std::size_t>(position) + 2;
  const std::size_t w = static_cast<std::size_t>(width);
  if (Numeric(type)) {
    if (offset + 8 > record.size()) return std::string(w, ' ');
    const layout::Field amount = {"amount", offset, 8, layout::Kind::kDouble};
    return forms::FormatNumber(width, decimals, layout::GetDouble(record, amount));
  }
  const std::string value = Text(record, offset, std::max<std::size_t>(w, 8));
  const ConstByteSpan bytes(reinterpret_cast<const Byte*>(value.data()), value.size());
  switch (type) {
    case kDateType:
      return forms::FormatDate(bytes.first(8));
    case kPhoneType:
      if (!records::IsForeignCountry(
              Text(record, CountryField(target).offset, CountryField(target).width))) {
        return forms::FormatPhone(bytes);
      }
      return value.substr(0, w);
    case kTimeType: {
      char time[8];
      std::snprintf(time, sizeof time, "%2.2s:%2.2s", value.c_str(), value.c_str() + 2);
      return time;
    }
    default:
      return value.substr(0, w);
  }
}

int LetterIndex(KeyCode key, int count) {
  if (key > 0xFF) return -1;
  const int index = std::toupper(key) - 'A';
  return index >= 0 && index < count ? index : -1;
}

class PickWindow {
 public:
  PickWindow(const BrowseFiles& files, BrowseState& state, const PickLayout& layout,
             ByteSpan record, const PickPages& pages)
      : files_(files),
        state_(state),
        layout_(layout),
        record_(record),
        pages_(pages),
        records_(std::clamp(pages.records, 1, kMostRecords)),
        bottom_row_(kTopRow + records_),
        reader_(files, state, Skipping::kPickList) {}

  Pick Run(bool resume);

 private:
  // Shows a page: from `start` (its record, or the start key when its number is empty), or
  // with no start going on from the last record read. Returns how the reading ended: kFound
  // for a full page.
  ReadResult ShowPage(const PageStart* start);

  const BrowseFiles& files_;
  BrowseState& state_;
  const PickLayout& layout_;
  ByteSpan record_;
  const PickPages& pages_;
  const int records_;  // of a page
  const int bottom_row_;
  BrowseReader reader_;
  std::vector<PageStart> rows_;  // the records of the page shown
};

ReadResult PickWindow::ShowPage(const PageStart* start) {
  const Colours& colours = TheSession().colours;
  ui::ClearRect(kTopRow, 1, bottom_row_, kLineWidth);
  ui::WriteTextAt(kTopRow, 1, colours.label, layout_.heading.substr(0, kLineWidth));
  rows_.clear();
  bool have = false;
  if (start != nullptr && start->number.empty()) reader_.FromStart();
  if (start != nullptr && !start->number.empty()) {
    have = reader_.FromRecord(start->number, start->key, record_);
  }
  ReadResult result = ReadResult::kFound;
  while (static_cast<int>(rows_.size()) < records_) {
    if (!have) {
      result = reader_.Read(true, record_);
      if (result != ReadResult::kFound) break;
    }
    have = false;
    const char letter = static_cast<char>('A' + rows_.size());
    ui::WriteTextAt(kTopRow + 1 + static_cast<int>(rows_.size()), 1, colours.highlight,
                    PickLine(letter, layout_.columns, record_, files_.target));
    rows_.push_back({reader_.number(), reader_.key()});
    if (static_cast<int>(rows_.size()) < records_ && ui::KeyReady()) {
      (void)ui::GetKey();
      result = ReadResult::kStopped;
      break;
    }
  }
  state_.page.clear();
  for (const PageStart& row : rows_) state_.page.push_back(row.number);
  if (!rows_.empty()) state_.page_start = rows_.front();
  return result;
}

Pick PickWindow::Run(bool resume) {
  Pick pick;
  std::unique_ptr<ui::SavedRegion> region =
      ui::SaveRegion(0, kTopRow, bottom_row_ - kTopRow + 1, console::kColumns);
  if (region == nullptr) {
    (void)messages::Ask(messages::kMessageNoMemory);
    return pick;
  }
  PageStart start;
  if (resume && !state_.page.empty()) {
    start = state_.page_start;
  } else {
    state_.earlier_pages.clear();
    state_.page.clear();
  }
  const PageStart* from = &start;
  while (true) {
    const ReadResult result = ShowPage(from);
    if (rows_.empty() && result == ReadResult::kEnd && state_.earlier_pages.empty()) {
      (void)messages::Ask(messages::kMessageNothingToList);
      pick.result = PickResult::kNothing;
      break;
    }
    const bool at_end = result == ReadResult::kEnd;
    const KeyCode key = messages::Ask(at_end ? pages_.last_message : pages_.page_message);
    const int index = LetterIndex(key, static_cast<int>(rows_.size()));
    if (index >= 0) {
      state_.position = rows_[index].number;
      state_.position_key = rows_[index].key;
      pick = {PickResult::kChosen, rows_[index].number};
      break;
    }
    if (pages_.new_record && key == console::FunctionKey(3)) {
      pick.result = PickResult::kNewRecord;
      break;
    }
    if (key == console::kKeyEsc) break;
    if (key == console::kKeyPgUp) {
      start = PageStart{};
      if (!state_.earlier_pages.empty()) {
        start = state_.earlier_pages.back();
        state_.earlier_pages.pop_back();
      }
      from = &start;
      continue;
    }
    if (at_end) break;
    if (!rows_.empty()) {
      state_.earlier_pages.push_back(rows_.front());
      if (static_cast<int>(state_.earlier_pages.size()) > kEarlierPages) {
        state_.earlier_pages.erase(state_.earlier_pages.begin());
      }
    }
    from = nullptr;
  }
  ui::RestoreRegion(std::move(region));
  return pick;
}

}  // namespace

PickLayout LoadPickLayout(store::Handle volume, Target target) {
  PickLayout layout;
  const bool contacts = target == Target::kContacts;
  const std::string& name = TheSession().database_name;
  std::vector<Byte> record(records::kDatabaseRecordSize, 0);
  const std::string columns_key = records::VolumeKindKey(
      contacts ? records::kContactBrowseLayout : records::kCompanyBrowseLayout, name);
  if (store::ReadRecord(volume, columns_key, record) == 0) {
    std::copy_n(record.begin() + records::kBrowseLayoutOffset, records::kBrowseLayoutSize,
                layout.columns.begin());
  }
  std::fill(record.begin(), record.end(), 0);
  const std::string heading_key = records::VolumeKindKey(
      contacts ? records::kContactBrowseHeading : records::kCompanyBrowseHeading, name);
  if (store::ReadRecord(volume, heading_key, record) == 0) {
    layout.heading = GetText(ConstByteSpan(record).subspan(records::kVolumeData, kHeadingWidth));
  }
  return layout;
}

std::string PickLine(char letter, const BrowseLayoutBytes& columns, ConstByteSpan record,
                     Target target) {
  const ConstByteSpan bytes(columns);
  const auto& fields = records::kBrowseLayoutFields;
  std::string line(1, letter);
  for (int i = 0; i < records::kBrowseColumns; ++i) {
    const int width = layout::GetWord(bytes, layout::Named(fields, "widths"), i);
    if (width == 0) continue;
    line += ' ';
    line += Column(record, layout::GetWord(bytes, layout::Named(fields, "positions"), i), width,
                   layout::GetWord(bytes, layout::Named(fields, "decimals"), i),
                   layout::GetByte(bytes, layout::Named(fields, "types"), i), target);
  }
  if (line.size() > static_cast<std::size_t>(kLineWidth)) line.resize(kLineWidth);
  return line;
}

Pick PickList(const BrowseFiles& files, BrowseState& state, const PickLayout& layout, bool resume,
              ByteSpan record, const PickPages& pages) {
  PickWindow window(files, state, layout, record, pages);
  return window.Run(resume);
}

}  // namespace ov::find
