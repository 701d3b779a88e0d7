#include "external/pdf_document.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <fcntl.h>
#include <fontconfig/fontconfig.h>
#include <stdio.h>
#include <unistd.h>

#include <algorithm>

#include "platform/console/cp437.h"
#include "platform/dos/regular_file.h"

namespace ov::external {
namespace {

// US Letter in points, with half-inch margins.
constexpr double kPageWidth = 612, kPageHeight = 792, kMargin = 36;
// At least this many lines of this many characters fit a page, so that one form page of a
// common form keeps its proportions.
constexpr std::size_t kMinLines = 66, kMinColumns = 80;
// The advance of DejaVu Sans Mono: 0.602 of the font size.
constexpr double kAdvance = 0.602;

cairo_status_t WriteToFd(void* closure, const unsigned char* data, unsigned int length) {
  const int fd = *static_cast<int*>(closure);
  while (length > 0) {
    const ssize_t n = ::write(fd, data, length);
    if (n <= 0) return CAIRO_STATUS_WRITE_ERROR;
    data += n;
    length -= static_cast<unsigned int>(n);
  }
  return CAIRO_STATUS_SUCCESS;
}

std::string Utf8(std::string_view cp437) {
  std::string out;
  for (char c : cp437) {
    const auto byte = static_cast<std::uint8_t>(c);
    console::AppendUtf8(out, byte < 0x20 ? U' ' : console::Cp437ToUnicode(byte));
  }
  return out;
}

}  // namespace

void PdfDocument::EndLine() {
  lines_.push_back(std::move(line_));
  line_.clear();
}

void PdfDocument::EndPage() {
  if (!line_.empty()) EndLine();
  if (!lines_.empty()) pages_.push_back(std::move(lines_));
  lines_.clear();
}

bool PdfDocument::Write(const std::string& host_path) {
  EndPage();
  if (pages_.empty()) pages_.emplace_back();
  const std::string temporary = host_path + ".tmp";
  int fd = dos::OpenFileToWrite(temporary, O_WRONLY | O_CREAT | O_TRUNC, 0666);
  if (fd < 0) return false;
  cairo_surface_t* surface =
      cairo_pdf_surface_create_for_stream(WriteToFd, &fd, kPageWidth, kPageHeight);
  cairo_t* cr = cairo_create(surface);
  cairo_select_font_face(cr, "DejaVu Sans Mono", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  for (const std::vector<std::string>& page : pages_) {
    std::size_t columns = kMinColumns;
    for (const std::string& line : page) columns = std::max(columns, line.size());
    const double line_height = (kPageHeight - 2 * kMargin) / std::max(kMinLines, page.size());
    const double size =
        std::min(line_height / 1.2, (kPageWidth - 2 * kMargin) / (kAdvance * columns));
    cairo_set_font_size(cr, size);
    double y = kMargin + size;
    for (const std::string& line : page) {
      cairo_move_to(cr, kMargin, y);
      cairo_show_text(cr, Utf8(line).c_str());
      y += line_height;
    }
    cairo_show_page(cr);
  }
  cairo_destroy(cr);
  cairo_surface_finish(surface);
  const bool written = cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(surface);
  // The font caches of cairo and fontconfig are built again for the next document: held for
  // the rest of the run they are memory no one frees.
  cairo_debug_reset_static_data();
  FcFini();
  const bool closed = ::close(fd) == 0;
  pages_.clear();
  if (!written || !closed || ::rename(temporary.c_str(), host_path.c_str()) != 0) {
    ::unlink(temporary.c_str());
    return false;
  }
  return true;
}

}  // namespace ov::external
