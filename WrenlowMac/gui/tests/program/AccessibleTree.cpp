/*
 * Reads another program's accessibility objects over D-Bus and triggers their actions. A tree
 * opens its own named bus connection on construction, and its calls go through that connection
 * until destruction closes it. nodes() finds the application below the registry's root, then walks
 * down from it, asking each object for its children, name and state. The result is a snapshot:
 * findNamed() searches it without touching the bus, and press() sends the chosen entry's service
 * and path back to the program.
 */
#include "WrenlowMac/gui/tests/program/AccessibleTree.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusReply>
#include <QDBusVariant>

#include <atomic>
#include <functional>

namespace {

// An object reference on the bus: the service that owns it and its path.
struct ObjectReference {
  QString service;
  QDBusObjectPath path;
};

}  // namespace

// The macro specialises a Qt template, so it has to stand outside the unnamed namespace, and
// before the code that registers or converts the type.
Q_DECLARE_METATYPE(ObjectReference)

namespace {

QDBusArgument& operator<<(QDBusArgument& argument, const ObjectReference& reference) {
  argument.beginStructure();
  argument << reference.service << reference.path;
  argument.endStructure();
  return argument;
}

// Fields must be read in the order they travel, service and then path, because D-Bus matches a
// structure by its sequence of types.
const QDBusArgument& operator>>(const QDBusArgument& argument, ObjectReference& reference) {
  argument.beginStructure();
  argument >> reference.service >> reference.path;
  argument.endStructure();
  return argument;
}

const QString kAccessible = QStringLiteral("org.a11y.atspi.Accessible");
const QString kRegistry = QStringLiteral("org.a11y.atspi.Registry");
const QString kRoot = QStringLiteral("/org/a11y/atspi/accessible/root");
constexpr int kCallMilliseconds = 10000;
// The state set's bit for "can be used now".
constexpr int kStateEnabled = 8;
// Menus and windows nest a few levels; nothing of ours is deeper than this.
constexpr int kMaximumDepth = 40;

}  // namespace

namespace wrenlow::testing {

// Qt looks connections up by name and hands back the existing one when a name is reused. The
// counter therefore gives each tree its own name, accessible-tree-1, then accessible-tree-2, so
// destroying one leaves the others connected.
AccessibleTree::AccessibleTree(const QString& accessibilityBusAddress)
    : m_connectionName(QStringLiteral("accessible-tree-%1").arg([] {
        static std::atomic<int> next{0};
        return ++next;
      }())),
      m_bus(QDBusConnection::connectToBus(accessibilityBusAddress, m_connectionName)) {
  // Both the structure and its list need registering before a reply can be converted; otherwise
  // children() would get only invalid replies.
  qDBusRegisterMetaType<ObjectReference>();
  qDBusRegisterMetaType<QList<ObjectReference>>();
}

AccessibleTree::~AccessibleTree() { QDBusConnection::disconnectFromBus(m_connectionName); }

namespace {

QList<ObjectReference> children(const QDBusConnection& bus, const QString& service,
                                const QString& path) {
  const QDBusMessage call =
      QDBusMessage::createMethodCall(service, path, kAccessible, QStringLiteral("GetChildren"));
  const QDBusReply<QList<ObjectReference>> reply = bus.call(call, QDBus::Block, kCallMilliseconds);
  // An error or timeout looks the same as an object without children, so an object that vanishes
  // during a walk just ends that branch.
  return reply.isValid() ? reply.value() : QList<ObjectReference>();
}

QString nameOf(const QDBusConnection& bus, const QString& service, const QString& path) {
  QDBusMessage call = QDBusMessage::createMethodCall(
      service, path, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
  call << kAccessible << QStringLiteral("Name");
  const QDBusReply<QDBusVariant> reply = bus.call(call, QDBus::Block, kCallMilliseconds);
  // The property arrives wrapped in a variant, hence the double unwrapping. A failed call gives an
  // empty name.
  return reply.isValid() ? reply.value().variant().toString() : QString();
}

bool isEnabled(const QDBusConnection& bus, const QString& service, const QString& path) {
  const QDBusMessage call =
      QDBusMessage::createMethodCall(service, path, kAccessible, QStringLiteral("GetState"));
  const QDBusReply<QList<uint>> reply = bus.call(call, QDBus::Block, kCallMilliseconds);
  // The states come as 32-bit words, and bit 8 lies in the first. A word of 256 shifted right by 8
  // gives 1, so enabled; 255 gives 0. The emptiness test must precede at(0).
  return reply.isValid() && !reply.value().isEmpty() && (reply.value().at(0) >> kStateEnabled & 1u);
}

}  // namespace

std::vector<AccessibleNode> AccessibleTree::nodes(const QString& applicationName) const {
  std::vector<AccessibleNode> found;
  for (const ObjectReference& application : children(m_bus, kRegistry, kRoot)) {
    const QString path = application.path.path();
    if (nameOf(m_bus, application.service, path) != applicationName) continue;
    // Each object is recorded before its own children, which keeps a parent ahead of its
    // descendants. The application itself is not recorded, only what lies below it. The depth
    // limit also ends the recursion if objects refer to each other in a circle.
    const std::function<void(const QString&, int)> walk = [&](const QString& at, int depth) {
      if (depth > kMaximumDepth) return;
      for (const ObjectReference& child : children(m_bus, application.service, at)) {
        const QString childPath = child.path.path();
        found.push_back({application.service, child.path,
                         nameOf(m_bus, application.service, childPath),
                         isEnabled(m_bus, application.service, childPath)});
        walk(childPath, depth + 1);
      }
    };
    walk(path, 0);
    // Only the first application with the name is read, even if several are registered.
    break;
  }
  return found;
}

bool AccessibleTree::press(const AccessibleNode& node) const {
  QDBusMessage call = QDBusMessage::createMethodCall(node.service, node.path.path(),
                                                     QStringLiteral("org.a11y.atspi.Action"),
                                                     QStringLiteral("DoAction"));
  call << 0;
  const QDBusReply<bool> reply = m_bus.call(call, QDBus::Block, kCallMilliseconds);
  // True needs both an answer and the program's own report that the action succeeded.
  return reply.isValid() && reply.value();
}

std::optional<AccessibleNode> findNamed(const std::vector<AccessibleNode>& nodes,
                                        const QString& name) {
  for (const AccessibleNode& node : nodes) {
    // Returns a copy, so the result outlives a later refresh of the list. Among duplicates the
    // earliest listed wins.
    if (node.name == name) return node;
  }
  return std::nullopt;
}

}  // namespace wrenlow::testing
