// The notifier of the Qt host against a notification service on the test's own private bus.
#include "platform/host/qt/dbus_notifier.h"

#include <gmock/gmock.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace {

/// Generous: the service is another program, and the machine may be busy.
constexpr int patience_ms = 20'000;

// Qt allows one application object at a time, so the tests share this one, made at the first call.
// It keeps references to argc and argv, which therefore have to be static too.
QCoreApplication& application() {
    static int argc = 1;
    static char name[] = "dbus_notifier_tests";
    static char* argv[] = {name, nullptr};
    static QCoreApplication instance(argc, argv);
    return instance;
}

class DbusNotifierTest : public testing::Test {
protected:
    void SetUp() override {
        application();
        ASSERT_TRUE(QDBusConnection::sessionBus().isConnected()) << "run under dbus-run-session";
        service.start(QStringLiteral(FAKE_NOTIFICATION_SERVICE), {log_path()});
        ASSERT_TRUE(service.waitForReadyRead(patience_ms));
        // The service says this only once it owns its bus name; a notifier opened earlier could
        // find nobody there.
        ASSERT_EQ(service.readLine().trimmed(), "ready");
    }
    void TearDown() override {
        service.kill();
        service.waitForFinished(patience_ms);
    }

    QString log_path() const { return folder.filePath(QStringLiteral("shown.log")); }

    /// The lines the service has written, once there are `count` of them.
    QStringList lines(int count) {
        // Reads the whole log afresh on each round, and a file that does not exist yet just means
        // another round. When time runs out it returns what it has, so callers check the size
        // themselves.
        QDeadlineTimer deadline(patience_ms);
        QStringList found;
        while (!deadline.hasExpired()) {
            QFile file(log_path());
            if (file.open(QIODevice::ReadOnly | QIODevice::Text)) {
                // The log ends in a line break, so without skipping empty parts one line would
                // count as two.
                found = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
                if (found.size() >= count)
                    return found;
            }
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
        return found;
    }

    // Plays the user's click: the service sends its ActionInvoked signal before it answers this
    // call. The notifier may hear of it only when events are processed, so the caller still has to
    // run the loop.
    static void click(uint32_t id) {
        QDBusMessage call = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("/org/freedesktop/Notifications"),
            QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("InvokeAction"));
        call << id << QStringLiteral("default");
        QDBusConnection::sessionBus().call(call, QDBus::Block, patience_ms);
    }

    // Declared before the process, so it is destroyed after it, and each test gets a new folder
    // and thus an empty log.
    QTemporaryDir folder;
    QProcess service;
};

TEST_F(DbusNotifierTest, ShowsTheTextsAsDataAndReportsClicks) {
    // The service's answers are awaited as long as anything here: on a busy machine they may take seconds.
    const std::unique_ptr<host::Notifier> notifier = host::open_dbus_notifier("Corvalen", patience_ms);
    ASSERT_TRUE(notifier);
    std::vector<uint32_t> clicked;
    notifier->clicked = [&](uint32_t id) { clicked.push_back(id); };

    host::Notification shown;
    // Quotes, markup, a shell substitution, a key=value pair and characters beyond ASCII would all
    // come out changed if some step interpreted or re-encoded them.
    shown.title = "Sam \"O\" Okafor <b>";
    shown.body = "Say \"hi\" $(touch x) TITLE=evil caf\xC3\xA9 \xF0\x9F\x98\x80";
    shown.image_path = "/tmp/avatar 1.png";
    shown.icon_path = "/usr/share/corvalen/corvalen.png";
    shown.silent = true;
    const std::optional<uint32_t> id = notifier->show(shown);
    ASSERT_TRUE(id);

    const QStringList log = lines(1);
    ASSERT_EQ(log.size(), 1);
    const QStringList fields = log[0].split(QLatin1Char('\t'));
    // The word "notify", the id, the program, its icon, title, body, actions, image and sound, in
    // that order.
    ASSERT_EQ(fields.size(), 9) << log[0].toStdString();
    EXPECT_EQ(fields[1].toUInt(), *id);
    EXPECT_EQ(fields[2].toStdString(), "Corvalen");
    EXPECT_EQ(fields[3].toStdString(), "/usr/share/corvalen/corvalen.png");
    EXPECT_EQ(fields[4].toStdString(), shown.title);
    EXPECT_EQ(fields[5].toStdString(), shown.body);
    // Actions travel as pairs of key and label, here joined by a comma; "default" is the key that
    // click() sends.
    EXPECT_EQ(fields[6].toStdString(), "default,Corvalen");
    // The image goes out as a file URL, so the space in its name becomes %20.
    EXPECT_EQ(fields[7].toStdString(), "file:///tmp/avatar%201.png");
    EXPECT_EQ(fields[8].toStdString(), "silent");

    click(*id);
    QDeadlineTimer deadline(patience_ms);
    while (clicked.empty() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // Exactly one id: a click reported twice fails as well.
    EXPECT_THAT(clicked, testing::ElementsAre(*id));

    notifier->close(*id);
    const QStringList after = lines(2);
    ASSERT_EQ(after.size(), 2);
    // The log still holds the notify line, so the close is the second; the service counts from 1,
    // which makes it "close", a tab and 1 here.
    EXPECT_EQ(after[1].toStdString(), "close\t" + std::to_string(*id));
}

TEST_F(DbusNotifierTest, WithoutTheServiceThereIsNoNotifier) {
    // TearDown does the same again, which does nothing to a process that has already ended.
    service.kill();
    service.waitForFinished(patience_ms);
    // The bus forgets the name when its owner is gone.
    QDeadlineTimer deadline(patience_ms);
    std::unique_ptr<host::Notifier> notifier = host::open_dbus_notifier("Corvalen");
    while (notifier && !deadline.hasExpired())
        notifier = host::open_dbus_notifier("Corvalen");
    // If the name outlives the deadline, the last notifier opened is still held and this fails.
    EXPECT_FALSE(notifier);
}

} // namespace
