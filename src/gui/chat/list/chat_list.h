#pragma once

#include "gui/chat/list/chat_list_keys.h"
#include "gui/draw/themed.h"

/// The list behind the chats, the info panel, the header bars, the pickers and the contacts: see `ChatListMode`.
///
///     mui::make<ChatList>(MUIA_ChatList_Mode(ChatListMode::picker), MUIA_ChatList_ScrollPane(bar))
///
/// Changes are cheap: however many there are, the list is laid out and drawn once, in the next input call.
class ChatList : public ThemedArea {
public:
    ChatList();
    ~ChatList() override;

    void dispatch(mui::Request& request) override;
    void created() override;

protected:
    void setup() override;
    void cleanup() override;
    void ask_min_max(mui::MinMax& size) override;
    void show() override;
    void hide() override;
    void go_active() override;
    void go_inactive() override;
    void draw(mui::DrawKind kind) override;
    mui::EventResult handle_event(const IntuiMessage& message) override;
    void context_menu_build(Point mouse) override;

private:
    struct Parts;

    void listen_for_input();

    std::unique_ptr<Parts> m_parts;
};

/// While held, no list is drawn for a change. Releasing draws each changed list once.
void ChatList_HoldRedraw(bool hold);
