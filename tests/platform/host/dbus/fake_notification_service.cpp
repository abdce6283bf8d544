// A notification service for tests: it keeps what it is shown in a file, a line each, and clicks on request.
//
//     fake_notification_service LOG
//
// Besides the service's own methods it has InvokeAction(id, action), which sends ActionInvoked as a click would.
// It says "ready" on its output once it has the service's name, which it waits for while another holds it.

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusVirtualObject>
#include <QFile>
#include <QStringList>
#include <QTextStream>
#include <QUrl>

#include <cstdio>
#include <utility>

namespace {

const QString service = QStringLiteral("org.freedesktop.Notifications");
const QString path = QStringLiteral("/org/freedesktop/Notifications");

class Service final : public QDBusVirtualObject {
public:
    explicit Service(QString log) : m_log(std::move(log)) {}

    QString introspect(const QString&) const override { return {}; }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        if (message.interface() != service)
            return false;
        const QList<QVariant> in = message.arguments();
        const QString member = message.member();
        if (member == QLatin1String("GetCapabilities")) {
            connection.send(message.createReply(QStringList{QStringLiteral("actions"), QStringLiteral("body")}));
        } else if (member == QLatin1String("GetServerInformation")) {
            connection.send(message.createReply(QList<QVariant>{QStringLiteral("fake"), QStringLiteral("tests"),
                                                                QStringLiteral("1"), QStringLiteral("1.2")}));
        } else if (member == QLatin1String("Notify") && in.size() == 8) {
            const uint32_t id = ++m_next;
            const QVariantMap hints = qdbus_cast<QVariantMap>(in[6]);
            write({QStringLiteral("notify"), QString::number(id), in[0].toString(), in[2].toString(), in[3].toString(),
                   in[4].toString(), in[5].toStringList().join(QLatin1Char(',')),
                   hints.value(QStringLiteral("image-path")).toString(),
                   hints.value(QStringLiteral("suppress-sound")).toBool() ? QStringLiteral("silent")
                                                                          : QStringLiteral("sound")});
            connection.send(message.createReply(QVariant::fromValue(id)));
        } else if (member == QLatin1String("CloseNotification") && in.size() == 1) {
            write({QStringLiteral("close"), QString::number(in[0].toUInt())});
            QDBusMessage closed = QDBusMessage::createSignal(path, service, QStringLiteral("NotificationClosed"));
            closed << in[0].toUInt() << uint32_t{3};
            connection.send(closed);
            connection.send(message.createReply());
        } else if (member == QLatin1String("InvokeAction") && in.size() == 2) {
            QDBusMessage clicked = QDBusMessage::createSignal(path, service, QStringLiteral("ActionInvoked"));
            clicked << in[0].toUInt() << in[1].toString();
            connection.send(clicked);
            connection.send(message.createReply());
        } else {
            connection.send(message.createErrorReply(QDBusError::UnknownMethod, member));
        }
        return true;
    }

private:
    /// Fields are separated by tabs; the texts of the tests hold none.
    void write(const QStringList& fields) {
        QFile file(m_log);
        if (!file.open(QIODevice::Append | QIODevice::Text))
            return;
        QTextStream(&file) << fields.join(QLatin1Char('\t')) << '\n';
    }

    QString m_log;
    uint32_t m_next = 0;
};

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    if (argc < 2)
        return 2;
    QDBusConnection bus = QDBusConnection::sessionBus();
    Service object(QString::fromLocal8Bit(argv[1]));
    if (!bus.isConnected() || !bus.interface() || !bus.registerVirtualObject(path, &object))
        return 1;
    bool told = false;
    const auto ready = [&] {
        if (std::exchange(told, true))
            return;
        std::puts("ready");
        std::fflush(stdout);
    };
    // The service of the test before may still hold the name until the bus sees it gone: wait in the queue for it.
    QObject::connect(bus.interface(), &QDBusConnectionInterface::serviceRegistered, &application,
                     [&](const QString& name) {
                         if (name == service)
                             ready();
                     });
    const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> asked = bus.interface()->registerService(
        service, QDBusConnectionInterface::QueueService, QDBusConnectionInterface::DontAllowReplacement);
    if (!asked.isValid() || asked.value() == QDBusConnectionInterface::ServiceNotRegistered)
        return 1;
    if (asked.value() == QDBusConnectionInterface::ServiceRegistered)
        ready();
    return application.exec();
}
