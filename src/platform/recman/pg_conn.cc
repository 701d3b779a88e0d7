#include "platform/recman/pg_conn.h"

#include <cerrno>
#include <cstring>

namespace ov::recman {
namespace {

// Defaults the setting's connection string may override: a server that does not answer is
// given up after some seconds, never waited for without end.
constexpr const char* kDefaultKeywords[] = {"connect_timeout",     "keepalives_idle",
                                            "keepalives_interval", "keepalives_count",
                                            "tcp_user_timeout",    "application_name"};
constexpr const char* kDefaultValues[] = {"10", "10", "5", "3", "20000", "ov"};

// The busy bound: a statement waiting this long for another connection's lock gives up
// (kFileInUse, which the record manager interface retries). The statement bound ends a
// statement the server cannot finish.
constexpr char kSessionSettings[] =
    "SET lock_timeout = '100ms'; SET statement_timeout = '30s'; "
    "SET idle_in_transaction_session_timeout = '60s'";

std::uint64_t BigEndian(ConstByteSpan bytes) {
  std::uint64_t value = 0;
  for (Byte b : bytes) value = (value << 8) | b;
  return value;
}

std::string BigEndianBytes(std::uint64_t value) {
  std::string bytes(8, '\0');
  for (int i = 7; i >= 0; --i, value >>= 8) bytes[i] = static_cast<char>(value & 0xff);
  return bytes;
}

Status FromSqlState(const char* state) {
  std::string code = state != nullptr ? state : "";
  if (code == "23505") return kDuplicateKey;
  // lock_not_available, query_canceled (statement bound), deadlock, serialization failure
  if (code == "55P03" || code == "57014" || code == "40P01" || code == "40001") return kFileInUse;
  if (code == "42P01" || code == "3F000") return kFileNotFound;
  if (code == "53100" || code == "2200H") return kDiskFull;
  if (code == "42501") return kAccessDenied;
  return kIoError;
}

}  // namespace

ConstByteSpan PgResult::Bytes(int row, int column) const {
  return ConstByteSpan(reinterpret_cast<const Byte*>(PQgetvalue(get(), row, column)),
                       static_cast<std::size_t>(PQgetlength(get(), row, column)));
}

std::int64_t PgResult::Int(int row, int column) const {
  ConstByteSpan bytes = Bytes(row, column);
  std::uint64_t value = BigEndian(bytes);
  // Sign-extend the narrower types.
  int bits = static_cast<int>(bytes.size()) * 8;
  if (bits > 0 && bits < 64 && (value >> (bits - 1)) != 0) value |= ~std::uint64_t{0} << bits;
  return static_cast<std::int64_t>(value);
}

void PgParams::AddBytes(ConstByteSpan bytes) {
  // A null pointer would send SQL NULL, not empty bytes.
  values_.push_back(bytes.empty() ? "" : reinterpret_cast<const char*>(bytes.data()));
  lengths_.push_back(static_cast<int>(bytes.size()));
  formats_.push_back(1);
}

void PgParams::AddBytes(const std::string& bytes) {
  AddBytes(ConstByteSpan(reinterpret_cast<const Byte*>(bytes.data()), bytes.size()));
}

void PgParams::AddInt8(std::int64_t value) {
  owned_.push_back(BigEndianBytes(static_cast<std::uint64_t>(value)));
  AddBytes(owned_.back());
}

void PgParams::AddBool(bool value) {
  owned_.push_back(std::string(1, value ? '\1' : '\0'));
  AddBytes(owned_.back());
}

Status PgConnection::Connect(const std::string& connection, std::unique_ptr<PgConnection>* out,
                             int* os_error, std::string* message) {
  std::vector<const char*> keywords(std::begin(kDefaultKeywords), std::end(kDefaultKeywords));
  std::vector<const char*> values(std::begin(kDefaultValues), std::end(kDefaultValues));
  // The connection string comes last: what it names overrides the defaults.
  keywords.push_back("dbname");
  values.push_back(connection.c_str());
  keywords.push_back(nullptr);
  values.push_back(nullptr);
  PGconn* conn = PQconnectdbParams(keywords.data(), values.data(), /*expand_dbname=*/1);
  if (conn == nullptr) throw std::bad_alloc();
  std::unique_ptr<PgConnection> connection_object(new PgConnection(conn));
  // The server's notices ("table does not exist, skipping") are no news to a user.
  PQsetNoticeProcessor(
      conn, [](void*, const char*) {}, nullptr);
  if (PQstatus(conn) != CONNECTION_OK) {
    *message = PQerrorMessage(conn);
    bool refused = message->find("authentication") != std::string::npos ||
                   message->find("password") != std::string::npos ||
                   message->find("permission denied") != std::string::npos;
    *os_error = refused ? EACCES : ECONNREFUSED;
    return refused ? kAccessDenied : kIoError;
  }
  Status status = connection_object->Exec(kSessionSettings);
  if (status != kOk) {
    *os_error = connection_object->os_error();
    *message = connection_object->message();
    return status;
  }
  *out = std::move(connection_object);
  return kOk;
}

PgConnection::~PgConnection() {
  // Finishing an inherited connection would end the parent's session: a child only lets go
  // of its copy of the socket.
  if (getpid() == owner_) {
    PQfinish(conn_);
  } else {
    close(PQsocket(conn_));
  }
}

std::string PgConnection::Identifier(const std::string& name) const {
  char* escaped = PQescapeIdentifier(conn_, name.data(), name.size());
  if (escaped == nullptr) throw std::bad_alloc();
  std::string text = escaped;
  PQfreemem(escaped);
  return text;
}

std::string PgConnection::Literal(const std::string& text) const {
  char* escaped = PQescapeLiteral(conn_, text.data(), text.size());
  if (escaped == nullptr) throw std::bad_alloc();
  std::string literal = escaped;
  PQfreemem(escaped);
  return literal;
}

Status PgConnection::Check(PGresult* raw) {
  PgResult result(raw);
  ExecStatusType type = raw != nullptr ? PQresultStatus(raw) : PGRES_FATAL_ERROR;
  if (type == PGRES_COMMAND_OK || type == PGRES_TUPLES_OK) return kOk;
  message_ = raw != nullptr ? PQresultErrorMessage(raw) : PQerrorMessage(conn_);
  const char* state = raw != nullptr ? PQresultErrorField(raw, PG_DIAG_SQLSTATE) : nullptr;
  // The server ends the session (its shutdown, crash or an administrator's order: class
  // 57P), or the connection failed (class 08, or libpq's own failure, which has no code:
  // libpq may still call the connection good then).
  const std::string code = state != nullptr ? state : "";
  if (broken() || code.empty() || code.rfind("57P", 0) == 0 || code.rfind("08", 0) == 0) {
    lost_ = true;
    os_error_ = ECONNRESET;
    return kIoError;
  }
  Status status = FromSqlState(state);
  os_error_ = status == kIoError ? EIO : status == kDiskFull ? ENOSPC : 0;
  return status;
}

Status PgConnection::Exec(const std::string& sql, PgResult* result) {
  PGresult* raw = PQexec(conn_, sql.c_str());
  ExecStatusType type = raw != nullptr ? PQresultStatus(raw) : PGRES_FATAL_ERROR;
  if (type != PGRES_COMMAND_OK && type != PGRES_TUPLES_OK) return Check(raw);
  PgResult kept(raw);
  if (result != nullptr) *result = std::move(kept);
  return kOk;
}

Status PgConnection::Run(const std::string& name, const std::string& sql, const PgParams& params,
                         PgResult* result) {
  if (broken()) {
    os_error_ = ECONNRESET;
    message_ = "the connection to the server was lost";
    return kIoError;
  }
  PGresult* raw = nullptr;
  if (name.empty()) {
    raw = PQexecParams(conn_, sql.c_str(), params.count(), nullptr, params.values_.data(),
                       params.lengths_.data(), params.formats_.data(), /*resultFormat=*/1);
  } else {
    if (prepared_.count(name) == 0) {
      Status status = Check(PQprepare(conn_, name.c_str(), sql.c_str(), 0, nullptr));
      if (status != kOk) return status;
      prepared_.insert(name);
    }
    raw = PQexecPrepared(conn_, name.c_str(), params.count(), params.values_.data(),
                         params.lengths_.data(), params.formats_.data(), /*resultFormat=*/1);
  }
  ExecStatusType type = raw != nullptr ? PQresultStatus(raw) : PGRES_FATAL_ERROR;
  if (type != PGRES_COMMAND_OK && type != PGRES_TUPLES_OK) return Check(raw);
  PgResult kept(raw);
  if (result != nullptr) *result = std::move(kept);
  return kOk;
}

}  // namespace ov::recman
