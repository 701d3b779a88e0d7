// The trash on the demo database, in process: DELETE and an activity deleted alone keep what
// they delete, a restore puts back the very bytes, a taken number gives a new one, purges
// keep what is recent, and two processes deleting and restoring at once lose nothing.

#include "trash/trash.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <map>
#include <set>

#include "activities/activity_store.h"
#include "records/activity_record.h"
#include "selection/selection_fixture.h"
#include "store/scoped_file.h"
#include "tasks/delete_step.h"

namespace ov::trash {
namespace {

using Bytes = std::map<std::string, std::vector<Byte>>;

// Runs the trash against the demo database by comparing whole files before and after. Dump reads a
// file into a map of key to record bytes, so one equality check covers lost, extra and altered
// records. A test usually takes such dumps, deletes through DeleteContact or a delete step, looks
// at the entries through Listed, and then calls Restore or Purge. Restore needs the four database
// files open, which Files provides. The dumps taken first are the only reference for what must
// come back.
class TrashTest : public selection::SelectionTest {
 protected:
  // Every record of a database file by key 0, as stored.
  static Bytes Dump(const std::string& name) {
    Bytes all;
    store::ScopedFile file("SALES\\" + name, store::kOpenReadOnly);
    EXPECT_TRUE(file.ok());
    const store::Handle h = file.handle();
    std::vector<Byte> record(records::kContactBufferSize);
    (void)store::Start(h, 0, "");
    // Any nonzero result ends the loop, so a read error looks like the end of the file and shows
    // up only as missing records.
    while (store::ReadNext(h, record) == 0) {
      std::string key;
      (void)store::CurrentKey(h, &key);
      // The first two bytes of a record hold its length. Only that many bytes are kept, because
      // the buffer is reused and is sized for the contact record, so what lies beyond the length
      // is not part of this record.
      all[key].assign(record.begin(), record.begin() + DecodeFixed16(record));
    }
    return all;
  }

  // The open files a restore needs.
  struct Files {
    // The handles returned by Open come from this member, so a test closes them through
    // files.open.Close().
    records::OpenDatabaseFiles open;
    records::DatabaseFiles Open() {
      open.Open(records::DatabaseFile::kVolume, store::kOpenNormal);
      open.Open(records::DatabaseFile::kP1, store::kOpenNormal);
      open.Open(records::DatabaseFile::kP2, store::kOpenNormal);
      open.Open(records::DatabaseFile::kP4, store::kOpenNormal);
      return open.handles();
    }
  };

  // Deletes, as F2 does, contact `number` with its activities.
  static void DeleteContact(const records::DatabaseFiles& files, const std::string& number) {
    // The order matters: the contact is read and put into the deletion first, its activities are
    // then added to the same deletion, and the contact record goes last. An ASSERT here leaves
    // only this helper, not the calling test.
    records::ContactRecord contact{};
    ASSERT_EQ(store::ReadRecord(files.p1, number, contact), 0) << number;
    Deletion deletion(contact);
    ASSERT_EQ(deletion.KeepContact(contact), 0);
    (void)activities::DeleteActivitiesOf(files, number, &deletion);
    ASSERT_EQ(store::DeleteRecord(files.p1, number), 0);
  }

  static std::vector<Entry> Listed() {
    std::vector<Entry> entries;
    EXPECT_TRUE(List(&entries));
    return entries;
  }

  // A contact with at least two activities.
  std::string BusyContact() {
    std::map<std::string, int> count;
    // The first 10 characters of an activity key are the contact number, so counting by that
    // prefix gives the activities per contact.
    for (const auto& [key, record] : Dump("P4.DAT")) ++count[key.substr(0, 10)];
    for (const auto& [number, n] : count) {
      // The map is ordered, so this is the lowest number that qualifies, and repeated calls on
      // unchanged data give the same contact.
      if (n >= 2) return number;
    }
    ADD_FAILURE() << "no contact with two activities";
    return "";
  }
};

// Deletes through the real task step, then restores every entry. Contacts and activities must both
// shrink first, otherwise the final comparison would prove nothing.
TEST_F(TrashTest, DeleteStepAndRestoreGiveBackTheSameBytes) {
  DefineTasks("task DEL\nselection A\nunattended\nrange PM 1 M\nstep 1 DELETE\n");
  path_.clear();
  const Bytes contacts = Dump("P1.DAT"), activities = Dump("P4.DAT");
  std::vector<Byte> restart = FreshRestart("DEL");
  ASSERT_EQ(RunStep(tasks::PerformDelete, "DEL", {}, &restart), 0);
  ASSERT_LT(Dump("P1.DAT").size(), contacts.size());
  ASSERT_LT(Dump("P4.DAT").size(), activities.size());

  const std::vector<Entry> entries = Listed();
  // One entry per deleted contact: if P1.DAT went from 50 records to 47, three entries are
  // expected.
  ASSERT_EQ(entries.size(), contacts.size() - Dump("P1.DAT").size());
  int kept_activities = 0;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    EXPECT_TRUE(entries[i].has_contact);
    EXPECT_EQ(entries[i].deleted_by, "NNN");
    EXPECT_EQ(entries[i].deleted_at.size(), 14u);
    // Entries with the same deletion time must be listed by name. Equal names are allowed, hence
    // LE.
    if (i > 0 && entries[i].deleted_at == entries[i - 1].deleted_at) {
      EXPECT_LE(entries[i - 1].name, entries[i].name);
    }
    kept_activities += entries[i].activities;
  }
  // The activity counts of all entries together must equal the number of records that left P4.DAT.
  EXPECT_EQ(kept_activities, static_cast<int>(activities.size() - Dump("P4.DAT").size()));

  Files files;
  const records::DatabaseFiles open = files.Open();
  for (const Entry& entry : entries) {
    std::string number;
    EXPECT_EQ(Restore(open, entry.number, &number), RestoreResult::kRestored) << entry.name;
    EXPECT_EQ(number, entry.contact_number);
    // A successful restore uses up its entry, so a second try with the same entry number finds
    // nothing.
    EXPECT_EQ(Restore(open, entry.number, &number), RestoreResult::kNoEntry);
  }
  files.open.Close();
  EXPECT_EQ(Dump("P1.DAT"), contacts);
  EXPECT_EQ(Dump("P4.DAT"), activities);
  EXPECT_TRUE(Listed().empty());
}

TEST_F(TrashTest, RestoreUnderATakenNumberTakesANewOneWithItsActivities) {
  const std::string number = BusyContact();
  const Bytes contacts = Dump("P1.DAT"), activities = Dump("P4.DAT");
  Files files;
  const records::DatabaseFiles open = files.Open();
  DeleteContact(open, number);
  // Another contact is given that number meanwhile.
  std::vector<Byte> squatter = std::prev(contacts.end())->second;
  // The number sits right after the two-byte length, so it is overwritten from offset 2; the key
  // and the number inside the record then agree.
  std::copy(number.begin(), number.end(), squatter.begin() + 2);
  ASSERT_EQ(store::InsertRecord(open.p1, number, squatter), 0);
  std::string restored;
  ASSERT_EQ(Restore(open, Listed().at(0).number, &restored), RestoreResult::kRenumbered);
  EXPECT_NE(restored, number);
  files.open.Close();

  const Bytes after = Dump("P1.DAT");
  ASSERT_EQ(after.count(restored), 1u);
  // Apart from the number at offset 2, the restored contact must be byte for byte the one that was
  // deleted.
  std::vector<Byte> expected = contacts.at(number);
  std::copy(restored.begin(), restored.end(), expected.begin() + 2);
  EXPECT_EQ(after.at(restored), expected);
  const Bytes activities_after = Dump("P4.DAT");
  int moved = 0;
  for (const auto& [key, record] : activities) {
    if (key.substr(0, 10) != number) continue;
    std::vector<Byte> renumbered = record;
    std::copy(restored.begin(), restored.end(), renumbered.begin() + 2);
    // An activity keeps the rest of its key: only the 10-character prefix changes to the new
    // number, as does the copy of the number inside the record.
    ASSERT_EQ(activities_after.count(restored + key.substr(10)), 1u) << key;
    EXPECT_EQ(activities_after.at(restored + key.substr(10)), renumbered);
    ++moved;
  }
  // Guards against the loop passing without having matched any activity; BusyContact promises at
  // least two.
  EXPECT_GE(moved, 2);
}

TEST_F(TrashTest, AnActivityDeletedAloneComesBackIntoTheSummary) {
  const std::string number = BusyContact();
  const Bytes activities = Dump("P4.DAT");
  Files files;
  const records::DatabaseFiles open = files.Open();
  records::ContactRecord contact{};
  ASSERT_EQ(store::ReadRecord(open.p1, number, contact), 0);
  // The latest of its activities, which the summary names.
  std::string latest;
  for (const auto& [key, record] : activities) {
    // Keys come in ascending order, so the last match wins and latest ends up as the contact's
    // highest activity key.
    if (key.substr(0, 10) == number) latest = key;
  }
  const records::ActivityWorkingForm working = records::FromStoredForm(activities.at(latest));
  ASSERT_TRUE(activities::DeleteActivity(open, working, contact));
  // DeleteActivity is given the contact in memory; the test writes it back itself, so that the
  // stored summary follows the deletion before the restore is tried.
  ASSERT_EQ(store::WriteRecord(open.p1, number, contact), 0);
  EXPECT_EQ(Dump("P4.DAT").count(latest), 0u);

  const std::vector<Entry> entries = Listed();
  ASSERT_EQ(entries.size(), 1u);
  // The entry holds the activity alone, yet still records the contact number it belongs to.
  EXPECT_FALSE(entries[0].has_contact);
  EXPECT_EQ(entries[0].activities, 1);
  EXPECT_EQ(entries[0].contact_number, number);
  std::string restored;
  ASSERT_EQ(Restore(open, entries[0].number, &restored), RestoreResult::kRestored);
  files.open.Close();
  EXPECT_EQ(Dump("P4.DAT"), activities);
  const std::vector<Byte> after = Dump("P1.DAT").at(number);
  // The summary in the contact must name the restored activity again, by date and by code.
  EXPECT_EQ(layout::GetText(after, records::contact::kLatestActivityDate),
            layout::GetText(working, records::activity::kActivityDate));
  EXPECT_EQ(layout::GetText(after, records::contact::kLatestActivityCode),
            layout::GetText(working, records::activity::kActivityCode));
}

// Builds two separate entries by hand, one with a single activity and one with the contact alone.
// Restoring the activity while its contact is deleted must be refused, and both entries must
// remain.
TEST_F(TrashTest, ActivitiesWhoseContactIsGoneStayInTheTrash) {
  const std::string number = BusyContact();
  Files files;
  const records::DatabaseFiles open = files.Open();
  records::ContactRecord contact{};
  ASSERT_EQ(store::ReadRecord(open.p1, number, contact), 0);
  std::vector<std::vector<Byte>> none;
  Deletion alone(contact);
  const Bytes activities = Dump("P4.DAT");
  // The first key not below the bare number is the contact's first activity, since its keys begin
  // with that number.
  const auto first = activities.lower_bound(number);
  ASSERT_EQ(alone.KeepActivity(first->second), 0);
  ASSERT_EQ(store::DeleteRecord(open.p4, first->first), 0);
  ASSERT_EQ(PutContact(contact, none), 0);
  ASSERT_EQ(store::DeleteRecord(open.p1, number), 0);
  std::string restored;
  EXPECT_EQ(Restore(open, alone.entry(), &restored), RestoreResult::kNoContact);
  EXPECT_EQ(Listed().size(), 2u);
}

TEST_F(TrashTest, PurgeKeepsWhatIsRecentUnlessToldOtherwise) {
  Files files;
  const records::DatabaseFiles open = files.Open();
  DeleteContact(open, BusyContact());
  // The dump is taken after the first deletion, so this is the first contact still present and
  // cannot be the same one again.
  DeleteContact(open, Dump("P1.DAT").begin()->first);
  EXPECT_EQ(Purge(1), 0);
  EXPECT_EQ(Listed().size(), 2u);
  // Purge returns how many entries it removed. With 1 the fresh entries stay; with -1 both go.
  EXPECT_EQ(Purge(-1), 2);
  EXPECT_TRUE(Listed().empty());
}

// Two processes, each deleting and restoring its own half of the contacts over and over, with
// the trash made by whichever comes first: every contact and activity is there at the end,
// each once, and the trash is empty.
TEST_F(TrashTest, TwoUsersDeletingAndRestoringAtOnceLoseNothing) {
  const Bytes contacts = Dump("P1.DAT"), activities = Dump("P4.DAT");
  std::vector<std::string> numbers;
  for (const auto& [number, record] : contacts) numbers.push_back(number);
  // Closed before the fork so that the children do not inherit open files; each child initialises
  // the store for itself.
  ASSERT_EQ(store::CloseAll(), 0);
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  std::vector<pid_t> children;
  for (int user = 0; user < 2; ++user) {
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid > 0) {
      children.push_back(pid);
      continue;
    }
    // Each child must close its own copy of the write end. The read returns 0 only once every copy
    // is closed, the parent's included, and would otherwise wait forever.
    char go = 0;
    ::close(ready[1]);
    // The distinct codes passed to _exit tell the parent which step failed. _exit also keeps the
    // child from running on into the parent's test code and exit handlers.
    if (::read(ready[0], &go, 1) != 0) _exit(10);  // both start when the pipe closes
    TheSession().users = 2;
    TheSession().user_id = user == 0 ? "AAA" : "BBB";
    if (store::Initialise() != 0) _exit(11);
    Files files;
    const records::DatabaseFiles open = files.Open();
    for (int round = 0; round < 3; ++round) {
      // User 0 takes indexes 0, 2, 4 and user 1 takes 1, 3, 5, so the two never touch the same
      // contact, and a restore must never find its number taken.
      for (std::size_t i = user; i < numbers.size(); i += 2) {
        records::ContactRecord contact{};
        if (store::ReadRecord(open.p1, numbers[i], contact) != 0) _exit(12);
        Deletion deletion(contact);
        if (deletion.KeepContact(contact) != 0) _exit(13);
        (void)activities::DeleteActivitiesOf(open, numbers[i], &deletion);
        if (store::DeleteRecord(open.p1, numbers[i]) != 0) _exit(14);
        std::string restored;
        if (Restore(open, deletion.entry(), &restored) != RestoreResult::kRestored) _exit(15);
      }
    }
    files.open.Close();
    _exit(store::CloseAll() == 0 ? 0 : 16);
  }
  ::close(ready[0]);
  ::close(ready[1]);
  for (const pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    // The raw wait status is printed on failure; on Linux a child that left with code 12 shows as
    // 3072, which is 12 times 256.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  }
  ASSERT_EQ(store::Initialise(), 0);
  EXPECT_EQ(Dump("P1.DAT"), contacts);
  EXPECT_EQ(Dump("P4.DAT"), activities);
  EXPECT_TRUE(Listed().empty());
}

// ovtrash over the same trash, as the shell runs it.
TEST_F(TrashTest, OvtrashListsRestoresAndPurges) {
  const Bytes contacts = Dump("P1.DAT"), activities = Dump("P4.DAT");
  const std::string number = BusyContact();
  {
    Files files;
    const records::DatabaseFiles open = files.Open();
    DeleteContact(open, number);
    DeleteContact(open, std::prev(contacts.end())->first);
  }
  // The store is closed here before ovtrash opens the same files as a separate process.
  ASSERT_EQ(store::CloseAll(), 0);
  const std::string out = dir_ / "ovtrash.out";
  const auto ovtrash = [&](std::vector<std::string> args) {
    args.insert(args.begin(), {ov::testing::OvTrashPath(), "--system", "."});
    return ov::testing::RunProgram(args, {"", {}, out});
  };
  const auto output = [&] { return ov::testing::ReadFile(out); };
  ASSERT_EQ(ovtrash({"list"}), 0);
  const std::string listed = output();
  const std::size_t first = listed.find(number);
  ASSERT_NE(first, std::string::npos) << listed;
  EXPECT_NE(listed.find("NNN"), std::string::npos) << listed;
  const std::vector<Entry> entries = Listed();
  ASSERT_EQ(entries.size(), 2u);
  // Either deletion may be listed first, so the busy contact's entry is found by its number.
  const Entry& busy = entries[0].contact_number == number ? entries[0] : entries[1];

  const struct {
    std::vector<std::string> args;
    int code;
    const char* says;
  } cases[] = {
      {{"restore", std::to_string(busy.number)}, 0, "restored as"},
      {{"restore", std::to_string(busy.number)}, 1, ""},  // gone from the trash now
      {{"restore", "x1"}, 2, ""},
      {{"purge", "--older-than", "1"}, 0, "0 entries purged"},
      {{"list", "--older-than", "1"}, 2, ""},
      {{"shred"}, 2, ""},
      {{"purge"}, 0, "1 entries purged"},
  };
  // The cases depend on their order: the first restore takes one of the two entries, the repeat
  // then fails, the purge with an age removes nothing, and the last purge removes the one entry
  // left.
  for (const auto& c : cases) {
    EXPECT_EQ(ovtrash(c.args), c.code) << c.args[0];
    EXPECT_NE(output().find(c.says), std::string::npos) << c.args[0] << ": " << output();
  }
  ASSERT_EQ(store::Initialise(), 0);
  EXPECT_TRUE(Listed().empty());
  Bytes expected = contacts;
  // The last contact was purged instead of restored, so it is the only one expected to be missing.
  expected.erase(std::prev(expected.end())->first);
  EXPECT_EQ(Dump("P1.DAT"), expected);
  Bytes activities_after = Dump("P4.DAT");
  for (const auto& [key, record] : activities) {
    if (key.substr(0, 10) != std::prev(contacts.end())->first) {
      // A missing key yields an empty record here, which then fails the comparison and names the
      // key.
      EXPECT_EQ(activities_after[key], record) << key;
    }
  }
}

}  // namespace
}  // namespace ov::trash
