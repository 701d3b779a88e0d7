// Seeded random inserts, updates, deletes, seeks and walks against an in-memory model of the
// file, with full scans compared every 100 steps and after each reopen. Walks along a key,
// of records and of keys alone, meet writes through a second File between their steps, with
// read-ahead lasting as long as nothing ends it; every other stretch of 200 steps is one group
// of bulk work (where the second File may not write), begun with a run of inserts. Set OV_SEED
// to rerun one seed. It runs on every engine (kEngines).

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "platform/recman/engine.h"
#include "recman_testing.h"
#include "testing/temp_dir.h"

namespace ov::recman {
namespace {

// Records of 12 to 40 bytes (variable length):
//   0-3   key 0: text compared through a case-folding table; unique, not modifiable
//   4-5   key 1: 2-byte integer; duplicates, modifiable
//   6     key 2, first segment: one byte; unique, modifiable
//   8-11  key 2, second segment: 4-byte integer
//   7, 12.. filler
FileSpec ModelSpec() {
  FileSpec spec;
  spec.record_length = 12;
  spec.variable_length = true;
  spec.keys = {testing::Key(0, 4, kKeyAlternate),
               testing::Key(4, 2, kKeyInteger | kKeyDuplicates | kKeyModifiable),
               KeySpec{{{6, 1, kKeyModifiable}, {8, 4, kKeyInteger | kKeyModifiable}}}};
  spec.alternate = testing::UpperTable();
  return spec;
}

// A key value as the model compares it, built without the engine's key code.
using ModelKey = std::tuple<std::string, long, long>;

long Int(const std::string& bytes) {
  unsigned long v = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i)
    v |= static_cast<unsigned long>(static_cast<unsigned char>(bytes[i])) << (8 * i);
  unsigned long sign = 1ul << (8 * bytes.size() - 1);
  return static_cast<long>(v ^ sign) - static_cast<long>(sign);
}

// The raw key of a record on a key, as the key buffer holds it.
std::string RawOf(int key, const std::string& record) {
  if (key == 0) return record.substr(0, 4);
  if (key == 1) return record.substr(4, 2);
  return record.substr(6, 1) + record.substr(8, 4);
}

ModelKey ModelOf(int key, const std::string& raw) {
  if (key == 0) {
    std::string upper = raw;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return {upper, 0, 0};
  }
  if (key == 1) return {"", Int(raw), 0};
  return {raw.substr(0, 1), Int(raw.substr(1)), 0};
}

class Model {
 public:
  std::map<Position, std::string> records;

  // Positions in the order of a key.
  std::vector<Position> Order(int key) const {
    std::vector<std::pair<ModelKey, Position>> sorted;
    for (const auto& [position, record] : records) {
      sorted.emplace_back(ModelOf(key, RawOf(key, record)), position);
    }
    std::sort(sorted.begin(), sorted.end());  // equal values by position: insertion order
    std::vector<Position> order;
    for (const auto& entry : sorted) order.push_back(entry.second);
    return order;
  }
  // Whether a unique key's value is taken by a record other than skip.
  bool Taken(int key, const std::string& record, Position skip) const {
    ModelKey value = ModelOf(key, RawOf(key, record));
    for (const auto& [position, other] : records) {
      if (position != skip && ModelOf(key, RawOf(key, other)) == value) return true;
    }
    return false;
  }
  std::string Scan(int key) const {
    std::string out;
    for (Position p : Order(key)) out += (out.empty() ? "" : "|") + records.at(p);
    return out;
  }
};

using testing::EngineCase;

class ModelTest : public ::testing::TestWithParam<EngineCase> {
 protected:
  void SetUp() override {
    std::string skip = testing::UseEngine(GetParam(), dir_.path());
    if (!skip.empty()) GTEST_SKIP() << skip;
  }
  Engine& engine() { return testing::EngineAt(path_); }

  std::string RandomText(int n) {
    static const char kLetters[] = "abcdefABCDEF";
    std::string s;
    for (int i = 0; i < n; ++i) s += kLetters[Pick(0, 11)];
    return s;
  }
  std::string Bytes(long v, int n) {
    std::string s;
    for (int i = 0; i < n; ++i)
      s += static_cast<char>((static_cast<unsigned long>(v) >> (8 * i)) & 0xff);
    return s;
  }
  std::string RandomRaw(int key) {
    if (key == 0) return RandomText(4);
    if (key == 1) return Bytes(Pick(-20, 20), 2);
    return std::string(1, "pq"[Pick(0, 1)]) + Bytes(Pick(-1000, 1000), 4);
  }
  std::string RandomRecord() {
    std::string r = RandomText(4) + Bytes(Pick(-20, 20), 2) + "pq"[Pick(0, 1)] + "\xff" +
                    Bytes(Pick(-1000, 1000), 4);
    return r + std::string(Pick(0, 28), static_cast<char>(Pick(0, 255)));
  }
  long Pick(long low, long high) { return std::uniform_int_distribution<long>(low, high)(rng_); }

  void Reopen() {
    bulk_ = false;
    file_.reset();
    other_.reset();
    file_ = testing::OpenOrDie(path_);
    other_ = testing::OpenOrDie(path_);
    ASSERT_NE(file_, nullptr);
    ASSERT_NE(other_, nullptr);
  }
  void CompareScans() {
    for (int key = 0; key < 3; ++key) {
      SCOPED_TRACE("scan on key " + std::to_string(key));
      ASSERT_EQ(testing::Scan(*file_, key), model_.Scan(key));
    }
    std::string backward;
    std::vector<Position> order = model_.Order(1);
    for (auto p = order.rbegin(); p != order.rend(); ++p) {
      backward += (backward.empty() ? "" : "|") + model_.records.at(*p);
    }
    ASSERT_EQ(testing::Scan(*file_, 1, /*backward=*/true), backward);
  }
  Position RandomPosition() {
    auto it = model_.records.begin();
    std::advance(it, Pick(0, static_cast<long>(model_.records.size()) - 1));
    return it->first;
  }
  // Makes position current on key through get direct, checking the record.
  void Direct(File& file, Position position, int key) {
    std::uint8_t key_buffer[kMaxKeyLength];
    std::vector<std::uint8_t> data(100);
    std::uint16_t length = 100;
    ASSERT_EQ(file.GetDirect(position, key, key_buffer, data.data(), &length), kOk);
    const std::string& record = model_.records.at(position);
    ASSERT_EQ(std::string(reinterpret_cast<char*>(data.data()), length), record);
    ASSERT_EQ(std::string(reinterpret_cast<char*>(key_buffer), RawOf(key, record).size()),
              RawOf(key, record));
  }

  void StepInsert(File& file) {
    std::string record = RandomRecord();
    Status expected =
        model_.Taken(0, record, 0) || model_.Taken(2, record, 0) ? kDuplicateKey : kOk;
    ASSERT_EQ(testing::Insert(file, record), expected) << record;
    if (expected != kOk) return;
    Position position;
    ASSERT_EQ(file.GetPosition(&position), kOk);
    ASSERT_GT(position, last_position_);
    last_position_ = position;
    model_.records[position] = record;
  }
  void StepUpdate(File& file) {
    Position position = RandomPosition();
    ASSERT_NO_FATAL_FAILURE(Direct(file, position, static_cast<int>(Pick(0, 2))));
    std::string record = RandomRecord();
    if (Pick(0, 9) != 0) record.replace(0, 4, model_.records[position].substr(0, 4));
    // Now and then another case of the same key 0: the raw key changes, the key's place not.
    if (Pick(0, 4) == 0) record[0] = static_cast<char>(record[0] ^ 0x20);
    Status expected = kOk;
    if (ModelOf(0, RawOf(0, record)) != ModelOf(0, RawOf(0, model_.records[position]))) {
      expected = kModifiableKeyChanged;
    } else if (model_.Taken(2, record, position)) {
      expected = kDuplicateKey;
    }
    ASSERT_EQ(testing::Update(file, record), expected) << record;
    if (expected == kOk) model_.records[position] = record;
  }
  void StepDelete(File& file) {
    Position position = RandomPosition();
    ASSERT_NO_FATAL_FAILURE(Direct(file, position, 0));
    ASSERT_EQ(file.Delete(), kOk);
    // Key 0 is unique: nothing has the deleted record's value now.
    ASSERT_EQ(testing::Get(file, testing::Op::kEqual, 0, RawOf(0, model_.records[position])),
              "status 4");
    model_.records.erase(position);
  }
  void StepSeek() {
    int key = static_cast<int>(Pick(0, 2));
    std::string raw = RandomRaw(key);
    if (!model_.records.empty() && Pick(0, 1) == 0)
      raw = RawOf(key, model_.records[RandomPosition()]);
    ModelKey value = ModelOf(key, raw);
    std::vector<Position> order = model_.Order(key);
    auto at_or_after = std::find_if(order.begin(), order.end(), [&](Position p) {
      return ModelOf(key, RawOf(key, model_.records[p])) >= value;
    });
    auto after = std::find_if(order.begin(), order.end(), [&](Position p) {
      return ModelOf(key, RawOf(key, model_.records[p])) > value;
    });
    std::string expected_equal = "status 4", expected_ge = "status 9", expected_le = "status 9";
    if (at_or_after != order.end()) {
      expected_ge = model_.records[*at_or_after];
      if (ModelOf(key, RawOf(key, expected_ge)) == value) expected_equal = expected_ge;
    }
    if (after != order.begin()) expected_le = model_.records[*std::prev(after)];
    SCOPED_TRACE("seek on key " + std::to_string(key));
    ASSERT_EQ(testing::Get(*file_, testing::Op::kEqual, key, raw), expected_equal);
    ASSERT_EQ(testing::Get(*file_, testing::Op::kGreaterOrEqual, key, raw), expected_ge);
    ASSERT_EQ(testing::Get(*file_, testing::Op::kLessOrEqual, key, raw), expected_le);
  }
  // Up to 40 steps along a key from a random record, changing direction now and then. Between
  // steps, writes through the other File, and get direct of the current record (as the
  // record manager interface does before a step).
  void StepWalk() {
    const int key = static_cast<int>(Pick(0, 2));
    Position position = RandomPosition();
    ASSERT_NO_FATAL_FAILURE(Direct(*file_, position, key));
    // The current record as the File remembers it: its key value when it was read.
    std::pair<ModelKey, Position> current{ModelOf(key, RawOf(key, model_.records[position])),
                                          position};
    bool forward = Pick(0, 1) == 1;
    for (long i = Pick(1, 40); i > 0; --i) {
      long dice = Pick(0, 19);
      if (bulk_ && dice < 5) dice = 5;  // the other File waits for the bulk work to end
      if (dice < 2 && !model_.records.empty()) {
        ASSERT_NO_FATAL_FAILURE(StepUpdate(*other_));
      } else if (dice < 4) {
        ASSERT_NO_FATAL_FAILURE(StepInsert(*other_));
      } else if (dice < 5 && model_.records.size() > 1) {
        ASSERT_NO_FATAL_FAILURE(StepDelete(*other_));
      } else if (dice < 6 && model_.records.count(position) != 0) {
        ASSERT_NO_FATAL_FAILURE(Direct(*file_, position, key));
        current.first = ModelOf(key, RawOf(key, model_.records[position]));
      } else if (dice < 7) {
        forward = !forward;
      }
      // The nearest record after (before) the current one.
      std::string expected = "status 9";
      Position expected_position = 0;
      std::pair<ModelKey, Position> nearest;
      for (const auto& [p, record] : model_.records) {
        std::pair<ModelKey, Position> entry{ModelOf(key, RawOf(key, record)), p};
        if ((forward ? entry > current : entry < current) &&
            (expected_position == 0 || (forward ? entry < nearest : entry > nearest))) {
          nearest = entry;
          expected = record;
          expected_position = p;
        }
      }
      if (Pick(0, 2) == 0) {
        // A step of the key alone: the same record becomes current, its raw key comes back.
        std::uint8_t key_buffer[kMaxKeyLength];
        const Status status = forward ? file_->GetNextKeyOnly(key, key_buffer)
                                      : file_->GetPreviousKeyOnly(key, key_buffer);
        ASSERT_EQ(status, expected_position == 0 ? kEndOfFile : kOk);
        if (expected_position == 0) break;
        const std::string raw = RawOf(key, expected);
        ASSERT_EQ(std::string(reinterpret_cast<char*>(key_buffer), raw.size()), raw);
      } else {
        ASSERT_EQ(testing::Get(*file_, forward ? testing::Op::kNext : testing::Op::kPrevious, key),
                  expected);
        if (expected_position == 0) break;
      }
      ASSERT_EQ(file_->GetPosition(&position), kOk);
      ASSERT_EQ(position, expected_position);
      current = {ModelOf(key, RawOf(key, expected)), position};
    }
  }

  void Run(unsigned seed, int steps) {
    rng_.seed(seed);
    ASSERT_EQ(engine().Create(path_, ModelSpec()), kOk);
    ASSERT_NO_FATAL_FAILURE(Reopen());
    for (int step = 1; step <= steps; ++step) {
      SCOPED_TRACE("step " + std::to_string(step));
      if (step % 400 == 200) {
        ASSERT_EQ(file_->BeginBulk(), kOk);
        bulk_ = true;
        // A run of inserts, as an import makes, before anything else meets them.
        for (int i = 0; i < 150; ++i) ASSERT_NO_FATAL_FAILURE(StepInsert(*file_));
      } else if (step % 400 == 0 && bulk_) {
        ASSERT_EQ(file_->EndBulk(), kOk);
        bulk_ = false;
      }
      long dice = Pick(0, 99);
      if (dice < 35 || model_.records.empty()) {
        ASSERT_NO_FATAL_FAILURE(StepInsert(*file_));
      } else if (dice < 55) {
        ASSERT_NO_FATAL_FAILURE(StepUpdate(*file_));
      } else if (dice < 70) {
        ASSERT_NO_FATAL_FAILURE(StepDelete(*file_));
      } else if (dice < 90) {
        ASSERT_NO_FATAL_FAILURE(StepSeek());
      } else {
        ASSERT_NO_FATAL_FAILURE(StepWalk());
      }
      if (step % 100 == 0) {
        ASSERT_NO_FATAL_FAILURE(CompareScans());
      }
      if (step % 700 == 0) {
        ASSERT_NO_FATAL_FAILURE(Reopen());
        ASSERT_NO_FATAL_FAILURE(CompareScans());
      }
    }
  }

  ov::testing::TempDir dir_;
  std::string path_ = dir_ / "MODEL.DAT";
  testing::LastingReadAhead lasting_;
  std::unique_ptr<File> file_;
  std::unique_ptr<File> other_;
  Model model_;
  bool bulk_ = false;  // file_ is in bulk work
  std::mt19937 rng_;
  Position last_position_ = 0;
};

TEST_P(ModelTest, RandomOperationsMatchTheModel) {
  std::vector<unsigned> seeds = {1, 2, 3};
  if (const char* seed = std::getenv("OV_SEED")) seeds = {static_cast<unsigned>(std::atoi(seed))};
  for (unsigned seed : seeds) {
    SCOPED_TRACE("seed " + std::to_string(seed) + " (rerun with OV_SEED=" + std::to_string(seed) +
                 ")");
    model_.records.clear();
    last_position_ = 0;
    Run(seed, 2100);
    if (HasFatalFailure()) return;
  }
}

INSTANTIATE_TEST_SUITE_P(Engines, ModelTest, ::testing::ValuesIn(testing::kEngines),
                         testing::EngineName);

}  // namespace
}  // namespace ov::recman
