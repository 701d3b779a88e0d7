/*
 * Runs the company report from the question of its period to the closed output. Run() asks for the
 * period, opens the files and has Prepare() read the report's records, settle the output, compile
 * the layout and ask its prompts; a cancelled period or a failed Prepare() ends the report.
 * Print() then sends the pages to the viewer or to the opened output. The period block and its
 * count of codes live in the session, so a later report starts from the last answers, and the
 * session's abort flag carries a stop out of the page code until it is cleared here.
 */
#include "reports/company_report.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "external/output.h"
#include "external/printer_records.h"
#include "external/text_viewer.h"
#include "forms/dates.h"
#include "forms/editors.h"
#include "forms/form.h"
#include "forms/form_fields.h"
#include "merge/output_preparation.h"
#include "platform/dos/path_text.h"
#include "records/company_record.h"
#include "records/field_dictionary.h"
#include "records/report_records.h"
#include "records/screen_definition.h"
#include "reports/company_pages.h"
#include "reports/computed_column.h"
#include "reports/layout_compiler.h"
#include "reports/report_run.h"
#include "session/session.h"
#include "settings/options_record.h"
#include "store/scoped_file.h"
#include "ui/paint.h"
#include "ui/screen_writer.h"

namespace ov::reports {
namespace {

using records::OptionsField;
using records::ReportField;

constexpr char kPeriodScreen[] = "OVPM07";
constexpr char kPromptsScreen[] = "OPFM43";
constexpr char kFirstDay[] = "19800101";
constexpr int kMessagePrinting = 149;
constexpr int kPrintingRow = 10, kPrintingColumn = 10;
constexpr int kPromptRow = 4, kPromptLabelColumn = 2, kPromptColumn = 16;
constexpr std::size_t kPromptWidth = 60;
constexpr int kCodeFields = 10;

// The period block: the dates and the codes.
inline constexpr layout::Field kPeriodFields[] = {
    {"from date", 0, 8, layout::Kind::kText},
    {"to date", 10, 8, layout::Kind::kText},
    {"codes", 20, 3, layout::Kind::kText, kCodeFields},
};
// Ten codes of 3 bytes from offset 20 end at 20 + 10 x 3 = 50, the size checked here; the two
// bytes after each date belong to no field.
static_assert(layout::IsValidLayout(kPeriodFields, 50));
constexpr const layout::Field& kFrom = layout::Named(kPeriodFields, "from date");
constexpr const layout::Field& kTo = layout::Named(kPeriodFields, "to date");
constexpr const layout::Field& kCodes = layout::Named(kPeriodFields, "codes");

constexpr console::KeyCode kKeyF9 = console::FunctionKey(9);

bool Opened(const store::ScopedFile& file, const char* label) {
  (void)store::ReportFileError(label, 0, file.status());
  return file.ok();
}

// The period screen; false when the user cancels. The codes move forward over blank ones.
bool AskPeriod(store::Handle control) {
  Session& s = TheSession();
  const ByteSpan block(s.report_period);
  // A negative count means that no period has been set up yet: the block then gets blanks, the
  // first day and today. Setting the count to 0 keeps later calls from overwriting the user's last
  // answers.
  if (s.report_codes < 0) {
    std::fill(block.begin(), block.end(), Byte{' '});
    layout::PutText(block, kFrom, kFirstDay);
    layout::PutText(block, kTo, forms::DateText(forms::Today()));
    s.report_codes = 0;
  }
  if (store::ReportFileError("read", control,
                             records::LoadScreenDefinition(control, kPeriodScreen, "")) != 0) {
    return false;
  }
  ui::PaintScreen();
  const forms::RecordBuffers buffers{block, {}, {}, {}};
  forms::ShowFields(0, 0, buffers);
  int field = 0;
  // F9 alone accepts; Esc and F10 cancel, and any other key that ends Form() goes back in at the
  // field cursor.next names.
  while (true) {
    forms::FormCursor cursor;
    const console::KeyCode key = forms::Form(0, 0, field, cursor, buffers);
    if (key == console::kKeyEsc || key == console::kKeyF10) return false;
    if (key == kKeyF9) break;
    field = cursor.next;
  }
  // Gathered in full before the block is rewritten, since both passes use the same ten places.
  // Codes blank, A, blank, B become A, B and eight blanks, with report_codes 2.
  std::vector<std::string> codes;
  for (int i = 0; i < kCodeFields; ++i) {
    const std::string code = layout::GetText(block, kCodes, static_cast<std::size_t>(i));
    if (code.find_first_not_of(' ') != std::string::npos) codes.push_back(code);
  }
  for (int i = 0; i < kCodeFields; ++i) {
    layout::PutText(block, kCodes, i < static_cast<int>(codes.size()) ? codes[i] : "",
                    static_cast<std::size_t>(i));
  }
  s.report_codes = static_cast<int>(codes.size());
  return true;
}

// Relies on AskPeriod() having moved the codes to the front: it reads just the first report_codes
// places.
Period TakePeriod() {
  const Session& s = TheSession();
  const ConstByteSpan block(s.report_period);
  Period period{layout::GetText(block, kFrom), layout::GetText(block, kTo), {}};
  for (int i = 0; i < s.report_codes; ++i) {
    std::string code = layout::GetText(block, kCodes, static_cast<std::size_t>(i));
    // The blanks must go because the page code matches codes as prefixes: "A  " would match
    // neither "AB " nor "A1 ".
    code.erase(code.find_last_not_of(' ') + 1);
    period.codes.push_back(code);
  }
  return period;
}

// The prompts screen over the prompts the layout uses: Up, Left and Shift-Tab go to the one
// before, other keys to the next; Esc, F9 and F10 end.
void AskPrompts(store::Handle control, const CompiledLayout& layout,
                std::array<std::string, kPrompts>* answers) {
  if (!layout.UsesPrompts()) return;
  // Without its screen the questions are skipped and the answers stay empty; the report can still
  // go on.
  if (store::ReportFileError("read", control,
                             records::LoadScreenDefinition(control, kPromptsScreen, "")) != 0) {
    return;
  }
  ui::PaintScreen();
  const Session& s = TheSession();
  std::vector<int> used;
  std::array<std::array<Byte, kPromptWidth>, kPrompts> values;
  for (int i = 0; i < kPrompts; ++i) {
    values[i].fill(' ');
    if (layout.prompts[i].empty()) continue;
    used.push_back(i);
    char label[32];
    std::snprintf(label, sizeof label, "%d %s:", i + 1, layout.prompts[i].c_str());
    // Rows follow the prompt's own number, not its place in `used`: prompts 1 and 3 stand at rows
    // 5 and 7, with row 6 left as the screen painted it.
    ui::WriteTextAt(kPromptRow + i + 1, kPromptLabelColumn, s.colours.label, label);
  }
  // Must not be 0: used[0] is read at once and count is the divisor below. The UsesPrompts() test
  // above is there for this.
  const int count = static_cast<int>(used.size());
  for (int at = 0;;) {
    const int n = used[static_cast<std::size_t>(at)];
    const console::KeyCode key =
        forms::EditFixedText(values[n], kPromptRow + n + 1, kPromptColumn, 'a', "", true);
    if (key == console::kKeyEsc || key == kKeyF9 || key == console::kKeyF10) break;
    const bool back =
        key == console::kKeyUp || key == console::kKeyLeft || key == console::kKeyShiftTab;
    // Going back adds count - 1 so that the sum never turns negative: with 3 prompts, back from 0
    // gives (0 + 2) % 3 = 2, the last one.
    at = (at + (back ? count - 1 : 1)) % count;
  }
  // Reached by Esc as well as by F9, so what was typed counts either way.
  for (int n : used) {
    std::string& answer = (*answers)[n];
    answer.assign(values[n].begin(), values[n].end());
    answer.erase(answer.find_last_not_of(' ') + 1);
  }
}

// Everything the report is printed with, read and asked for before the output opens.
struct Prepared {
  std::array<Byte, records::kReportHeaderSize> header{};
  std::vector<Byte> options = std::vector<Byte>(records::kReportOptionsSize, 0);
  CompiledLayout layout;
  std::array<std::string, kPrompts> prompts;
  merge::OutputForm form;
};

class CompanyReport {
 public:
  CompanyReport(ConstByteSpan company, int company_key)
      : company_(company), company_key_(company_key) {}
  ~CompanyReport() {
    // A cancel or a stop ends this report only: the screen goes on.
    TheSession().abort_flag = 0;
  }

  void Run() {
    Session& s = TheSession();
    const int read_only = store::kOpenReadOnly;
    store::ScopedFile control("CONTROL.SYS", read_only);
    if (!Opened(control, "open control") || !AskPeriod(control.handle())) return;
    if (!records::LoadDictionary(records::kContactDictionaryFile, contacts_.get()) ||
        !records::LoadDictionary(records::kCompanyDictionaryFile, companies_.get())) {
      return;
    }
    const std::string db = s.database_dir;
    store::ScopedFile parm(settings::kParmFileName, read_only);
    store::ScopedFile cp5(dos::JoinPath(s.definitions_dir, "CP5.DAT"), read_only);
    store::ScopedFile cp6(dos::JoinPath(s.definitions_dir, "CP6.DAT"), read_only);
    store::ScopedFile p1(dos::JoinPath(db, "P1.DAT"), read_only);
    store::ScopedFile p3(dos::JoinPath(db, "P3.DAT"), read_only);
    store::ScopedFile p4(dos::JoinPath(s.activity_dir, "P4.DAT"), read_only);
    store::ScopedFile ddb(dos::JoinPath(db, records::kContactDictionaryFile), read_only);
    store::ScopedFile dcb(dos::JoinPath(db, records::kCompanyDictionaryFile), read_only);
    // DDB.SYS and DCB.SYS are not in this test: they supply descriptions, and the report goes on
    // when they cannot be opened.
    if (!Opened(parm, "open parm.sys") || !Opened(cp5, "open cp5.dat") ||
        !Opened(cp6, "open cp6.dat") || !Opened(p1, "open P1") || !Opened(p3, "open P3") ||
        !Opened(p4, "open P4")) {
      return;
    }
    external::KeepPrinterDefinition keep;
    Prepared d;
    if (!Prepare(control.handle(), parm.handle(), cp5.handle(), cp6.handle(), dcb.handle(), &d))
      return;
    // Holds pointers into d and to the dictionaries, and handles of the scoped files, so all of
    // these must outlive the Print() call.
    CompanyPrint print;
    print.layout = &d.layout;
    print.form = {1, d.form.lines_per_page, d.form.width, false};
    print.prompts = d.prompts;
    print.contacts = contacts_.get();
    print.companies = companies_.get();
    print.p1 = p1.handle();
    print.p3 = p3.handle();
    print.p4 = p4.handle();
    print.ddb = ddb.handle();
    print.dcb = dcb.handle();
    print.company_key = company_key_;
    print.period = TakePeriod();
    Print(d, print);
  }

 private:
  bool Prepare(store::Handle control, store::Handle parm, store::Handle cp5, store::Handle cp6,
               store::Handle dcb, Prepared* d) {
    if (store::ReportFileError(
            "read", cp5, store::ReadRecord(cp5, records::ReportKey(kCompanyReport), d->header)) !=
        0) {
      merge::Say(true, kMessageNoHeader);
      return false;
    }
    // A missing options record leaves the output to the printer selection screen.
    layout::PutByte(d->options, OptionsField("kind"), records::kAllActivities);
    layout::PutWord(d->options, OptionsField("copies"), 1);
    (void)store::ReportFileError(
        "read 10", cp6,
        store::ReadRecord(cp6, records::ReportOptionsKey(kCompanyReport), d->options));
    ui::ClearRect(4, 1, 20, 78);
    if (!merge::TakeOutput(layout::GetByte(d->options, OptionsField("destination")),
                           layout::GetText(d->options, OptionsField("printer id")),
                           layout::GetText(d->options, OptionsField("file name")), parm, true,
                           kMessageNoDestination)) {
      return false;
    }
    std::vector<Byte> text(records::kLayoutBufferSize);
    if (store::ReportFileError(
            "read 12", cp6,
            store::ReadRecord(cp6, records::ReportLayoutKey(kCompanyReport), text)) != 0) {
      merge::Say(true, kMessageNoLayout);
      return false;
    }
    CompileSetup setup;
    // The compiler's contacts and ddb places get the company dictionary and its file here, the
    // pair CompanyPages later reads the layout's values with. The two must match, or compiled
    // fields would be looked up in another dictionary.
    setup.contacts = companies_.get();
    setup.ddb = dcb;
    setup.header = d->header;
    setup.company = true;
    CompileError error;
    if (!CompileLayout(records::ReportLayoutLines(text), setup, &d->layout, &error)) {
      if (error.message == kMessageMisplaced) {
        merge::Say(true, error.message, {std::atoi(error.text.c_str())});
      } else {
        merge::Say(true, error.message, {error.text});
      }
      return false;
    }
    // Comes after compiling, which is what finds the prompts the layout uses.
    AskPrompts(control, d->layout, &d->prompts);
    std::string form = layout::GetText(d->header, ReportField("form"));
    if (!merge::ReadForm(parm, form, true, &d->form)) return false;
    // A page must hold a heading line and a line of the report.
    if (d->form.lines_per_page < 2) {
      form.erase(form.find_last_not_of(' ') + 1);
      merge::Say(true, kMessageShortForm, {form});
      return false;
    }
    return true;
  }

  void Print(const Prepared& d, const CompanyPrint& print) {
    Session& s = TheSession();
    // The first byte of the printer definition picks the way: the viewer needs no sheet, form
    // check or printer codes, so that branch returns before them.
    const char destination = static_cast<char>(s.printer_definition[0]);
    if (destination == external::kToScreen) {
      // The screen shows the whole report in the viewer.
      ViewSink view;
      (void)PrintCompanyPages(print, company_, view);
      char caption[48];
      // 15 characters, up to 30 of the name and the ending zero make 46, within the 48.
      std::snprintf(caption, sizeof caption, "Company report %30.30s",
                    layout::GetText(company_, records::company::kCompanyName).c_str());
      external::ViewText(view.lines(), caption, external::kCallerReports);
      return;
    }
    if (merge::WaitForSheet(d.form) != 0) return;
    const bool codes = layout::GetByte(d.header, ReportField("form feed before")) == 'Y';
    // An output that cannot be opened is told as it closes.
    bool opened = external::OpenOutput() == 0 && !external::OutputFailed() && s.abort_flag == 0;
    // Each step runs only while `opened` still holds, and a refusal clears it instead of
    // returning, so the close below is still reached.
    if (opened && external::CheckPrinterReady() == console::kKeyEsc) opened = false;
    if (opened && codes) (void)external::SendCode(merge::kCodeBeforeReport);
    if (opened && merge::CheckForm(d.form, {.ask = true, .offer_alignment = true}) != 0) {
      opened = false;
    }
    if (opened) {
      messages::ShowMessageAt(kPrintingRow, kPrintingColumn, s.colours.label, kMessagePrinting);
      OutputSink sink;
      // The closing code goes out just for a report printed to its end; a stop or a failed sink
      // gives false and skips it.
      if (PrintCompanyPages(print, company_, sink) && codes) {
        (void)external::SendCode(merge::kCodeAfterReport);
      }
    }
    s.abort_flag = 0;  // the output closes whole
    (void)external::CloseOutput();
    ui::ClearRect(4, 1, 20, 78);
  }

  // A view of the caller's bytes, which must stay in place until Run() returns.
  ConstByteSpan company_;
  const int company_key_;
  std::unique_ptr<records::DictionaryBlock> contacts_ =
      std::make_unique<records::DictionaryBlock>();
  std::unique_ptr<records::DictionaryBlock> companies_ =
      std::make_unique<records::DictionaryBlock>();
};

}  // namespace

// The object is a temporary that dies at the end of this statement, so the abort flag is already
// cleared when the caller goes on.
void PrintCompanyReport(ConstByteSpan company, int company_key) {
  CompanyReport(company, company_key).Run();
}

}  // namespace ov::reports
