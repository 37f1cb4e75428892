#pragma once

#include <functional>
#include <mutex>

namespace aldercore {

// Where stores ask the app's widgets to redraw. A widget host registers what a reload
// does; until one does, a request does nothing, and what the stores keep is the same
// either way. Safe from any thread.
class WidgetCenter {
public:
  // The process's center, created on first use.
  static WidgetCenter& shared();

  // Replaces the host's handler; an empty function removes it.
  void setReloadAllTimelinesHandler(std::function<void()> handler);

  // Asks every widget of the app to reload its timeline: runs the handler on this
  // thread, without waiting for any redraw.
  void reloadAllTimelines() const;

private:
  mutable std::mutex m_mutex;
  std::function<void()> m_handler;
};

}  // namespace aldercore
