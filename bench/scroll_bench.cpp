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
constexpr int runs = 200;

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

/// From one notch of the wheel to the finished picture.
double step_seconds(host::HeadlessHost& desktop, ChatView& view, int message_count) {
    const std::vector<CVChatMsg> chat = make_chat(message_count);
    std::vector<const CVChatMsg*> messages;
    for (const CVChatMsg& message : chat)
        messages.push_back(&message);
    view.call(MUIM_ChatView_SetMessages, messages, ListChange::new_chat);

    double best = std::numeric_limits<double>::max();
    for (int run = 0; run < runs; ++run) {
        view.call(MUIM_ChatView_ScrollToEnd);
        run_until_idle();
        desktop.key(RAWKEY_WHEEL_UP, 0, {});
        screen().serve();
        best = std::min(best, seconds_of(run_until_idle));
        VERIFY(!view.get(MUIA_ChatView_AtEnd), "The wheel did not reach the view");
    }
    view.call(MUIM_ChatView_Clear);
    return best;
}

/// From a reaction on a message in sight to the finished picture: it comes and goes, so the bubble changes its height.
double change_seconds(ChatView& view, int message_count) {
    std::vector<CVChatMsg> chat = make_chat(message_count);
    std::vector<const CVChatMsg*> messages;
    for (const CVChatMsg& message : chat)
        messages.push_back(&message);
    view.call(MUIM_ChatView_SetMessages, messages, ListChange::new_chat);
    view.call(MUIM_ChatView_ScrollToEnd);
    run_until_idle();

    CVChatMsg& changed = chat[chat.size() - 4];
    double best = std::numeric_limits<double>::max();
    for (int run = 0; run < runs; ++run) {
        if (changed.reactions.empty())
            changed.reactions = {{"a", 2, true}};
        else
            changed.reactions.clear();
        best = std::min(best, seconds_of([&] {
                            view.call(MUIM_ChatView_RelayoutMessage, &changed);
                            run_until_idle();
                        }));
    }
    view.call(MUIM_ChatView_Clear);
    return best;
}

/// From a page of older messages to the finished picture, where the user waits for it at the top of the list.
double page_seconds(ChatView& view, int message_count) {
    constexpr int page = 50;
    const std::vector<CVChatMsg> chat = make_chat(message_count + page);
    std::vector<const CVChatMsg*> with_page;
    for (const CVChatMsg& message : chat)
        with_page.push_back(&message);
    const std::vector<const CVChatMsg*> without(with_page.begin() + page, with_page.end());
    view.call(MUIM_ChatView_SetMessages, without, ListChange::new_chat);
    view.set(MUIA_ChatView_ScrollFirst, 0);
    run_until_idle();

    double best = std::numeric_limits<double>::max();
    for (int run = 0; run < runs; ++run) {
        best = std::min(best, seconds_of([&] {
                            view.call(MUIM_ChatView_SetMessages, with_page, ListChange::older_prepended);
                            run_until_idle();
                        }));
        view.call(MUIM_ChatView_SetMessages, without, ListChange::older_prepended);
        run_until_idle();
    }
    view.call(MUIM_ChatView_Clear);
    return best;
}

} // namespace

int main() {
    // As the program does: otherwise every kept bubble and buffer costs fresh pages, and the figures follow the load.
    reuse_large_blocks();
    host::HeadlessHost desktop({.size = {1280, 900}, .work_area = {0, 0, 1280, 900}});
    const Screen the_screen(desktop);
    mui::Application application;
    ChatView* view = nullptr;
    mui::Window* window = application.add(mui::make<mui::Window>(
        MUIA_Window_Width({.pixels = view_size.width}), MUIA_Window_Height({.pixels = view_size.height}),
        mui::vgroup(mui::make<ChatView>(mui::keep(view), MUIA_ChatView_ShowNames(true)))));
    window->set(MUIA_Window_Open, true);
    desktop.move_pointer(window->box().center(), 0);

    const BitMap source(view_size);
    BitMap target(view_size);
    const double copy = best_seconds_of(runs, [&] { BltBitMap(source, source.bounds(), target, {}); });
    const double short_chat = step_seconds(desktop, *view, 50);
    const double long_chat = step_seconds(desktop, *view, 1000);
    print_figure("scroll_vs_copy", long_chat / copy);
    print_figure("scroll_growth", long_chat / short_chat);
    const double short_change = change_seconds(*view, 50);
    print_figure("message_change_growth", change_seconds(*view, 1000) / short_change);
    const double short_page = page_seconds(*view, 50);
    print_figure("history_page_growth", page_seconds(*view, 950) / short_page);

    // A wallpaper stands still, so every step paints the whole view.
    VERIFY(img_wallpaper_load(default_wallpaper_path), "The built-in wallpaper is missing");
    print_figure("scroll_on_wallpaper_vs_copy", step_seconds(desktop, *view, 1000) / copy);
    draw_shutdown();
}
