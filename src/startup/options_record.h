// The options record of PARM.SYS (key "*******", seven asterisks): system options read once at
// start-up. Start-up takes the word-processor code, the documents directory and the document
// extension; the other fields belong to letters and printing.
//
//   offset  width  field
//   0       2      record envelope: the record's length
//   2       7      key "*******"
//   14      6 x 4  default printer id of printer port d (d = 0-3) at 14 + 6 * d
//   39      1      word-processor code (blank or '0' none, '1'-'5' a word processor)
//   40      30     word-processor program path
//   70      30     documents directory; trailing blanks removed, "\" appended when not empty
//   100     3      document extension: "." + these characters, none when blank
//   103     1      option character passed to the word-processor helper

#ifndef OV_STARTUP_OPTIONS_RECORD_H_
#define OV_STARTUP_OPTIONS_RECORD_H_

#include <cstddef>

#include "platform/coding.h"
#include "session/session.h"

namespace ov::startup {

inline constexpr char kParmFileName[] = "PARM.SYS";
inline constexpr char kOptionsKey[] = "*******";

constexpr std::size_t kParmKeyLength = 7;
constexpr std::size_t kOptionsKeyOffset = 2;
constexpr std::size_t kOptionsPortPrinters = 14;
constexpr std::size_t kOptionsPrinterIdWidth = 6;
constexpr int kOptionsPorts = 4;
constexpr std::size_t kOptionsWordProcessor = 39;
constexpr std::size_t kOptionsWordProcessorPath = 40;
constexpr std::size_t kOptionsWordProcessorPathWidth = 30;
constexpr std::size_t kOptionsDocumentsDir = 70;
constexpr std::size_t kOptionsDocumentsDirWidth = 30;
constexpr std::size_t kOptionsDocumentExtension = 100;
constexpr std::size_t kOptionsDocumentExtensionWidth = 3;
constexpr std::size_t kOptionsHelperOption = 103;
constexpr std::size_t kOptionsRecordSize = 104;

static_assert(kOptionsPortPrinters + kOptionsPorts * kOptionsPrinterIdWidth <
              kOptionsWordProcessor);
static_assert(kOptionsWordProcessorPath + kOptionsWordProcessorPathWidth == kOptionsDocumentsDir);
static_assert(kOptionsDocumentsDir + kOptionsDocumentsDirWidth == kOptionsDocumentExtension);
static_assert(kOptionsDocumentExtension + kOptionsDocumentExtensionWidth == kOptionsHelperOption);

// Takes the word-processor code, documents directory and document extension of an options
// record into the session. An all-zero record gives code 0, no directory and no extension.
// REQUIRES: record.size() >= kOptionsRecordSize.
void TakeOptions(ConstByteSpan record, Session* session);

}  // namespace ov::startup

#endif  // OV_STARTUP_OPTIONS_RECORD_H_
