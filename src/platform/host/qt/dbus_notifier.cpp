/*
 * Shows desktop notifications through the session bus's notification service and reports clicks on
 * them. Opening asks the service once for its capabilities, and the answer decides whether each
 * later body is escaped. Showing waits for the service's id, which then serves to close the
 * notification and to tell which one was clicked. Clicks come back as a bus signal to a slot, so
 * they need a running Qt event loop.
 */
#include "platform/host/qt/dbus_notifier.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QObject>
#include <QStringList>
#include <QUrl>

namespace host {

namespace {

const QString service_name = QStringLiteral("org.freedesktop.Notifications");
const QString service_path = QStringLiteral("/org/freedesktop/Notifications");
// The key that the notification specification reserves for a click on the notification itself.
const QString click_action = QStringLiteral("default");

/// Services that read the body as markup get its special characters escaped, so that it shows as it stands.
QString body_for(const QString& body, bool reads_markup) {
    // With markup read, "a < b" is sent as "a &lt; b"; otherwise the service would show the
    // escapes themselves.
    return reads_markup ? body.toHtmlEscaped() : body;
}

class DbusNotifier final : public QObject, public Notifier {
    Q_OBJECT

public:
    DbusNotifier(QDBusConnection bus, std::string_view program_name, bool reads_markup, int call_timeout_ms)
        : m_bus(std::move(bus)), m_program_name(QString::fromUtf8(program_name.data(), program_name.size())),
          m_reads_markup(reads_markup), m_call_timeout_ms(call_timeout_ms) {
        // Matched by name and signature at run time, so the slot's name and parameters must change
        // together with this string.
        m_bus.connect(service_name, service_path, service_name, QStringLiteral("ActionInvoked"), this,
                      SLOT(action_invoked(uint, QString)));
    }

    std::optional<uint32_t> show(const Notification& notification) override {
        QDBusMessage call =
            QDBusMessage::createMethodCall(service_name, service_path, service_name, QStringLiteral("Notify"));
        QVariantMap hints;
        // As a proper URI: services turn it back into a path, and a blank left as it stands spoils that.
        if (!notification.image_path.empty())
            hints.insert(
                QStringLiteral("image-path"),
                QUrl::fromLocalFile(QString::fromStdString(notification.image_path)).toString(QUrl::FullyEncoded));
        if (notification.silent)
            hints.insert(QStringLiteral("suppress-sound"), true);
        // The argument order and the exact integer types form the call's D-Bus signature. The 0
        // replaces no earlier notification, actions go in pairs of key and label, and -1 leaves
        // the expiry to the service.
        call << m_program_name << uint32_t{0} << QString::fromStdString(notification.icon_path)
             << QString::fromStdString(notification.title)
             << body_for(QString::fromStdString(notification.body), m_reads_markup)
             << QStringList{click_action, m_program_name} << hints << int32_t{-1};
        const QDBusReply<uint32_t> reply = m_bus.call(call, QDBus::Block, m_call_timeout_ms);
        // A timeout or an error gives an invalid reply; 0 is never a valid id.
        if (!reply.isValid() || reply.value() == 0)
            return std::nullopt;
        return reply.value();
    }

    void close(uint32_t id) override {
        QDBusMessage call = QDBusMessage::createMethodCall(service_name, service_path, service_name,
                                                           QStringLiteral("CloseNotification"));
        call << id;
        // Does not wait for an answer, so a failure to close goes unnoticed.
        m_bus.call(call, QDBus::NoBlock);
    }

private Q_SLOTS:
    void action_invoked(uint id, const QString& action) {
        // The handler may be unset, and calling an empty one would throw. The id is passed on
        // without a check that this object showed it.
        if (action == click_action && clicked)
            clicked(id);
    }

private:
    QDBusConnection m_bus;
    QString m_program_name;
    bool m_reads_markup;
    int m_call_timeout_ms;
};

} // namespace

std::unique_ptr<Notifier> open_dbus_notifier(std::string_view program_name, int call_timeout_ms) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    // The order matters: `interface()` is null on a connection that is not open.
    if (!bus.isConnected() || !bus.interface() || !bus.interface()->isServiceRegistered(service_name).value())
        return nullptr;
    const QDBusMessage call =
        QDBusMessage::createMethodCall(service_name, service_path, service_name, QStringLiteral("GetCapabilities"));
    const QDBusReply<QStringList> capabilities = bus.call(call, QDBus::Block, call_timeout_ms);
    // A service that fails to answer in time counts as none.
    if (!capabilities.isValid())
        return nullptr;
    return std::make_unique<DbusNotifier>(
        bus, program_name, capabilities.value().contains(QStringLiteral("body-markup")), call_timeout_ms);
}

} // namespace host

#include "dbus_notifier.moc"
