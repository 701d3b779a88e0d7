#include "platform/recman/pg_setting.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>

#include "platform/dos/path_text.h"
#include "platform/recman/pg_module.h"

namespace ov::recman {
namespace {

constexpr std::size_t kMaxIdentifier = 63;  // PostgreSQL's NAMEDATALEN - 1

Status Refuse(std::string* why, Status status, const std::string& text) {
  if (why != nullptr) *why = text;
  return status;
}

std::string Trimmed(const std::string& text) {
  std::size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

bool ValidSchema(const std::string& schema) {
  if (schema.empty() || schema.size() > kMaxIdentifier) return false;
  for (char c : schema) {
    if (!(c >= 'a' && c <= 'z') && !(c >= '0' && c <= '9') && c != '_') return false;
  }
  return !(schema[0] >= '0' && schema[0] <= '9');
}

// The directory's own name in lower case, with anything but letters and digits as "_".
std::string DefaultSchema(const std::string& directory) {
  std::string name = directory;
  while (!name.empty() && name.back() == '/') name.pop_back();
  name = std::string(dos::NamePart(name));
  if (name.empty() || name == ".") {
    char* cwd = getcwd(nullptr, 0);
    if (cwd != nullptr) name = std::string(dos::NamePart(cwd));
    std::free(cwd);
  }
  std::string schema;
  for (char c : name) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    schema += (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ? c : '_';
  }
  if (schema.empty() || (schema[0] >= '0' && schema[0] <= '9')) schema = "ov_" + schema;
  return schema.substr(0, kMaxIdentifier);
}

}  // namespace

Status ReadPgSetting(const std::string& path, PgSetting* setting, std::string* why) {
  std::string directory(dos::DirectoryPart(path));
  if (directory.empty()) directory = "./";
  const std::string file = directory + kServerSettingFile;
  std::ifstream in(file);
  if (!in.is_open()) {
    if (errno != ENOENT) return Refuse(why, kIoError, file + " cannot be read");
    const char* url = std::getenv(kDatabaseUrlVariable);
    if (url == nullptr || *url == '\0') return kFileNotFound;
    Status status = CheckPgConnection(url, kDatabaseUrlVariable, why);
    if (status != kOk) return status;
    *setting = {url, DefaultSchema(directory)};
    return kOk;
  }
  PgSetting read;
  std::string line;
  while (std::getline(in, line)) {
    line = Trimmed(line);
    if (line.empty() || line[0] == '#') continue;
    if (read.connection.empty()) {
      read.connection = line;
    } else if (line.rfind("schema ", 0) == 0 && read.schema.empty()) {
      read.schema = Trimmed(line.substr(7));
      if (!ValidSchema(read.schema)) {
        return Refuse(why, kInvalidFileName,
                      file + ": the schema must be lower-case letters, digits and _");
      }
    } else {
      return Refuse(why, kInvalidFileName, file + ": unknown line: " + line);
    }
  }
  if (in.bad()) return Refuse(why, kIoError, file + " cannot be read");
  if (read.connection.empty()) return Refuse(why, kInvalidFileName, file + " names no server");
  Status status = CheckPgConnection(read.connection, file, why);
  if (status != kOk) return status;
  if (read.schema.empty()) read.schema = DefaultSchema(directory);
  *setting = read;
  return kOk;
}

std::string PgTableName(const std::string& path) { return std::string(dos::NamePart(path)); }

}  // namespace ov::recman
