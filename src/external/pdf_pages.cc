// The PDF module (pdf_module.h): pages of lines drawn through cairo.

#include <cairo-pdf.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <unistd.h>

#include <algorithm>

#include "external/pdf_module.h"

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

// The number of characters of a UTF-8 line.
std::size_t Characters(const std::string& line) {
  return static_cast<std::size_t>(
      std::count_if(line.begin(), line.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

bool WritePages(const PdfPages& pages, int fd) {
  cairo_surface_t* surface =
      cairo_pdf_surface_create_for_stream(WriteToFd, &fd, kPageWidth, kPageHeight);
  cairo_t* cr = cairo_create(surface);
  cairo_select_font_face(cr, "DejaVu Sans Mono", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  for (const std::vector<std::string>& page : pages) {
    std::size_t columns = kMinColumns;
    for (const std::string& line : page) columns = std::max(columns, Characters(line));
    const double line_height = (kPageHeight - 2 * kMargin) / std::max(kMinLines, page.size());
    const double size =
        std::min(line_height / 1.2, (kPageWidth - 2 * kMargin) / (kAdvance * columns));
    cairo_set_font_size(cr, size);
    double y = kMargin + size;
    for (const std::string& line : page) {
      cairo_move_to(cr, kMargin, y);
      cairo_show_text(cr, line.c_str());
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
  return written;
}

}  // namespace
}  // namespace ov::external

extern "C" const ov::external::PdfModule* ov_pdf_module() {
  static const ov::external::PdfModule module = {OV_VERSION, &ov::external::WritePages};
  return &module;
}
