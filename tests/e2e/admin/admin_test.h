#pragma once

#include "e2e/chats/chats_test.h"
#include "gui/session/chats/chats.h"

/// The program in front of Robin's seeded world, where Robin owns "Weekend Hikers".
class AdminTest : public ChatsTest {
protected:
    const ChatListRow& row_titled(std::string_view title) {
        for (const ChatListRow* row : gui_chat_rows()) {
            if (row->title.view() == title)
                return *row;
        }
        throw std::runtime_error("no chat " + std::string(title));
    }

    localdc::Chat& chat_named(std::string_view title) { return server.world()->chats.at(peer(title)); }
};
