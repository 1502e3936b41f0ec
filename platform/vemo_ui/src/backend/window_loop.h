#pragma once
// The SDL window backend. Only this backend includes SDL.

#include <expected>
#include <optional>
#include <string>

#include "../automation.h"
#include "../runtime.h"

namespace vemo_ui::detail {

struct WindowOptions {
  std::string title;
  int width = 1280;
  int height = 800;
  RequestQueue* automation = nullptr;  // requests from an automation socket, if one is served
};

// Why no window can be opened here, before anything is started: no display server is named by
// DISPLAY or WAYLAND_DISPLAY. Without one the window library would fall back to an invisible
// off-screen driver and the program would run where nobody can see it.
std::optional<std::string> window_unavailable();

// Opens the window and runs until it closes (or an automation client asks to quit). Fails with a
// clear text when no display can be opened.
std::expected<void, std::string> run_window(Widget& root, const Theme& theme, Services& services, double text_scale,
                                            const WindowOptions& options);

}  // namespace vemo_ui::detail
