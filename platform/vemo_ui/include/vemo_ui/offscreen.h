#pragma once
// Rendering a widget tree without a window: one full frame (sync, build, layout, draw) into an
// image, PNG encoding, and an atomic file write. The window and automation use the same frame path.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "vemo_ui/geometry.h"
#include "vemo_ui/painter.h"
#include "vemo_ui/services.h"
#include "vemo_ui/text.h"
#include "vemo_ui/theme.h"
#include "vemo_ui/widget.h"

namespace vemo_ui {

struct LayoutError {
  std::string message;
};

// A rendered frame: premultiplied ARGB32 pixels of width × height.
struct RenderedFrame {
  Image image;
  int width = 0;
  int height = 0;
};

namespace detail {
class FramePainter;
}

class OffscreenRenderer {
 public:
  OffscreenRenderer(Theme theme, double text_scale = 1.0, double scale_factor = 1.0);
  ~OffscreenRenderer();

  Services& services() { return services_; }
  TextRenderer& text() { return *text_; }
  const Theme& theme() const { return theme_; }
  double scale_factor() const { return scale_factor_; }

  // Runs sync, rebuilds when dirty (always on the first frame), lays out for `size` and draws
  // everything into a new image.
  std::expected<RenderedFrame, LayoutError> render_resilient(Widget& root, Size size);
  // The same frame at `now`, painted as the window and the automation mode paint: into one image
  // kept between calls, repainting only what changed since the previous call (everything at the
  // first call and after a new size). The frame shares that image: it changes with the next call.
  std::expected<RenderedFrame, LayoutError> render_incremental(Widget& root, Size size, Clock::time_point now);
  // The device pixels the last render_incremental changed, as (x0, y0, x1, y1) rectangles.
  std::vector<Rect> last_repainted() const;
  // Draws the current layout, as it is, in full into a new image at `now`: no sync, no layout.
  std::expected<RenderedFrame, LayoutError> repaint_fully(Widget& root, Size size, Clock::time_point now);
  // Lays out without drawing (for interactions between frames).
  std::expected<void, LayoutError> layout(Widget& root, Size size);

  static std::expected<std::vector<std::uint8_t>, std::string> encode_png(const RenderedFrame& frame);

 private:
  std::expected<void, LayoutError> layout_at(Widget& root, Size size, Clock::time_point now);

  Theme theme_;
  double scale_factor_;
  Services services_;
  std::unique_ptr<TextRenderer> text_;
  std::unique_ptr<detail::FramePainter> painter_;
  bool first_ = true;
};

}  // namespace vemo_ui
