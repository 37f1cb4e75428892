/*
 * Brings up a private desktop in a fixed order: X server, session bus, then accessibility bus.
 * Each step stores what the next one needs, since start() passes the display and bus address known
 * so far to the process it launches. The first step that fails records the error and ends the
 * constructor, leaving later fields empty. Started processes are kept in launch order, which the
 * destructor relies on for stopping them.
 */
#include "WrenlowMac/gui/tests/program/DesktopSession.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDeadlineTimer>

#include <algorithm>

namespace wrenlow::testing {
namespace {

// Limits each wait separately, in milliseconds: a process starting, its first line, and the
// accessibility bus call.
constexpr int kStartMilliseconds = 20000;

}  // namespace

DesktopSession::DesktopSession() {
  if (!m_runtime.isValid()) {
    m_error = QStringLiteral("no temporary folder");
    return;
  }
  // Xvfb writes the display number it chose to the descriptor -displayfd names.
  QProcess* x = start(QStringLiteral("Xvfb"),
                      {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                       QStringLiteral("0"), QStringLiteral("1280x800x24"),
                       QStringLiteral("-nolisten"), QStringLiteral("tcp")});
  // start() has already recorded the reason.
  if (!x) return;
  const QString number = readLine(*x);
  if (number.isEmpty()) {
    m_error = QStringLiteral("Xvfb named no display: ") +
              QString::fromLocal8Bit(x->readAllStandardError());
    return;
  }
  // A reported 5 becomes ":5". It is stored before the bus daemon starts so that the daemon, and
  // the services it launches, get this DISPLAY.
  m_display = QStringLiteral(":") + number;

  // Without --nofork the daemon could detach, and the QProcess kept here would no longer control
  // it. The address is printed to descriptor 1, standard output, where readLine() picks it up.
  QProcess* bus =
      start(QStringLiteral("dbus-daemon"), {QStringLiteral("--session"), QStringLiteral("--nofork"),
                                            QStringLiteral("--print-address=1")});
  if (!bus) return;
  m_sessionBus = readLine(*bus);
  if (m_sessionBus.isEmpty()) {
    m_error = QStringLiteral("dbus-daemon gave no address");
    return;
  }

  // The session bus starts the accessibility bus's launcher on the first call to it
  // (at-spi2-core's service file), which answers with the accessibility bus's address.
  const QString connectionName = QStringLiteral("desktop-session-") + number;
  {
    // The inner scope destroys this handle before disconnectFromBus() runs, as Qt requires for a
    // connection to be really closed.
    QDBusConnection session = QDBusConnection::connectToBus(m_sessionBus, connectionName);
    const QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
        QStringLiteral("org.a11y.Bus"), QStringLiteral("GetAddress"));
    const QDBusReply<QString> reply = session.call(call, QDBus::Block, kStartMilliseconds);
    if (reply.isValid()) m_accessibilityBus = reply.value();
  }
  QDBusConnection::disconnectFromBus(connectionName);
  if (m_accessibilityBus.isEmpty()) m_error = QStringLiteral("no accessibility bus");
}

DesktopSession::~DesktopSession() {
  // The last started depends on the earlier ones: stop them in reverse.
  for (auto process = m_processes.rbegin(); process != m_processes.rend(); ++process) {
    (*process)->terminate();
    // Each process gets five seconds to end by itself before it is killed, and is waited for
    // before the next one is stopped.
    if (!(*process)->waitForFinished(5000)) {
      (*process)->kill();
      (*process)->waitForFinished(5000);
    }
  }
}

QProcessEnvironment DesktopSession::environment() const {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("DISPLAY"), m_display);
  // With an inherited WAYLAND_DISPLAY, a program could open its window on the surrounding desktop
  // instead of this X server.
  environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
  environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_sessionBus);
  environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime.path());
  return environment;
}

QProcess* DesktopSession::start(const QString& program, const QStringList& arguments) {
  auto process = std::make_unique<QProcess>();
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  // Still empty while Xvfb itself is being started, so that process keeps the inherited value.
  if (!m_display.isEmpty()) environment.insert(QStringLiteral("DISPLAY"), m_display);
  if (!m_sessionBus.isEmpty()) {
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_sessionBus);
  }
  environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime.path());
  process->setProcessEnvironment(environment);
  process->start(program, arguments);
  if (!process->waitForStarted(kStartMilliseconds)) {
    m_error = program + QStringLiteral(" did not start: ") + process->errorString();
    return nullptr;
  }
  // The vector owns the process and the caller only borrows the pointer. It stays valid when the
  // vector grows, because the unique_ptr moves and the QProcess does not.
  m_processes.push_back(std::move(process));
  return m_processes.back().get();
}

QString DesktopSession::readLine(QProcess& process) {
  const QDeadlineTimer deadline(kStartMilliseconds);
  // Output can arrive in pieces, so one wait may not complete a line. The loop also ends when the
  // process exits or the shared deadline passes, and the lower bound of 1 keeps the timeout
  // positive if time runs out between the check and the wait.
  while (!process.canReadLine() && !deadline.hasExpired() && process.state() == QProcess::Running) {
    process.waitForReadyRead(static_cast<int>(std::max<qint64>(1, deadline.remainingTime())));
  }
  // trimmed() drops the line ending. If nothing was received the result is empty, which the
  // constructor treats as a failure.
  return QString::fromLocal8Bit(process.readLine()).trimmed();
}

}  // namespace wrenlow::testing
