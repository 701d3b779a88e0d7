#include "program/comm_file.h"

#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <vector>

#include "macros/macros.h"
#include "records/volume_records.h"
#include "ui/keyboard.h"

namespace ov::program {
namespace {

using console::KeyCode;

constexpr const CommField& kPending = CommFileField("pending keys");

std::vector<Byte> Pattern() {
  std::vector<Byte> image(kCommFileSize);
  for (std::size_t i = 0; i < image.size(); ++i) image[i] = static_cast<Byte>(i * 7 + 3);
  return image;
}

void PutKeys(std::vector<Byte>& image, const std::vector<KeyCode>& keys) {
  layout::Clear(image, kPending);
  for (std::size_t i = 0; i < keys.size(); ++i) layout::PutWord(image, kPending, keys[i], i);
}

const CommField* FieldAt(std::size_t offset) {
  for (const CommField& field : kCommFields) {
    if (offset >= field.offset && offset < field.End()) return &field;
  }
  return nullptr;
}

// The comm settings of a session, one "name=value" line per field of the comm file (only
// those written back when `written_back_only`), so that whole sessions compare as text.
std::string Describe(const Session& s, bool written_back_only = false) {
  std::string out;
  for (const CommField& field : kCommFields) {
    if (written_back_only && !field.written_back) continue;
    std::visit(
        [&](auto member) {
          using Member = decltype(member);
          if constexpr (std::is_same_v<Member, std::monostate>) {
            return;
          } else if constexpr (std::is_same_v<Member, int Colours::*>) {
            out += std::string(field.name) + "=" + std::to_string(s.colours.*member) + "\n";
          } else {
            const auto& value = s.*member;
            out += std::string(field.name) + "=";
            using Value = std::remove_cvref_t<decltype(value)>;
            if constexpr (std::is_same_v<Value, std::string>) {
              out += "\"" + value + "\"";
            } else if constexpr (std::is_same_v<Value, char> || std::is_same_v<Value, int>) {
              out += std::to_string(value);
            } else {  // a record: its bytes that are not zero
              for (std::size_t i = 0; i < value.size(); ++i) {
                if (value[i] != 0) out += std::to_string(i) + ":" + std::to_string(value[i]) + " ";
              }
            }
            out += "\n";
          }
        },
        field.setting);
  }
  return out;
}

// Every comm setting set, texts to their full width.
Session FullSession() {
  Session s;
  s.id_prefix = "ABC";
  s.database_name = "SALESNORTH";
  s.organisation_name = "Demo Sales";
  s.database_dir = "C:\\DATA\\SALES";
  s.activity_dir = "C:\\DATA\\ACT";
  s.definitions_dir = "C:\\DATA\\DEFS";
  s.modem_setup1 = "ATZ" + std::string(42, ' ');  // as-is texts come back blank-padded
  s.modem_setup2 = "ATDT" + std::string(41, ' ');
  s.country_code = "US";
  s.multi_contact = 'Y';
  s.task_key = "DAILY12345";
  s.user_id = "JD1";
  s.user_group = 'G';
  s.loaded_form_id = "LABELS";
  s.layout_digit = '2';
  s.dos_commands = 1;
  s.owner_checks = 1;
  s.dialer = 1;
  s.formal_salutation = 1;
  s.letter_logging = 2;
  s.modem_ready = 1;
  s.follow_up_rule = 7;
  s.colours = {7, 11, 15, 14, 1, 16};
  s.users = 3;
  s.com_port = 1;
  s.access_level = -1;
  s.auto_numbering = 'Y';
  layout::PutWord(s.database_record, records::DatabaseField("highest layout"), 2);
  s.printer_definition[819] = 'P';
  return s;
}

TEST(CommFileTest, EncodeThenDecodeGivesEverySettingBack) {
  const Session s = FullSession();
  std::vector<Byte> image(kCommFileSize, 0xEE);
  EncodeCommFile(s, image);
  Session back;
  DecodeCommFile(image, &back);
  EXPECT_EQ(Describe(back), Describe(s));

  // The zero fields are zero; bytes outside every field stay as they were.
  for (std::size_t i = 0; i < kCommFileSize; ++i) {
    const CommField* field = FieldAt(i);
    if (field == nullptr) {
      ASSERT_EQ(image[i], 0xEE) << "offset " << i;
    } else if (field->kind == layout::Kind::kZero) {
      ASSERT_EQ(image[i], 0) << field->name;
    }
  }
}

// How each text field is taken: as stored up to a NUL, trimmed, or right-aligned.
TEST(CommFileTest, TextsAreTakenAsTheirFieldSays) {
  struct Case {
    std::string_view field;
    std::string stored;  // the field's bytes; the rest of the field is zero
    std::string taken;
  };
  const Case cases[] = {
      {"id prefix", std::string("AB\0", 3), "AB"},
      {"user id", "JD ", "JD "},
      {"database name", std::string("SALES\0", 6), "     SALES"},
      {"database name", "SALES     ", "SALES     "},
      {"loaded form id", std::string("AB\0", 3), "    AB"},
      {"loaded form id", "FORM1X", "FORM1X"},
      {"organisation name", "Acme\t  ", "Acme"},
      {"database directory", "C:\\DATA\\SALES   ", "C:\\DATA\\SALES"},
      {"task key", "DAILY12345", "DAILY12345"},
  };
  for (const Case& c : cases) {
    const CommField& field = *layout::FindField(kCommFields, c.field);
    std::vector<Byte> image(kCommFileSize, 0);
    std::copy(c.stored.begin(), c.stored.end(), image.begin() + field.offset);
    Session s;
    DecodeCommFile(image, &s);
    EXPECT_EQ(s.*std::get<std::string Session::*>(field.setting), c.taken) << c.field;
  }

  // The task key is its first 10 characters, whatever its zero bytes hold.
  std::vector<Byte> image(kCommFileSize, 'X');
  Session s;
  DecodeCommFile(image, &s);
  EXPECT_EQ(s.task_key, "XXXXXXXXXX");
}

TEST(CommFileTest, WriteBackChangesOnlyTheWrittenBackFields) {
  const std::vector<Byte> original = Pattern();
  Session before;
  DecodeCommFile(original, &before);
  const Session s = FullSession();

  std::vector<Byte> image = original;
  const std::vector<KeyCode> undelivered = {'x', console::kKeyF10};
  WriteBack(s, undelivered, image);

  for (std::size_t i = 0; i < kCommFileSize; ++i) {
    const CommField* field = FieldAt(i);
    if (field == nullptr || !field->written_back) {
      ASSERT_EQ(image[i], original[i]) << "offset " << i;
    }
  }
  Session after;
  DecodeCommFile(image, &after);
  EXPECT_EQ(Describe(after, /*written_back_only=*/true), Describe(s, true));
  // The settings not written back read as the file held them, not as the session has them.
  EXPECT_EQ(after.user_id, before.user_id);
  EXPECT_EQ(after.access_level, before.access_level);
  EXPECT_EQ(image[CommFileField("loaded form id end").offset], 0);

  EXPECT_EQ(PendingKeys(image), undelivered);
  for (std::size_t i = 2; i < kPending.count; ++i)
    ASSERT_EQ(layout::GetWord(image, kPending, i), 0);
}

TEST(CommFileTest, PendingKeysEndAtTheFirstZeroAndAtMost511AreWritten) {
  std::vector<Byte> image(kCommFileSize, 0);
  PutKeys(image, {'a', 'b', 0, 'c'});
  EXPECT_EQ(PendingKeys(image), (std::vector<KeyCode>{'a', 'b'}));
  PutKeys(image, {});
  EXPECT_TRUE(PendingKeys(image).empty());

  // All 512 words of the field are keys when none is zero.
  std::fill(image.begin() + kPending.offset, image.end(), 0x41);
  EXPECT_EQ(PendingKeys(image).size(), 512u);

  std::vector<KeyCode> many(600, 'k');
  EncodePendingKeys(many, image);
  EXPECT_EQ(PendingKeys(image).size(), kMaxPendingKeys);
  EXPECT_EQ(layout::GetWord(image, kPending, kPending.count - 1), 0);
}

// What shutdown hands back comes from the playback: the keys not yet typed while it runs,
// nothing once it has typed them all.
TEST(CommFileTest, PendingKeysAreHandedBackOnlyWhilePlaybackRuns) {
  const std::vector<KeyCode> pending = {'a', 'b', 'c'};
  macros::StartPlayback(pending);
  EXPECT_EQ(ui::GetKey(), 'a');
  ASSERT_TRUE(macros::Playing());
  std::vector<Byte> image(kCommFileSize, 0x55);
  WriteBack(Session{}, macros::UndeliveredKeys(), image);
  EXPECT_EQ(PendingKeys(image), (std::vector<KeyCode>{'b', 'c'}));

  EXPECT_EQ(ui::GetKey(), 'b');
  EXPECT_EQ(ui::GetKey(), 'c');
  ASSERT_FALSE(macros::Playing());
  WriteBack(Session{}, macros::UndeliveredKeys(), image);
  for (std::size_t i = kPending.offset; i < kCommFileSize; ++i) ASSERT_EQ(image[i], 0);
  macros::ReleaseMacros();
}

}  // namespace
}  // namespace ov::program
