// A libpq connection with its prepared statements, and the one mapping of PostgreSQL errors
// to record manager statuses. Only the PostgreSQL engine includes this.
//
// Every statement runs in its own implicit transaction unless a transaction was begun on the
// connection. A statement that waits for a lock longer than the busy bound, or runs past the
// statement bound, is cancelled by the server and answers kFileInUse. A connection the
// server has closed answers kIoError with ECONNRESET as its host error from then on.

#ifndef OV_PLATFORM_RECMAN_PG_CONN_H_
#define OV_PLATFORM_RECMAN_PG_CONN_H_

#include <libpq-fe.h>
#include <unistd.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/coding.h"
#include "platform/recman/engine.h"

namespace ov::recman {

// A result, cleared when destroyed.
class PgResult {
 public:
  PgResult() = default;
  explicit PgResult(PGresult* result) : result_(result, PQclear) {}
  PGresult* get() const { return result_.get(); }
  int rows() const { return PQntuples(get()); }
  bool null(int row, int column) const { return PQgetisnull(get(), row, column) != 0; }
  ConstByteSpan Bytes(int row, int column) const;
  // A binary int2, int4, int8 or bool column.
  std::int64_t Int(int row, int column) const;

 private:
  std::unique_ptr<PGresult, decltype(&PQclear)> result_{nullptr, PQclear};
};

// Parameters of a statement, sent in binary.
class PgParams {
 public:
  void AddBytes(ConstByteSpan bytes);
  void AddBytes(const std::string& bytes);
  void AddInt8(std::int64_t value);
  void AddBool(bool value);
  int count() const { return static_cast<int>(values_.size()); }

 private:
  friend class PgConnection;
  std::deque<std::string> owned_;  // int8 and bool values (a deque never moves them)
  std::vector<const char*> values_;
  std::vector<int> lengths_;
  std::vector<int> formats_;
};

class PgConnection {
 public:
  // Connects; the connection string comes from the directory's setting. 0, or kIoError
  // (ECONNREFUSED) when the server cannot be reached, kAccessDenied (EACCES) when it
  // refuses this user; *message receives libpq's text.
  static Status Connect(const std::string& connection, std::unique_ptr<PgConnection>* out,
                        int* os_error, std::string* message);
  ~PgConnection();
  PgConnection(const PgConnection&) = delete;
  PgConnection& operator=(const PgConnection&) = delete;

  // Broken: the server closed it, or this is a child process that inherited it (its
  // socket belongs to the parent's session, which must not be disturbed).
  bool broken() const { return lost_ || getpid() != owner_ || PQstatus(conn_) != CONNECTION_OK; }
  // Escapes an identifier (a quoted name) or a literal for SQL text.
  std::string Identifier(const std::string& name) const;
  std::string Literal(const std::string& text) const;

  // Runs SQL text without parameters (several statements run as one transaction). 0 or a
  // failure status; rows in *result when not null.
  Status Exec(const std::string& sql, PgResult* result = nullptr);
  // Runs a statement with binary parameters and binary results, preparing it under name
  // on first use (name "": run once, unprepared).
  Status Run(const std::string& name, const std::string& sql, const PgParams& params,
             PgResult* result);
  // Whether a transaction is open on the connection (begun and not ended).
  bool in_transaction() const { return PQtransactionStatus(conn_) != PQTRANS_IDLE; }

  // The host error of the last failure (0 when it was none of the host's), and its text.
  int os_error() const { return os_error_; }
  const std::string& message() const { return message_; }

 private:
  explicit PgConnection(PGconn* conn) : conn_(conn), owner_(getpid()) {}
  Status Check(PGresult* result);

  PGconn* conn_;
  pid_t owner_;        // the process that connected
  bool lost_ = false;  // a statement found the session gone
  std::unordered_set<std::string> prepared_;
  int os_error_ = 0;
  std::string message_;
};

}  // namespace ov::recman

#endif  // OV_PLATFORM_RECMAN_PG_CONN_H_
