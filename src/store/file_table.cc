#include "store/file_table.h"

#include <algorithm>
#include <cstring>

#include "platform/coding.h"
#include "platform/recman/pg_module.h"
#include "platform/recman/pg_setting.h"

namespace ov::store {

FileControlBlock* Entry(Handle handle) {
  if (handle < kFirstHandle || handle > kLastHandle) return nullptr;
  return Table()[handle].get();
}

std::array<std::unique_ptr<FileControlBlock>, kLastHandle + 1>& Table() {
  static std::array<std::unique_ptr<FileControlBlock>, kLastHandle + 1> table;
  return table;
}

bool& Initialised() {
  static bool initialised = false;
  return initialised;
}

namespace {

// Both engines as one: files go to the engine of their directory; stop, start and reset go
// to both, so that they act on every file of the process whichever engine serves it (the
// server's engine once it is loaded: no call reaches it while the SQLite engine is stopped).
// The host error is kept for the process, whichever engine failed last.
class BothEngines final : public recman::Engine {
 public:
  Status Create(const std::string& path, const recman::FileSpec& spec) override {
    return EngineFor(path).Create(path, spec);
  }
  Status Open(const std::string& path, int mode, std::unique_ptr<recman::File>* file) override {
    return EngineFor(path).Open(path, mode, file);
  }
  Status Reset() override {
    Status status = recman::SqliteEngine().Reset();
    Status server = recman::PgModuleLoaded() ? recman::PgEngine().Reset() : recman::kOk;
    return status != 0 ? status : server;
  }
  Status Stop() override {
    Status status = recman::SqliteEngine().Stop();
    if (recman::PgModuleLoaded()) (void)recman::PgEngine().Stop();
    return status;
  }
  void Start() override {
    recman::SqliteEngine().Start();
    if (recman::PgModuleLoaded()) recman::PgEngine().Start();
  }
  bool active() const override { return recman::SqliteEngine().active(); }
  int last_os_error() const override { return recman::SqliteEngine().last_os_error(); }
  Status Check(const std::string& path, std::vector<std::string>* problems) override {
    return EngineFor(path).Check(path, problems);
  }
};

}  // namespace

recman::Engine& TheEngine() {
  static BothEngines* const engines = new BothEngines;
  return *engines;
}

recman::Engine& EngineFor(const std::string& host_path) {
  recman::PgSetting setting;
  // A setting that cannot be used still goes to the server's engine, which refuses it and
  // says why, rather than to files the directory's owner did not mean.
  if (recman::ReadPgSetting(host_path, &setting) == recman::kFileNotFound) {
    return recman::SqliteEngine();
  }
  return recman::PgEngine();
}

KeyBuffer BuildKey(std::string_view text, int length) {
  KeyBuffer key{};
  std::size_t n =
      std::min({text.find('\0'), text.size(), static_cast<std::size_t>(length), key.size()});
  std::memcpy(key.data(), text.data(), n);
  return key;
}

void SetKeyText(const KeyBuffer& key, int length, std::string* text) {
  const auto n = static_cast<std::size_t>(std::clamp(length, 0, static_cast<int>(key.size())));
  const auto* begin = reinterpret_cast<const char*>(key.data());
  text->assign(begin, std::find(begin, begin + n, '\0'));
}

std::string KeyText(const KeyBuffer& key, int length) {
  std::string text;
  SetKeyText(key, length, &text);
  return text;
}

RecordBuffer::RecordBuffer(const FileControlBlock& fcb)
    : capacity_(static_cast<std::uint16_t>(std::clamp(fcb.record_buffer_length, 1, 65535))) {}

std::uint8_t* RecordBuffer::data() {
  if (data_ == nullptr) data_ = std::make_unique_for_overwrite<std::uint8_t[]>(capacity_);
  return data_.get();
}

void CopyRecord(const std::uint8_t* record, std::uint16_t length, std::span<std::uint8_t> out) {
  if (out.empty() || length < 2) return;
  std::size_t n =
      std::min<std::size_t>({DecodeFixed16(ConstByteSpan(record, 2)), length, out.size()});
  std::memcpy(out.data(), record, n);
}

}  // namespace ov::store
