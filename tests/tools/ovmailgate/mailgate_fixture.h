// A fixture for gateway tests: a directory of gateway logs and message files written in the
// programs' own line forms, a real SMTP server on 127.0.0.1 (smtp_sink.py, aiosmtpd) that
// keeps every mail it takes, msmtp as the sendmail command, and ovmailgate run as a program.

#ifndef OV_TESTS_TOOLS_OVMAILGATE_MAILGATE_FIXTURE_H_
#define OV_TESTS_TOOLS_OVMAILGATE_MAILGATE_FIXTURE_H_

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "external/gateway_log.h"
#include "testing/child_process.h"
#include "testing/programs.h"
#include "testing/temp_dir.h"

namespace ov::mailgate {

using ov::testing::ChildProcess;
using ov::testing::OvMailGatePath;
using ov::testing::ReadFile;

struct Address {
  std::string id, name, address;
};

class MailGateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    logs_ = dir_ / "logs";
    mails_ = dir_ / "mails";
    std::filesystem::create_directories(logs_);
    std::filesystem::create_directories(mails_);
    server_ = std::make_unique<ChildProcess>(std::vector<std::string>{
        "/usr/bin/python3", OV_SOURCE_DIR "/tests/tools/ovmailgate/smtp_sink.py", mails_});
    port_ = server_->ReadLine();
    ASSERT_FALSE(port_.empty()) << "the SMTP server did not start (python3-aiosmtpd missing?)";
  }
  void TearDown() override {
    server_->CloseInput();
    EXPECT_EQ(server_->Wait(), 0);
  }

  // The sendmail command that reaches the test's server.
  std::string Sendmail() const {
    return "/usr/bin/msmtp --host=127.0.0.1 --port=" + port_ + " --from=gateway@test.example -t -i";
  }

  // Appends an entry to the user's log and writes its message file, as the programs do.
  void WriteEntry(const std::string& user, int number, const std::string& subject,
                  const std::vector<Address>& to, const std::string& body) {
    const std::string file = external::MessageFileName(number, user);
    ov::testing::WriteFile(logs_ + "/" + file, body);
    std::string entry = external::FileLine(logs_, file) + "\r\n" + external::SubjectLine(subject) +
                        "\r\n" + external::MessageLine(1, "Figures for " + user) + "\r\n";
    for (int i = 2; i <= 4; ++i) entry += external::MessageLine(i, "") + "\r\n";
    for (const Address& a : to) {
      entry += external::RecipientLine(a.id, a.name, a.address) + "\r\n";
    }
    AppendLog(user, entry + external::kEntryEnd + "\r\n");
  }
  void AppendLog(const std::string& user, const std::string& text) {
    const std::string log = logs_ + "/" + external::GatewayLogName(user);
    ov::testing::WriteFile(log, ReadFile(log) + text);
  }

  // ovmailgate on the logs directory with these arguments before it; its exit code, its
  // standard output in *out and standard error in *err.
  int Gateway(std::vector<std::string> args, std::string* out = nullptr,
              std::string* err = nullptr) {
    args.insert(args.begin(), OvMailGatePath());
    args.push_back(logs_);
    const std::string output = dir_ / "gateway.out";
    const int code = ov::testing::RunProgram(args, {"", {}, output});
    if (out != nullptr) *out = ReadFile(output);
    if (err != nullptr) *err = ReadFile(output + ".err");
    return code;
  }
  int Send(std::string* out = nullptr, std::string* err = nullptr) {
    return Gateway({"--sendmail", Sendmail()}, out, err);
  }

  // Every mail the server took, in order.
  std::vector<std::string> Mails() const {
    std::vector<std::string> names;
    for (const auto& item : std::filesystem::directory_iterator(mails_)) {
      if (item.path().extension() == ".eml") names.push_back(item.path().string());
    }
    std::sort(names.begin(), names.end());
    std::vector<std::string> mails;
    for (const std::string& name : names) {
      std::string mail = ReadFile(name);
      std::erase(mail, '\r');
      mails.push_back(mail);
    }
    return mails;
  }
  // How many mails have this subject.
  int WithSubject(const std::string& subject) const {
    int count = 0;
    for (const std::string& mail : Mails()) {
      if (mail.find("\nSubject: " + subject + "\n") != std::string::npos) ++count;
    }
    return count;
  }

  ov::testing::TempDir dir_;
  std::string logs_, mails_, port_;
  std::unique_ptr<ChildProcess> server_;
};

}  // namespace ov::mailgate

#endif  // OV_TESTS_TOOLS_OVMAILGATE_MAILGATE_FIXTURE_H_
