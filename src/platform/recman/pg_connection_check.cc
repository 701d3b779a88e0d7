// The PostgreSQL module's check of a setting's connection string (pg_module.h): libpq's own
// parser judges it.

#include <libpq-fe.h>

#include <memory>

#include "platform/recman/pg_module.h"

namespace ov::recman {
namespace {

Status Refuse(std::string* why, Status status, const std::string& text) {
  if (why != nullptr) *why = text;
  return status;
}

}  // namespace

Status CheckPgConnectionInModule(const std::string& connection, const std::string& origin,
                                 std::string* why) {
  char* error = nullptr;
  std::unique_ptr<PQconninfoOption, decltype(&PQconninfoFree)> options(
      PQconninfoParse(connection.c_str(), &error), PQconninfoFree);
  if (options == nullptr) {
    std::string text = error != nullptr ? error : "out of memory";
    PQfreemem(error);
    text.erase(text.find_last_not_of(" \t\r\n") + 1);
    return Refuse(why, kInvalidFileName, origin + " is not a connection string: " + text);
  }
  for (const PQconninfoOption* option = options.get(); option->keyword != nullptr; ++option) {
    if (std::string(option->keyword) == "password" && option->val != nullptr &&
        *option->val != '\0') {
      return Refuse(why, kAccessDenied,
                    origin +
                        " holds a password; it is refused, since anyone who may read it "
                        "would have it: keep the password in ~/.pgpass, PGPASSFILE or the "
                        "service file instead");
    }
  }
  return kOk;
}

}  // namespace ov::recman
