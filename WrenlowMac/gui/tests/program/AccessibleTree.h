#pragma once

#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QList>
#include <QString>

#include <optional>
#include <vector>

namespace wrenlow::testing {

// One object of a program's accessibility tree, as a screen reader reaches it.
struct AccessibleNode {
  QString service;
  QDBusObjectPath path;
  QString name;
  bool enabled = false;
};

// Reads and presses the controls of a running program through the accessibility bus
// (AT-SPI), the way assistive technology does: by their names, never by poking inside
// the program. GUI-independent; every call blocks until the program answers.
class AccessibleTree {
public:
  explicit AccessibleTree(const QString& accessibilityBusAddress);
  ~AccessibleTree();
  AccessibleTree(const AccessibleTree&) = delete;
  AccessibleTree& operator=(const AccessibleTree&) = delete;

  // Every object of the application named `applicationName`, depth first in the order
  // the program lists them; empty while no such application is registered.
  std::vector<AccessibleNode> nodes(const QString& applicationName) const;
  // Presses `node` (its first action: a button's press, a menu item's trigger).
  bool press(const AccessibleNode& node) const;

private:
  QString m_connectionName;
  QDBusConnection m_bus;
};

// The first of `nodes` named `name`.
std::optional<AccessibleNode> findNamed(const std::vector<AccessibleNode>& nodes,
                                        const QString& name);

}  // namespace wrenlow::testing
