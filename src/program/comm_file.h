// The comm file: the 2752-byte record through which the menu program hands the main program
// its working state, and through which the main program hands back the settings a run can
// change. 16-bit values are little-endian signed words; text fields are fixed-width, blank-
// or NUL-padded and unterminated unless noted. kCommFields below is the layout; each field
// names the session setting it is copied into and whether shutdown writes it back.
//
//   offset  width  field                                                   written back
//   96      3      id prefix                                               no
//   100     10     database name                                           no
//   111     30     organisation name                                       no
//   144     66     database directory                                      no
//   211     66     activity directory                                      no
//   278     66     definitions directory                                   no
//   345     45     modem set-up string 1                                   no
//   390     45     modem set-up string 2                                   no
//   435     2      country code                                            no
//   437     1      multi-contact ('Y')                                     no
//   438     10     task key, then 5 zero bytes (448-452)                   no
//   489     3      user id                                                 no
//   492     1      user group                                              no
//   494     6      loaded form id, then a NUL (500)                        yes
//   501     1      layout digit                                            yes
//   522     2      DOS-commands switch                                     yes
//   524     2      owner checks                                            yes
//   526     2      dialer switch                                           yes
//   528     2      formal-salutation switch                                yes
//   530     2      letter-logging switch                                   yes
//   534     2      modem ready                                             yes
//   536     2      follow-up rule                                          yes
//   538     5 x 2  colours: normal, label, highlight, message, background  yes
//   548     2      users                                                   no
//   554     2      COM port index                                          yes
//   556     2      access level                                            no
//   558     2      window attribute (the preferences change it)            yes
//   560     1      automatic numbering ('Y')                               yes
//   662     246    database record (VOLUME.SYS "01")                       no
//   908     820    current printer definition                              yes
//   1728    512x2  pending keys: 16-bit key codes ending with a zero code  see WriteBack
//
// Every other byte belongs to the menu program and is left as the file holds it.

#ifndef OV_PROGRAM_COMM_FILE_H_
#define OV_PROGRAM_COMM_FILE_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/coding.h"
#include "platform/console/keys.h"
#include "platform/layout.h"
#include "session/session.h"

namespace ov::program {

constexpr std::size_t kCommFileSize = 2752;

// How a text field is taken into the session.
enum class Taken : std::uint8_t {
  kAsIs,          // as the file holds it, up to a NUL
  kTrimmed,       // trailing characters of code 32 and below removed
  kRightAligned,  // "%W.Ws" for the field's width W, as the keys built from it need
};

// The session setting a field is copied into: a member of the session or of its colours, or
// none (zero bytes; the pending keys, which go to macro playback).
using CommSetting =
    std::variant<std::monostate, std::string Session::*, char Session::*, int Session::*,
                 int Colours::*, decltype(Session::database_record) Session::*,
                 decltype(Session::printer_definition) Session::*>;

struct CommField : layout::Field {
  bool written_back = false;
  CommSetting setting = std::monostate{};
  Taken taken = Taken::kAsIs;
};

namespace comm_layout {

using enum layout::Kind;
using enum Taken;
constexpr bool kBack = true;
constexpr bool kKept = false;

// The layout of the comm file, in offset order.
inline constexpr CommField kCommFields[] = {
    {{"id prefix", 96, 3, kText}, kKept, &Session::id_prefix},
    {{"database name", 100, 10, kText}, kKept, &Session::database_name, kRightAligned},
    {{"organisation name", 111, 30, kText}, kKept, &Session::organisation_name, kTrimmed},
    {{"database directory", 144, 66, kText}, kKept, &Session::database_dir, kTrimmed},
    {{"activity directory", 211, 66, kText}, kKept, &Session::activity_dir, kTrimmed},
    {{"definitions directory", 278, 66, kText}, kKept, &Session::definitions_dir, kTrimmed},
    {{"modem set-up 1", 345, 45, kText}, kKept, &Session::modem_setup1},
    {{"modem set-up 2", 390, 45, kText}, kKept, &Session::modem_setup2},
    {{"country code", 435, 2, kText}, kKept, &Session::country_code},
    {{"multi-contact", 437, 1, kByte}, kKept, &Session::multi_contact},
    {{"task key", 438, 10, kText}, kKept, &Session::task_key},
    {{"task key end", 448, 5, kZero}, kKept},
    {{"user id", 489, 3, kText}, kKept, &Session::user_id},
    {{"user group", 492, 1, kByte}, kKept, &Session::user_group},
    {{"loaded form id", 494, 6, kText}, kBack, &Session::loaded_form_id, kRightAligned},
    {{"loaded form id end", 500, 1, kZero}, kBack},
    {{"layout digit", 501, 1, kDigit}, kBack, &Session::layout_digit},
    {{"DOS commands", 522, 2, kWord}, kBack, &Session::dos_commands},
    {{"owner checks", 524, 2, kWord}, kBack, &Session::owner_checks},
    {{"dialer", 526, 2, kWord}, kBack, &Session::dialer},
    {{"formal salutation", 528, 2, kWord}, kBack, &Session::formal_salutation},
    {{"letter logging", 530, 2, kWord}, kBack, &Session::letter_logging},
    {{"modem ready", 534, 2, kWord}, kBack, &Session::modem_ready},
    {{"follow-up rule", 536, 2, kWord}, kBack, &Session::follow_up_rule},
    {{"normal colour", 538, 2, kWord}, kBack, &Colours::normal},
    {{"label colour", 540, 2, kWord}, kBack, &Colours::label},
    {{"highlight colour", 542, 2, kWord}, kBack, &Colours::highlight},
    {{"message colour", 544, 2, kWord}, kBack, &Colours::message},
    {{"background colour", 546, 2, kWord}, kBack, &Colours::background},
    {{"users", 548, 2, kWord}, kKept, &Session::users},
    {{"COM port", 554, 2, kWord}, kBack, &Session::com_port},
    {{"access level", 556, 2, kWord}, kKept, &Session::access_level},
    {{"window attribute", 558, 2, kWord}, kBack, &Colours::window_attribute},
    {{"automatic numbering", 560, 1, kByte}, kBack, &Session::auto_numbering},
    {{"database record", 662, 246, kBytes}, kKept, &Session::database_record},
    {{"printer definition", 908, 820, kBytes}, kBack, &Session::printer_definition},
    {{"pending keys", 1728, 2, kKeyCodes, 512}, kBack},
};

}  // namespace comm_layout

using comm_layout::kCommFields;
static_assert(layout::IsValidLayout(kCommFields, kCommFileSize));

// The comm-file field named `name`; a name the table lacks is a compile error.
consteval const CommField& CommFileField(std::string_view name) {
  return layout::Named(kCommFields, name);
}

// Codes the pending keys hold at most; the zero code that ends them fills the field.
constexpr std::size_t kMaxPendingKeys = CommFileField("pending keys").count - 1;

// Copies the comm-file settings of `image` into the session: texts as the file holds them
// (up to a NUL), the organisation name and the three directories with trailing characters of
// code 32 and below removed, the database name as "%10.10s" and the loaded form id as
// "%6.6s", bytes as characters, words as signed 16-bit values, records byte for byte.
// REQUIRES: image.size() >= kCommFileSize.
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

// What shutdown stores: the fields of kCommFields marked written back, from the session, and
// the pending keys from `undelivered` (the keys macro playback has not yet typed; empty when
// it has stopped). Every other byte of `image` stays as it is.
// REQUIRES: image.size() >= kCommFileSize.
void WriteBack(const Session& session, std::span<const console::KeyCode> undelivered,
               ByteSpan image);

}  // namespace ov::program

#endif  // OV_PROGRAM_COMM_FILE_H_
