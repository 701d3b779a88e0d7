// A database directory on a PostgreSQL server whose server goes away: the record manager
// interface answers at once with an I/O error whose host error the file-error screen names.

#include <cerrno>
#include <chrono>

#include "platform/dos/host_error.h"
#include "store/record_manager.h"
#include "store_fixture.h"
#include "testing/pg_cluster.h"

namespace ov::store {
namespace {

using ov::testing::PgCluster;

TEST_F(StoreTest, AServerGoneAwayIsAnIoErrorNamingTheConnection) {
  PgCluster* cluster = PgCluster::Get();
  if (cluster == nullptr) GTEST_SKIP() << PgCluster::Instance().why();
  cluster->UseIn((dir_.path() / "data").string());
  Handle handle = CreateAndOpen("P1.DAT");
  ASSERT_EQ(WriteRecord(handle, "K1", Record("K1", "kept")), 0);
  dos::ClearLastHostError();

  ASSERT_TRUE(cluster->Stop());
  auto begun = std::chrono::steady_clock::now();
  EXPECT_EQ(ReadKey(handle, "K1"), "2");
  EXPECT_EQ(dos::LastHostError(), ECONNRESET);
  EXPECT_EQ(dos::HostErrorText(dos::LastHostError()), "Connection reset by peer");
  EXPECT_EQ(WriteRecord(handle, "K2", Record("K2", "lost")), 2);
  EXPECT_LT(std::chrono::steady_clock::now() - begun, std::chrono::seconds(5));
  EXPECT_EQ(CloseFile(handle), 0);

  // The next run finds the restarted server with everything committed.
  ASSERT_TRUE(cluster->Start());
  EXPECT_EQ(Initialise(), 0);
  std::string path = "C:\\DATA\\P1.DAT";
  ASSERT_EQ(OpenFile(path, kOpenNormal, &handle), 0);
  EXPECT_EQ(ReadKey(handle, "K1"), "0 K1/kept");
  EXPECT_EQ(ReadKey(handle, "K2"), "4");
}

}  // namespace
}  // namespace ov::store
