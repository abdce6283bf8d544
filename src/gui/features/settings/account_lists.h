#pragma once

// What the account's list windows share: the websites table and the detail sheet of a session or a website.

#include "core/catalog.h"
#include "gui/widgets/list_panel/entry.h"
#include "platform/system/task.h"
#include "worker/protocol/chat_row.h"

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>

namespace mui {
class Window;
}

struct Website {
    uint64_t hash = 0;                ///< 0 for one that cannot be disconnected.
    int32_t date = 0;                 ///< Last active, or created.
    std::unique_ptr<ChatListRow> bot; ///< The bot it logged in with; may be null.
    bool known = false;               ///< Was in the shown list already.
    std::string domain, browser, platform, ip, region;
};

/// The top of a detail sheet: an icon on a disc, or an avatar.
struct DetailHead {
    Icon icon = Icon::none;
    unsigned color = 0;
    uint32_t picture = 0; ///< A peer key, without an icon.
    std::string title;
    std::string subtitle;
};

struct DetailLine {
    Icon icon;
    TextId label;
    std::string value; ///< Lines without one are left out.
};

/// Shows the sheet with the buttons, the first of them red by `warning_mask`; the index of the one pressed.
std::optional<int> gui_detail_sheet(mui::Window* over, const DetailHead& head, std::span<const DetailLine> lines,
                                    std::string_view buttons, uint32_t warning_mask);

struct SessionRow;

/// Whether the word, in lower case, occurs in the text, whose A to Z count as lower case.
bool session_text_contains(std::string_view text, std::string_view word);

struct SessionLook {
    Icon icon;
    unsigned color; ///< Of the icon's disc, 1 to 7.
};

/// The device or browser that a session runs on, by its app and the words in its texts.
SessionLook classify_session(const SessionRow& session);

/// The periods after which the unused account (30 days to two years) or an unused session (a week to a year) ends.
/// The chosen number of days, or -1.
int32_t gui_self_destruct_period_ask(mui::Window* over, int32_t current_days, bool account);

/// For a current period that is still on its way: "Loading..." stands in place of the choices until `current_days`,
/// called at the start and after each of `signals`, gives it.
struct PeriodWait {
    SignalMask signals = 0;
    std::function<std::optional<int32_t>()> current_days;
};
int32_t gui_self_destruct_period_wait(mui::Window* over, const PeriodWait& wait, bool account);
