/*
 * Lays out and paints a widget tree with no window, at a scale factor that falls back to 1 when
 * not finite and positive. Incremental renders go through a long-lived FramePainter, which keeps
 * its surface and damage between calls. Full and resilient renders paint onto a fresh surface each
 * time. The first_ flag stays set until a layout succeeds, and until then the interaction
 * environment is installed and layout_frame is told the frame is the first. Frames can be encoded
 * as PNG bytes in memory.
 */
#include "vemo_ui/offscreen.h"

#include <cairo.h>
#include <fcntl.h>
#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <new>
#include <system_error>
#include <utility>

#include "frame.h"

namespace vemo_ui {

// ---- OffscreenRenderer ---------------------------------------------------------------------

OffscreenRenderer::OffscreenRenderer(Theme theme, double text_scale, double scale_factor)
    : theme_(std::move(theme)),
      scale_factor_(std::isfinite(scale_factor) && scale_factor > 0 ? scale_factor : 1.0),
      text_(std::make_unique<TextRenderer>(text_scale)),
      painter_(std::make_unique<detail::FramePainter>()) {}

OffscreenRenderer::~OffscreenRenderer() = default;

std::expected<void, LayoutError> OffscreenRenderer::layout(Widget& root, Size size) {
  return layout_at(root, size, Clock::now());
}

std::expected<void, LayoutError> OffscreenRenderer::layout_at(Widget& root, Size size, Clock::time_point now) {
  if (first_) root.set_interaction_environment(services_);
  LayoutContext ctx{*text_, theme_, services_, text_->text_scale(), scale_factor_, size};
  auto laid = detail::layout_frame(root, ctx, size, now, first_);
  if (laid) first_ = false;
  return laid;
}

std::expected<RenderedFrame, LayoutError> OffscreenRenderer::render_incremental(Widget& root, Size size,
                                                                                Clock::time_point now) {
  // Layout must succeed before painting. The returned frame holds an extra Cairo reference to the
  // painter's own surface, not a copy of its pixels.
  if (auto laid = layout_at(root, size, now); !laid) return std::unexpected(laid.error());
  DrawContext ctx{*text_, theme_, services_, now, std::nullopt};
  if (auto painted = painter_->paint(root, ctx, size, scale_factor_); !painted) {
    return std::unexpected(painted.error());
  }
  const detail::FrameSurface* surface = painter_->surface();
  return RenderedFrame{Image::adopt(cairo_surface_reference(surface->native())), surface->width(), surface->height()};
}

// Reports the painter's last damage rectangles unchanged in value, so the coordinates are device
// pixels, not logical ones.
std::vector<Rect> OffscreenRenderer::last_repainted() const {
  std::vector<Rect> out;
  for (const detail::PixelRect& r : painter_->damage().rects())
    out.push_back(Rect{double(r.x0), double(r.y0), double(r.x1), double(r.y1)});
  return out;
}

// No layout is done here; the widgets keep positions from an earlier layout. Painting goes to a
// new surface and leaves the incremental painter's surface and damage untouched.
std::expected<RenderedFrame, LayoutError> OffscreenRenderer::repaint_fully(Widget& root, Size size,
                                                                           Clock::time_point now) {
  const auto pixels = detail::frame_pixel_size(size, scale_factor_);
  if (!pixels) return std::unexpected(pixels.error());
  auto surface = detail::FrameSurface::create(pixels->width, pixels->height);
  if (!surface) return std::unexpected(surface.error());
  DrawContext ctx{*text_, theme_, services_, now, std::nullopt};
  surface->render(root, ctx, size, scale_factor_);
  return RenderedFrame{surface->release(), pixels->width, pixels->height};
}

std::expected<RenderedFrame, LayoutError> OffscreenRenderer::render_resilient(Widget& root, Size size) {
  const auto pixels = detail::frame_pixel_size(size, scale_factor_);
  if (!pixels) return std::unexpected(pixels.error());
  // The surface is made before layout, so a size too large to allocate fails before any widget is
  // laid out.
  auto surface = detail::FrameSurface::create(pixels->width, pixels->height);
  if (!surface) return std::unexpected(surface.error());
  if (auto laid = layout(root, size); !laid) return std::unexpected(laid.error());
  DrawContext ctx{*text_, theme_, services_, Clock::now(), std::nullopt};
  surface->render(root, ctx, size, scale_factor_);
  return RenderedFrame{surface->release(), pixels->width, pixels->height};
}

std::expected<std::vector<std::uint8_t>, std::string> OffscreenRenderer::encode_png(const RenderedFrame& frame) {
  if (frame.image.empty()) return std::unexpected(std::string("there is no image to encode"));
  std::vector<std::uint8_t> bytes;
  // Called from C: an allocation failure becomes Cairo's status instead of an exception.
  auto append = [](void* closure, const unsigned char* data, unsigned int length) -> cairo_status_t {
    try {
      auto* out = static_cast<std::vector<std::uint8_t>*>(closure);
      out->insert(out->end(), data, data + length);
      return CAIRO_STATUS_SUCCESS;
    } catch (const std::bad_alloc&) {
      return CAIRO_STATUS_NO_MEMORY;
    }
  };
  // Cairo calls append once per chunk of encoded output, growing the vector in place.
  const cairo_status_t status = cairo_surface_write_to_png_stream(frame.image.native(), append, &bytes);
  if (status != CAIRO_STATUS_SUCCESS) {
    return std::unexpected(fmt::format("cannot encode the image as PNG: {}", cairo_status_to_string(status)));
  }
  return bytes;
}

}  // namespace vemo_ui
