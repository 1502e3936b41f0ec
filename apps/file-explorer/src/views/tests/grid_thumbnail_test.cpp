// Grid tiles show the whole thumbnail in its own shape: real images through the real thumbnail
// service, painted off screen and read back pixel by pixel.

#include <cairo.h>
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "test_support/temp_dir.h"
#include "vemo_ui/painter.h"
#include "vemo_ui/services.h"
#include "vemo_ui/text.h"
#include "views/file_view.h"

namespace fe {
namespace {

namespace fs = std::filesystem;
using vemo_ui::Rect;

const bool kEnglish = [] {
  ::setenv("LC_ALL", "en_US.UTF-8", 1);
  return true;
}();

// An opaque image of one colour (0xRRGGBBAA).
void write_png(const fs::path& p, int w, int h, std::uint32_t rgba) {
  GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, w, h);
  gdk_pixbuf_fill(pixbuf, rgba);
  ASSERT_TRUE(gdk_pixbuf_save(pixbuf, p.c_str(), "png", nullptr, nullptr));
  g_object_unref(pixbuf);
}

struct Rgb {
  int r, g, b;
};

Rgb pixel(cairo_surface_t* s, double x, double y) {
  const int stride = cairo_image_surface_get_stride(s);
  const unsigned char* px = cairo_image_surface_get_data(s) + static_cast<int>(y) * stride + 4 * static_cast<int>(x);
  return {px[2], px[1], px[0]};
}

bool is_red(Rgb c) {
  return c.r > 200 && c.g < 60 && c.b < 60;
}

TEST(GridThumbnails, WideAndTallPicturesKeepTheirShapeInsideTheTile) {
  ASSERT_TRUE(kEnglish);
  test_support::TempDir dir;
  auto entries = std::make_shared<std::vector<FileEntry>>();
  for (const auto& [name, w, h] : {std::tuple{"panorama.png", 300, 100}, std::tuple{"portrait.png", 100, 300}}) {
    const fs::path file = dir.path() / name;
    write_png(file, w, h, 0xff0000ff);
    FileEntry e;
    e.name = name;
    e.path = file;
    e.size = fs::file_size(file);
    entries->push_back(std::move(e));
  }
  auto service = thumbnail::ThumbnailService::create(dir.path() / "cache", 128);
  ASSERT_TRUE(service.has_value());
  ThumbnailHandles thumbs{
      std::shared_ptr<thumbnail::ThumbnailService>(std::move(*service)), std::make_shared<ThumbnailImages>(), {}};

  vemo_ui::TextRenderer text{1.0};
  const vemo_ui::Theme theme = vemo_ui::Theme::light();
  vemo_ui::Services services;
  vemo_ui::SelectionModel selection(entries->size());
  FileViewInputs in{&selection,
                    entries,
                    0,
                    1.0,
                    std::nullopt,
                    std::make_shared<std::optional<Rect>>(),
                    std::make_shared<std::vector<DropTarget>>(),
                    std::make_shared<CommandQueue>(),
                    thumbs};
  auto view = FileView::grid(in);
  const Rect bounds{0, 0, 400, 300};
  vemo_ui::LayoutContext layout{text, theme, services, 1.0, 1.0, {bounds.width(), bounds.height()}};
  view->build_layout(layout);
  view->measure(layout, {vemo_ui::Constraints::Mode::Definite, bounds.width()});
  view->apply_layout(layout, bounds);

  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 400, 300);
  auto draw = [&] {
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    {
      vemo_ui::Painter painter(cr, theme);
      vemo_ui::DrawContext ctx{text, theme, services, vemo_ui::Clock::now(), bounds};
      view->draw(painter, ctx);
    }
    cairo_destroy(cr);
    cairo_surface_flush(surface);
  };
  draw();  // asks for the thumbnails
  for (int i = 0; i < 2000 && thumbs.service->pending_count() > 0; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  draw();

  const GridGeometry g = view->grid_geometry();
  // The panorama fills the box's width and leaves its top and bottom free; the portrait fills the
  // height and leaves the sides free. A crop would paint the whole box red.
  struct Case {
    std::size_t index;
    double free_x, free_y;  // fractions of the box: a point the picture must leave free
    double edge_x, edge_y;  // a point of the picture near the box's edge: nothing was cut there
  };
  const Case cases[] = {
      {0, 0.5, 0.1, 0.04, 0.5},
      {1, 0.1, 0.5, 0.5, 0.04},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(entries->at(c.index).name);
    const Rect box = g.icon_box(view->entry_rect(c.index));
    auto at = [&](double fx, double fy) {
      return pixel(surface, box.x0 + fx * box.width(), box.y0 + fy * box.height());
    };
    EXPECT_TRUE(is_red(at(0.5, 0.5))) << "the thumbnail is drawn";
    EXPECT_TRUE(is_red(at(c.edge_x, c.edge_y))) << "the picture reaches the box's edge along its long side";
    EXPECT_FALSE(is_red(at(c.free_x, c.free_y))) << "the short side is not stretched or cropped to fill the box";
  }
  cairo_surface_destroy(surface);
}

}  // namespace
}  // namespace fe
