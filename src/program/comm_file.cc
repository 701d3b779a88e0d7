/*
 * Copies session settings out of and into a fixed-layout byte image, driven by the kCommFields
 * table. Decode and Encode visit a row's member pointer, Setting turns it into a reference in the
 * session or its colours, and the Take or Store overload for that type moves the bytes. Rows
 * without a member do nothing in the visit: zero fields are cleared on encoding, and the pending
 * keys have functions of their own. The checks at the top run at compile time and tie each row's
 * kind to its member type.
 */
#include "program/comm_file.h"

#include <algorithm>
#include <string>
#include <type_traits>

#include "ui/text.h"

namespace ov::program {

namespace {

using layout::Kind;

template <typename T>
constexpr bool Holds(const CommField& field) {
  return std::holds_alternative<T>(field.setting);
}

// Each field's setting has the type its kind reads into, and only texts have a rule for
// taking them.
constexpr bool SettingFitsKind(const CommField& field) {
  if (field.kind != Kind::kText && field.taken != Taken::kAsIs) return false;
  switch (field.kind) {
    case Kind::kText:
      return Holds<std::string Session::*>(field);
    case Kind::kByte:
    case Kind::kDigit:
      return Holds<char Session::*>(field);
    case Kind::kWord:
      return Holds<int Session::*>(field) || Holds<int Colours::*>(field);
    case Kind::kBytes:
      // The width has to equal the array's size because Take copies field.width bytes into the
      // array without a bound of its own.
      return (Holds<decltype(Session::database_record) Session::*>(field) &&
              field.width == sizeof(Session::database_record)) ||
             (Holds<decltype(Session::printer_definition) Session::*>(field) &&
              field.width == sizeof(Session::printer_definition));
    default:
      return Holds<std::monostate>(field);
  }
}

constexpr bool SettingsFitKinds() {
  return std::all_of(std::begin(kCommFields), std::end(kCommFields), SettingFitsKind);
}
static_assert(SettingsFitKinds());

constexpr const CommField& kPendingKeys = CommFileField("pending keys");

// The setting a member pointer names in a session.
template <typename S, typename T>
auto& Setting(S& session, T Session::*member) {
  // S may be const or not, so Encode reads and Decode writes through the same helper.
  return session.*member;
}
template <typename S>
auto& Setting(S& session, int Colours::*member) {
  return session.colours.*member;
}

void Take(const CommField& field, ConstByteSpan image, std::string& text) {
  text = layout::GetText(image, field);
  if (field.taken == Taken::kTrimmed) ui::TrimRight(text);
  // Five characters before a NUL in a field of width 10 get 5 blanks in front; a text that fills
  // the field gets none. The subtraction is unsigned, so it relies on the text being no longer
  // than the field.
  if (field.taken == Taken::kRightAligned) text.insert(0, field.width - text.size(), ' ');
}
void Take(const CommField& field, ConstByteSpan image, char& c) {
  c = static_cast<char>(layout::GetByte(image, field));
}
void Take(const CommField& field, ConstByteSpan image, int& word) {
  word = layout::GetSignedWord(image, field);
}
template <std::size_t N>
void Take(const CommField& field, ConstByteSpan image, std::array<Byte, N>& bytes) {
  const ConstByteSpan from = layout::Bytes(image, field);
  std::copy(from.begin(), from.end(), bytes.begin());
}

void Store(const CommField& field, const std::string& text, ByteSpan image) {
  layout::PutText(image, field, text);
}
void Store(const CommField& field, char c, ByteSpan image) {
  layout::PutByte(image, field, static_cast<Byte>(c));
}
void Store(const CommField& field, int word, ByteSpan image) {
  // Keeps the low 16 bits: -1 is stored as 0xFFFF and reads back as -1, but 70000 would come back
  // as 4464.
  layout::PutWord(image, field, static_cast<std::uint16_t>(word));
}
template <std::size_t N>
void Store(const CommField& field, const std::array<Byte, N>& bytes, ByteSpan image) {
  std::copy(bytes.begin(), bytes.end(), layout::Bytes(image, field).begin());
}

void Decode(const CommField& field, ConstByteSpan image, Session& session) {
  std::visit(
      [&](auto member) {
        if constexpr (!std::is_same_v<decltype(member), std::monostate>) {
          Take(field, image, Setting(session, member));
        }
      },
      field.setting);
}

// Writes one field from the session; the pending keys are not the session's.
void Encode(const CommField& field, const Session& session, ByteSpan image) {
  if (field.kind == Kind::kZero) layout::Clear(image, field);
  std::visit(
      [&](auto member) {
        if constexpr (!std::is_same_v<decltype(member), std::monostate>) {
          Store(field, Setting(session, member), image);
        }
      },
      field.setting);
}

}  // namespace

void DecodeCommFile(ConstByteSpan image, Session* session) {
  for (const CommField& field : kCommFields) Decode(field, image, *session);
}

void EncodeCommFile(const Session& session, ByteSpan image) {
  for (const CommField& field : kCommFields) Encode(field, session, image);
}

std::vector<console::KeyCode> PendingKeys(ConstByteSpan image) {
  std::vector<console::KeyCode> keys;
  for (std::size_t i = 0; i < kPendingKeys.count; ++i) {
    const console::KeyCode code = layout::GetWord(image, kPendingKeys, i);
    if (code == console::kKeyNone) break;
    keys.push_back(code);
  }
  return keys;
}

void EncodePendingKeys(std::span<const console::KeyCode> keys, ByteSpan image) {
  // Clearing first supplies the ending zero code and removes codes left from a longer sequence. Of
  // 600 nonzero keys the first 511 are stored, so the last slot stays zero.
  layout::Clear(image, kPendingKeys);
  for (std::size_t i = 0; i < keys.size() && i < kMaxPendingKeys; ++i) {
    if (keys[i] == console::kKeyNone) break;
    layout::PutWord(image, kPendingKeys, keys[i], i);
  }
}

void WriteBack(const Session& session, std::span<const console::KeyCode> undelivered,
               ByteSpan image) {
  for (const CommField& field : kCommFields) {
    if (field.written_back) Encode(field, session, image);
  }
  // The pending keys' row is marked written back too, but Encode does nothing for it, so their
  // codes are set here.
  EncodePendingKeys(undelivered, image);
}

}  // namespace ov::program
