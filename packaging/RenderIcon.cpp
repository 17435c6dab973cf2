// Rasterizes the game's SVG icon to a square PNG of one size, for the hicolor icon theme.
//   render_icon IN.svg SIZE OUT.png
#include <cairo.h>
#include <librsvg/rsvg.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: render_icon IN.svg SIZE OUT.png\n");
    return 2;
  }
  // Text that is no number reads as 0 and falls to the range check; trailing text is ignored, so
  // "64px" gives 64.
  int size = std::atoi(argv[2]);
  if (size < 8 || size > 2048) {
    std::fprintf(stderr, "render_icon: size %s is not between 8 and 2048\n", argv[2]);
    return 2;
  }
  GError* error = nullptr;
  RsvgHandle* handle = rsvg_handle_new_from_file(argv[1], &error);
  if (handle == nullptr) {
    std::fprintf(stderr, "render_icon: %s: %s\n", argv[1], error ? error->message : "unreadable");
    if (error) g_error_free(error);
    return 1;
  }
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
  cairo_t* cr = cairo_create(surface);
  // The viewport covers the whole surface, and librsvg scales the drawing into it in proportion,
  // so an SVG that is not square keeps its shape and leaves transparent margins.
  RsvgRectangle viewport{0, 0, static_cast<double>(size), static_cast<double>(size)};
  bool ok = rsvg_handle_render_document(handle, cr, &viewport, &error);
  cairo_destroy(cr);
  if (ok) ok = cairo_surface_write_to_png(surface, argv[3]) == CAIRO_STATUS_SUCCESS;
  // A failed PNG write leaves error null, since only librsvg fills it; the fallback text covers
  // that case.
  if (!ok) std::fprintf(stderr, "render_icon: could not render %s: %s\n", argv[3], error ? error->message : "write failed");
  if (error) g_error_free(error);
  cairo_surface_destroy(surface);
  g_object_unref(handle);
  return ok ? 0 : 1;
}
