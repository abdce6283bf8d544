#include "figures.h"
#include "gui/chat/list/chat_list.h"
#include "platform/desktop/mui/application.h"
#include "platform/desktop/mui/window.h"
#include "platform/desktop/screen.h"
#include "platform/host/headless/headless_host.h"

namespace {

/// As they come from the service: newest first, in one batch that ends with the list being drawn.
void add_chats(ChatList& list, int32_t count) {
    const UnixTime now = time_now();
    ChatList_HoldRedraw(true);
    for (int32_t id = 0; id < count; ++id) {
        auto row = worker_new_row();
        row->id = id;
        row->peer_key = id + 1;
        row->kind = PeerKind::user;
        row->title = "Ada Lovelace";
        row->preview = "The engine works";
        row->top_date = now - id;
        list.call(MUIM_ChatList_AddChats, std::move(row));
    }
    ChatList_HoldRedraw(false);
}

/// From an empty list to the list drawn: one run.
double seconds_per_row(ChatList& list, int32_t count) {
    return seconds_of([&] {
               list.call(MUIM_ChatList_Clear);
               add_chats(list, count);
           })
           / count;
}

/// A list in a window of its own.
ChatList& open_list(mui::Application& application) {
    ChatList* list = nullptr;
    application
        .add(mui::make<mui::Window>(MUIA_Window_Width({1000}), MUIA_Window_Height({700}),
                                    mui::make<ChatList>(mui::keep(list))))
        ->set(MUIA_Window_Open, true);
    return *list;
}

} // namespace

int main() {
    // The two sides in turns (see `best_in_turns`), each run after one of its own (see `after_a_run_of_its_own`), each
    // in a list of its own that holds its rows between its runs as it would were they one after the other.
    constexpr int runs = 100;
    host::HeadlessHost host({.size = {1280, 900}, .work_area = {0, 0, 1280, 900}});
    const Screen desktop(host);
    mui::Application application;
    ChatList& few = open_list(application);
    ChatList& many = open_list(application);
    const auto [few_seconds, many_seconds] =
        best_in_turns(runs, after_a_run_of_its_own([&] { return seconds_per_row(few, 500); }),
                      after_a_run_of_its_own([&] { return seconds_per_row(many, 5000); }));
    print_figure("chat_list_growth", many_seconds / few_seconds);
}
