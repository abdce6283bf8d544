#include "figures.h"
#include "gui/chat/view/chat_view.h"
#include "gui/draw/artwork.h"
#include "gui/draw/lifetime.h"
#include "gui/draw/wallpaper.h"
#include "platform/desktop/mui/application.h"
#include "platform/desktop/mui/group.h"
#include "platform/desktop/screen.h"
#include "platform/host/headless/headless_host.h"
#include "platform/system/heap_options.h"
#include "worker/protocol/chat_message.h"

namespace {

constexpr Size view_size{1000, 700};
constexpr int runs = 400;

void run_until_idle() {
    for (SignalMask signals = 0; signals == 0;)
        mui::application().call(MUIM_Application_NewInput, signals);
}

/// Chats of all lengths end with the same messages.
std::vector<CVChatMsg> make_chat(int count) {
    std::vector<CVChatMsg> chat(count);
    for (int i = 0; i < count; ++i) {
        const int age = count - i;
        CVChatMsg& message = chat[i];
        message.id = i + 1;
        message.flags.set(MessageFlag::outgoing, age % 3 == 0);
        message.sender = age % 3 + 1;
        message.name = "Ada Lovelace";
        for (int sentence = 0; sentence <= age % 7; ++sentence)
            message.text += "The engine weaves algebraic patterns as the loom weaves flowers. ";
        message.entities.push_back({4, 6, EntityKind::bold});
    }
    return chat;
}

/// A chat view in a window of its own. Chats of both lengths each keep one, side by side, so that the runs of the two
/// can take turns while each view stays laid out and painted as it was after its own last run.
struct Pane {
    mui::Window* window = nullptr;
    ChatView* view = nullptr;
};

Pane open_pane(host::HeadlessHost& desktop, mui::Application& application, int left) {
    Pane pane;
    pane.window = application.add(mui::make<mui::Window>(
        MUIA_Window_Width({.pixels = view_size.width}), MUIA_Window_Height({.pixels = view_size.height}),
        mui::vgroup(mui::make<ChatView>(mui::keep(pane.view), MUIA_ChatView_ShowNames(true)))));
    pane.window->set(MUIA_Window_Open, true);
    host::HeadlessWindow& opened = *desktop.windows().back();
    opened.user_moves({left, 0, opened.box().width, opened.box().height});
    run_until_idle();
    return pane;
}

/// A chat shown in a pane for as long as it lives.
class ShownChat {
public:
    /// With `older` more messages before those shown, to be brought in as a page.
    ShownChat(const Pane& pane, int count, int older = 0) : m_view(*pane.view), messages(make_chat(count + older)) {
        for (const CVChatMsg& message : messages)
            with_older.push_back(&message);
        shown.assign(with_older.begin() + older, with_older.end());
        m_view.call(MUIM_ChatView_SetMessages, shown, ListChange::new_chat);
    }
    ShownChat(const ShownChat&) = delete;
    ~ShownChat() { m_view.call(MUIM_ChatView_Clear); }

private:
    ChatView& m_view;

public:
    std::vector<CVChatMsg> messages;
    std::vector<const CVChatMsg*> with_older;
    std::vector<const CVChatMsg*> shown;
};

/// From one notch of the wheel to the finished picture. The pointer goes to the pane first when it is elsewhere.
double step_seconds(host::HeadlessHost& desktop, const Pane& pane) {
    if (!pane.window->box().contains(desktop.pointer_position()))
        desktop.move_pointer(pane.window->box().center(), 0);
    pane.view->call(MUIM_ChatView_ScrollToEnd);
    run_until_idle();
    desktop.key(RAWKEY_WHEEL_UP, 0, {});
    screen().serve();
    const double seconds = seconds_of(run_until_idle);
    VERIFY(!pane.view->get(MUIA_ChatView_AtEnd), "The wheel did not reach the view");
    return seconds;
}

/// The same after a step that is not timed, so that the step finds the processor's caches as it would after a step of
/// its own, whatever ran in between: after a copy, a first step would be the slower.
double warm_step_seconds(host::HeadlessHost& desktop, const Pane& pane) {
    step_seconds(desktop, pane);
    return step_seconds(desktop, pane);
}

/// From a reaction on a message in sight to the finished picture: it comes and goes, so the bubble changes its height.
double change_seconds(ChatView& view, ShownChat& chat) {
    CVChatMsg& changed = chat.messages[chat.messages.size() - 4];
    if (changed.reactions.empty())
        changed.reactions = {{"a", 2, true}};
    else
        changed.reactions.clear();
    return seconds_of([&] {
        view.call(MUIM_ChatView_RelayoutMessage, &changed);
        run_until_idle();
    });
}

/// From a page of older messages to the finished picture, where the user waits for it at the top of the list; then
/// back to the chat without it.
double page_seconds(ChatView& view, const ShownChat& chat) {
    const double seconds = seconds_of([&] {
        view.call(MUIM_ChatView_SetMessages, chat.with_older, ListChange::older_prepended);
        run_until_idle();
    });
    view.call(MUIM_ChatView_SetMessages, chat.shown, ListChange::older_prepended);
    run_until_idle();
    return seconds;
}

/// A copy of a picture of the view's size: in each turn the best of a few, after one that is not timed, so that they
/// find the processor's caches as copies after copies do, whatever ran in between. Copies are cheap beside steps.
/// A copy, all memory traffic, follows this machine's changes of pace far more than a step does: its best over a few
/// hundred milliseconds differs by up to a quarter from one moment to the next, where a step's differs by a tenth.
/// So the copy takes turns with the steps both with and without the wallpaper, and its best over both is what each is
/// set against.
class Copy {
public:
    double seconds() {
        BltBitMap(m_source, m_source.bounds(), m_target, {});
        const double seconds = best_seconds_of(4, [&] { BltBitMap(m_source, m_source.bounds(), m_target, {}); });
        m_best = std::min(m_best, seconds);
        return seconds;
    }
    double best() const { return m_best; }

private:
    const BitMap m_source{view_size};
    BitMap m_target{view_size};
    double m_best = std::numeric_limits<double>::max();
};

} // namespace

int main() {
    // As the program does: otherwise every kept bubble and buffer costs fresh pages, and the figures follow the load.
    reuse_large_blocks();
    host::HeadlessHost desktop(
        {.size = {2 * view_size.width + 100, 900}, .work_area = {0, 0, 2 * view_size.width + 100, 900}});
    const Screen the_screen(desktop);
    mui::Application application;
    const Pane short_pane = open_pane(desktop, application, 0);
    const Pane long_pane = open_pane(desktop, application, view_size.width + 50);

    // Each ratio's sides are taken in turns (see `best_in_turns`), each chat in its own view, so that its view
    // keeps what it kept from its last run as it would were its runs one after the other.
    Copy copy;
    const auto copy_turn = [&] { return copy.seconds(); };
    double scroll_step = 0;
    {
        const ShownChat short_chat(short_pane, 50);
        const ShownChat long_chat(long_pane, 1000);
        const auto [_, short_step, long_step] = best_in_turns(
            runs, copy_turn, [&] { return warm_step_seconds(desktop, short_pane); },
            [&] { return warm_step_seconds(desktop, long_pane); });
        scroll_step = long_step;
        print_figure("scroll_growth", long_step / short_step);
    }
    {
        ShownChat short_chat(short_pane, 50);
        ShownChat long_chat(long_pane, 1000);
        for (const Pane& pane : {short_pane, long_pane})
            pane.view->call(MUIM_ChatView_ScrollToEnd);
        run_until_idle();
        const auto [short_change, long_change] = best_in_turns(
            runs, [&] { return change_seconds(*short_pane.view, short_chat); },
            [&] { return change_seconds(*long_pane.view, long_chat); });
        print_figure("message_change_growth", long_change / short_change);
    }
    {
        constexpr int page = 50;
        const ShownChat short_chat(short_pane, 50, page);
        const ShownChat long_chat(long_pane, 950, page);
        for (const Pane& pane : {short_pane, long_pane})
            pane.view->set(MUIA_ChatView_ScrollFirst, 0);
        run_until_idle();
        const auto [short_page, long_page] = best_in_turns(
            runs, [&] { return page_seconds(*short_pane.view, short_chat); },
            [&] { return page_seconds(*long_pane.view, long_chat); });
        print_figure("history_page_growth", long_page / short_page);
    }

    // A wallpaper stands still, so every step paints the whole view.
    VERIFY(img_wallpaper_load(default_wallpaper_path), "The built-in wallpaper is missing");
    double wallpaper_step = 0;
    {
        const ShownChat long_chat(long_pane, 1000);
        wallpaper_step = best_in_turns(runs, copy_turn, [&] { return warm_step_seconds(desktop, long_pane); })[1];
    }
    print_figure("scroll_vs_copy", scroll_step / copy.best());
    print_figure("scroll_on_wallpaper_vs_copy", wallpaper_step / copy.best());
    draw_shutdown();
}
