// The explorer's window painted as the window and the automation mode paint it, repainting only
// what changed: after every interaction the picture equals a full repaint of the same state, and a
// selection move repaints a small part of the window.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "command/command.h"
#include "files_app/file_explorer_widget.h"
#include "files_app/tests/explorer_fixture.h"
#include "vemo_ui/offscreen.h"
#include "vemo_ui/services.h"

namespace fe::testing_support {
namespace {

using namespace std::chrono_literals;
using vemo_ui::Event;

// Fixture with 40 entries: seven folders (every sixth index) and 33 text files of different sizes.
// It drives the explorer widget with synthetic events and paints it through an offscreen renderer.
class RootRepaint : public ExplorerTest {
 protected:
  // Every frame in the test is painted at 1000 × 640, and the repainted share is measured against
  // that area.
  static constexpr vemo_ui::Size kWindow{1000, 640};

  // The file "note i.txt" holds i × 97 bytes; for example, note 5.txt has 485 bytes. The widget is
  // created only after all the files exist.
  void SetUp() override {
    ExplorerTest::SetUp();
    for (int i = 0; i < 40; ++i) {
      if (i % 6 == 0) {
        std::filesystem::create_directories(folder() / ("folder " + std::to_string(i)));
      } else {
        touch(folder() / ("note " + std::to_string(i) + ".txt"), std::string(static_cast<std::size_t>(i * 97), 'x'));
      }
    }
    root_ = std::make_unique<FileExplorerWidget>(std::nullopt, home());
    root_->core().navigate_to(folder());
  }
  void TearDown() override {
    // The widget is destroyed before the base fixture's teardown runs.
    root_.reset();
    ExplorerTest::TearDown();
  }

  void send(const Event& e) {
    // Each event gets a fresh context that carries the fixture's clock value now_.
    vemo_ui::EventContext ctx{renderer_.text(), renderer_.theme(), renderer_.services(), now_, std::nullopt};
    root_->handle_event(e, ctx);
    // When the widget requests focus by id, the fixture finds that widget and gives it focus.
    if (ctx.focus_request) {
      if (vemo_ui::Widget* w = vemo_ui::find_widget(*root_, *ctx.focus_request)) w->set_focus(true);
    }
  }
  void key(vemo_ui::Key k, vemo_ui::Modifiers mods = {}) {
    send(Event::key_press(k, mods));
    // The release is a copy of the press with only its type changed, so each call delivers a whole
    // keystroke.
    Event release = Event::key_press(k, mods);
    release.type = Event::Type::KeyRelease;
    send(release);
  }
  void pointer(Event::Type type, vemo_ui::Point at) { send(Event::pointer(type, at)); }
  // Finds the rectangle the widget reports under "file_row:<name>". A missing row records a
  // non-fatal failure and returns a default point, so the later steps still run.
  vemo_ui::Point row_centre(const std::string& name) {
    std::vector<vemo_ui::IdentifiedRect> rects;
    root_->identified_rects(rects);
    for (const auto& r : rects) {
      if (r.id == "file_row:" + name) return r.rect.center();
    }
    ADD_FAILURE() << "no row for " << name;
    return {};
  }

  // One frame painted incrementally, compared with a full repaint at the same instant. Answers
  // the share of the window repainted.
  double frame_matches_full_repaint(const char* step) {
    // The incremental frame comes first, then a full repaint of the same state at the same now_,
    // so any time-based drawing is sampled at one instant.
    auto partial = renderer_.render_incremental(*root_, kWindow, now_);
    EXPECT_TRUE(partial) << step;
    // A failed render reports a share of 1, which also fails every step whose bound is below 1.
    if (!partial) return 1;
    auto full = renderer_.repaint_fully(*root_, kWindow, now_);
    EXPECT_TRUE(full) << step;
    if (!full) return 1;
    const auto a = vemo_ui::OffscreenRenderer::encode_png(*partial);
    const auto b = vemo_ui::OffscreenRenderer::encode_png(*full);
    EXPECT_TRUE(a && b && *a == *b) << step << ": the partial repaint left other pixels than a full repaint";
    double area = 0;
    // Adds up the areas of the rectangles reported by last_repainted; overlaps count twice. For
    // example, one 1000×64 strip gives 64000/640000 = 0.1.
    for (const auto& r : renderer_.last_repainted()) area += r.width() * r.height();
    return area / (double(partial->width) * partial->height);
  }

  vemo_ui::OffscreenRenderer renderer_{vemo_ui::Theme::light()};
  std::unique_ptr<FileExplorerWidget> root_;
  // The test moves this clock itself, so the status pill can age without any sleeping.
  vemo_ui::Clock::time_point now_ = vemo_ui::Clock::now();
};

TEST_F(RootRepaint, PartialFramesLeaveThePixelsOfAFullRepaint) {
  // The first frame paints everything, so its share is not checked.
  frame_matches_full_repaint("first frame");
  struct Step {
    const char* name;
    std::function<void()> act;
    double most_repainted;
  };
  // The ctrl modifier serves Ctrl+A and Ctrl+Plus below.
  vemo_ui::Modifiers ctrl;
  ctrl.ctrl = true;
  const Step steps[] = {
      {"nothing", [] {}, 0},
      {"first selection move", [&] { key(vemo_ui::Key::Down); }, 0.2},
      {"selection move", [&] { key(vemo_ui::Key::Down); }, 0.1},
      {"selection move back", [&] { key(vemo_ui::Key::Up); }, 0.1},
      {"hover a row", [&] { pointer(Event::Type::PointerMove, row_centre("note 5.txt")); }, 0.1},
      {"hover another row", [&] { pointer(Event::Type::PointerMove, row_centre("note 8.txt")); }, 0.1},
      {"click a row",
       [&] {
         // A press followed by a release at the same point makes a click on the row.
         pointer(Event::Type::PointerPress, row_centre("note 8.txt"));
         pointer(Event::Type::PointerRelease, row_centre("note 8.txt"));
       },
       0.2},
      {"the status pill holds", [&] { now_ += 1s; }, 0},
      {"the status pill fades", [&] { now_ += 1600ms; }, 0.1},
      {"the status pill fades on", [&] { now_ += 150ms; }, 0.1},
      {"the status pill is gone", [&] { now_ += 1s; }, 0.1},
      {"scroll down",
       [&] {
         // Scroll by 120 over a row; the step may repaint the whole window.
         Event e = Event::pointer(Event::Type::Scroll, row_centre("note 8.txt"));
         e.scroll_dy = 120;
         send(e);
       },
       1},
      {"scroll by a fraction",
       [&] {
         Event e = Event::pointer(Event::Type::Scroll, row_centre("note 8.txt"));
         // A fractional amount checks that a non-whole offset still paints what a full repaint
         // paints.
         e.scroll_dy = 17.25;
         send(e);
       },
       1},
      {"selection move after scrolling", [&] { key(vemo_ui::Key::Down); }, 0.2},
      {"select everything", [&] { send(Event::char_press(U'a', ctrl)); }, 1},
      {"open the context menu", [&] { key(vemo_ui::Key::Menu); }, 1},
      {"close it", [&] { key(vemo_ui::Key::Escape); }, 1},
      {"zoom in", [&] { key(vemo_ui::Key::Plus, ctrl); }, 1},
      {"grid mode", [&] { root_->core().run(cmd::SetViewMode{ViewMode::Grid}); }, 1},
      {"hover a tile", [&] { pointer(Event::Type::PointerMove, row_centre("note 3.txt")); }, 0.1},
      {"move in the grid", [&] { key(vemo_ui::Key::Right); }, 0.2},
  };
  // The steps run in order and each one builds on the state left by the one before. The 1e-9 slack
  // absorbs floating-point rounding in the area sum.
  for (const Step& step : steps) {
    step.act();
    EXPECT_LE(frame_matches_full_repaint(step.name), step.most_repainted + 1e-9) << step.name;
  }
}

}  // namespace
}  // namespace fe::testing_support
