// The dialer end to end: the dial screen of screen_child dials a contact of a demo installation on
// the headless console, through a modem stand-in on a pseudo-terminal that records every byte it
// receives.

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "activities/dialer_settings.h"
#include "records/code_record.h"
#include "records/contact_record.h"
#include "store/record_manager.h"
#include "testing/child_process.h"
#include "testing/programs.h"
#include "testing/temp_dir.h"

namespace ov::activities {
namespace {

using layout::Named;
using ov::testing::ChildOptions;
using ov::testing::ChildProcess;
using ov::testing::ReadFile;

constexpr char kContact[] = "DIALTEST01";
constexpr char kMissingDevice[] = "/nonexistent/ttyS9";
// Fields of the main contact screen.
constexpr int kCompanyNameField = 1;
constexpr int kFaxField = 17;

// The text of a message of the installation data.
std::string MessageText(int number) {
  std::ifstream in(OV_SOURCE_DIR "/data/messages.txt");
  char key[8];
  std::snprintf(key, sizeof key, "%04d ", number);
  for (std::string line; std::getline(in, line);) {
    if (line.starts_with(key)) return line.substr(5);
  }
  return "message " + std::to_string(number) + " is missing";
}

// Waits until `done` holds, writing `keys` to the child meanwhile (nothing without a child);
// false when it does not hold within a minute.
bool Until(const std::function<bool()>& done, ChildProcess* child = nullptr,
           const std::string& keys = "") {
  for (int i = 0; i < 3000; ++i) {
    if (done()) return true;
    if (child != nullptr) child->Write(keys);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return done();
}

// A modem stand-in with its log.
class Modem {
 public:
  Modem(const std::string& log, const std::string& mode)
      : log_(log), process_({MODEM_STANDIN, log, mode}) {
    device_ = process_.ReadLine();
  }
  const std::string& device() const { return device_; }
  std::string Received() const { return ReadFile(log_); }
  bool HasReceived(const std::string& text) const {
    return Received().find(text) != std::string::npos;
  }

 private:
  std::string log_;
  ChildProcess process_;
  std::string device_;
};

struct Dialling {
  std::string user = "NNN";
  int port = 0;
  int ready = 1;
  std::string setup1 = "ATZ";
  std::string setup2 = "";
  bool country_changed = false;  // the screen adjusted to the contact's country after loading
};

class DialerModemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(ov::testing::MakeDemo(Sys()), 0);
    (void)store::Initialise();
    // Reps: JSM dials by pulse, RKL by tone, MLO has no prefix, TNG makes card calls.
    SetRep("JSM", {{"dial prefix", "P"}});
    SetRep("RKL", {{"dial prefix", "T"}});
    SetRep("MLO", {});
    SetRep("TNG", {{"dial prefix", "T"},
                   {"card first part", "800 555 0000"},
                   {"card second part", "123456789012"},
                   {"card after part", "#1234567890"}});
  }
  void TearDown() override { (void)store::CloseAll(); }

  std::string Sys() const { return dir_ / "demo"; }

  store::Handle Open(const std::string& name) {
    std::string path = Sys() + "/SALES/" + name;
    store::Handle handle = 0;
    // -1: open already, named by the handle.
    EXPECT_LE(store::OpenFile(path, store::kOpenNormal, &handle), 0) << path;
    return handle;
  }

  void SetRep(const std::string& code, const std::map<std::string, std::string>& fields) {
    const store::Handle codes = Open("P3.DAT");
    const std::string key = records::CodeKey(records::kAccountReps, code);
    RepRecord record{};
    ASSERT_EQ(store::ReadRecord(codes, key, record), 0) << key;
    for (const layout::Field& field : kDiallingFields) {
      if (field.offset < Named(kDiallingFields, "dial prefix").offset) continue;
      const auto value = fields.find(std::string(field.name));
      layout::PutText(record, field, value == fields.end() ? "" : value->second);
    }
    ASSERT_EQ(store::WriteRecord(codes, key, record), 0);
  }

  // Adds contact kContact, a copy of the first demo contact with these phones, owner and
  // country.
  void AddContact(const std::string& company_phone, char call_type, const std::string& fax,
                  const std::string& owner, const std::string& country = "US") {
    const store::Handle contacts = Open("P1.DAT");
    records::ContactRecord record{};
    ASSERT_EQ(store::Start(contacts, 0, ""), 4);
    ASSERT_EQ(store::ReadNext(contacts, record), 0);
    const auto& fields = records::kContactFields;
    layout::PutText(record, Named(fields, "record number"), kContact);
    layout::PutText(record, Named(fields, "company phone"), company_phone);
    record[188] = static_cast<Byte>(call_type);
    layout::PutText(record, Named(fields, "fax number"), fax);
    layout::PutText(record, Named(fields, "owner code"), owner);
    layout::PutText(record, Named(fields, "country code"), country);
    ASSERT_EQ(store::WriteRecord(contacts, kContact, record), 0);
  }

  // Starts the dial screen child on field `field` with COM1 and COM2 on these devices; `keys` are
  // typed at once.
  std::unique_ptr<ChildProcess> StartDial(int field, const Dialling& d, const std::string& com1,
                                          const std::string& com2, const std::string& keys = "") {
    std::vector<std::string> argv = {ov::testing::ScreenChildPath(),
                                     "--screen",
                                     "dial",
                                     kContact,
                                     std::to_string(field),
                                     d.user,
                                     std::to_string(d.port),
                                     std::to_string(d.ready),
                                     d.setup1,
                                     d.setup2};
    if (d.country_changed) argv.push_back("changed");
    auto child = std::make_unique<ChildProcess>(
        argv, ChildOptions{Sys(),
                           {"OV_CONSOLE=headless", "OV_SCREEN_DUMP=" + (dir_ / "screens"),
                            "OV_COM1=" + com1, "OV_COM2=" + com2, "EUROPHON"},
                           dir_ / "out"});
    child->Write(keys);
    return child;
  }

  std::string Screens() const { return ReadFile(dir_ / "screens"); }
  std::string Output() const { return ReadFile(dir_ / "out"); }

  // Once the modem has the whole dial command: answers message 148 and waits for the hang-up
  // and the child's end.
  void PickUpAndHangUp(ChildProcess& child, const Modem& modem, const std::string& dial) {
    ASSERT_TRUE(Until([&] { return modem.HasReceived(dial); }))
        << modem.Received() << child.Errors() << Screens();
    EXPECT_TRUE(Until([&] { return modem.HasReceived(dial + "ATH\r"); }, &child, "<SNAP><ENTER>"))
        << modem.Received();
    EXPECT_EQ(child.Wait(), 0) << child.Errors();
    EXPECT_NE(Screens().find(MessageText(148)), std::string::npos) << Screens();
  }

  ov::testing::TempDir dir_;
};

TEST_F(DialerModemTest, EmptyPrefixDialsTheCompanyPhoneByToneAfterFindingTheModem) {
  AddContact("2125550141", '3', "4155550177", "MLO");
  Modem modem(dir_ / "modem.log", "");
  // The modem is not known yet, and COM1 has none: it is found on COM2.
  auto child = StartDial(kCompanyNameField, {.ready = 0, .setup2 = "ATE1V0"}, kMissingDevice,
                         modem.device());
  PickUpAndHangUp(*child, modem, "ATDT12125550141;\r");
  EXPECT_EQ(modem.Received(), "ATZ\rATE1V0\rAT\rATDT12125550141;\rATH\r");
  EXPECT_EQ(Output(), "port 1 ready 1\n");
}

TEST_F(DialerModemTest, CallTypeOneDialsALocalNumberWithTheUsersOwnSettings) {
  // The user RKL dials by tone; the contact's owner JSM would dial by pulse.
  AddContact("2125550141", '3', "4155550177", "JSM");
  Modem modem(dir_ / "modem.log", "");
  auto child = StartDial(kFaxField, {.user = "RKL"}, modem.device(), kMissingDevice, "1");
  PickUpAndHangUp(*child, modem, "ATDT5550177;\r");
  EXPECT_EQ(modem.Received(), "ATDT5550177;\rATH\r");
  EXPECT_EQ(Output(), "port 0 ready 1\n");
}

TEST_F(DialerModemTest, AForeignContactsPhoneIsDialledWhole) {
  // The phone fields of a contact abroad are international, or free text once the country
  // has been changed on the screen.
  AddContact("2125550141", '3', "0049 30 1234567", "RKL", "DE");
  for (bool changed : {false, true}) {
    SCOPED_TRACE(changed ? "country changed" : "loaded for the country");
    Modem modem(dir_ / (changed ? "changed.log" : "loaded.log"), "");
    auto child =
        StartDial(kFaxField, {.country_changed = changed}, modem.device(), kMissingDevice, "1");
    PickUpAndHangUp(*child, modem, "ATDT0049301234567;\r");
    EXPECT_EQ(modem.Received(), "ATDT0049301234567;\rATH\r");
  }
}

// A card call of 50 characters: "ATDT", "1", the card's parts around the number, ";\r".
constexpr char kCardPiece1[] = "ATDT1800555000012345678901241555501;\r";
constexpr char kCardPiece2[] = "ATDT77#1234567890;\r";
static_assert(sizeof kCardPiece1 - 3 + sizeof kCardPiece2 - 1 - 4 == 50);

TEST_F(DialerModemTest, ALongDialCommandGoesInTwoPieces) {
  AddContact("2125550141", '3', "4155550177", "TNG");
  Modem modem(dir_ / "modem.log", "");
  // Without initialisation strings the modem is only asked for attention.
  auto child =
      StartDial(kFaxField, {.ready = 0, .setup1 = ""}, modem.device(), kMissingDevice, "4");
  PickUpAndHangUp(*child, modem, std::string(kCardPiece1) + kCardPiece2);
  EXPECT_EQ(modem.Received(), std::string("AT\rAT\r") + kCardPiece1 + kCardPiece2 + "ATH\r");
}

TEST_F(DialerModemTest, EscWhileTheModemDialsHangsUp) {
  AddContact("2125550141", '3', "4155550177", "TNG");
  Modem modem(dir_ / "modem.log", "hold-dial");
  auto child = StartDial(kFaxField, {}, modem.device(), kMissingDevice, "4");
  ASSERT_TRUE(Until([&] { return modem.HasReceived(kCardPiece1); })) << modem.Received();
  // A second Esc does not keep the modem off the hook.
  child->Write("<SNAP><ESC><ESC>");
  ASSERT_TRUE(Until([&] { return modem.HasReceived("ATH\r"); })) << modem.Received();
  EXPECT_EQ(child->Wait(), 0) << child->Errors();
  // The second piece is never sent; the first was echoed after message 103.
  EXPECT_EQ(modem.Received(), std::string(kCardPiece1) + "ATH\r");
  EXPECT_NE(Screens().find(MessageText(103) + " ATDT18005550000123456789012415555"),
            std::string::npos)
      << Screens();
  EXPECT_EQ(Screens().find(MessageText(148)), std::string::npos);
}

TEST_F(DialerModemTest, NoModemOnEitherPort) {
  AddContact("2125550141", '3', "4155550177", "MLO");
  // A device with nothing behind it takes the first set-up string and never answers.
  Modem dead(dir_ / "dead.log", "silent");
  struct Case {
    std::string com1, com2;
    std::string taken;  // what the dead device has received before keys are pressed
  };
  for (const Case& c :
       {Case{kMissingDevice, kMissingDevice, ""}, Case{dead.device(), kMissingDevice, "ATZ\r"}}) {
    SCOPED_TRACE(c.com1);
    auto child = StartDial(kCompanyNameField, {.port = 1, .ready = 0}, c.com1, c.com2);
    // A key pressed while a set-up string is sent would stop it.
    ASSERT_TRUE(Until([&] { return dead.Received() == c.taken; })) << dead.Received();
    EXPECT_TRUE(Until([&] { return !Output().empty(); }, child.get(), "<SNAP><ENTER>"));
    EXPECT_EQ(child->Wait(), 0) << child->Errors();
    EXPECT_EQ(Output(), "port -1 ready 0\n");
    EXPECT_NE(Screens().find(MessageText(145)), std::string::npos) << Screens();
  }
  EXPECT_EQ(dead.Received(), "ATZ\r");
}

}  // namespace
}  // namespace ov::activities
