#pragma once

#include <array>
#include <string_view>

namespace wrenlow {

// A length of scan window the user can pick, with the label the window's picker shows.
struct MessagesTimeWindow {
  int days = 0;
  std::string_view label;
};

// Every window the user can pick, shortest first; the coordinator starts at 90 days.
inline constexpr std::array<MessagesTimeWindow, 3> kMessagesTimeWindows = {{
    {.days = 30, .label = "30 days"},
    {.days = 90, .label = "90 days"},
    {.days = 365, .label = "1 year"},
}};

}  // namespace wrenlow
