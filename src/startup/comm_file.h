// The comm file: the 2752-byte record through which the menu program hands the main program
// its working state, and through which the main program hands back the settings a run can
// change. 16-bit values are little-endian signed words; text fields are fixed-width, blank-
// or NUL-padded and unterminated unless noted.
//
//   offset  width  field                       written back
//   96      3      id prefix                   no
//   100     10     database name               no
//   111     30     organisation name           no
//   144     66     database directory          no
//   211     66     activity directory          no
//   278     66     definitions directory       no
//   345     45     modem set-up string 1       no
//   390     45     modem set-up string 2       no
//   435     2      country code                no
//   437     1      multi-contact ('Y')         no
//   438     15     task key: 10 characters, then zero bytes    no
//   489     3      user id                     no
//   492     1      user group                  no
//   494     6      loaded form id              yes: the 6 characters and a NUL at 500
//   501     1      layout digit                yes
//   522     2      DOS-commands switch         yes
//   524     2      owner checks                yes
//   526     2      dialer switch               yes
//   528     2      formal-salutation switch    yes
//   530     2      letter-logging switch       yes
//   534     2      modem ready                 yes
//   536     2      follow-up rule              yes
//   538     10     colours: normal, label, highlight, message, background    yes
//   548     2      users                       no
//   554     2      COM port index              yes
//   556     2      access level                no
//   558     2      window attribute            no
//   560     1      automatic numbering ('Y')   yes
//   662     246    database record (VOLUME.SYS "01")    no
//   908     820    current printer definition  yes
//   1728    1024   pending keys: 16-bit key codes ending with a zero code    see WriteBack
//
// Every other byte belongs to the menu program and is left as the file holds it.

#ifndef OV_STARTUP_COMM_FILE_H_
#define OV_STARTUP_COMM_FILE_H_

#include <array>
#include <cstddef>
#include <span>
#include <vector>

#include "platform/coding.h"
#include "platform/console/keys.h"
#include "session/session.h"

namespace ov::startup {

constexpr std::size_t kCommFileSize = 2752;

constexpr std::size_t kCommIdPrefix = 96;
constexpr std::size_t kCommIdPrefixWidth = 3;
constexpr std::size_t kCommDatabaseName = 100;
constexpr std::size_t kCommDatabaseNameWidth = 10;
constexpr std::size_t kCommOrganisationName = 111;
constexpr std::size_t kCommOrganisationNameWidth = 30;
constexpr std::size_t kCommDatabaseDir = 144;
constexpr std::size_t kCommActivityDir = 211;
constexpr std::size_t kCommDefinitionsDir = 278;
constexpr std::size_t kCommDirWidth = 66;
constexpr std::size_t kCommModemSetup1 = 345;
constexpr std::size_t kCommModemSetup2 = 390;
constexpr std::size_t kCommModemSetupWidth = 45;
constexpr std::size_t kCommCountryCode = 435;
constexpr std::size_t kCommCountryCodeWidth = 2;
constexpr std::size_t kCommMultiContact = 437;
constexpr std::size_t kCommTaskKey = 438;
constexpr std::size_t kCommTaskKeyWidth = 15;
constexpr std::size_t kCommTaskIdWidth = 10;
constexpr std::size_t kCommUserId = 489;
constexpr std::size_t kCommUserIdWidth = 3;
constexpr std::size_t kCommUserGroup = 492;
constexpr std::size_t kCommLoadedFormId = 494;
constexpr std::size_t kCommLoadedFormIdWidth = 6;
constexpr std::size_t kCommLayoutDigit = 501;
constexpr std::size_t kCommDosCommands = 522;
constexpr std::size_t kCommOwnerChecks = 524;
constexpr std::size_t kCommDialer = 526;
constexpr std::size_t kCommFormalSalutation = 528;
constexpr std::size_t kCommLetterLogging = 530;
constexpr std::size_t kCommModemReady = 534;
constexpr std::size_t kCommFollowUpRule = 536;
constexpr std::size_t kCommNormalColour = 538;
constexpr std::size_t kCommLabelColour = 540;
constexpr std::size_t kCommHighlightColour = 542;
constexpr std::size_t kCommMessageColour = 544;
constexpr std::size_t kCommBackgroundColour = 546;
constexpr std::size_t kCommUsers = 548;
constexpr std::size_t kCommComPort = 554;
constexpr std::size_t kCommAccessLevel = 556;
constexpr std::size_t kCommWindowAttribute = 558;
constexpr std::size_t kCommAutoNumbering = 560;
constexpr std::size_t kCommDatabaseRecord = 662;
constexpr std::size_t kCommDatabaseRecordWidth = 246;
constexpr std::size_t kCommPrinterDefinition = 908;
constexpr std::size_t kCommPrinterDefinitionWidth = 820;
constexpr std::size_t kCommPendingKeys = 1728;
constexpr std::size_t kCommPendingKeysWidth = 1024;

// Codes the pending keys hold at most; the zero code that ends them fills the field.
constexpr std::size_t kMaxPendingKeys = kCommPendingKeysWidth / 2 - 1;

static_assert(kCommPendingKeys + kCommPendingKeysWidth == kCommFileSize);
static_assert(kCommPrinterDefinition + kCommPrinterDefinitionWidth == kCommPendingKeys);
static_assert(kCommDatabaseRecord + kCommDatabaseRecordWidth == kCommPrinterDefinition);
static_assert(sizeof(Session::database_record) == kCommDatabaseRecordWidth);
static_assert(sizeof(Session::printer_definition) == kCommPrinterDefinitionWidth);

// A byte range of the comm file that shutdown stores again.
struct WrittenBackRange {
  std::size_t offset;
  std::size_t width;
};

// The ranges WriteBack overwrites from the session, the pending keys aside.
constexpr std::array<WrittenBackRange, 7> kWrittenBackRanges{{
    {kCommLoadedFormId, kCommLoadedFormIdWidth + 1},  // 6 characters and a NUL
    {kCommLayoutDigit, 1},
    {kCommDosCommands, 10},  // the five switches 522-531
    {kCommModemReady, 14},   // modem ready, follow-up rule, the five colours: 534-547
    {kCommComPort, 2},
    {kCommAutoNumbering, 1},
    {kCommPrinterDefinition, kCommPrinterDefinitionWidth},
}};

// Copies the comm-file settings of `image` into the session: texts as the file holds them
// (up to a NUL), the organisation name and the three directories with trailing characters of
// code 32 and below removed, the database name as "%10.10s", the task key's first 10
// characters, words as signed 16-bit values. REQUIRES: image.size() >= kCommFileSize.
void DecodeCommFile(ConstByteSpan image, Session* session);

// Writes every comm-file setting of the session into `image`: texts blank-padded, the task key
// followed by zero bytes, the loaded form id followed by a NUL. Bytes outside the fields and
// the pending keys are left alone. REQUIRES: image.size() >= kCommFileSize.
void EncodeCommFile(const Session& session, ByteSpan image);

// The pending keys of `image`: its codes before the first zero code (at most 512).
// REQUIRES: image.size() >= kCommFileSize.
std::vector<console::KeyCode> PendingKeys(ConstByteSpan image);

// Sets the 1024 bytes of pending keys to `keys` (at most kMaxPendingKeys of them; zero codes
// among them end the sequence) followed by zero bytes. REQUIRES: image.size() >= kCommFileSize.
void EncodePendingKeys(std::span<const console::KeyCode> keys, ByteSpan image);

// What shutdown stores: the fields of kWrittenBackRanges from the session and the pending keys
// from `undelivered` (the keys macro playback has not yet typed; empty when it has stopped).
// Every other byte of `image` stays as it is. REQUIRES: image.size() >= kCommFileSize.
void WriteBack(const Session& session, std::span<const console::KeyCode> undelivered,
               ByteSpan image);

}  // namespace ov::startup

#endif  // OV_STARTUP_COMM_FILE_H_
