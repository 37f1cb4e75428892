#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

#include <memory>
#include <vector>

namespace wrenlow::testing {

// A desktop of its own for one test: an X server (Xvfb) on a display number the server
// picks itself, so parallel tests never collide, with a private session bus and the
// accessibility bus that lets a test read and press a program's controls as a screen
// reader does. Everything is stopped when the session goes. `error()` says what failed
// to start.
class DesktopSession {
public:
  DesktopSession();
  ~DesktopSession();
  DesktopSession(const DesktopSession&) = delete;
  DesktopSession& operator=(const DesktopSession&) = delete;

  bool isRunning() const { return m_error.isEmpty(); }
  const QString& error() const { return m_error; }
  // ":N".
  const QString& display() const { return m_display; }
  const QString& accessibilityBusAddress() const { return m_accessibilityBus; }
  // The environment a program started on this desktop needs (DISPLAY, the session bus,
  // a runtime folder of its own).
  QProcessEnvironment environment() const;

private:
  QProcess* start(const QString& program, const QStringList& arguments);
  QString readLine(QProcess& process);

  QTemporaryDir m_runtime;
  std::vector<std::unique_ptr<QProcess>> m_processes;
  QString m_error;
  QString m_display;
  QString m_sessionBus;
  QString m_accessibilityBus;
};

}  // namespace wrenlow::testing
