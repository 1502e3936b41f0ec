// The SDL window backend: translates SDL events into toolkit events, runs frames through the shared
// runtime and uploads each frame's pixels to a streaming texture. Sleeps until an event, a widget
// deadline or the next animation frame, so an idle window uses no CPU.

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string_view>

#include <fmt/format.h>

#include "../automation.h"
#include "../runtime.h"
#include "vemo_ui/diag.h"
#include "vemo_ui/services.h"
#include "window_loop.h"

namespace vemo_ui::detail {
namespace {

// Lets unique_ptr free each SDL object with its matching destroy call.
struct SdlDeleter {
  void operator()(SDL_Window* w) const { SDL_DestroyWindow(w); }
  void operator()(SDL_Renderer* r) const { SDL_DestroyRenderer(r); }
  void operator()(SDL_Texture* t) const { SDL_DestroyTexture(t); }
};

// Pairs SDL_Init with SDL_Quit, and calls SDL_Quit only when the init succeeded.
class SdlSession {
 public:
  SdlSession() : ok_(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0) {}
  ~SdlSession() {
    if (ok_) SDL_Quit();
  }
  bool ok() const { return ok_; }

 private:
  bool ok_;
};

// SDL's combined masks cover both the left and the right key of each modifier.
Modifiers translate_mods(Uint16 mod) {
  Modifiers m;
  m.shift = (mod & KMOD_SHIFT) != 0;
  m.ctrl = (mod & KMOD_CTRL) != 0;
  m.alt = (mod & KMOD_ALT) != 0;
  m.meta = (mod & KMOD_GUI) != 0;
  return m;
}

// SDL keycodes for a–z and 0–9 equal their lowercase ASCII codes, so letters and digits become
// character presses, as in automation. Shift changes minus to Underscore, equals to Plus and slash
// to Question. An unshifted slash and any unmapped key give nullopt, and the event is dropped.
std::optional<Event> translate_key(const SDL_KeyboardEvent& k) {
  const SDL_Keycode code = k.keysym.sym;
  Modifiers mods = translate_mods(k.keysym.mod);
  Event e;
  if ((code >= SDLK_a && code <= SDLK_z) || (code >= SDLK_0 && code <= SDLK_9)) {
    e = Event::char_press(static_cast<char32_t>(code), mods);
  } else {
    Key key = Key::Unknown;
    switch (code) {
      case SDLK_RETURN:
      case SDLK_KP_ENTER:
        key = Key::Enter;
        break;
      case SDLK_ESCAPE:
        key = Key::Escape;
        break;
      case SDLK_BACKSPACE:
        key = Key::Backspace;
        break;
      case SDLK_DELETE:
        key = Key::Delete;
        break;
      case SDLK_TAB:
        key = Key::Tab;
        break;
      case SDLK_SPACE:
        key = Key::Space;
        break;
      case SDLK_UP:
        key = Key::Up;
        break;
      case SDLK_DOWN:
        key = Key::Down;
        break;
      case SDLK_LEFT:
        key = Key::Left;
        break;
      case SDLK_RIGHT:
        key = Key::Right;
        break;
      case SDLK_HOME:
        key = Key::Home;
        break;
      case SDLK_END:
        key = Key::End;
        break;
      case SDLK_PAGEUP:
        key = Key::PageUp;
        break;
      case SDLK_PAGEDOWN:
        key = Key::PageDown;
        break;
      case SDLK_APPLICATION:
      case SDLK_MENU:
        key = Key::Menu;
        break;
      case SDLK_PLUS:
      case SDLK_KP_PLUS:
        key = Key::Plus;
        break;
      case SDLK_MINUS:
      case SDLK_KP_MINUS:
        key = mods.shift ? Key::Underscore : Key::Minus;
        break;
      case SDLK_UNDERSCORE:
        key = Key::Underscore;
        break;
      case SDLK_EQUALS:
        key = mods.shift ? Key::Plus : Key::Equal;
        break;
      case SDLK_QUESTION:
        key = Key::Question;
        break;
      case SDLK_SLASH:
        if (mods.shift) key = Key::Question;
        break;
      default:
        // Counts from F1 by the keycode's distance from SDLK_F1. For example, SDLK_F5 gives F1 +
        // 4.
        if (code >= SDLK_F1 && code <= SDLK_F12) key = static_cast<Key>(static_cast<int>(Key::F1) + (code - SDLK_F1));
        break;
    }
    if (key == Key::Unknown) return std::nullopt;
    e = Event::key_press(key, mods);
  }
  // The helpers build presses, so the type is set again here to turn key-up events into releases.
  e.type = k.type == SDL_KEYDOWN ? Event::Type::KeyPress : Event::Type::KeyRelease;
  e.repeat = k.repeat != 0;
  return e;
}

// Buttons other than left, right and middle are ignored.
std::optional<PointerButton> translate_button(Uint8 b) {
  switch (b) {
    case SDL_BUTTON_LEFT:
      return PointerButton::Primary;
    case SDL_BUTTON_RIGHT:
      return PointerButton::Secondary;
    case SDL_BUTTON_MIDDLE:
      return PointerButton::Middle;
    default:
      return std::nullopt;
  }
}

std::string cannot_open(std::string_view reason) {
  return fmt::format(
      "cannot open a window ({}); use --shot PATH for a still image or --automation for the headless mode", reason);
}

// A variable that is set but empty counts as unset.
bool named(const char* variable) {
  const char* value = std::getenv(variable);
  return value != nullptr && value[0] != '\0';
}

}  // namespace

std::optional<std::string> window_unavailable() {
  if (named("DISPLAY") || named("WAYLAND_DISPLAY")) return std::nullopt;
  return cannot_open("no display: neither DISPLAY nor WAYLAND_DISPLAY is set");
}

std::expected<void, std::string> run_window(Widget& root, const Theme& theme, Services& services, double text_scale,
                                            const WindowOptions& options) {
  if (auto reason = window_unavailable()) return std::unexpected(*reason);
  // The session is declared first, so SDL_Quit runs after the texture, the renderer and the window
  // have been destroyed, in that reverse order.
  SdlSession sdl;
  if (!sdl.ok()) return std::unexpected(cannot_open(SDL_GetError()));
  // Only a real display will do: a fallback driver would run an invisible window.
  const std::string_view driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  if (driver != "x11" && driver != "wayland") {
    return std::unexpected(cannot_open(fmt::format("no display: the only video driver is \"{}\"", driver)));
  }
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  std::unique_ptr<SDL_Window, SdlDeleter> window(
      SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, options.width,
                       options.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI));
  if (!window) return std::unexpected(cannot_open(SDL_GetError()));
  std::unique_ptr<SDL_Renderer, SdlDeleter> renderer(SDL_CreateRenderer(window.get(), -1, 0));
  if (!renderer) return std::unexpected(fmt::format("cannot draw into the window: {}", SDL_GetError()));

  // These services route clipboard and text-input requests from widgets to SDL.
  services.set_clipboard_text = [](const std::string& text) { return SDL_SetClipboardText(text.c_str()) == 0; };
  services.clipboard_text = []() -> std::optional<std::string> {
    if (!SDL_HasClipboardText()) return std::nullopt;
    char* text = SDL_GetClipboardText();
    if (!text) return std::nullopt;
    std::string out(text);
    SDL_free(text);
    return out;
  };
  // SDL cannot carry a drag out to other applications; the toolkit declines it.
  services.start_file_drag = [](const std::vector<std::filesystem::path>&) { return false; };
  services.set_text_input_active = [](bool on) { on ? SDL_StartTextInput() : SDL_StopTextInput(); };
  // Text input stays off until a widget turns it on through set_text_input_active.
  SDL_StopTextInput();

  Runtime runtime(root, theme, services, text_scale, 1.0);
  std::unique_ptr<SDL_Texture, SdlDeleter> texture;
  int texture_w = 0, texture_h = 0;

  // A custom event type whose only use is to wake the wait for events when an automation request
  // arrives.
  const Uint32 wake_event = SDL_RegisterEvents(1);
  AutomationSession session(runtime);
  if (options.automation) {
    auto wake = [wake_event] {
      SDL_Event e{};
      e.type = wake_event;
      SDL_PushEvent(&e);
    };
    options.automation->set_wake(wake);
    // A client may have asked before the window was up; nothing woke the loop for that request.
    wake();
  }

  auto update_geometry = [&] {
    int w = 0, h = 0, pw = 0, ph = 0;
    SDL_GetWindowSize(window.get(), &w, &h);
    SDL_GetRendererOutputSize(renderer.get(), &pw, &ph);
    // The viewport is in window points, at least 1×1. The scale is output pixels over points. For
    // example, 2560 pixels across 1280 points gives 2.0.
    runtime.set_viewport({static_cast<double>(std::max(w, 1)), static_cast<double>(std::max(h, 1))});
    runtime.set_scale_factor(w > 0 ? static_cast<double>(pw) / w : 1.0);
  };
  update_geometry();

  // Uploads the pixels the last frame changed (all of them into a new texture) and shows the
  // texture; `exposed` shows it again even when nothing changed (the window was uncovered).
  auto show = [&](bool exposed) -> bool {
    const FrameSurface* frame = runtime.surface();
    if (!frame) return false;
    bool whole = false;
    // A missing texture or a size change makes a new texture, and its first upload covers the
    // whole frame.
    if (!texture || texture_w != frame->width() || texture_h != frame->height()) {
      texture.reset(SDL_CreateTexture(renderer.get(), SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                      frame->width(), frame->height()));
      texture_w = frame->width();
      texture_h = frame->height();
      whole = true;
    }
    if (!texture) return false;
    // The damage is taken even when the whole texture is rewritten, so it is not carried into the
    // next show.
    const DamageRegion damage = runtime.take_unshown_damage();
    if (whole) {
      SDL_UpdateTexture(texture.get(), nullptr, frame->data(), frame->stride());
    } else {
      for (const PixelRect& r : damage.rects()) {
        const SDL_Rect area{r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0};
        // ARGB8888 uses 4 bytes per pixel, so the first byte sits at y0 × stride + x0 × 4. The
        // pitch stays the frame's stride, so each row steps over a full frame row.
        const unsigned char* first = frame->data() + static_cast<std::ptrdiff_t>(r.y0) * frame->stride() + r.x0 * 4;
        SDL_UpdateTexture(texture.get(), &area, first, frame->stride());
      }
    }
    // The texture is current and the screen already shows it, so presenting again is skipped.
    if (!whole && !exposed && damage.empty()) return true;
    SDL_RenderClear(renderer.get());
    SDL_RenderCopy(renderer.get(), texture.get(), nullptr, nullptr);
    SDL_RenderPresent(renderer.get());
    return true;
  };
  std::string shown_title;
  // A failed frame is logged and nothing is shown. The title is set only when it is non-empty and
  // differs from the one shown.
  auto present = [&](bool exposed) -> bool {
    if (auto f = runtime.frame(); !f) {
      diag::write_line(f.error().message);
      return false;
    }
    if (std::string title = root.window_title(); !title.empty() && title != shown_title) {
      SDL_SetWindowTitle(window.get(), title.c_str());
      shown_title = std::move(title);
    }
    return show(exposed);
  };

  bool running = true;
  // Presented as exposed, so the window shows content before any event arrives.
  present(true);
  if (options.automation) {
    SDL_Event wake{};
    wake.type = wake_event;
    SDL_PushEvent(&wake);
  }
  while (running) {
    const auto now = Clock::now();
    // -1 waits without limit. A deadline waits until it comes, clamped to 0–60000 ms, so a
    // deadline already past polls at once.
    int timeout_ms = -1;
    if (auto deadline = runtime.wake_deadline(now)) {
      auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(*deadline - now).count();
      timeout_ms = static_cast<int>(std::clamp<long long>(wait, 0, 60000));
    }
    SDL_Event ev;
    // Waits for the first event, then drains the rest without blocking through SDL_PollEvent
    // below.
    bool got = timeout_ms < 0 ? SDL_WaitEvent(&ev) == 1 : SDL_WaitEventTimeout(&ev, timeout_ms) == 1;
    const bool had_events = got;
    bool exposed = false;
    while (got) {
      switch (ev.type) {
        case SDL_QUIT:
          running = false;
          break;
        case SDL_WINDOWEVENT:
          // A resize updates the viewport and scale and forces the next present.
          if (ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || ev.window.event == SDL_WINDOWEVENT_RESIZED) {
            update_geometry();
            exposed = true;
          } else if (ev.window.event == SDL_WINDOWEVENT_EXPOSED || ev.window.event == SDL_WINDOWEVENT_SHOWN ||
                     ev.window.event == SDL_WINDOWEVENT_RESTORED) {
            exposed = true;
          } else if (ev.window.event == SDL_WINDOWEVENT_LEAVE) {
            // Tells the runtime that the pointer has left the window.
            Event leave;
            leave.type = Event::Type::PointerLeave;
            runtime.deliver(leave);
          }
          break;
        case SDL_MOUSEMOTION:
          // Motion always names the primary button. Modifiers are read from the current keyboard
          // state.
          runtime.deliver(Event::pointer(Event::Type::PointerMove, {double(ev.motion.x), double(ev.motion.y)},
                                         PointerButton::Primary, translate_mods(SDL_GetModState())));
          break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
          if (auto b = translate_button(ev.button.button)) {
            runtime.deliver(
                Event::pointer(ev.type == SDL_MOUSEBUTTONDOWN ? Event::Type::PointerPress : Event::Type::PointerRelease,
                               {double(ev.button.x), double(ev.button.y)}, *b, translate_mods(SDL_GetModState())));
          }
          break;
        case SDL_MOUSEWHEEL: {
          Event e;
          e.type = Event::Type::Scroll;
          int mx = 0, my = 0;
          SDL_GetMouseState(&mx, &my);
          // The position comes from the current mouse state. The wheel's precise deltas are
          // negated and scaled by 40, so one notch with preciseY 1 gives scroll_dy -40.
          e.position = {double(mx), double(my)};
          e.scroll_dx = -ev.wheel.preciseX * 40.0;
          e.scroll_dy = -ev.wheel.preciseY * 40.0;
          runtime.deliver(e);
          break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP:
          if (auto e = translate_key(ev.key)) runtime.deliver(*e);
          break;
        case SDL_TEXTINPUT:
          runtime.deliver(Event::text_input(ev.text.text));
          break;
        default:
          break;
      }
      got = SDL_PollEvent(&ev) == 1;
    }
    // Requests that arrived before the wake-up was installed are answered here too.
    while (running && options.automation) {
      auto request = options.automation->try_pop();
      if (!request) break;
      if (request->end_of_input) continue;
      auto answer = session.handle_line(request->line);
      request->reply(answer.json);
      if (answer.quit) running = false;
    }
    if (!running) break;
    // A deadline without input paints only what changed, and nothing when nothing did.
    if (had_events) {
      present(exposed);
    } else if (auto changed = runtime.idle_frame(); !changed) {
      diag::write_line(changed.error().message);
    } else if (*changed) {
      show(false);
    }
  }
  // Removes the wake callback, so nothing pushes events after the window loop has ended.
  if (options.automation) options.automation->set_wake({});
  return {};
}

}  // namespace vemo_ui::detail
