#include "WrenlowMac/gui/QtMainThreadExecutor.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

namespace wrenlow {

QtMainThreadExecutor::QtMainThreadExecutor() : m_context(new QObject) {
  if (QCoreApplication* application = QCoreApplication::instance()) {
    m_context->moveToThread(application->thread());
  }
}

QtMainThreadExecutor::~QtMainThreadExecutor() {
  // A background thread can hold the last reference (a continuation that just queued
  // its work). The context may only be deleted on its own thread, so from elsewhere its
  // queued calls are dropped first and the deletion is handed to the GUI thread.
  if (QThread::currentThread() == m_context->thread()) {
    delete m_context;
  } else {
    QCoreApplication::removePostedEvents(m_context);
    m_context->deleteLater();
  }
}

void QtMainThreadExecutor::execute(std::function<void()> work) {
  // A queued call posts an event, which is safe from any thread, and never runs the
  // work inline, even when called on the GUI thread itself.
  QMetaObject::invokeMethod(m_context, std::move(work), Qt::QueuedConnection);
}

}  // namespace wrenlow
