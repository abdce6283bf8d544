// A real window on an X server of the test's own, operated from outside as a user would.

#include "platform/desktop/clipboard.h"
#include "platform/desktop/file_requester.h"
#include "platform/desktop/mui/application.h"
#include "platform/desktop/mui/look.h"
#include "platform/desktop/mui/menu_strip_builder.h"
#include "platform/desktop/probe.h"
#include "platform/desktop/raw_window.h"
#include "platform/desktop/screen.h"
#include "platform/host/qt/menu_bar.h"
#include "platform/host/qt/qt_host.h"
#include "platform/system/environment.h"
#include "platform/system/files.h"
#include "platform/system/paths.h"
#include "support/desktop/x_server.h"

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <gtest/gtest.h>

#include <atomic>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <future>
#include <set>
#include <sys/resource.h>
#include <thread>
#include <tuple>
#include <unistd.h>

namespace {

constexpr mui::PenSpec window_blue{0x3366CC};
constexpr Rgb popup_red = 0xCC3322;

struct GermanDesktop : XServer {
    GermanDesktop() : XServer({1024, 768}) {
        EXPECT_EQ(run_program({"setxkbmap", "de"}), 0) << "a layout with dead keys";
    }
};

class RealDesktop : public testing::Test {
protected:
    void SetUp() override {
        m_window = m_application.add(mui::make<mui::Window>(
            MUIA_Window_Title("Real window"), MUIA_Window_Width({.pixels = 400}), MUIA_Window_Height({.pixels = 300}),
            probe(m_contents, MUIA_Background(&window_blue)), menu_build_strip({}, m_menu)));
        m_contents->listen(IDCMP_RAWKEY | IDCMP_MOUSEBUTTONS);
        m_contents->on_event = [this](const IntuiMessage& message) {
            m_typed +=
                (message.holds(IEQUALIFIER_RCOMMAND) && !MapRawKey(message).empty() ? "^" : "") + MapRawKey(message);
            m_clicks += message.is_button(SELECTDOWN);
            m_notches += message.wheel();
            return mui::EventResult::pass;
        };
        m_window->set(MUIA_Window_Open, true);
    }

    /// Runs the program's loop until `done`, for a generous while.
    bool eventually(const std::function<bool()>& done) {
        const Duration deadline = GetUpTime() + 30s;
        while (!done()) {
            SignalMask signals = 0;
            m_application.call(MUIM_Application_NewInput, signals);
            if (signals)
                Wait(signals, 10ms);
            if (GetUpTime() > deadline)
                return false;
        }
        return true;
    }

    /// Another program of the desktop runs to its end, while this one goes on serving.
    void run_beside(const Arguments& arguments) {
        const SignalBit ended;
        const auto process = CreateNewProc("beside", 0, [&] {
            EXPECT_EQ(run_program(arguments), 0) << arguments[0];
            ended.raise();
        });
        Wait(ended.mask());
    }

    /// The exit code of a program of the desktop, run beside; none when it did not run to its end.
    std::optional<int> exit_code_beside(const Arguments& arguments) {
        const SignalBit ended;
        std::optional<int> code;
        const auto process = CreateNewProc("beside", 0, [&] {
            code = run_program(arguments);
            ended.raise();
        });
        Wait(ended.mask());
        return code;
    }

    void on_window(const std::string& command, Arguments arguments = {}) {
        arguments.insert(arguments.begin(), {"xdotool", "search", "--onlyvisible", "--name", "^Real window$", command});
        run_beside(arguments);
    }

    void click_at(Point point, const std::string& button = "1") {
        run_beside({"xdotool", "mousemove", std::to_string(point.x), std::to_string(point.y), "click", button});
    }

    bool screen_turns(Point point, Rgb color) {
        return eventually([&] { return color_at(point) == color; });
    }

    Rgb color_at(Point point) {
        BitMap pixel({1, 1});
        m_host->read_screen(point, pixel.surface());
        return pixel.surface().pixels[0] & 0xFFFFFF;
    }

    Point inside(int x, int y) const { return m_window->raw()->to_screen({x, y}); }

    /// How many colours the band of the menu bar shows where its first title is.
    size_t colours_of_first_title();
    /// How many rows above the window's pixels show the menu bar's background, past its titles.
    int menu_bar_rows();

    void paints_before_its_menu_titles();
    void opens_and_resizes();
    void takes_keys_and_clicks();
    void shows_its_menu();
    void colours_its_menu_bar();
    void keeps_its_menu_bar_on_screen();
    void shows_a_popup();
    void gives_each_window_its_icon();
    void shares_the_clipboard();
    void sleeps_when_idle();
    void opens_with_the_last_starts_menu_line();
    void leaves_a_gap_before_each_shortcut();
    void measures_the_menu_line_once_a_window_shows();
    void chooses_files_in_the_programs_colours();

    GermanDesktop m_server;
    std::unique_ptr<host::Host> m_host = host::open_qt_host("test");
    Screen m_screen{*m_host};
    mui::Application m_application;
    mui::Window* m_window = nullptr;
    Probe* m_contents = nullptr;
    MenuStripItems m_menu;
    std::string m_typed;
    int m_clicks = 0;
    int m_notches = 0;
};

size_t RealDesktop::colours_of_first_title() {
    BitMap band({70, 10});
    m_host->read_screen(inside(4, -15), band.surface());
    const std::span<const uint32_t> pixels = band.surface().pixels;
    return std::set<uint32_t>(pixels.begin(), pixels.end()).size();
}

int RealDesktop::menu_bar_rows() {
    constexpr int most = 80;
    BitMap column({1, most});
    m_host->read_screen(inside(m_contents->box().width - 10, -most), column.surface());
    const std::span<const uint32_t> pixels = column.surface().pixels;
    // The lowest row may be a line of its own.
    int rows = 1;
    while (rows < most - 1 && pixels[most - 2 - rows] == pixels[most - 2])
        ++rows;
    return rows;
}

void RealDesktop::paints_before_its_menu_titles() {
    // Until the program first waits, the host serves it without sleeping.
    const Duration deadline = GetUpTime() + 30s;
    while (color_at(inside(399, 299)) != window_blue.color) {
        SignalMask signals = 0;
        m_application.call(MUIM_Application_NewInput, signals);
        ASSERT_LT(GetUpTime(), deadline) << "the window never showed";
    }
    const int rows_without_titles = menu_bar_rows();
    EXPECT_EQ(colours_of_first_title(), 1u) << "the bar shows its titles before the window's pixels are out";
    EXPECT_TRUE(eventually([&] { return colours_of_first_title() > 1; })) << "the titles never came";
    EXPECT_EQ(menu_bar_rows(), rows_without_titles) << "the bar that took its titles is as tall as it was without";
    EXPECT_GT(rows_without_titles, 10);
    EXPECT_EQ(color_at(inside(0, 0)), window_blue.color);
}

/// A window that opens while the menus' line is still being measured takes the last start's height for it, and the
/// height that it turns out to be once its titles show.
void RealDesktop::opens_with_the_last_starts_menu_line() {
    const int rows_measured = menu_bar_rows();
    const std::string note = m_host->start_note();
    const size_t gap = note.find(' ');
    int line = 0;
    ASSERT_NE(gap, std::string::npos) << note;
    ASSERT_EQ(std::from_chars(note.data(), note.data() + gap, line).ptr, note.data() + gap) << note;
    ASSERT_GT(line, 0);

    m_window->set(MUIA_Window_Open, false);
    host::forget_menu_line_height();
    m_host->take_start_note(std::to_string(line + 20) + note.substr(gap));
    // Should the window wait for the measuring after all, it is measured in the end, and the window shows it.
    std::promise<void> seen;
    const std::future<void> measured = std::async(std::launch::async, [line, seen = seen.get_future()] {
        seen.wait_for(30s);
        host::note_menu_line_height(line);
    });
    m_window->set(MUIA_Window_Open, true);
    const Duration deadline = GetUpTime() + 30s;
    while (color_at(inside(399, 299)) != window_blue.color && GetUpTime() < deadline) {
        SignalMask signals = 0;
        m_application.call(MUIM_Application_NewInput, signals);
    }
    const int rows_first = menu_bar_rows();
    seen.set_value();
    EXPECT_GT(rows_first, rows_measured + 10) << "the bar is as tall as the noted line makes it";
    EXPECT_TRUE(eventually([&] { return colours_of_first_title() > 1 && menu_bar_rows() == rows_measured; }))
        << "the titles come with the bar's own height";
}

/// With the last start's line to stand in, the menus' line is measured only once a window has shown, so that the work
/// does not take turns with the window's building and painting; the titles show once it is measured.
void RealDesktop::measures_the_menu_line_once_a_window_shows() {
    const int rows_measured = menu_bar_rows();
    const std::string note = m_host->start_note();
    ASSERT_FALSE(note.empty());
    m_window->set(MUIA_Window_Open, false);
    host::forget_menu_line_height();
    std::atomic<bool> asked = false;
    std::future<void> measuring;
    const int line = std::stoi(note);
    host::expect_menu_line_height([&] {
        asked = true;
        measuring = std::async(std::launch::async, [&, line] {
            host::note_menu_line_height(line);
            m_host->wake();
        });
    });
    m_host->take_start_note(note);
    m_window->set(MUIA_Window_Open, true);
    // Until the program first waits, the host serves it without sleeping.
    const Duration deadline = GetUpTime() + 30s;
    while (color_at(inside(399, 299)) != window_blue.color) {
        SignalMask signals = 0;
        m_application.call(MUIM_Application_NewInput, signals);
        ASSERT_LT(GetUpTime(), deadline) << "the window never showed";
    }
    EXPECT_FALSE(asked) << "the line was measured before the window showed";
    EXPECT_EQ(colours_of_first_title(), 1u);
    EXPECT_TRUE(eventually([&] { return colours_of_first_title() > 1; })) << "the titles never came";
    EXPECT_TRUE(asked);
    EXPECT_EQ(menu_bar_rows(), rows_measured);
}

void RealDesktop::opens_and_resizes() {
    ASSERT_TRUE(screen_turns(inside(399, 299), window_blue.color));
    EXPECT_EQ(color_at(inside(0, 0)), window_blue.color);
    EXPECT_NE(color_at(inside(400, 299)), window_blue.color);

    // With no bitmap of its own: it draws into the pixels that Qt shows.
    EXPECT_TRUE(m_window->raw()->draws_into_host_pixels());

    on_window("windowsize", {"520", "380"});
    ASSERT_TRUE(eventually([&] { return m_contents->box().width == 520; }));
    EXPECT_TRUE(screen_turns(inside(519, m_contents->box().height - 1), window_blue.color));
    EXPECT_TRUE(m_window->raw()->draws_into_host_pixels());

    // A flash shows a copy, and the window's pixels come back as they were.
    DisplayBeep();
    EXPECT_TRUE(screen_turns(inside(5, 5), window_blue.color ^ 0xFFFFFF));
    EXPECT_TRUE(screen_turns(inside(5, 5), window_blue.color));
    EXPECT_TRUE(eventually([&] { return m_window->raw()->draws_into_host_pixels(); }));
}

void RealDesktop::takes_keys_and_clicks() {
    on_window("windowfocus");
    ASSERT_TRUE(eventually([&] { return m_window->get(MUIA_Window_Activate); }));
    run_beside({"xdotool", "key", "C", "a", "f", "dead_acute", "e", "space", "ssharp", "at", "Cyrillic_zhe", "ctrl+v"});
    EXPECT_TRUE(eventually([&] { return m_typed.ends_with('v'); }));
    // A letter beyond Latin-1 comes as its character escape.
    EXPECT_EQ(m_typed, "Caf\xE9 \xDF@\x80\x99\x96^v");

    // Qt hands over a composed letter as soon as it reads the key that ends it, while those read before wait in its
    // queue, as they do when the program is slow: the letter still comes after them, and before those typed later.
    m_typed.clear();
    QWidget* canvas = QApplication::activeWindow();
    ASSERT_TRUE(canvas);
    QInputMethodEvent composed;
    composed.setCommitString(QString::fromUtf8("\xC3\xA9"));
    QCoreApplication::sendEvent(canvas, &composed);
    // The scan codes and symbols of the German layout: "f", the dead acute, and the space bar.
    for (auto [type, key, scan, symbol, text] : {std::tuple(QEvent::KeyPress, Qt::Key_F, 41U, 0x66U, "f"),
                                                 std::tuple(QEvent::KeyRelease, Qt::Key_F, 41U, 0x66U, "f"),
                                                 std::tuple(QEvent::KeyRelease, Qt::Key_Dead_Acute, 21U, 0xFE51U, ""),
                                                 std::tuple(QEvent::KeyPress, Qt::Key_Space, 65U, 0x20U, " ")}) {
        QKeyEvent typed(type, key, Qt::NoModifier, scan, symbol, 0, QString::fromLatin1(text));
        QCoreApplication::sendEvent(canvas, &typed);
    }
    EXPECT_TRUE(eventually([&] { return m_typed.size() >= 3; }));
    EXPECT_EQ(m_typed, "f\xE9 ");

    click_at(inside(50, 50));
    click_at(inside(50, 50));
    click_at(inside(50, 50), "5");
    EXPECT_TRUE(eventually([&] { return m_notches == 1; }));
    EXPECT_EQ(m_clicks, 2);
}

void RealDesktop::shows_its_menu() {
    int abouts = 0;
    int quits = 0;
    m_menu.about->on(MUIA_Menuitem_Trigger, [&] { ++abouts; });
    m_menu.quit->on(MUIA_Menuitem_Trigger, [&] { ++quits; });
    // A shortcut acts before its menu has ever been opened, when the menu holds no items yet.
    run_beside({"xdotool", "key", "super+q", "x"});
    EXPECT_TRUE(eventually([&] { return m_typed.ends_with('x'); }));
    EXPECT_EQ(quits, 1);

    const Point first_item = inside(40, 10);
    click_at(inside(20, -10));
    ASSERT_TRUE(eventually([&] { return color_at(first_item) != window_blue.color; }));
    click_at(first_item);
    EXPECT_TRUE(eventually([&] { return abouts > 0; }));
    EXPECT_EQ(m_clicks, 2) << "the menu's clicks are not the program's";
}

/// The dark look of a window whose program follows the desktop's dark mode.
Rgb dark_color(mui::ColorRole role) {
    switch (role) {
    case mui::ColorRole::window:
        return 0x1E2329;
    case mui::ColorRole::text:
        return 0xE6E9EC;
    case mui::ColorRole::highlight:
        return 0x2B5278;
    default:
        return 0x6C7883;
    }
}

void RealDesktop::colours_its_menu_bar() {
    // Past the titles, where only the bar's own background shows.
    const Point bar = inside(m_contents->box().width - 10, -4);
    const auto bar_turns = [&](const char* look, Rgb color) {
        m_application.restyle_menus();
        const bool turned = screen_turns(bar, color);
        if (const std::optional<std::string> folder = GetVar("CORVALEN_SCREENSHOTS"))
            run_program({"import", "-window", "root", *folder + "/menu_bar_" + look + ".png"});
        return turned;
    };
    mui::set_color_hook(dark_color);
    EXPECT_TRUE(bar_turns("dark", 0x1E2329)) << std::hex << color_at(bar);
    mui::set_color_hook(nullptr);
    EXPECT_TRUE(bar_turns("light", mui::color_of(mui::ColorRole::window))) << std::hex << color_at(bar);
}

void RealDesktop::keeps_its_menu_bar_on_screen() {
    // As tall as the screen and at its top, the window's pixels would leave no room above them for the menu bar.
    const Size screen_size{1024, 768};
    const Rect before = m_window->box();
    m_window->ChangeWindowBox({0, 0, 400, screen_size.height});
    ASSERT_TRUE(eventually([&] { return inside(0, 0).y > 0; })) << "the window stays where its menu bar is cut";
    EXPECT_TRUE(screen_turns(inside(399, m_contents->box().height - 1), window_blue.color));
    EXPECT_TRUE(m_window->raw()->draws_into_host_pixels());
    EXPECT_LE(inside(0, m_contents->box().height).y, screen_size.height) << "the window reaches below the screen";
    EXPECT_NE(color_at({200, 0}), window_blue.color) << "the screen's top row shows the menu bar";
    m_window->ChangeWindowBox(before);
    EXPECT_TRUE(eventually([&] { return inside(0, 0) == before.origin(); })) << "a box that leaves room stays";
}

void RealDesktop::shows_a_popup() {
    WindowPort port;
    const auto receives = [&](IdcmpFlags kind, uint16_t code) {
        std::optional<IntuiMessage> message;
        eventually([&] { return (message = port.GetMsg()) && message->kind == kind && message->code == code; });
        return message;
    };
    {
        RawWindow popup(
            {.box = Rect::at(inside(100, 100), {80, 60}), .port = &port, .events = IDCMP_MOUSEBUTTONS | IDCMP_RAWKEY});
        FillPixelArray(popup.rast_port(), {10, 10, 60, 40}, popup_red);
        EXPECT_TRUE(screen_turns(inside(120, 120), popup_red));
        EXPECT_EQ(color_at(inside(102, 102)), window_blue.color);
        EXPECT_TRUE(popup.draws_into_host_pixels());

        click_at({5, 5});
        const std::optional<IntuiMessage> far_outside = receives(IDCMP_MOUSEBUTTONS, SELECTUP);
        ASSERT_TRUE(far_outside);
        EXPECT_TRUE(popup.to_screen(far_outside->mouse) == Point(5, 5) && screen().pointer() == Point(5, 5));
        run_beside({"xdotool", "key", "Escape"});
        EXPECT_TRUE(receives(IDCMP_RAWKEY, RAWKEY_ESC));
    }
    EXPECT_TRUE(screen_turns(inside(120, 120), window_blue.color));
    click_at(inside(120, 120));
    EXPECT_TRUE(eventually([&] { return m_clicks == 3; }));
}

void RealDesktop::gives_each_window_its_icon() {
    const std::vector<uint32_t> icon(4, 0xFF3366CC);
    m_application.set_icon({2, 2}, icon);
    Probe* contents = nullptr;
    mui::Window* later = m_application.add(
        mui::make<mui::Window>(MUIA_Window_Title("Later window"), MUIA_Window_Width({.pixels = 200}),
                               MUIA_Window_Height({.pixels = 100}), probe(contents, MUIA_Background(&window_blue))));
    later->set(MUIA_Window_Open, true);
    for (const char* title : {"Real window", "Later window"}) {
        SCOPED_TRACE(title);
        EXPECT_TRUE(eventually([&] {
            return exit_code_beside({"sh", "-c", "xprop -name \"$0\" _NET_WM_ICON | grep -q 'Icon (2 x 2)'", title})
                   == 0;
        }));
    }
    m_application.remove(*later);
}

void RealDesktop::shares_the_clipboard() {
    const std::string ours = "Gr\xC3\xBC\xC3\x9F\x65 \xF0\x9F\x91\x8B";
    clipboard_write_text(ours);
    run_beside({"sh", "-c", "xclip -selection clipboard -out > \"$0\"", host_path("T:clip")});
    const Bytes pasted = read_file("T:clip", 100).value_or(Bytes());
    EXPECT_EQ(std::string(pasted.begin(), pasted.end()), ours);

    write_file("T:clip", bytes_of("from \xC3\xA9lsewhere"));
    run_beside({"xclip", "-selection", "clipboard", "-in", host_path("T:clip")});
    EXPECT_TRUE(eventually([] { return clipboard_read_text() == "from \xC3\xA9lsewhere"; }));
    EXPECT_FALSE(clipboard_has_picture());

    const uint32_t pixels[] = {0x112233, 0x445566};
    clipboard_write_picture({2, 1}, pixels);
    EXPECT_TRUE(clipboard_has_picture());
    const std::vector<uint8_t> png = clipboard_read_picture();
    EXPECT_TRUE(std::string(png.begin(), png.end()).starts_with("\x89PNG"));
}

void RealDesktop::chooses_files_in_the_programs_colours() {
    constexpr std::string_view title = "Choose a file";
    const Rect screen{0, 0, 1024, 768};
    const Rect opener = Rect::at(inside(0, 0), m_contents->box().size());
    const auto background_of_chooser = [&](const char* look) {
        std::optional<Rgb> seen;
        std::optional<Rect> box;
        const SignalBit ended;
        const auto user = CreateNewProc("user", 0, [&] {
            std::optional<Point> origin;
            EXPECT_TRUE(eventually_true([&] { return (origin = m_server.window_origin(title)).has_value(); }));
            // Its first picture may still be on the way.
            const Rect corner = Rect::at(origin.value_or(Point{}) + Point{2, 2}, {1, 1});
            eventually_true([&] { return m_server.pixels(corner)[0] == mui::color_of(mui::ColorRole::window); });
            seen = m_server.pixels(corner)[0];
            box = m_server.window_box(title);
            if (const std::optional<std::string> folder = GetVar("CORVALEN_SCREENSHOTS"))
                run_program({"import", "-window", "root", *folder + "/file_chooser_" + look + ".png"});
            XServer::press("Escape");
            ended.raise();
        });
        EXPECT_TRUE(AslRequest({.title = std::string(title), .window = m_window->raw()}).empty());
        Wait(ended.mask());
        // Room for the name, size, type and date columns of a list, within the screen and over its opener.
        EXPECT_TRUE(box && box->width >= 720 && box->height >= 400) << look;
        EXPECT_TRUE(box && screen.contains(*box)) << look;
        EXPECT_TRUE(box && std::abs(box->center().x - opener.center().x) <= 2) << look;
        return seen;
    };
    // The toolkit's settings of the user would hold the folders visited, outside the profile.
    const std::string settings_folder = host_path("T:toolkit_settings");
    SetVar("XDG_CONFIG_HOME", settings_folder);
    mui::set_color_hook(nullptr);
    EXPECT_EQ(background_of_chooser("light"), mui::color_of(mui::ColorRole::window));
    mui::set_color_hook(dark_color);
    EXPECT_EQ(background_of_chooser("dark"), Rgb{0x1E2329});
    mui::set_color_hook(nullptr);
    EXPECT_FALSE(std::filesystem::exists(settings_folder + "/QtProject.conf")) << "the chooser kept its history";
}

/// How often a thread of this process has gone to sleep.
long sleeps_of(const std::filesystem::path& task) {
    std::ifstream status(task / "status");
    constexpr std::string_view key = "voluntary_ctxt_switches:";
    for (std::string line; std::getline(status, line);)
        if (line.starts_with(key))
            return std::stol(line.substr(key.size()));
    return 0;
}

/// The threads that the sanitizers' runtime starts for itself, and that wake on a clock of their own: ThreadSanitizer
/// starts one with the process's first thread, which looks after its memory ten times a second. They are those beside
/// the main thread once a first thread has come and gone, before anything of the program has started. Without such a
/// runtime there are none.
const std::vector<std::filesystem::path> runtime_threads = [] {
    std::thread([] {}).join();
    std::vector<std::filesystem::path> threads;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task"))
        if (task.path().filename() != std::to_string(getpid()))
            threads.push_back(task.path());
    return threads;
}();

void RealDesktop::sleeps_when_idle() {
    // Every thread of the program and of its libraries counts; only the runtime's are left out.
    const auto times_asleep = [] {
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        long sleeps = usage.ru_nvcsw;
        for (const auto& thread : runtime_threads)
            sleeps -= sleeps_of(thread);
        return sleeps;
    };
    EXPECT_TRUE(eventually([&] {
        SignalMask signals = 0;
        m_application.call(MUIM_Application_NewInput, signals);
        const long before = times_asleep();
        return signals != 0 && Wait(signals, 1s) == 0 && times_asleep() - before <= 2;
    }));
}

/// The widest gap between inked columns of a menu's only item, from its first ink to its last: the one between its
/// label and its shortcut.
int widest_gap(const QImage& menu, QRgb background) {
    std::vector<bool> inked(menu.width());
    for (int y = 0; y < menu.height(); ++y) {
        for (int x = 0; x < menu.width(); ++x)
            inked[x] = inked[x] || menu.pixel(x, y) != background;
    }
    // The menu's frame is ink too.
    const auto first = std::ranges::find(inked.begin() + 3, inked.end() - 3, true);
    const auto last = std::ranges::find(std::make_reverse_iterator(inked.end() - 3),
                                        std::make_reverse_iterator(inked.begin() + 3), true);
    int widest = 0;
    int gap = 0;
    for (auto column = first; column < last.base(); ++column) {
        gap = *column ? 0 : gap + 1;
        widest = std::max(widest, gap);
    }
    return widest;
}

/// A label nearly as long as its menu is wide stays clear of its shortcut by a line's height, at any font size.
void RealDesktop::leaves_a_gap_before_each_shortcut() {
    const QRgb white = 0xFFFFFFFF;
    for (const int pixels : {12, 18, 24}) {
        QMenu menu;
        menu.setPalette(host::palette_of({.background = 0xFFFFFF, .text = 0, .highlight = 0xFFFFFF}));
        QFont font = menu.font();
        font.setPixelSize(pixels);
        menu.setFont(font);
        menu.addAction("Corvalen Settings...\tCtrl+P");
        menu.adjustSize();
        const QImage seen = menu.grab().toImage().convertToFormat(QImage::Format_RGB32);
        if (const std::optional<std::string> folder = GetVar("CORVALEN_SCREENSHOTS"))
            seen.save(QString::fromStdString(*folder + "/menu_shortcut_" + std::to_string(pixels) + ".png"));
        // Inside the frame, and only the item's own row.
        const QImage item = seen.copy(2, 2, seen.width() - 4, seen.height() - 4);
        EXPECT_GE(widest_gap(item, white), pixels) << pixels << " pixels";
    }
}

// One test, because Qt starts once in a process.
TEST_F(RealDesktop, AWindowWorksFromOutside) {
    ASSERT_NO_FATAL_FAILURE(paints_before_its_menu_titles());
    ASSERT_NO_FATAL_FAILURE(opens_and_resizes());
    ASSERT_NO_FATAL_FAILURE(takes_keys_and_clicks());
    ASSERT_NO_FATAL_FAILURE(shows_its_menu());
    colours_its_menu_bar();
    keeps_its_menu_bar_on_screen();
    shows_a_popup();
    gives_each_window_its_icon();
    shares_the_clipboard();
    chooses_files_in_the_programs_colours();
    sleeps_when_idle();
    opens_with_the_last_starts_menu_line();
    leaves_a_gap_before_each_shortcut();
    measures_the_menu_line_once_a_window_shows();
}

} // namespace
