// Which engine serves a database directory. A directory is on a PostgreSQL server when it
// holds the setting file SERVER.SYS, or when OV_DATABASE_URL is set (for every directory
// without one). The file's first line that is neither blank nor a comment ("#") is a libpq
// connection string (keyword=value pairs or a postgresql:// URI); a later line
// "schema NAME" names the directory's schema, which is otherwise the directory's own name
// in lower case (so that workstations reach one database through directories of the same
// name on different machines; directories of the same name on one server need a schema
// line each to stay apart). Passwords never come from here: libpq finds them itself (~/.pgpass,
// PGPASSFILE, the service file), and a setting that holds one is refused.

#ifndef OV_PLATFORM_RECMAN_PG_SETTING_H_
#define OV_PLATFORM_RECMAN_PG_SETTING_H_

#include <string>

#include "platform/recman/engine.h"

namespace ov::recman {

constexpr char kServerSettingFile[] = "SERVER.SYS";
constexpr char kDatabaseUrlVariable[] = "OV_DATABASE_URL";

struct PgSetting {
  std::string connection;  // the libpq connection string
  std::string schema;      // the schema of the directory's record files
};

// The setting of the directory of the record file at path. 0 with *setting filled;
// kFileNotFound when the directory has none (the SQLite engine serves it); otherwise the
// setting is unusable and *why (when not null) says why: kAccessDenied when it holds a
// password, kInvalidFileName when it is not a valid connection string or schema name,
// kIoError when the setting file cannot be read.
Status ReadPgSetting(const std::string& path, PgSetting* setting, std::string* why = nullptr);

// The record file's name inside its schema: the path's last component.
std::string PgTableName(const std::string& path);

}  // namespace ov::recman

#endif  // OV_PLATFORM_RECMAN_PG_SETTING_H_
