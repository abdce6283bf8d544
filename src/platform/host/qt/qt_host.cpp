#include "platform/host/qt/qt_host.h"

#include "platform/host/qt/canvas.h"
#include "platform/host/qt/conversions.h"
#include "platform/host/qt/dbus_notifier.h"
#include "platform/host/qt/file_chooser.h"
#include "platform/host/qt/menu_bar.h"
#include "platform/host/qt/qt_window.h"
#include "platform/host/qt/window_icon.h"
#include "platform/system/environment.h"
#include "platform/system/helper_thread.h"
#include "platform/system/paths.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QFileDialog>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QMessageBox>
#include <QMimeData>
#include <QPainter>
#include <QScreen>
#include <QSettings>
#include <QTimer>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <algorithm>
#include <atomic>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <thread>

#include <dlfcn.h>
#include <unistd.h>

namespace host {

namespace {

constexpr double unscaled_dots_per_inch = 96;
constexpr int unscaled_menu_font_pixels = 12;

/// Changes an environment variable for Qt's start alone; the programs that are started later see the user's value.
class TemporaryVariable {
public:
    TemporaryVariable(std::string_view name, std::string_view value) : m_name(name), m_previous(GetVar(name)) {
        SetVar(name, value);
    }
    ~TemporaryVariable() { SetVar(m_name, m_previous.value_or("")); }

private:
    std::string_view m_name;
    std::optional<std::string> m_previous;
};

double requested_scale_factor() {
    const double factor = to_qt(GetVar("QT_SCALE_FACTOR").value_or("")).toDouble();
    return factor > 0 ? factor : 1;
}

QString name_filter(const std::vector<std::string>& extensions) {
    QStringList patterns;
    for (const std::string& extension : extensions)
        patterns << "*." + to_qt(extension).toLower() << "*." + to_qt(extension).toUpper();
    return patterns.join(' ');
}

/// The toolkit's file dialog keeps the folders it visited, its shortcuts and its columns in the toolkit's settings of
/// the user, outside the profile, unsealed and shared by every profile. Those settings are read and written where no
/// file can be, so the dialog keeps nothing beyond its own life: the program hands it the folder to open in itself.
void keep_no_dialog_history() {
    for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
        QSettings::setPath(format, QSettings::UserScope, QStringLiteral("/dev/null"));
}

/// Main thread only, but read in an exit handler.
struct AbruptExit {
    std::atomic<bool> host_open = false;
    std::atomic<bool> ending = false; ///< Qt must not be entered again: it would end the process at once.
    std::function<void()> handler;
    std::string farewell;
};

AbruptExit abrupt_exit;

std::atomic<std::thread::id> abrupt_ender;

/// Qt and Xlib each end the process as soon as their word on a broken display returns, with exit handlers that tear
/// down what the saving and the worker still use. Only the first thread to meet the break ends the program; a thread
/// that meets it again on its way out ends the process at once, and another waits for the first to end it.
void end_abruptly() {
    std::thread::id nobody;
    if (!abrupt_ender.compare_exchange_strong(nobody, std::this_thread::get_id())) {
        if (nobody == std::this_thread::get_id())
            std::_Exit(0);
        // The first may need this thread for a while, but not for ever.
        for (int tenth = 0; tenth < 50; ++tenth)
            usleep(100'000);
        std::_Exit(0);
    }
    if (!abrupt_exit.host_open.exchange(false))
        return;
    abrupt_exit.ending = true;
    std::fputs(abrupt_exit.farewell.c_str(), stderr);
    if (abrupt_exit.handler)
        abrupt_exit.handler();
    std::_Exit(0);
}

/// Xlib, which Qt's display connection stands on, ends the process itself when that connection breaks, beside Qt's
/// word and on whichever thread met it first: the program's own end must come first, as for Qt's.
int on_broken_display(void* /*display*/) {
    end_abruptly();
    return 0; // only when the host had closed already: Xlib then ends the process as it always did
}

void watch_display_connection() {
    using Handler = int (*)(void*);
    // Loaded already by Qt's display plugin; without it there is nothing to watch.
    if (void* xlib = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD)) {
        if (auto* set_handler = reinterpret_cast<Handler (*)(Handler)>(dlsym(xlib, "XSetIOErrorHandler")))
            set_handler(on_broken_display);
    }
}

QtMessageHandler qt_message_handler = nullptr;

/// Qt says so, and then ends the process while the other threads run on into the libraries it tears down. Its word is
/// the last moment at which the program can still end in good order.
void watch_messages(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (qt_message_handler)
        qt_message_handler(type, context, message);
    if (message.contains(QLatin1String("X11 connection broke")))
        end_abruptly();
}

class QtHost final : public Host {
public:
    QtHost(std::string_view program_name, double scale_factor);
    ~QtHost() override { abrupt_exit.host_open = false; }

    ScreenInfo screen_info() const override;
    Point pointer_position() const override { return from_qt(QCursor::pos()); }
    void read_screen(Point origin, Surface& pixels) override;
    std::unique_ptr<Window> create_window(const WindowOptions& options, WindowClient& client) override {
        return std::make_unique<QtWindow>(options, client, m_popups, m_icon);
    }
    void set_program_icon(Size size, std::span<const uint32_t> pixels) override;
    void beep() override { QApplication::beep(); }
    Notifier* notifier() override {
        if (!m_notifier_looked_for) {
            m_notifier_looked_for = true;
            m_notifier = open_dbus_notifier(m_program_name);
        }
        return m_notifier.get();
    }
    std::unique_ptr<PcmStream> open_pcm_stream(int rate, int channels) override {
        return open_alsa_stream(rate, channels);
    }

    SoundOutput* sound_output() override {
        if (!m_sound)
            m_sound = open_alsa_output();
        return m_sound.get();
    }

    void serve() override {
        if (!abrupt_exit.ending)
            process_events(QEventLoop::AllEvents);
    }
    void sleep(std::optional<Duration> timeout) override;
    void wake() override;

    std::string clipboard_text() override { return QApplication::clipboard()->text().toStdString(); }
    void set_clipboard_text(std::string_view text) override { QApplication::clipboard()->setText(to_qt(text)); }
    bool clipboard_has_picture() override;
    std::string start_note() const override { return menu_line_note(); }
    void take_start_note(std::string_view note) override;
    std::vector<uint8_t> clipboard_picture() override;
    void set_clipboard_picture(const Surface& picture) override {
        QApplication::clipboard()->setImage(to_qt(picture).copy());
    }

    std::vector<std::string> choose_files(const FileDialog& dialog) override;

    void expect_menu_font();

private:
    void process_events(QEventLoop::ProcessEventsFlags flags);

    // Qt keeps referring to its command line.
    std::string m_program_name;
    int m_argument_count = 1;
    char* m_arguments[2] = {m_program_name.data(), nullptr};
    QApplication m_application{m_argument_count, m_arguments};

    QAbstractEventDispatcher* m_dispatcher = QAbstractEventDispatcher::instance();
    xcb_connection_t* m_x_connection = nullptr;
    QTimer m_timeout;
    std::atomic<bool> m_woken = false;
    std::unique_ptr<Notifier> m_notifier;
    bool m_notifier_looked_for = false;
    bool m_menu_font_loaded = false;
    std::future<void> m_menu_font_ahead; ///< Ends before the application.
    std::unique_ptr<SoundOutput> m_sound;
    std::vector<QtWindow*> m_popups;
    /// Given to each window and to the toolkit's own dialogs, once each: see `Canvas::give_icon`.
    QIcon m_icon;
    int m_scale_percent = 100;
};

/// Once one does, the program has come to its first wait.
bool shows_a_window() {
    const QWidgetList widgets = QApplication::topLevelWidgets();
    return std::ranges::any_of(widgets, [](const QWidget* widget) { return widget->isVisible(); });
}

QtHost::QtHost(std::string_view program_name, double scale_factor) : m_program_name(program_name) {
    // Qt has adopted the user's locale for the whole process, but numbers in files and on the wire keep their point.
    std::setlocale(LC_NUMERIC, "C");
    QApplication::setQuitOnLastWindowClosed(false);
    watch_display_connection();
    if (const auto* x_application = m_application.nativeInterface<QNativeInterface::QX11Application>())
        m_x_connection = x_application->connection();
    m_timeout.setSingleShot(true);
    m_timeout.setTimerType(Qt::PreciseTimer);

    const double scale = scale_factor * QApplication::primaryScreen()->logicalDotsPerInch() / unscaled_dots_per_inch;
    m_scale_percent = static_cast<int>(std::lround(100 * std::clamp(scale, 1.0, 4.0)));
    QFont font = QApplication::font();
    font.setPixelSize(unscaled_menu_font_pixels * m_scale_percent / 100);
    QApplication::setFont(font);
    use_menu_bar_style();
}

ScreenInfo QtHost::screen_info() const {
    const QScreen& monitor = *QApplication::primaryScreen();
    const Rect all = from_qt(monitor.virtualGeometry());
    return {.size = {all.right(), all.bottom()},
            .work_area = from_qt(monitor.availableGeometry()),
            .scale_percent = m_scale_percent};
}

void QtHost::read_screen(Point origin, Surface& pixels) {
    QScreen& monitor = *QApplication::primaryScreen();
    const Point corner = origin - from_qt(monitor.geometry().topLeft());
    const QPixmap seen = monitor.grabWindow(0, corner.x, corner.y, pixels.size.width, pixels.size.height);
    QImage target(reinterpret_cast<uchar*>(pixels.pixels.data()), pixels.size.width, pixels.size.height,
                  QImage::Format_RGB32);
    QPainter(&target).drawPixmap(0, 0, seen);
}

void QtHost::set_program_icon(Size size, std::span<const uint32_t> pixels) {
    const QImage icon(reinterpret_cast<const uchar*>(pixels.data()), size.width, size.height,
                      QImage::Format_ARGB32_Premultiplied);
    m_icon = window_icon(QPixmap::fromImage(icon.copy()));
    // Windows made later are given it as they are made.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* canvas = dynamic_cast<Canvas*>(widget))
            canvas->give_icon();
    }
}

void QtHost::process_events(QEventLoop::ProcessEventsFlags flags) {
    QApplication::processEvents(flags);
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* canvas = dynamic_cast<Canvas*>(widget))
            canvas->send_composed();
    }
    // Qt does this by itself only inside an event loop of its own.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Qt sends what it has painted when it next waits, and the program may have more to do first.
    if (m_x_connection)
        xcb_flush(m_x_connection);
}

void QtHost::sleep(std::optional<Duration> timeout) {
    if (abrupt_exit.ending) {
        // Only the last steps of the program wait here, for its other threads.
        constexpr Duration step = 1ms;
        for (Duration waited{}; !m_woken.exchange(false) && (!timeout || waited < *timeout); waited += step)
            std::this_thread::sleep_for(step);
        return;
    }
    // The first moment with nothing else to do comes after the windows' first paint. The menus' font is loaded from
    // then on, beside the program: until the first window shows, the work would have taken turns with its building
    // and painting, for the heap above all. The menu bars' titles show once it is done, which wakes the program.
    const bool line_known = menu_line_known();
    if (!line_known && shows_a_window())
        measure_menu_line();
    if (line_known && show_held_menu_titles())
        return serve();
    // What is left of loading the menu font is this thread's own. Once the first window shows, the program waits for
    // the connection, and nothing else is to be done.
    if (!m_menu_font_loaded && line_known && shows_a_window()) {
        m_menu_font_loaded = true;
        QFontMetrics(QApplication::font("QMenuBar")).size(Qt::TextShowMnemonic, to_qt(m_program_name));
        return serve();
    }
    // The dispatcher's own note of a wake is gone if anything has served events since.
    if (m_woken.exchange(false))
        return serve();
    if (timeout)
        m_timeout.start(std::chrono::ceil<std::chrono::milliseconds>(std::min<Duration>(*timeout, 24h)));
    process_events(QEventLoop::WaitForMoreEvents);
    m_timeout.stop();
}

/// Qt reads its font database and loads a font when a menu bar first measures itself, which takes a while. The
/// database is shared by all threads, and guarded; each thread keeps fonts of its own. Another thread does it, once
/// the first window shows, unless a menu bar has no line of the last start's to stand in for it before.
void QtHost::expect_menu_font() {
    expect_menu_line_height([this] {
        m_menu_font_ahead = run_beside([this, font = QApplication::font("QMenuBar"), name = to_qt(m_program_name)] {
            note_menu_line_height(QFontMetrics(font).size(Qt::TextShowMnemonic, name).height());
            wake(); // for the titles
        });
    });
}

void QtHost::take_start_note(std::string_view note) {
    // A menu bar made without a line to stand in would wait for the measuring.
    if (!take_menu_line_note(note))
        measure_menu_line();
}

void QtHost::wake() {
    m_woken = true;
    m_dispatcher->wakeUp();
}

bool QtHost::clipboard_has_picture() {
    const QMimeData* contents = QApplication::clipboard()->mimeData();
    return contents && contents->hasImage();
}

std::vector<uint8_t> QtHost::clipboard_picture() {
    QBuffer file;
    if (!file.open(QIODevice::WriteOnly) || !QApplication::clipboard()->image().save(&file, "PNG"))
        return {};
    return {file.data().begin(), file.data().end()};
}

std::vector<std::string> QtHost::choose_files(const FileDialog& dialog) {
    keep_no_dialog_history();
    QWidget* opener = dialog.parent ? &static_cast<QtWindow*>(dialog.parent)->widget() : nullptr;
    QFileDialog chooser(opener, to_qt(dialog.title), dialog.folder.empty() ? QDir::homePath() : to_qt(dialog.folder),
                        name_filter(dialog.extensions));
    chooser.setFileMode(dialog.drawers_only ? QFileDialog::Directory
                        : dialog.multiple   ? QFileDialog::ExistingFiles
                                            : QFileDialog::ExistingFile);
    chooser.setOption(QFileDialog::ShowDirsOnly, dialog.drawers_only);
    if (dialog.colors)
        chooser.setPalette(palette_of(*dialog.colors));
    chooser.selectFile(to_qt(dialog.file));
    give_first_size(chooser, opener);
    if (!m_icon.isNull()) {
        chooser.winId();
        chooser.windowHandle()->setIcon(m_icon);
    }
    bool accepted = false;
    if (!dialog.meanwhile) {
        accepted = chooser.exec() == QDialog::Accepted;
    } else {
        // As modal as under its own loop, while the program's loop serves it and the program's other work.
        chooser.setWindowModality(Qt::ApplicationModal);
        bool open = true;
        QObject::connect(&chooser, &QDialog::finished, [&open, &dialog](int result) {
            open = false;
            if (dialog.closed)
                dialog.closed();
            (void)result;
        });
        chooser.show();
        const std::function<void()> cancel = [&chooser] { chooser.reject(); };
        while (open) {
            if (!dialog.meanwhile(cancel))
                chooser.reject();
        }
        accepted = chooser.result() == QDialog::Accepted;
    }
    std::vector<std::string> paths;
    if (accepted) {
        for (const QString& path : chooser.selectedFiles())
            paths.push_back(path.toStdString());
    }
    return paths;
}

std::unique_ptr<QtHost> open_with_qt_variables(std::string_view program_name, double scale_factor,
                                               std::span<const std::function<void()>> beside) {
    const TemporaryVariable variables[] = {
        // Popups need one coordinate space, which Wayland does not give.
        {"QT_QPA_PLATFORM", "xcb"},
        // Loading the graphics driver would take longer than all the rest.
        {"QT_XCB_GL_INTEGRATION", "none"},
        // The program scales by itself, and wants device pixels.
        {"QT_ENABLE_HIGHDPI_SCALING", "0"},
        {"QT_SCALE_FACTOR", ""},
        {"QT_SCREEN_SCALE_FACTORS", ""},
    };
    std::vector<std::future<void>> running;
    for (const std::function<void()>& work : beside)
        running.push_back(run_beside(work));
    auto host = std::make_unique<QtHost>(program_name, scale_factor);
    for (std::future<void>& work : running)
        work.get(); // before the variables are set back
    return host;
}

} // namespace

std::unique_ptr<Host> open_qt_host(std::string_view program_name, std::span<const std::function<void()>> beside) {
    if (!GetVar("DISPLAY"))
        return nullptr;
    const double scale_factor = requested_scale_factor();
    paths_name_desktop_runtime_folder();
    std::unique_ptr<QtHost> host = open_with_qt_variables(program_name, scale_factor, beside);
    // The fonts' library reads the environment too, which is the user's again by the time it starts.
    host->expect_menu_font();
    // Qt's word comes first; the exit handler is for other ways out of the process.
    static const bool registered = std::atexit(end_abruptly) == 0;
    // A host opened again in this process finds its own watch installed, which messages are not passed on to.
    if (const QtMessageHandler previous = qInstallMessageHandler(watch_messages); previous != watch_messages)
        qt_message_handler = previous;
    abrupt_exit.host_open = registered;
    return host;
}

int qt_show_last_word(std::string_view title, std::string_view text) {
    const TemporaryVariable platform{"QT_QPA_PLATFORM", "xcb"};
    const TemporaryVariable graphics{"QT_XCB_GL_INTEGRATION", "none"};
    std::string name = "corvalen";
    int count = 1;
    char* arguments[] = {name.data(), nullptr};
    const QApplication application(count, arguments);
    QMessageBox::critical(nullptr, to_qt(title), to_qt(text));
    return 0;
}

void qt_host_on_abrupt_exit(std::function<void()> handler) {
    abrupt_exit.handler = std::move(handler);
}

void qt_host_say_on_abrupt_exit(std::string line) {
    abrupt_exit.farewell = std::move(line);
}

} // namespace host
