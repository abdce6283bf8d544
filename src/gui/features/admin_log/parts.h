#pragma once

#include "gui/features/admin_log/admin_log.h"

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

struct ReactionHooks;

class ListPanel;
namespace mui {
class Window;
}

/// Hands the rows of the administrators to the page, and the end of their list.
void register_member_rows(Registry& app, std::function<void(int32_t tag, const ChatListRow&)> take_row,
                          std::function<void(int32_t tag)> take_end);
/// The first page of the chat's administrators, to come through `member_row_arrived` with the tag.
void gui_adminlog_ask_admins(DialogIndex chat, int32_t tag);
void register_log_filter(Registry& app);

/// What the log is asked for. Mask 0 stands for every kind of action.
struct LogQuery {
    uint32_t type_mask = 0;
    bool admins_only = false;
    std::vector<std::string> admin_ids; ///< In decimal.
    std::string search;

    bool filters() const { return type_mask != 0 || admins_only; }
};

/// The text of the empty view: a title between two 0x01 bytes, a blank line, then the body.
std::string gui_adminlog_empty_text(const LogQuery& query, bool broadcast);

/// The log's chat and what the filter window needs of it.
struct LogFilterInput {
    bool broadcast = false;
    uint32_t type_mask = 0;
    bool admins_only = false;
    const std::vector<std::string>* admin_ids = nullptr;
    const std::vector<ChatListRow>* admins = nullptr;
};

/// Null until it is first opened.
mui::Window* gui_adminlog_filter_window();
ListPanel* gui_adminlog_filter_list();

/// Fills and opens the filter window.
void gui_adminlog_filter_fill(const LogFilterInput& input);
/// A row of the filter window: a kind of action (its mask bits), or an administrator (the complement of its index).
struct FilterTick {
    int32_t value = 0;
    bool checked = false;
};

/// The filter that the window's ticks make. Everything ticked is no filter; the search stays as it was.
LogQuery gui_adminlog_filter_from_ticks(std::span<const FilterTick> ticks, const std::vector<ChatListRow>& admins,
                                        std::string search);

/// The filter window has been saved with this query.
void gui_adminlog_apply_filter(LogQuery query);

class ChatView;
struct CVChatMsg;

/// The page's log as loaded, oldest first, and what it knows of the chat.
const std::vector<std::unique_ptr<CVChatMsg>>& gui_adminlog_entries();
const std::vector<ChatListRow>& gui_adminlog_admins();
/// Null while no log is shown.
const ChatListRow* gui_adminlog_chat_row();
ChatView& gui_adminlog_view();

void register_user_menu(Registry& app);
/// The menu of a user whom the log shows: restrict, ban, ban and report, unban. `value` is an entry's id, or with a
/// user link the key of the one who acted in the entry that holds it. Returns the chosen entry, or 0.
int32_t gui_adminlog_member_menu(int32_t value, std::string_view link);
/// The log's chat is no longer shown: what the menu knew of its users goes.
void gui_adminlog_menu_forget();
/// The entries that the anti-spam account deleted offer to report the deletion as a mistake.
ReactionHooks gui_adminlog_menu_hooks();
