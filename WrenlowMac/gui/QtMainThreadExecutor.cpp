#include "WrenlowMac/gui/QtMainThreadExecutor.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

namespace wrenlow {

QtMainThreadExecutor::QtMainThreadExecutor() {
  if (QCoreApplication* application = QCoreApplication::instance()) {
    m_context.moveToThread(application->thread());
  }
}

QtMainThreadExecutor::~QtMainThreadExecutor() = default;

void QtMainThreadExecutor::execute(std::function<void()> work) {
  // A queued call posts an event, which is safe from any thread, and never runs the
  // work inline, even when called on the GUI thread itself.
  QMetaObject::invokeMethod(&m_context, std::move(work), Qt::QueuedConnection);
}

}  // namespace wrenlow
