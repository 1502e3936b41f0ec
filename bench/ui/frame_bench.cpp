// Frame time of text-heavy content: a 1280 × 800 file list of 24 rows × 4 columns with icons and
// highlights, painted through Painter and TextRenderer; and a whole window (toolbar buttons, one of
// them disabled, a sidebar, a scrolled list, a status pill) where one row changes per frame, as a
// selection move changes it. The budget is 8 ms per frame.
//
//   BM_ListFrameWarm     every text already shaped (the usual redraw); argument: scale factor
//   BM_ListFrameChurn    a share of the texts (argument, percent) is new in every frame: 10 % as
//                        when scrolling or sizes change, 100 % for shaping everything every frame
//   BM_OffscreenFrame    the whole offscreen path: sync, layout, a fresh surface, draw
//   BM_SelectionMove/W/H/S/repaint   the window, W × H logical pixels at scale S; the cursor moves
//                        one row per frame; repaint 0: every frame painted in full into the kept
//                        frame (the run loop before partial repaints), 1: only what changed
//   BM_UnchangedFrame/W/H            a frame in which nothing changed (record and compare only)
//   BM_FullWindow/W/H/S  the window painted in full; "ns_per_px" is per physical pixel, which should
//                        not grow with the scale
//
// After the Google Benchmark runs, main() times the selection move both ways at 1280 × 800 and
// 3840 × 2160 in this process and prints the ratios, and the full-window cost per physical pixel
// of one window at scale 1 and 2.

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "frame.h"
#include "vemo_ui/icons.h"
#include "vemo_ui/offscreen.h"
#include "vemo_ui/painter.h"
#include "vemo_ui/services.h"
#include "vemo_ui/status_bubble.h"
#include "vemo_ui/text.h"
#include "vemo_ui/theme.h"
#include "vemo_ui/widgets/button.h"
#include "vemo_ui/widgets/column.h"
#include "vemo_ui/widgets/nav_shell.h"
#include "vemo_ui/widgets/scrollable.h"
#include "vemo_ui/widgets/text.h"

namespace {

using namespace vemo_ui;

constexpr int frame_w = 1280;
constexpr int frame_h = 800;
constexpr int row_count = 24;
constexpr int column_count = 4;
constexpr double header_h = 30;
constexpr double row_h = 32;

struct Row {
  std::array<std::string, column_count> cells;
  icons::Icon icon = icons::Icon::File;
  bool is_dir = false;
};

const char* const stems[] = {
    "Quarterly budget final version", "holiday photos", "main",          "Notes from the meeting", "invoice",
    "Screenshot from Tuesday",        "thesis draft",   "archive backup"};
const char* const exts[] = {"ods", "jpg", "cpp", "md", "pdf", "png", "docx", "tar.gz"};

// The cell texts of row `i`; a new `generation` gives new texts in every cell.
Row make_row(int i, unsigned generation) {
  Row r;
  r.is_dir = i % 7 == 0;
  const std::string ext = exts[i % 8];
  const std::string number = std::to_string(i + generation * 97);
  r.cells[0] = r.is_dir ? "Projects " + number : std::string(stems[i % 8]) + " " + number + "." + ext;
  r.cells[1] = r.is_dir ? "—" : std::to_string((i * 37 + generation) % 999 + 1) + "." + std::to_string(i % 10) + " MB";
  r.cells[2] = std::to_string(1 + (i + generation) % 28) + " Mar 2026, " + std::to_string(8 + i % 12) + ":" +
               std::to_string(10 + (i * 7 + generation) % 50);
  r.cells[3] = r.is_dir ? "Folder" : ext + " document";
  r.icon = icons::icon_for_path(r.cells[0], r.is_dir);
  return r;
}

std::vector<Row> make_rows() {
  std::vector<Row> rows;
  for (int i = 0; i < row_count; ++i) rows.push_back(make_row(i, 0));
  return rows;
}

// Replaces `percent` of the cells (cycling through the grid) with texts never shown before.
void churn(std::vector<Row>& rows, unsigned& generation, int percent) {
  ++generation;
  constexpr int cells = row_count * column_count;
  const int changed = cells * percent / 100;
  for (int k = 0; k < changed; ++k) {
    const int cell = static_cast<int>((generation * changed + k) % cells);
    const int row = cell / column_count;
    rows[row].cells[cell % column_count] = make_row(row, generation).cells[cell % column_count];
  }
}

// A file list as the file view paints it: header band, highlights, icons, four text columns.
void paint_list(Painter& p, TextRenderer& text, const std::vector<Row>& rows, double width) {
  const Theme& theme = p.theme();
  const double col_x[column_count] = {10, width - 10 - 158 - 10 - 96 - 10 - 140, width - 10 - 158 - 10 - 140,
                                      width - 10 - 140};
  p.fill_rect(Rect{0, 0, width, header_h}, theme.surface);
  const char* const headers[] = {"Name", "Size", "Modified", "Kind"};
  for (int c = 0; c < column_count; ++c) {
    text.draw_text(p, headers[c], {col_x[c], 8}, theme.font_small, theme.text_secondary);
  }
  draw_separator(p, 10, width - 10, header_h - 0.5);
  const double line_h = text.measure("Ag", theme.font_body).height;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const Row& row = rows[i];
    const double top = header_h + row_h * static_cast<double>(i);
    const bool selected = i % 5 == 1;
    const bool hovered = i == 7;
    if (selected || hovered) {
      chrome::shell::paint_selection(p, Rect{8, top + 2, width - 8, top + row_h - 2}, 8,
                                     chrome::shell::selection_tier(theme, selected, hovered));
    }
    icons::draw_icon(p, row.icon, Rect::from_size(col_x[0] + 4, top + (row_h - 18) / 2, 18, 18),
                     row.is_dir ? theme.accent : theme.text_secondary, 1.5);
    const double text_y = top + (row_h - line_h) / 2;
    text.draw_text(p, row.cells[0], {col_x[0] + 34, text_y}, theme.font_body, theme.text_primary);
    for (int c = 1; c < column_count; ++c) {
      text.draw_text(p, row.cells[c], {col_x[c], text_y}, theme.font_body, theme.text_secondary);
    }
  }
}

// A frame surface reused between frames, as the window reuses its streaming surface.
struct Target {
  explicit Target(double scale)
      : surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(frame_w * scale),
                                           static_cast<int>(frame_h * scale))),
        scale(scale) {}
  ~Target() { cairo_surface_destroy(surface); }
  Target(const Target&) = delete;
  Target& operator=(const Target&) = delete;

  void frame(const Theme& theme, TextRenderer& text, const std::vector<Row>& rows) {
    cairo_t* cr = cairo_create(surface);
    cairo_scale(cr, scale, scale);
    {
      Painter p(cr, theme);
      p.fill_rect(Rect{0, 0, frame_w, frame_h}, theme.window);
      paint_list(p, text, rows, frame_w);
    }
    cairo_destroy(cr);
    cairo_surface_flush(surface);
  }

  cairo_surface_t* surface;
  double scale;
};

void BM_ListFrameWarm(benchmark::State& state) {
  const Theme theme = Theme::light();
  TextRenderer text;
  const auto rows = make_rows();
  Target target(static_cast<double>(state.range(0)));
  target.frame(theme, text, rows);  // shapes every text once
  for (auto _ : state) {
    target.frame(theme, text, rows);
    benchmark::DoNotOptimize(cairo_image_surface_get_data(target.surface));
  }
  const auto stats = text.cache_stats();
  state.counters["cache_hit_rate"] = double(stats.hits) / double(stats.hits + stats.misses);
}
BENCHMARK(BM_ListFrameWarm)->Arg(1)->Arg(2)->ArgName("scale")->Unit(benchmark::kMillisecond);

void BM_ListFrameChurn(benchmark::State& state) {
  const Theme theme = Theme::light();
  TextRenderer text;
  auto rows = make_rows();
  unsigned generation = 0;
  Target target(1);
  target.frame(theme, text, rows);
  for (auto _ : state) {
    churn(rows, generation, static_cast<int>(state.range(0)));
    target.frame(theme, text, rows);
    benchmark::DoNotOptimize(cairo_image_surface_get_data(target.surface));
  }
  const auto stats = text.cache_stats();
  state.counters["cache_hit_rate"] = double(stats.hits) / double(stats.hits + stats.misses);
}
BENCHMARK(BM_ListFrameChurn)->Arg(10)->Arg(100)->ArgName("percent")->Unit(benchmark::kMillisecond);

class ListWidget : public Widget {
 public:
  explicit ListWidget(TextRenderer& text) : text_(text), rows_(make_rows()) {}
  std::string_view type_name() const override { return "BenchList"; }
  Size measure(LayoutContext&, const Constraints& c) override {
    return {c.width, header_h + row_h * static_cast<double>(rows_.size())};
  }
  void draw(Painter& p, DrawContext&) override { paint_list(p, text_, rows_, bounds_.width()); }

 private:
  TextRenderer& text_;
  std::vector<Row> rows_;
};

void BM_OffscreenFrame(benchmark::State& state) {
  OffscreenRenderer renderer(Theme::light());
  ListWidget root(renderer.text());
  if (!renderer.render_resilient(root, Size{frame_w, frame_h})) {
    state.SkipWithError("the first frame failed");
    return;
  }
  for (auto _ : state) {
    auto frame = renderer.render_resilient(root, Size{frame_w, frame_h});
    benchmark::DoNotOptimize(frame);
  }
}
BENCHMARK(BM_OffscreenFrame)->Unit(benchmark::kMillisecond);

// ---- A whole window ------------------------------------------------------------------------

constexpr double kRowH = 34;

// A file list: highlight, icon, name, size and date per row, a header and a cursor.
class Rows : public Widget {
 public:
  explicit Rows(int count) : count_(count) {}
  std::string_view type_name() const override { return "Rows"; }
  Size measure(LayoutContext&, const Constraints& c) override { return {c.width, 30 + kRowH * count_}; }
  void move_cursor() { cursor_ = cursor_ == 3 ? 4 : 3; }

  void draw(Painter& p, DrawContext& ctx) override {
    const Theme& theme = ctx.theme;
    const Rect visible = ctx.visible.value_or(bounds_);
    for (int i = 0; i < count_; ++i) {
      const Rect r{bounds_.x0, bounds_.y0 + 30 + kRowH * i, bounds_.x1, bounds_.y0 + 30 + kRowH * (i + 1)};
      if (!r.intersects(visible) || (ctx.repaint && !r.intersects(*ctx.repaint))) continue;
      const Row row = make_row(i, 0);
      if (i == cursor_) {
        chrome::shell::paint_selection(p, r.inset(8, 2), 8, chrome::shell::selection_tier(theme, true, false));
        p.stroke_rounded(r.inset(8, 2), 8, theme.focus_ring, 2);
      }
      icons::draw_icon(p, row.icon, Rect::from_size(r.x0 + 14, r.y0 + 8, 18, 18),
                       row.is_dir ? theme.accent : theme.text_secondary, 1.5);
      ctx.text.draw_text(p, row.cells[0], {r.x0 + 44, r.y0 + 8}, theme.font_body, theme.text_primary);
      ctx.text.draw_text(p, row.cells[1], {r.x1 - 270, r.y0 + 8}, theme.font_body, theme.text_secondary);
      ctx.text.draw_text(p, row.cells[2], {r.x1 - 168, r.y0 + 8}, theme.font_body, theme.text_secondary);
    }
    const Rect header{bounds_.x0, visible.y0, bounds_.x1, visible.y0 + 30};
    p.fill_rect(header, theme.surface);
    ctx.text.draw_text(p, "Name \u25b4", {header.x0 + 14, header.y0 + 7}, theme.font_small, theme.text_secondary);
    draw_separator(p, header.x0 + 10, header.x1 - 10, header.y1 - 0.5);
  }

 private:
  int count_;
  int cursor_ = 3;
};

class Window : public Widget {
 public:
  Window() {
    const icons::Icon icons[] = {icons::Icon::Back, icons::Icon::Forward, icons::Icon::Up, icons::Icon::ViewOptions};
    for (int i = 0; i < 4; ++i) {
      auto b = std::make_unique<Button>("b" + std::to_string(i), "");
      b->with_icon(icons[i]).with_size({36, 32});
      b->set_enabled(i != 0 && i != 1);  // no history yet: Back and Forward are dimmed
      buttons_.push_back(std::move(b));
    }
    shell_ = std::make_unique<NavShell>(320, 640, 200);
    auto sidebar = std::make_unique<Column>();
    for (const char* place : {"Home", "Desktop", "Documents", "Downloads", "Pictures", "Trash"}) {
      sidebar->push(std::make_unique<Text>(place));
    }
    shell_->set_sidebar(std::move(sidebar));
    auto rows = std::make_unique<Rows>(400);
    rows_ = rows.get();
    shell_->set_content(std::make_unique<Scrollable>(std::move(rows)));
  }
  std::string_view type_name() const override { return "Window"; }
  std::vector<Widget*> children_mut() override {
    std::vector<Widget*> out;
    for (auto& b : buttons_) out.push_back(b.get());
    out.push_back(shell_.get());
    return out;
  }
  Rows& rows() { return *rows_; }
  Size measure(LayoutContext&, const Constraints& c) override { return {c.width, 0}; }
  void apply_layout(LayoutContext& ctx, const Rect& bounds) override {
    bounds_ = bounds;
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
      const double x = i < 3 ? bounds.x0 + 8 + 40.0 * i : bounds.x1 - 44;
      buttons_[i]->apply_layout(ctx, Rect::from_size(x, bounds.y0 + 4, 36, 32));
    }
    shell_->apply_layout(ctx, {bounds.x0, bounds.y0 + 40, bounds.x1, bounds.y1});
  }
  void draw(Painter& p, DrawContext& ctx) override {
    p.fill_rect(bounds_, ctx.theme.window);
    for (auto& b : buttons_) b->draw(p, ctx);
    shell_->draw(p, ctx);
    const std::string pill = "400 items  \u00b7  1 selected";
    const Size size = StatusBubble::pill_size(ctx.text, pill, ctx.theme.font_small);
    StatusBubble::draw_pill(
        p, ctx.text, {bounds_.x1 - 12 - size.width, bounds_.y1 - 12 - size.height, bounds_.x1 - 12, bounds_.y1 - 12},
        pill, 1.0);
  }

 private:
  std::vector<std::unique_ptr<Button>> buttons_;
  std::unique_ptr<NavShell> shell_;
  Rows* rows_ = nullptr;
};

// One window and the ways of painting its frames.
struct WindowFrames {
  WindowFrames(Size size, double scale) : size(size), renderer(Theme::light(), 1.0, scale), scale(scale) {
    auto px = detail::frame_pixel_size(size, scale);
    kept.emplace(std::move(*detail::FrameSurface::create(px->width, px->height)));
    // Every text shaped once, as the frames before a selection move have done.
    static_cast<void>(renderer.render_incremental(window, size, Clock::now()));
    full();
  }
  // The run loop before partial repaints: lay out, then paint everything into the kept frame.
  void full() {
    static_cast<void>(renderer.layout(window, size));
    DrawContext ctx{renderer.text(), renderer.theme(), renderer.services(), Clock::now(), std::nullopt};
    kept->render(window, ctx, size, scale);
  }
  void partial() { static_cast<void>(renderer.render_incremental(window, size, Clock::now())); }

  Size size;
  OffscreenRenderer renderer;
  double scale;
  Window window;
  std::optional<detail::FrameSurface> kept;
};

void BM_SelectionMove(benchmark::State& state) {
  WindowFrames frames({double(state.range(0)), double(state.range(1))}, double(state.range(2)));
  const bool partial = state.range(3) == 1;
  for (auto _ : state) {
    frames.window.rows().move_cursor();
    partial ? frames.partial() : frames.full();
  }
}
BENCHMARK(BM_SelectionMove)
    ->ArgNames({"w", "h", "scale", "repaint"})
    ->Args({1280, 800, 1, 0})
    ->Args({1280, 800, 1, 1})
    ->Args({3840, 2160, 1, 0})
    ->Args({3840, 2160, 1, 1})
    ->Args({1280, 800, 2, 0})
    ->Args({1280, 800, 2, 1})
    ->Unit(benchmark::kMillisecond);

void BM_UnchangedFrame(benchmark::State& state) {
  WindowFrames frames({double(state.range(0)), double(state.range(1))}, 1);
  for (auto _ : state) frames.partial();
}
BENCHMARK(BM_UnchangedFrame)
    ->ArgNames({"w", "h"})
    ->Args({1280, 800})
    ->Args({3840, 2160})
    ->Unit(benchmark::kMillisecond);

void BM_FullWindow(benchmark::State& state) {
  WindowFrames frames({double(state.range(0)), double(state.range(1))}, double(state.range(2)));
  for (auto _ : state) frames.full();
  const double physical = double(frames.kept->width()) * frames.kept->height();
  state.counters["ns_per_px"] =
      benchmark::Counter(physical, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FullWindow)
    ->ArgNames({"w", "h", "scale"})
    ->Args({1280, 800, 1})
    ->Args({1280, 800, 2})
    ->Args({2560, 1600, 1})
    ->Unit(benchmark::kMillisecond);

template <typename F>
double median_ms(F&& frame, int count = 60) {
  std::vector<double> times;
  for (int i = 0; i < count; ++i) {
    const auto t0 = std::chrono::steady_clock::now();
    frame();
    times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
  }
  std::nth_element(times.begin(), times.begin() + times.size() / 2, times.end());
  return times[times.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  for (const Size size : {Size{1280, 800}, Size{3840, 2160}}) {
    WindowFrames frames(size, 1);
    const double full = median_ms([&] {
      frames.window.rows().move_cursor();
      frames.full();
    });
    const double partial = median_ms([&] {
      frames.window.rows().move_cursor();
      frames.partial();
    });
    std::printf("selection move, %.0f x %.0f: full repaint %.3f ms, partial %.3f ms, ratio %.1f\n", size.width,
                size.height, full, partial, full / partial);
  }
  // The same window at scale 1 and 2 (four times the pixels), and at scale 1 with as many pixels.
  WindowFrames one({1280, 800}, 1);
  WindowFrames two({1280, 800}, 2);
  WindowFrames wide({2560, 1600}, 1);
  const double ns_one = median_ms([&] { one.full(); }) * 1e6 / (1280.0 * 800.0);
  const double ns_two = median_ms([&] { two.full(); }) * 1e6 / (2560.0 * 1600.0);
  const double ns_wide = median_ms([&] { wide.full(); }) * 1e6 / (2560.0 * 1600.0);
  std::printf(
      "full window per physical pixel: 1280 x 800 at scale 1 %.2f ns, at scale 2 %.2f ns (ratio %.2f); "
      "2560 x 1600 at scale 1 %.2f ns (ratio of scale 2 to it %.2f)\n",
      ns_one, ns_two, ns_two / ns_one, ns_wide, ns_two / ns_wide);
  return 0;
}
