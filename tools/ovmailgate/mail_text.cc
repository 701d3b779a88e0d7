#include "ovmailgate/mail_text.h"

#include <algorithm>
#include <cctype>
#include <ctime>
#include <set>

#include "platform/console/cp437.h"

namespace ov::mailgate {

namespace {

bool IsAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

std::string Base64(std::string_view bytes) {
  static constexpr char kDigits[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
    if (i + 1 < bytes.size()) v |= static_cast<unsigned char>(bytes[i + 1]) << 8;
    if (i + 2 < bytes.size()) v |= static_cast<unsigned char>(bytes[i + 2]);
    out += kDigits[(v >> 18) & 63];
    out += kDigits[(v >> 12) & 63];
    out += i + 1 < bytes.size() ? kDigits[(v >> 6) & 63] : '=';
    out += i + 2 < bytes.size() ? kDigits[v & 63] : '=';
  }
  return out;
}

// A header text: as it is when ASCII, else one UTF-8 encoded word. Every control character
// is dropped, so that nothing of a log line can end the header.
std::string HeaderText(std::string_view system_text) {
  std::string text;
  for (char c : system_text) {
    const unsigned char b = static_cast<unsigned char>(c);
    if (b >= 0x80) {
      console::AppendUtf8(text, console::Cp437ToUnicode(b));
    } else if (b >= 0x20 && b < 0x7f) {
      text += c;
    }
  }
  return IsAscii(text) ? text : "=?UTF-8?B?" + Base64(text) + "?=";
}

std::string Mailbox(const Recipient& r) {
  if (r.name.empty()) return "<" + r.address + ">";
  std::string name = HeaderText(r.name);
  if (name.starts_with("=?")) return name + " <" + r.address + ">";
  std::string quoted = "\"";
  for (char c : name) {
    if (c == '"' || c == '\\') quoted += '\\';
    quoted += c;
  }
  return quoted + "\" <" + r.address + ">";
}

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

}  // namespace

std::string PlainText(std::string_view system_text) {
  std::string out;
  for (char c : system_text) {
    const unsigned char b = static_cast<unsigned char>(c);
    if (b >= 0x80) {
      console::AppendUtf8(out, console::Cp437ToUnicode(b));
    } else if (c == '\n' || c == '\t' || (b >= 0x20 && b < 0x7f)) {
      out += c;
    } else if (c == '\f') {
      out += '\n';
    }
  }
  return out;
}

std::string MailText(const Entry& entry, std::string_view message_file,
                     const MailHeaders& headers) {
  std::string mail;
  if (!headers.from.empty()) mail += "From: " + headers.from + "\n";
  std::set<std::string> seen;
  std::string to;
  for (const Recipient& r : entry.recipients) {
    if (!seen.insert(Lower(r.address)).second) continue;
    to += (to.empty() ? "To: " : ",\n ") + Mailbox(r);
  }
  mail += to + "\n";
  mail += "Subject: " + HeaderText(entry.subject) + "\n";
  mail += "Date: " + headers.date + "\n";
  mail += "Message-ID: <" + headers.message_id + ">\n";
  mail += "MIME-Version: 1.0\n";
  mail += "Content-Type: text/plain; charset=UTF-8\n";
  mail += "Content-Transfer-Encoding: 8bit\n\n";
  std::size_t used = entry.lines.size();
  while (used > 0 && entry.lines[used - 1].empty()) --used;
  for (std::size_t i = 0; i < used; ++i) mail += PlainText(entry.lines[i]) + "\n";
  if (used > 0) mail += "\n";
  mail += PlainText(message_file);
  if (!mail.ends_with('\n')) mail += '\n';
  return mail;
}

std::string MailDate() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[64];
  std::strftime(text, sizeof text, "%a, %d %b %Y %H:%M:%S %z", &local);
  return text;
}

}  // namespace ov::mailgate
