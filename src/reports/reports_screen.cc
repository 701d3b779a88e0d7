#include "reports/reports_screen.h"

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "forms/code_list.h"
#include "forms/screen_keys.h"
#include "merge/definition_screens.h"
#include "messages/messages.h"
#include "platform/dos/path_text.h"
#include "records/field_dictionary.h"
#include "records/report_records.h"
#include "reports/report_options.h"
#include "reports/report_run.h"
#include "session/session.h"

namespace ov::reports {
namespace {

using console::FunctionKey;
using records::ReportField;

constexpr char kReportsScreen[] = "OVPM19";

constexpr const layout::Field& kId = ReportField("id");

// Copies the record `from` of P6.DAT to the key `to`, the key inside it too; nothing when
// there is none.
void CopyRecord(store::Handle p6, const std::string& from, const std::string& to) {
  std::vector<Byte> record(records::kLayoutBufferSize, 0);
  if (store::ReportFileError("read", p6, store::ReadRecord(p6, from, record)) != 0) return;
  PutText(ByteSpan(record).subspan(2, to.size()), to);
  store::ReportIfFailed("write", p6, store::WriteRecord(p6, to, record));
}

void DeleteRecord(store::Handle handle, const std::string& key) {
  const store::Status status = store::DeleteRecord(handle, key);
  if (status != store::kKeyNotFound) store::ReportIfFailed("delete", handle, status);
}

constexpr merge::DefinitionKind kReports = {
    .kind = records::kReportKind,
    .key_width = records::kReportKeyWidth,
    .key = records::ReportKey,
    .name = kId,
    .name_width = records::kReportIdWidth,
    .copy_label = "Report Id:",
    .list = ListReports,
    .in_use_message = messages::kMessageInUse,
    .no_further_message = kMessageNoFurtherReport,
    .deleting_message = kMessageDeletingReport,
};
static_assert(records::kReportHeaderSize == merge::kDefinitionHeaderSize);

class ReportsScreen : public merge::DefinitionScreen {
 public:
  explicit ReportsScreen(records::ContactRecord& contact)
      : DefinitionScreen(kReports), contact_(contact) {}

 private:
  const char* ScreenName() const override { return kReportsScreen; }
  merge::DefinitionHeader NewHeader(const std::string& id) const override {
    return records::NewReportHeader(id);
  }
  // The new report gets the old one's layout and options.
  void StoreCopy(const std::string& from, const std::string& id) override {
    WriteHeader();
    CopyRecord(p6(), records::ReportLayoutKey(from), records::ReportLayoutKey(id));
    CopyRecord(p6(), records::ReportOptionsKey(from), records::ReportOptionsKey(id));
  }
  void DeleteRest() override {
    DeleteRecord(p6(), records::ReportLayoutKey(loaded()));
    DeleteRecord(p6(), records::ReportOptionsKey(loaded()));
  }
  forms::ScreenKeys OwnKeys() override {
    return {
        {.key = FunctionKey(5), .run = forms::Stay([this] { Options(); })},
        {.key = FunctionKey(9), .run = forms::Stay([this] { Print(); })},
    };
  }

  void Options();
  void Print();

  records::ContactRecord& contact_;
};

void ReportsScreen::Options() {
  WriteHeader();
  EditReportOptions(p6(), loaded());
  LoadScreen();
}

void ReportsScreen::Print() {
  WriteHeader();
  auto contacts = std::make_unique<records::DictionaryBlock>();
  auto companies = std::make_unique<records::DictionaryBlock>();
  if (records::LoadDictionary(records::kContactDictionaryFile, contacts.get())) {
    const bool with_companies =
        TheSession().multi_contact == 'Y' &&
        records::LoadDictionary(records::kCompanyDictionaryFile, companies.get());
    (void)PrintContactReport(loaded(), contact_, *contacts,
                             with_companies ? companies.get() : nullptr);
  }
  LoadScreen();
}

}  // namespace

void RunReportsScreen(records::ContactRecord& contact) { ReportsScreen(contact).Run(); }

bool ListReports(ByteSpan id) {
  forms::CodeLookup reports;
  reports.file = dos::JoinPath(TheSession().definitions_dir, "P5.DAT");
  reports.prefix = std::string(1, records::kReportKind);
  reports.description_offset = static_cast<int>(ReportField("description").offset);
  reports.description_length = static_cast<int>(ReportField("description").width);
  std::array<Byte, records::kReportIdWidth> chosen;
  chosen.fill(' ');
  const forms::CodeListResult picked =
      forms::CodeList(reports, chosen, static_cast<int>(chosen.size()), "Reports");
  if (!picked.shown || picked.key != console::kKeyEnter) return false;
  std::copy(chosen.begin(), chosen.end(), id.begin());
  return true;
}

}  // namespace ov::reports
