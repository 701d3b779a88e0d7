// The work file of an activity listing: fixed 92-byte lines, written and read by line number,
// in a file of its own per listing so that several users (and several workstations of one
// user) list at once.
//
// Line layout:
//   offset  width  field
//   0       9      activity date and sequence character of the activity the line belongs to
//   9       1      line kind
//   10      82     text

#ifndef OV_ACTIVITIES_ACTIVITY_WORK_FILE_H_
#define OV_ACTIVITIES_ACTIVITY_WORK_FILE_H_

#include <array>
#include <span>
#include <string>

#include "platform/layout.h"

namespace ov::activities {

constexpr std::size_t kWorkLineSize = 92;
using WorkLine = std::array<Byte, kWorkLineSize>;

inline constexpr auto kWorkLineFields = std::to_array<layout::Field>({
    {"activity", 0, 9, layout::Kind::kText},
    {"kind", 9, 1, layout::Kind::kByte},
    {"text", 10, 82, layout::Kind::kText},
});
static_assert(layout::IsValidLayout(kWorkLineFields, kWorkLineSize));
inline constexpr const layout::Field& kLineActivity = layout::Named(kWorkLineFields, "activity");
inline constexpr const layout::Field& kLineText = layout::Named(kWorkLineFields, "text");
constexpr std::size_t kLineKindOffset = 9;

// The name of the n-th work file of a user: "OVPM%04d." + the 3-character user id.
std::string WorkFileName(int number, const std::string& user_id);

class WorkFile {
 public:
  WorkFile() = default;
  // Closes and deletes the file.
  ~WorkFile();
  WorkFile(const WorkFile&) = delete;
  WorkFile& operator=(const WorkFile&) = delete;

  // Creates a new work file in the current directory: the first WorkFileName from number 0
  // up that no file has (made with O_EXCL, so two programs never share one). False when it
  // cannot be made (the reason in errno).
  bool Create(const std::string& user_id);

  const std::string& name() const { return name_; }
  int lines() const { return lines_; }

  // Writes line n (0 <= n <= lines()): n == lines() appends. False on a failed write.
  bool Put(int n, const WorkLine& line);
  // Appends the lines with one write. False on a failed write (no line is counted then).
  bool Append(std::span<const WorkLine> lines);
  // Reads line n; false (the line zeroed) when n is not below lines() or the read fails.
  bool Get(int n, WorkLine& line) const;
  // Reads lines first.. into `lines`, as many as it holds and the file has; the count read
  // (0 when first is not below lines() or the read fails).
  int GetLines(int first, std::span<WorkLine> lines) const;
  // Removes lines first..first+count-1: the lines after them move up. False on a failed
  // read or write. REQUIRES: 0 <= first, count >= 0, first + count <= lines().
  bool Remove(int first, int count);

 private:
  int fd_ = -1;
  std::string name_;
  int lines_ = 0;
};

}  // namespace ov::activities

#endif  // OV_ACTIVITIES_ACTIVITY_WORK_FILE_H_
