// Repainting only what changed: after any sequence of frames painted that way, the picture equals a
// full repaint of the same state, pixel for pixel, at scale factors 1, 1.25, 1.5 and 2; and a frame that
// changes one row repaints little more than that row. Also the run loop's idle frames.

#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../src/runtime.h"
#include "vemo_ui/icons.h"
#include "vemo_ui/offscreen.h"
#include "vemo_ui/painter.h"
#include "vemo_ui/services.h"
#include "vemo_ui/status_bubble.h"
#include "vemo_ui/text.h"
#include "vemo_ui/widgets/button.h"
#include "vemo_ui/widgets/column.h"
#include "vemo_ui/widgets/nav_shell.h"
#include "vemo_ui/widgets/scrollable.h"
#include "vemo_ui/widgets/text.h"

namespace vemo_ui {
namespace {

using namespace std::chrono_literals;

// Each row is 34 tall below a 30-tall header, and the list ends with 6 of padding, so 60 rows
// measure 30 + 34 × 60 + 6 = 2076 and the list must scroll inside the 520-tall window.
constexpr double kRowHeight = 34;

// A list of rows with a hover and a keyboard cursor, much as a file list draws: highlight, icon,
// name, a right-aligned size, a sticky header and a focus ring.
class Rows : public Widget {
 public:
  explicit Rows(int count, std::optional<int> cursor) : count_(count), cursor_(cursor) {}
  std::string_view type_name() const override { return "Rows"; }
  std::string_view id() const override { return "rows"; }
  Size measure(LayoutContext&, const Constraints& c) override { return {c.width, 30 + kRowHeight * count_ + 6}; }
  // Row i spans the full width from y0 + 30 + 34i to y0 + 30 + 34(i + 1); row 2, for example,
  // covers y0 + 98 to y0 + 132.
  Rect row(int i) const {
    return {bounds_.x0, bounds_.y0 + 30 + kRowHeight * i, bounds_.x1, bounds_.y0 + 30 + kRowHeight * (i + 1)};
  }

  // Rows come first and the sticky header is painted over them, so a row scrolled under the header
  // is hidden by it; the focus ring goes last so nothing covers it.
  void draw(Painter& p, DrawContext& ctx) override {
    const Theme& theme = ctx.theme;
    // Without a visible region from the caller, the whole list counts as visible.
    const Rect visible = ctx.visible.value_or(bounds_);
    for (int i = 0; i < count_; ++i) {
      const Rect r = row(i);
      if (!r.intersects(visible)) continue;
      // During a partial frame, only rows touching the repaint rectangle are drawn; the header and
      // the focus ring below are drawn whatever that rectangle is.
      if (ctx.repaint && !r.intersects(*ctx.repaint)) continue;
      const bool selected = cursor_ == i;
      const bool hovered = hovered_ == i;
      if (selected || hovered) {
        chrome::shell::paint_selection(p, r.inset(8, 2), 8, chrome::shell::selection_tier(theme, selected, hovered));
      }
      // Every third row (i % 3 == 0) gets a folder icon in the accent colour; the others get a
      // file icon in the secondary text colour.
      icons::draw_icon(p, i % 3 ? icons::Icon::FileText : icons::Icon::Folder,
                       Rect::from_size(r.x0 + 14, r.y0 + 8, 18, 18), i % 3 ? theme.text_secondary : theme.accent);
      // The ".txt" suffix is left off when i is a multiple of 4: row 0 reads "Entry number 0" and
      // row 1 reads "Entry number 1.txt".
      ctx.text.draw_text(p, "Entry number " + std::to_string(i) + (i % 4 ? ".txt" : ""), {r.x0 + 44, r.y0 + 8},
                         theme.font_body, theme.text_primary);
      // The size column is i × 37 mod 1000, 90 in from the right edge; row 30 shows 1110 % 1000 =
      // 110 kB.
      ctx.text.draw_text(p, std::to_string(i * 37 % 1000) + " kB", {r.x1 - 90, r.y0 + 8}, theme.font_body,
                         theme.text_secondary);
    }
    // The header's top is the larger of the list's top and the visible top. Unscrolled, it sits at
    // the list's top; scrolled, it stays pinned to the top of the visible area.
    const Rect header{bounds_.x0, std::max(bounds_.y0, visible.y0), bounds_.x1, std::max(bounds_.y0, visible.y0) + 30};
    p.fill_rect(header, theme.surface);
    ctx.text.draw_text(p, "Name \u25b4", {header.x0 + 14, header.y0 + 7}, theme.font_small, theme.text_secondary);
    draw_separator(p, header.x0 + 10, header.x1 - 10, header.y1 - 0.5);
    // The ring needs both focus and a cursor, so focusing a list with no cursor draws nothing
    // extra.
    if (focused_ && cursor_) p.stroke_rounded(row(*cursor_).inset(8, 2), 8, theme.focus_ring, 2);
  }

  // Hover is recomputed from scratch on every move. It is cleared first, so a pointer outside
  // every row leaves no row hovered. The move returns Ignored even though the hover changed.
  EventResult handle_event(const Event& e, EventContext&) override {
    if (e.type == Event::Type::PointerMove) {
      hovered_.reset();
      for (int i = 0; i < count_; ++i) {
        if (row(i).contains(e.position)) hovered_ = i;
      }
      return EventResult::Ignored;
    }
    if (e.is_key(Key::Down)) {
      // With no cursor, Down selects row 0; after that it steps one row and stops at the last row,
      // 59.
      cursor_ = std::min(cursor_.value_or(-1) + 1, count_ - 1);
      return EventResult::Consumed;
    }
    return EventResult::Ignored;
  }
  bool is_focusable() const override { return true; }
  void set_focus(bool f) override { focused_ = f; }
  bool has_focus() const override { return focused_; }
  // Window::rebuild reads this to carry the cursor over to the new list.
  std::optional<int> cursor() const { return cursor_; }

 private:
  int count_;
  std::optional<int> cursor_;
  std::optional<int> hovered_;
  bool focused_ = false;
};

// A window much like the explorer's: buttons over a sidebar and a scrolled list, and a status pill
// that fades over time. `rebuild()` makes the children anew from the same state, as the explorer
// does after every command.
class Window : public Widget {
 public:
  Window() { rebuild(); }
  std::string_view type_name() const override { return "Window"; }
  // The buttons come first and the nav shell last; the list is reached only through the shell and
  // its scrollable.
  std::vector<Widget*> children_mut() override {
    std::vector<Widget*> out;
    for (auto& b : buttons_) out.push_back(b.get());
    out.push_back(shell_.get());
    return out;
  }
  // The cursor is read from the old list before anything is replaced. Hover and focus are not
  // carried over: the new list starts unfocused and unhovered, which is why the rebuild step
  // focuses it again.
  void rebuild() {
    const std::optional<int> cursor = rows_ ? rows_->cursor() : std::nullopt;
    buttons_.clear();
    const char* names[] = {"back", "forward", "up"};
    for (int i = 0; i < 3; ++i) {
      auto b = std::make_unique<Button>(names[i], "");
      b->with_icon(i == 0 ? icons::Icon::Back : i == 1 ? icons::Icon::Forward : icons::Icon::Up).with_size({36, 32});
      // Only the forward button (i == 1) depends on forward_enabled_; back and up are always
      // enabled.
      b->set_enabled(i != 1 || forward_enabled_);
      buttons_.push_back(std::move(b));
    }
    shell_ = std::make_unique<NavShell>(220, 500, 200);
    auto sidebar = std::make_unique<Column>();
    for (const char* place : {"Home", "Documents", "Trash"}) sidebar->push(std::make_unique<Text>(place));
    shell_->set_sidebar(std::move(sidebar));
    auto rows = std::make_unique<Rows>(60, cursor);
    // A non-owning pointer into the scrollable's child; it points into the list that the next
    // rebuild replaces.
    rows_ = rows.get();
    shell_->set_content(std::make_unique<Scrollable>(std::move(rows)));
    // Marks the structure as changed, so the next take_structure_dirty() reports the new children
    // once.
    dirty_ = true;
  }
  void set_forward_enabled(bool on) {
    forward_enabled_ = on;
    rebuild();
  }
  // Sets the text and restarts the bubble's timing at now; from then on, alpha(now) drives the
  // fade.
  void poke_pill(Clock::time_point now, std::string text) {
    pill_text_ = std::move(text);
    bubble_.poke(now);
  }
  Rows& rows() { return *rows_; }

  Size measure(LayoutContext&, const Constraints& c) override { return {c.width, 0}; }
  // The buttons sit at x 8, 48 and 88, each 36 by 32 at y0 + 4, and the shell fills everything
  // from 40 below the top.
  void apply_layout(LayoutContext& ctx, const Rect& bounds) override {
    bounds_ = bounds;
    double x = bounds.x0 + 8;
    for (auto& b : buttons_) {
      b->apply_layout(ctx, Rect::from_size(x, bounds.y0 + 4, 36, 32));
      x += 40;
    }
    shell_->apply_layout(ctx, {bounds.x0, bounds.y0 + 40, bounds.x1, bounds.y1});
  }
  // Painting order is background, buttons, shell, then the pill on top of all of them.
  void draw(Painter& p, DrawContext& ctx) override {
    p.fill_rect(bounds_, ctx.theme.window);
    for (auto& b : buttons_) b->draw(p, ctx);
    shell_->draw(p, ctx);
    const Size size = StatusBubble::pill_size(ctx.text, pill_text_, ctx.theme.font_small);
    // The pill's size comes from its text, and its bottom-right corner sits 12 in from the
    // window's bottom-right corner.
    const Rect pill{bounds_.x1 - 12 - size.width, bounds_.y1 - 12 - size.height, bounds_.x1 - 12, bounds_.y1 - 12};
    // Once alpha reaches zero the pill is not drawn at all, so the faded-out frame shows what lies
    // beneath it.
    if (const double alpha = bubble_.alpha(ctx.now); alpha > 0)
      StatusBubble::draw_pill(p, ctx.text, pill, pill_text_, alpha);
  }
  // std::exchange returns the flag and clears it, so only the first call after a rebuild answers
  // true.
  bool take_structure_dirty() override { return std::exchange(dirty_, false); }
  bool needs_animation_frame(Clock::time_point now) const override { return bubble_.needs_frame(now); }

 private:
  std::vector<std::unique_ptr<Button>> buttons_;
  std::unique_ptr<NavShell> shell_;
  Rows* rows_ = nullptr;
  StatusBubble bubble_;
  std::string pill_text_ = "60 items";
  bool forward_enabled_ = false;
  bool dirty_ = false;
};

// The frames must have equal sizes. Rows are read through each surface's own stride, and width × 4
// bytes of each row are compared. On the first row that differs, `where` gets the first differing
// column and both pixel values, and the function returns false.
bool same_pixels(const RenderedFrame& a, const RenderedFrame& b, std::string& where) {
  if (a.width != b.width || a.height != b.height) {
    where = "sizes differ";
    return false;
  }
  cairo_surface_t* sa = a.image.native();
  cairo_surface_t* sb = b.image.native();
  // Cairo requires a flush before its image data is read directly, so pending drawing reaches
  // memory first.
  cairo_surface_flush(sa);
  cairo_surface_flush(sb);
  const int stride_a = cairo_image_surface_get_stride(sa);
  const int stride_b = cairo_image_surface_get_stride(sb);
  for (int y = 0; y < a.height; ++y) {
    const unsigned char* ra = cairo_image_surface_get_data(sa) + y * stride_a;
    const unsigned char* rb = cairo_image_surface_get_data(sb) + y * stride_b;
    // A whole-row compare is tried first; the pixel-by-pixel scan runs only on the row that
    // differs.
    if (std::memcmp(ra, rb, static_cast<std::size_t>(a.width) * 4) != 0) {
      for (int x = 0; x < a.width; ++x) {
        if (std::memcmp(ra + x * 4, rb + x * 4, 4) != 0) {
          char pixels[64];
          std::snprintf(pixels, sizeof pixels, ": %08x instead of %08x",
                        *reinterpret_cast<const std::uint32_t*>(ra + x * 4),
                        *reinterpret_cast<const std::uint32_t*>(rb + x * 4));
          where = "first difference at (" + std::to_string(x) + ", " + std::to_string(y) + ")" + pixels;
          break;
        }
      }
      return false;
    }
  }
  return true;
}

// The summed areas of the renderer's last repainted rectangles, divided by the frame's pixel
// count. Overlapping rectangles are counted twice. One 800 by 34 rectangle on an 800 by 520 frame
// gives 27200 / 416000 ≈ 0.065, under a budget of 0.1.
double repainted_share(const OffscreenRenderer& r, const RenderedFrame& f) {
  double area = 0;
  for (const Rect& rect : r.last_repainted()) area += rect.width() * rect.height();
  return area / (double(f.width) * f.height);
}

struct Step {
  const char* name;
  // The clock is taken by reference, so a step that only advances time changes what the following
  // frames draw.
  std::function<void(Window&, OffscreenRenderer&, Clock::time_point&)> act;
  double most_repainted;  // the largest share of the frame this step may repaint
};

Event scroll_at(Point p, double dy) {
  Event e = Event::pointer(Event::Type::Scroll, p);
  e.scroll_dy = dy;
  return e;
}

void send(Window& w, OffscreenRenderer& r, const Event& e, Clock::time_point now) {
  // The context uses the renderer's text, theme and services with the given time, and its last
  // field is empty; the event's result is discarded.
  EventContext ctx{r.text(), r.theme(), r.services(), now, std::nullopt};
  w.handle_event(e, ctx);
}

// The steps run in order on one window and build on each other: the cursor moves twice before the
// rebuild, and the pill steps depend on the time added by the steps before them.
std::vector<Step> steps() {
  return {
      {"nothing changed", [](Window&, OffscreenRenderer&, Clock::time_point&) {}, 0},
      {"hover a row",
       [](Window& w, OffscreenRenderer& r, Clock::time_point& now) {
         send(w, r, Event::pointer(Event::Type::PointerMove, {400, 200}), now);
       },
       0.1},
      {"hover the next row",
       [](Window& w, OffscreenRenderer& r, Clock::time_point& now) {
         send(w, r, Event::pointer(Event::Type::PointerMove, {400, 240}), now);
       },
       0.1},
      {"focus the list", [](Window& w, OffscreenRenderer&, Clock::time_point&) { w.rows().set_focus(true); }, 0.1},
      {"move the cursor",
       [](Window& w, OffscreenRenderer& r, Clock::time_point& now) { send(w, r, Event::key_press(Key::Down), now); },
       0.1},
      {"move it again and rebuild the window",
       [](Window& w, OffscreenRenderer& r, Clock::time_point& now) {
         send(w, r, Event::key_press(Key::Down), now);
         w.rebuild();
         w.rows().set_focus(true);
       },
       0.25},  // the new list has lost the hovered row too
      {"hover a disabled button",
       [](Window& w, OffscreenRenderer& r, Clock::time_point& now) {
         // (60, 20) lies inside the forward button, which spans x 48 to 84 and y 4 to 36 and is
         // still disabled here.
         send(w, r, Event::pointer(Event::Type::PointerMove, {60, 20}), now);
       },
       0.1},
      {"enable it", [](Window& w, OffscreenRenderer&, Clock::time_point&) { w.set_forward_enabled(true); }, 0.1},
      {"show the status pill",
       [](Window& w, OffscreenRenderer&, Clock::time_point& now) { w.poke_pill(now, "60 items  \u00b7  1 selected"); },
       0.1},
      {"pill holds", [](Window&, OffscreenRenderer&, Clock::time_point& now) { now += 1s; }, 0},
      {"pill starts to fade", [](Window&, OffscreenRenderer&, Clock::time_point& now) { now += 1600ms; }, 0.1},
      {"pill fades on", [](Window&, OffscreenRenderer&, Clock::time_point& now) { now += 130ms; }, 0.1},
      {"pill fades on", [](Window&, OffscreenRenderer&, Clock::time_point& now) { now += 130ms; }, 0.1},
      {"pill gone", [](Window&, OffscreenRenderer&, Clock::time_point& now) { now += 1s; }, 0.1},
      {"scroll down",
       [](Window& w, OffscreenRenderer& r, Clock::time_point& now) {
         send(w, r, scroll_at({400, 300}, 75), now);
       },
       1},
      {"scroll a little",
       [](Window& w, OffscreenRenderer& r, Clock::time_point& now) {
         send(w, r, scroll_at({400, 300}, 13.5), now);
       },
       1},
      {"hover after scrolling",
       [](Window& w, OffscreenRenderer& r, Clock::time_point& now) {
         send(w, r, Event::pointer(Event::Type::PointerMove, {400, 420}), now);
       },
       0.1},
      {"scroll to the end",
       [](Window& w, OffscreenRenderer& r, Clock::time_point& now) {
         // 5000 is far more than the list's 2076 height.
         send(w, r, scroll_at({400, 300}, 5000), now);
       },
       1},
  };
}

TEST(Repaint, PartialFramesLeaveThePixelsOfAFullRepaint) {
  // Each scale gets a new renderer and window, so no state from one scale carries into the next.
  for (double scale : {1.0, 1.25, 1.5, 2.0}) {
    OffscreenRenderer renderer(Theme::light(), 1.0, scale);
    Window window;
    const Size size{800, 520};
    // A fixed start time keeps every frame independent of the real clock.
    Clock::time_point now = Clock::time_point{} + 1h;
    // The first frame has nothing to reuse and sets the baseline that the partial frames build on.
    ASSERT_TRUE(renderer.render_incremental(window, size, now));
    for (const Step& step : steps()) {
      step.act(window, renderer, now);
      auto partial = renderer.render_incremental(window, size, now);
      ASSERT_TRUE(partial) << step.name;
      // The full repaint comes after the partial frame and uses the same state and time, so any
      // difference can only come from the partial frame.
      auto full = renderer.repaint_fully(window, size, now);
      ASSERT_TRUE(full) << step.name;
      std::string where;
      EXPECT_TRUE(same_pixels(*partial, *full, where)) << step.name << " at scale " << scale << ": " << where;
      // The 1e-9 slack absorbs floating-point rounding in the area sum.
      EXPECT_LE(repainted_share(renderer, *partial), step.most_repainted + 1e-9) << step.name << " at scale " << scale;
    }
  }
}

TEST(Repaint, ANewSizeRepaintsEverything) {
  OffscreenRenderer renderer(Theme::light());
  Window window;
  const Clock::time_point now = Clock::time_point{} + 1h;
  ASSERT_TRUE(renderer.render_incremental(window, {640, 480}, now));
  // Only the width changes, from 640 to 700, yet the share must be exactly 1: nothing from the old
  // size may be reused.
  auto resized = renderer.render_incremental(window, {700, 480}, now);
  ASSERT_TRUE(resized);
  EXPECT_DOUBLE_EQ(repainted_share(renderer, *resized), 1.0);
  auto full = renderer.repaint_fully(window, {700, 480}, now);
  std::string where;
  EXPECT_TRUE(same_pixels(*resized, *full, where)) << where;
}

// A hairline on a half pixel and a line of text, for the scale test.
class Fine : public Widget {
 public:
  std::string_view type_name() const override { return "Fine"; }
  void draw(Painter& p, DrawContext& ctx) override {
    // A 1-wide line centred on y 20.5 covers logical rows 20 to 21 exactly, which are device rows
    // 40 and 41 at scale 2.
    p.line({10, 20.5}, {190, 20.5}, Color::rgb(0x000000), 1);
    ctx.text.draw_text(p, "Wagon Jig", {10, 30}, 14, Color::rgb(0x000000));
  }
};

// Reads the raw 32-bit pixel through the surface's stride; x and y must lie inside the frame.
std::uint32_t pixel(const RenderedFrame& f, int x, int y) {
  cairo_surface_t* s = f.image.native();
  cairo_surface_flush(s);
  return *reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(s) +
                                                 y * cairo_image_surface_get_stride(s) + x * 4);
}

// At scale 2 the frame has twice the pixels each way and everything is drawn at that resolution:
// a one-pixel line is two whole device rows, and text is not the scale-1 text enlarged.
TEST(Repaint, AtScaleTwoEverythingIsDrawnAtDeviceResolution) {
  Fine fine;
  OffscreenRenderer one(Theme::light(), 1.0, 1.0);
  OffscreenRenderer two(Theme::light(), 1.0, 2.0);
  const Clock::time_point now = Clock::time_point{} + 1h;
  auto a = one.render_incremental(fine, {200, 60}, now);
  auto b = two.render_incremental(fine, {200, 60}, now);
  ASSERT_TRUE(a && b);
  // 200 by 60 logical at scale 2 gives 400 by 120 device pixels.
  ASSERT_EQ(b->width, 400);
  ASSERT_EQ(b->height, 120);
  // The line (y 20 … 21 logical) covers device rows 40 and 41 fully and nothing around them.
  for (int x : {40, 200, 360}) {
    EXPECT_EQ(pixel(*b, x, 40), 0xff000000u) << x;
    EXPECT_EQ(pixel(*b, x, 41), 0xff000000u) << x;
    // Row 10 serves as the background; rows 39 and 42 must match it, so the line spreads no
    // partial coverage onto its neighbours.
    EXPECT_EQ(pixel(*b, x, 39), pixel(*b, x, 10)) << x;
    EXPECT_EQ(pixel(*b, x, 42), pixel(*b, x, 10)) << x;
  }
  // Text: compared with the scale-1 picture doubled pixel for pixel, most inked pixels differ.
  int inked = 0, same = 0;
  // Device rows 56 to 109 are logical rows 28 to 55 and hold the text drawn at y 30. The pixel in
  // column 0 of each row is taken as that row's background.
  for (int y = 56; y < 110; ++y) {
    for (int x = 0; x < 400; ++x) {
      const std::uint32_t native = pixel(*b, x, y);
      if (native == pixel(*b, 0, y)) continue;
      ++inked;
      // Each native pixel is compared with the scale-1 pixel that covers it, at (x / 2, y / 2).
      if (native == pixel(*a, x / 2, y / 2)) ++same;
    }
  }
  // More than 200 inked pixels, with fewer than half of them matching, rules out a blank frame and
  // a plain enlargement.
  EXPECT_GT(inked, 200);
  EXPECT_LT(same * 2, inked) << "the scale-2 text looks like the scale-1 text enlarged";
}

// A widget whose picture changes without any event or dirty flag, as a thumbnail that finished
// decoding in the background does; counts how often it is laid out and drawn.
class Quiet : public Widget {
 public:
  std::string_view type_name() const override { return "Quiet"; }
  // Counts layouts, so the test can tell whether an idle frame laid anything out.
  void apply_layout(LayoutContext&, const Rect& r) override {
    ++layouts;
    bounds_ = r;
  }
  void draw(Painter& p, DrawContext&) override {
    ++draws;
    // The 20 by 20 square at (10, 10) changes colour with `lit`; nothing reports the change.
    p.fill_rect(Rect::from_size(10, 10, 20, 20), lit ? Color::rgb(0xff8800) : Color::rgb(0x0088ff));
  }
  bool lit = false;
  int layouts = 0;
  int draws = 0;
};

TEST(Repaint, AnIdleFrameLaysOutNothingAndPaintsOnlyWhatChanged) {
  Services services;
  Quiet root;
  detail::Runtime runtime(root, Theme::light(), services, 1.0, 1.0);
  runtime.set_viewport({200, 100});
  const Clock::time_point now = Clock::time_point{} + 1h;
  // The first frame lays out and paints everything; its layout count is the baseline.
  ASSERT_TRUE(runtime.frame(now));
  const int layouts = root.layouts;

  // The result must be present, and the bool inside it tells whether anything was painted.
  auto idle = runtime.idle_frame(now + 1s);
  ASSERT_TRUE(idle);
  EXPECT_FALSE(*idle) << "nothing changed, nothing painted";
  EXPECT_EQ(root.layouts, layouts) << "an idle wake without changes lays nothing out";
  EXPECT_TRUE(runtime.last_damage().empty());

  root.lit = true;
  idle = runtime.idle_frame(now + 2s);
  ASSERT_TRUE(idle);
  EXPECT_TRUE(*idle) << "a silent change is still caught";
  EXPECT_EQ(root.layouts, layouts);
  const auto damage = runtime.last_damage().bounds();
  // 24 × 24 = 576 against the square's 400 leaves two pixels of slack on each side.
  EXPECT_LE(damage.area(), 24 * 24) << "only the square is repainted";

  // An event since the last frame makes the next idle wake lay out again.
  runtime.deliver(Event::pointer(Event::Type::PointerMove, {5, 5}));
  // After the delivered event, the idle wake at 3 s must run a layout again.
  ASSERT_TRUE(runtime.idle_frame(now + 3s));
  EXPECT_GT(root.layouts, layouts);
}

}  // namespace
}  // namespace vemo_ui
