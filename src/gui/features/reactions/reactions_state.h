#pragma once

// What the parts of the reactions feature share.

#include "base/fixed_text.h"
#include "gui/session/nested_pump.h"
#include "gui/widgets/popups/menu_item.h"
#include "worker/protocol/chat_row.h"
#include "worker/protocol/reactions.h"

#include <memory>
#include <optional>
#include <vector>

class ListPanel;
class PanelButton;
struct CVChatMsg;
namespace mui {
class Group;
class Window;
} // namespace mui

/// One person in the popups and lists.
struct ReactionUser {
    PeerKey peer_key = 0;
    FixedText<24> id_text; ///< Empty for a chat or a channel.
    FixedText<48> name;
    FixedText<12> emoji; ///< Empty when none, or not wanted.
    UserStatusKind status = UserStatusKind::none;
    UnixTime last_seen = 0;
    bool is_bot = false;
    bool is_self = false;
};

ReactionUser reaction_user(const ListedPeer& peer, std::string_view emoji);

/// What the feature's windows ask of its one return id, RID_REACTIONS_ACTION.
enum class ReactAction : uint32_t {
    open_list = 0x01,
    member_actions = 0x02,
    read_prompt = 0x04,
    list_click = 0x08,
    list_more = 0x10,
    option_click = 0x20,
    delete_button = 0x40,
    window_close = 0x80,
};

/// The ids of the entries that the popups add.
enum ReactCode : int32_t {
    react_code_done = 0x5700,
    react_code_show_all = 0x5701,
    react_code_show_when = 0x5702,
    react_code_user = 0x5800,   ///< + the row
    react_code_delete = 0x5900, ///< + the row
};

enum class ChatKind : uint8_t { none = 0, user = 1, basic_group = 2, supergroup = 3 };

/// The reaction chips of a message, as the list's tabs.
struct ReactionTabs {
    static constexpr size_t most = 8;
    std::vector<std::pair<FixedText<12>, int32_t>> chips;
};

struct ReactionsState {
    // The open chat
    DialogIndex current_dialog = no_dialog;
    ChatKind kind = ChatKind::none;
    Flags<RowFlag> chat_flags;
    uint32_t default_banned = 0;
    bool is_public = false;
    int32_t member_count = -1;
    FixedText<48> chat_title;

    uint32_t pending = 0;

    // The menu's live entry, while the menu is open
    int32_t menu_msg_id = 0;
    std::unique_ptr<ReadDateList> menu_answer;
    PopupMenuItem* menu_item = nullptr;
    std::optional<NestedPump> pump; ///< Holds the events that the menu has no use for.
    bool private_mode = false;
    uint8_t mode = 0; ///< 0 viewed, 1 listened, 2 watched, 3 reactions only
    ReactionTabs tab_source;
    std::vector<ReactionUser> answer_users;

    // A chip's popup
    FixedText<12> chip_emoji;
    int32_t chip_count = 0;

    // The full list as prepared, before it opens
    DialogIndex request_dialog = no_dialog;
    int32_t request_msg_id = 0;
    FixedText<12> request_filter;
    bool request_played = false;
    std::optional<std::vector<ReactionUser>> prepared_readers;

    // The full list
    mui::Group* list_group = nullptr;
    ListPanel* list = nullptr;
    bool list_open = false;
    DialogIndex list_dialog = no_dialog;
    int32_t list_msg_id = 0;
    std::vector<ReactionUser> all; ///< Every reaction.
    std::vector<ReactionUser> one; ///< Those of the reaction tab.
    std::optional<std::vector<ReactionUser>> readers;
    ReactionTabs tabs;
    bool list_played = false;
    int32_t current_tab = 0;
    int32_t rows_before = 0;
    int32_t rows_shown = 0;
    bool loading_shown = false;
    bool request_pending = false;
    FixedText<12> requested_emoji;
    FixedText<64> requested_offset;
    bool all_loaded = false;
    FixedText<64> all_next_offset;
    FixedText<12> tab_emoji;
    FixedText<64> tab_next_offset;
    bool header_was_shown = false;

    // The member action window
    struct Member {
        mui::Window* window = nullptr;
        ListPanel* options = nullptr;
        PanelButton* buttons = nullptr;
        DialogIndex dialog = no_dialog;
        int32_t msg_id = 0;
        ReactionUser person;
        bool report_shown = false, report_public = false, supergroup_mode = false, delete_all_from = false;
        bool can_ban = false, report_checked = false, delete_msgs_checked = false, delete_reactions_checked = false;
        bool ban_checked = false, restrict_mode = false, group_expanded = false;
        std::array<uint32_t, 16> rights{};
        bool rights_ready = false;
        uint32_t default_banned = 0;
        int32_t first_rights_row = -1;
        int32_t message_count = -1;
        std::array<uint8_t, 40> row_codes{};
    } member;
    /// Of a delete button, before RID_REACTIONS_ACTION opens the window.
    DialogIndex target_dialog = no_dialog;
    int32_t target_msg_id = 0;
    ReactionUser target;
    DialogIndex action_dialog = no_dialog;
    int32_t action_msg_id = 0;
    Flags<PeerAction> action_bits;
    FixedText<24> action_id_text;
};

ReactionsState& reactions();

void reactions_post(ReactAction action);

// popups.cpp
void register_reaction_popups(Registry& app);
std::string reactwin_format_when(UnixTime time);
/// Prepares the full list of a message: with a filter for a chip, with the readers of an answer.
void reactwin_prepare_list(int32_t msg_id, std::string_view filter, const ReadDateList* answer);

// full_list.cpp
/// Shows the opened list in the info panel, in place of the profile.
void reactions_list_shown();
void register_reaction_list(Registry& app);
bool reactwin_open_list();
void reactwin_list_click();
void reactwin_load_more();
void reactwin_close_list();
void reactwin_close();
/// After a successful deletion: the person's rows go.
void reactwin_remove_person(std::string_view id_text);

// member_actions.cpp
void register_member_actions(Registry& app);
void reactwin_open_member(DialogIndex dialog, int32_t msg_id, const ReactionUser& person);
void reactwin_option_click();
void reactwin_delete_button();
void reactwin_close_member();
void reactwin_read_prompt();
