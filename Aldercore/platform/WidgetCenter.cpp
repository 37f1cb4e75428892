#include "Aldercore/platform/WidgetCenter.h"

#include <utility>

namespace aldercore {

WidgetCenter& WidgetCenter::shared() {
  static WidgetCenter center;
  return center;
}

void WidgetCenter::setReloadAllTimelinesHandler(std::function<void()> handler) {
  const std::lock_guard lock(m_mutex);
  m_handler = std::move(handler);
}

void WidgetCenter::reloadAllTimelines() const {
  std::function<void()> handler;
  {
    const std::lock_guard lock(m_mutex);
    handler = m_handler;
  }
  // Outside the lock, so the handler may register another one.
  if (handler) handler();
}

}  // namespace aldercore
