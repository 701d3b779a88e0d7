#include "contacts/company_pick_list.h"

#include <memory>
#include <vector>

#include "forms/code_list.h"
#include "messages/messages.h"
#include "records/company_record.h"
#include "session/session.h"
#include "ui/boxes.h"
#include "ui/region.h"
#include "ui/screen_writer.h"

namespace ov::contacts {

namespace {

constexpr int kNameKey = 1;
constexpr int kTopRow = 4;
constexpr int kColumn = 20;
constexpr int kWidth = 46;  // letter, number, name

constexpr const layout::Field& kNumber = layout::Named(records::kCompanyFields, "record number");
constexpr const layout::Field& kName = layout::Named(records::kCompanyFields, "company name");

}  // namespace

bool PickCompany(store::Handle p2, std::string* number) {
  const Colours& colours = TheSession().colours;
  std::unique_ptr<ui::SavedRegion> saved =
      ui::SaveRegion(kColumn - 2, kTopRow - 1, forms::kCodeListRows + 2, kWidth + 4);
  if (saved == nullptr) {
    (void)messages::Ask(messages::kMessageNoMemory);
    return false;
  }
  ui::BlockBox(kColumn, kTopRow, forms::kCodeListRows, kWidth, "Companies");
  (void)store::ReportFileError("start", p2, store::Start(p2, kNameKey, ""));
  records::CompanyRecord company{};
  std::vector<std::string> rows;
  std::vector<std::string> page_keys;  // the name key of each page's first company
  bool chosen = false, more = true;
  while (more && !chosen) {
    ui::ClearRect(kTopRow, kColumn, kTopRow + forms::kCodeListRows - 1, kColumn + kWidth - 1);
    rows.clear();
    while (rows.size() < forms::kCodeListRows) {
      company.fill(0);
      if (store::ReportFileError("read fwrd", p2, store::ReadNext(p2, company)) != 0) {
        more = false;
        break;
      }
      if (rows.empty()) {
        std::string key;
        (void)store::CurrentKey(p2, &key);
        page_keys.push_back(key);
      }
      const int row = kTopRow + static_cast<int>(rows.size());
      const char letter[] = {static_cast<char>('A' + rows.size()), ' ', 0};
      ui::WriteTextAt(row, kColumn, colours.label, letter);
      ui::WriteTextAt(
          row, kColumn + 2, colours.highlight,
          " " + layout::GetText(company, kNumber) + " " + layout::GetText(company, kName));
      rows.push_back(layout::GetText(company, kNumber));
    }
    if (rows.empty()) break;
    const console::KeyCode key =
        messages::Ask(more ? forms::kMessageChooseMore : forms::kMessageChooseEnd);
    if (key == console::kKeyEsc) break;
    if (key == console::kKeyPgUp) {
      // Back to the page before this one (the first page shows itself again).
      page_keys.pop_back();
      const std::string from = page_keys.empty() ? "" : page_keys.back();
      if (!page_keys.empty()) page_keys.pop_back();
      (void)store::ReportFileError("start", p2, store::Start(p2, kNameKey, from));
      more = true;
      continue;
    }
    const int index = key < 0x100 ? std::toupper(key) - 'A' : -1;
    if (index >= 0 && index < static_cast<int>(rows.size())) {
      *number = rows[index];
      chosen = true;
    }
  }
  ui::RestoreRegion(std::move(saved));
  return chosen;
}

}  // namespace ov::contacts
