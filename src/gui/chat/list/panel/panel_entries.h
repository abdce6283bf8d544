#pragma once

// What the info panel offers for a profile: its buttons, its counters and its actions.

#include "artwork/icon_names.h"
#include "core/catalog.h"
#include "core/palette.h"
#include "gui/chat/list/actions.h"

#include <optional>
#include <string>
#include <vector>

struct BotInfo;
struct ChatListRow;
struct ListState;

struct PanelEntry {
    Icon icon = Icon::none;
    std::string text;
    MemberAction action = MemberAction::none;
    bool is_warning = false;
    bool is_inactive = false; ///< Greyed, and takes no click.
};

/// The bot's information, when the profile is a bot's and that has arrived.
const BotInfo* profile_bot(const ListState& list);

/// At most two.
std::vector<PanelEntry> ChatList_ButtonList(const ChatListRow& profile);

/// Shared media, groups in common and similar bots, as far as there are any.
std::vector<PanelEntry> panel_counters(const ListState& list);

/// The action band from top to bottom.
struct PanelActions {
    std::vector<PanelEntry> above_note;
    std::optional<TextId> note; ///< What a bot is able to manage.
    std::vector<PanelEntry> below_note;
    std::vector<PanelEntry> below_gap;

    bool empty() const { return above_note.empty() && below_note.empty() && below_gap.empty(); }
};

PanelActions ChatList_ActionList(const ListState& list);
