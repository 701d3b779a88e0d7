/*
 * Faxes a letter by one of two routes, chosen once in Load: merge_ is set for a WordPerfect
 * letter, letter_ for a page letter. Send may be called only after Load has returned true, because
 * it uses settings_ and one of these two without checking them. For each contact it works out the
 * number, creates a print file, builds the commands around that file's path and lets the chosen
 * route fill the file and run them.
 */
#include "letters/fax_run.h"

#include <algorithm>
#include <string>

#include "external/output.h"
#include "external/printer_selection.h"
#include "external/run_command.h"
#include "merge/output_preparation.h"
#include "platform/dos/private_file.h"
#include "records/contact_record.h"
#include "records/letter_records.h"
#include "session/session.h"
#include "ui/text.h"

namespace ov::letters {
namespace {

constexpr std::string_view kWordPerfectCodes = "235";

}  // namespace

FaxRun::FaxRun(const records::DictionaryBlock& dictionary, const LetterFiles& files, bool attended)
    : attended_(attended), files_(files), dictionary_(dictionary) {}

FaxRun::~FaxRun() = default;

bool FaxRun::Load(ConstByteSpan header, char code) {
  settings_ = ReadFaxSettings(files_.parm, attended_);
  if (!settings_) return false;
  if (code != 0 && kWordPerfectCodes.find(code) != std::string_view::npos) {
    merge_ = std::make_unique<WordProcessorMerge>(dictionary_, files_.ddb, files_.p3);
    return merge_->Load(header, code, attended_);
  }
  // The fax printer's codes, into a file.
  std::array<Byte, external::kPrinterDefinitionSize> printer{};
  // This read only establishes that the printer exists, so that message 49 can name it; the bytes
  // read are not used afterwards.
  if (store::ReportFileError(
          "read", files_.parm,
          store::ReadRecord(files_.parm, external::PrinterKey(settings_->printer), printer)) != 0) {
    merge::Say(attended_, kMessageNoFaxPrinter, {settings_->printer});
    return false;
  }
  auto& definition = TheSession().printer_definition;
  // Clearing the whole definition first keeps any setting of the printer selected before out of
  // the fax output.
  std::fill(definition.begin(), definition.end(), std::uint8_t{0});
  ByteSpan bytes(definition);
  layout::PutByte(bytes, external::PrinterField("destination"), external::kToFile);
  layout::PutText(bytes, external::PrinterField("printer id"), settings_->printer);
  // The name stays empty because Send gives Open a different path for each contact.
  layout::PutText(bytes, external::PrinterField("file name"), "");
  if (!external::TakePrinterCodes(files_.parm, attended_)) return false;
  letter_ = std::make_unique<LetterRun>(dictionary_, files_);
  return letter_->Load(layout::GetText(header, records::LetterField("name")), attended_);
}

FaxResult FaxRun::Send(ByteSpan contact, long count, char call_type) {
  const std::string dial = FaxDialString(contact, call_type, files_.p3);
  // Tested before the print file is created, so a contact without a number leaves nothing behind.
  if (dial.empty()) {
    std::string number = layout::GetText(contact, records::contact::kFaxNumber);
    ui::TrimRight(number);
    merge::Say(attended_, kMessageNoFaxNumber, {number});
    return FaxResult::kNotSent;
  }
  const std::string name = FaxRecipient(contact);
  dos::PrivateFile print;
  if (print.Create("FF" + TheSession().user_id) != 0) {
    merge::Say(attended_, kMessageCannotWrite, {std::string("FF")});
    return FaxResult::kNotSent;
  }
  // The file is closed here because the letter's output opens it again by its path.
  print.Close();
  const std::vector<dos::ChildSpec> commands = FaxPrograms(*settings_, print.path(), dial, name);
  if (merge_) {
    // Dropping the contacts of the previous call keeps each fax to one recipient.
    merge_->ClearContacts();
    merge_->Add(contact, count);
    const FaxAddition fax{print.path(), commands};
    return merge_->Run(&fax) ? FaxResult::kSent : FaxResult::kNotSent;
  }
  const int opened = letter_->Open(/*append=*/false, /*ask_form=*/false, print.path());
  // A failed Open takes the place of the print result, so 27 from either step means stopped.
  const int printed = opened == 0 ? letter_->Print(contact, count, 1) : opened;
  (void)letter_->Close();
  if (printed == 27) return FaxResult::kStopped;
  // Checked after Close, so the commands run only on a file whose output has ended without a
  // failure.
  if (printed != 0 || external::OutputFailed()) {
    // Result 1, an output that did not open, adds no message here; others, such as 175 or 176, are
    // message numbers and are shown.
    if (printed != 0 && printed != 1) merge::Say(attended_, printed);
    return FaxResult::kNotSent;
  }
  return SendPrintedFax(attended_, print.path(), commands) ? FaxResult::kSent : FaxResult::kNotSent;
}

}  // namespace ov::letters
