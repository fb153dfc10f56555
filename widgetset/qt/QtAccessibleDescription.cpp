// TellDescriptionChanged: the bus's property-change signal, sent from the
// object as the bridge names it, over the bridge's own connection.
#include "widgetset/qt/QtAccessibleDescription.h"

#include <QAccessible>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QVariantMap>

namespace {

// The name the bridge gives its connection to the accessibility bus, and
// the path under which it shows each object by its unique id.
constexpr char BridgeConnection[] = "a11y";
constexpr char ObjectPathPrefix[] = "/org/a11y/atspi/accessible/";

}  // namespace

bool TellDescriptionChanged(QAccessibleInterface* object) {
  if (!object || !object->isValid()) return false;
  QDBusConnection bus(QString::fromLatin1(BridgeConnection));
  if (!bus.isConnected()) return false;
  const QString path = QString::fromLatin1(ObjectPathPrefix) + QString::number(QAccessible::uniqueId(object));
  QDBusMessage signal =
      QDBusMessage::createSignal(path, QStringLiteral("org.a11y.atspi.Event.Object"), QStringLiteral("PropertyChange"));
  signal << QStringLiteral("accessible-description") << 0 << 0
         << QVariant::fromValue(QDBusVariant(object->text(QAccessible::Description))) << QVariantMap();
  return bus.send(signal);
}
