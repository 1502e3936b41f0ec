// Nothing of the window covers or cuts anything else: a translated toolbar label fits its button,
// and the narrow window's sidebar button never lies over a row.

#include <cairo.h>

#include <fstream>

#include <gtest/gtest.h>

#include "driver.h"

namespace fe::e2e {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;

bool overlap(const Rect4& a, const Rect4& b) {
  return a[0] < b[2] && b[0] < a[2] && a[1] < b[3] && b[1] < a[3];
}

class LayoutFit : public testing::Test {
 protected:
  void SetUp() override {
    work_ = home_.home() / "work";
    fs::create_directories(work_);
  }
  TempHome home_;
  fs::path work_;
};

// The darkest pixel (by its lowest channel) in columns [x0, x1) of rows [y0, y1) of a PNG.
int darkest_in(const fs::path& png, int x0, int x1, int y0, int y1) {
  cairo_surface_t* s = cairo_image_surface_create_from_png(png.c_str());
  EXPECT_EQ(cairo_surface_status(s), CAIRO_STATUS_SUCCESS) << png;
  int darkest = 255;
  if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS) {
    const int stride = cairo_image_surface_get_stride(s);
    const unsigned char* data = cairo_image_surface_get_data(s);
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) {
        const unsigned char* px = data + y * stride + 4 * x;
        darkest = std::min({darkest, int(px[0]), int(px[1]), int(px[2])});
      }
    }
  }
  cairo_surface_destroy(s);
  return darkest;
}

TEST_F(LayoutFit, TheGermanSortButtonHoldsItsWholeLabel) {
  make_tree(work_, {"Ordner"}, {"a.txt"});
  home_.env()["LANG"] = "de_DE.UTF-8";
  AutomationClient c(home_, {"--window-size", "1280x800", work_.string()});
  c.request({{"op", "invoke"}, {"kind", 2}, {"action", "files.folder-command"}, {"payload", "grid"}});
  ASSERT_EQ(snapshot(c)["view_mode"], "Grid");
  const json button = node_with_id(a11y_tree(c), "files.sort_menu");
  ASSERT_FALSE(button.is_null());
  EXPECT_EQ(button.value("name", ""), "Sortieren nach");
  const auto sort = rect_of(c, "files.sort_menu");
  ASSERT_TRUE(sort);
  EXPECT_GT((*sort)[2] - (*sort)[0], 104) << "the German label needs more than the English width";
  EXPECT_NEAR((*sort)[3] - (*sort)[1], 32, 0.01);
  for (const char* other : {"files.view-mode", "files.view_menu", "path_bar"}) {
    auto r = rect_of(c, other);
    ASSERT_TRUE(r) << other;
    EXPECT_FALSE(overlap(*sort, *r)) << other;
  }
  // The label ends before the button's inner padding: no text ink in its last 8 px (a cut label
  // runs dark up to the edge).
  const fs::path shot = home_.home() / "toolbar.png";
  ASSERT_EQ(c.request({{"op", "shot"}, {"path", shot.string()}}).value("ok", false), true);
  const int x1 = static_cast<int>((*sort)[2]);
  const int y0 = static_cast<int>((*sort)[1]) + 6;
  const int y1 = static_cast<int>((*sort)[3]) - 6;
  EXPECT_GT(darkest_in(shot, x1 - 8, x1 - 2, y0, y1), 150);
  // The label itself is there, dark, further in.
  EXPECT_LT(darkest_in(shot, static_cast<int>((*sort)[0]) + 30, x1 - 10, y0, y1), 100);
}

TEST_F(LayoutFit, TheNarrowWindowsSidebarButtonNeverCoversARow) {
  for (int i = 0; i < 40; ++i) std::ofstream(work_ / ("file-" + std::to_string(100 + i) + ".txt")) << i;
  AutomationClient c(home_, {"--window-size", "600x500", work_.string()});
  const auto toggle = rect_of(c, "nav.sidebar_toggle");
  ASSERT_TRUE(toggle) << "a 600 px window shows the sidebar's button";
  const auto first = rect_of(c, "file_row:file-100.txt");
  ASSERT_TRUE(first);
  const auto m = centre_of_rect(*first);
  click(c, m[0], m[1]);
  for (const char* key : {"Home", "End", "PageUp", "PageDown"}) {
    SCOPED_TRACE(key);
    press_key(c, key);
    const json s = snapshot(c);
    const auto viewport = s["viewport_rect"].get<Rect4>();
    EXPECT_FALSE(overlap(viewport, *toggle)) << "rows scroll only where the button is not";
    const json rects = c.request({{"op", "rects"}})["rects"];
    for (const auto& [id, r] : rects.items()) {
      if (!id.starts_with("file_row:")) continue;
      const auto row = r.get<Rect4>();
      // Only rows the viewport shows can be covered.
      if (row[3] <= viewport[1] || row[1] >= viewport[3]) continue;
      EXPECT_FALSE(overlap(row, *toggle)) << id;
    }
  }
  // The last row, scrolled to, lies wholly above the button.
  const auto last = rect_of(c, "file_row:file-139.txt");
  ASSERT_TRUE(last);
  EXPECT_LE((*last)[3], (*toggle)[1]);
}

}  // namespace
}  // namespace fe::e2e
