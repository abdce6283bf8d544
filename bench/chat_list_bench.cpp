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

double seconds_per_row(ChatList& list, int32_t count) {
    return best_seconds_of(30,
                           [&] {
                               list.call(MUIM_ChatList_Clear);
                               add_chats(list, count);
                           })
           / count;
}

} // namespace

int main() {
    host::HeadlessHost host({.size = {1280, 900}, .work_area = {0, 0, 1280, 900}});
    const Screen desktop(host);
    ChatList* list = nullptr;
    mui::Window* window = nullptr;
    const auto application = mui::make<mui::Application>(mui::make<mui::Window>(
        mui::keep(window), MUIA_Window_Width({1000}), MUIA_Window_Height({700}), mui::make<ChatList>(mui::keep(list))));
    window->set(MUIA_Window_Open, true);

    const double few = seconds_per_row(*list, 500);
    print_figure("chat_list_growth", seconds_per_row(*list, 5000) / few);
}
