// The engines the engine-wide tests run on, as a test parameter: SQLite files, and the
// private PostgreSQL server of the test binary (pg_cluster.h), which such a binary starts
// once for all its tests (ov_test WHOLE).

#ifndef OV_TESTING_ENGINES_H_
#define OV_TESTING_ENGINES_H_

#include <gtest/gtest.h>

#include <string>

#include "testing/pg_cluster.h"

namespace ov::testing {

struct EngineCase {
  const char* name;
  bool server;  // the engine needs the test server
};
inline const EngineCase kEngines[] = {{"Sqlite", false}, {"Postgres", true}};

// Makes directory a database directory of the engine. "" when it is ready, else why the
// test is skipped.
inline std::string UseEngine(const EngineCase& engine, const std::string& directory) {
  if (!engine.server) return "";
  PgCluster* cluster = PgCluster::Get();
  if (cluster == nullptr) return PgCluster::Instance().why();
  cluster->UseIn(directory);
  return "";
}

inline std::string EngineName(const ::testing::TestParamInfo<EngineCase>& info) {
  return info.param.name;
}

}  // namespace ov::testing

#endif  // OV_TESTING_ENGINES_H_
