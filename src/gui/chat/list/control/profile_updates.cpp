/*
 * Takes in what the application sets for the header bar and the info panel, stores it in the
 * shared list state and asks the viewport for as much renewal as the change needs. That ranges
 * from a repaint of one line, through invalidate, to restart for a new profile or section.
 * dispatch offers each request to its own handlers and then to those of the header and the panel.
 * The action text is the one value that expires, by a timer kept here.
 */
#include "gui/chat/list/control/profile_updates.h"

#include "base/ascii.h"

namespace {

constexpr std::chrono::seconds action_text_time{6};

} // namespace

void ProfileUpdates::dispatch(mui::Request& request) {
    // The list owns the profile from here on. The pointer given out by GetProfile is good only
    // until the next one is set.
    request.method(MUIM_ChatList_SetProfile, [this](std::unique_ptr<ChatListRow> profile) {
        m_list.profile = std::move(profile);
        m_view.restart();
    });
    request.method(MUIM_ChatList_GetProfile, [this] { return m_list.profile.get(); });
    request.method(MUIM_ChatList_SetProfileValue, [this](int32_t value) { set_profile_value(value); });
    request.method(MUIM_ChatList_SetOnlineCount, [this](int32_t count) { set_online_count(count); });
    request.watched(MUIA_ChatList_SearchToggle, m_list.search_shown,
                    [this] { m_list.mode == ChatListMode::info_panel ? m_view.restart() : m_view.repaint(); });
    dispatch_header(request);
    dispatch_panel(request);
}

void ProfileUpdates::dispatch_header(mui::Request& request) {
    HeaderState& header = m_list.header;
    const auto repaint = [this] { m_view.repaint(); };
    request.watched(MUIA_ChatList_Title, header.title, repaint);
    request.watched(MUIA_ChatList_Subtitle, header.subtitle, repaint);
    request.watched(MUIA_ChatList_StatusText, header.status_text, repaint);
    request.field(MUIA_ChatList_ActionText, header.action_text, [this] { show_action_text(); });
    request.watched(MUIA_ChatList_InfoShown, header.info_shown, repaint);
    request.watched(MUIA_ChatList_NoInfoIcon, header.no_info_icon, repaint);
    request.watched(MUIA_ChatList_BackButton, header.back_button, [this] { m_view.invalidate(); });
}

void ProfileUpdates::dispatch_panel(mui::Request& request) {
    ProfileDetails& details = m_list.details;
    request.watched(MUIA_ChatList_About, details.about, [this] { m_view.invalidate(); });
    request.watched(MUIA_ChatList_SectionTitle, m_list.section_title, [this] { m_view.restart(); });
    request.watched(MUIA_ChatList_HighlightPeer, m_list.highlight_peer, [this] { m_view.repaint(); });
    request.setter(MUIA_ChatList_MediaCounts, [this](std::string_view numbers) { set_media_counts(numbers); });
    // Both a change of this flag and new counts end in set_media_counts, which keeps all counts at
    // zero for one's own profile.
    request.watched(MUIA_ChatList_NoMediaCounts, details.is_own_profile, [this] { set_media_counts({}); });
    request.setter(MUIA_ChatList_BotInfo, [&](const BotInfo* bot) {
        // Keeps a copy, so the caller's BotInfo need not outlive the call; null clears it.
        details.bot = bot ? std::optional(*bot) : std::nullopt;
        m_view.invalidate();
    });
}

void ProfileUpdates::show_action_text() {
    if (m_list.header.action_text.empty())
        m_action_timer.stop();
    else
        m_action_timer.start_once(action_text_time, [this] { clear_action_text(); });
    m_view.repaint();
}

void ProfileUpdates::clear_action_text() {
    m_list.header.action_text.clear();
    // Runs with the text now empty, which stops the timer and repaints, also when the call came
    // before the time was up.
    show_action_text();
}

// One number carries a member count and marks about subchats. Zero changes nothing, and without a
// profile there is nowhere to store it.
void ProfileUpdates::set_profile_value(int32_t value) {
    if (!m_list.profile || value == 0)
        return;
    const auto bits = static_cast<uint32_t>(value);
    // The flag counts only in a negative number. Otherwise the subchats bit is masked out and the
    // rest is the count.
    const bool has_no_subchats = value < 0 && (bits & profile_value_no_subchats) != 0;
    m_list.profile->member_count =
        has_no_subchats ? without_subchats : static_cast<int32_t>(bits & ~profile_value_subchats);
    m_view.invalidate();
}

void ProfileUpdates::set_online_count(int32_t count) {
    // The exchange stores the new count and yields the old one, so an unchanged count costs no
    // repaint.
    if (!m_list.profile || std::exchange(m_list.profile->online_count, count) == count)
        return;
    if (m_list.panel)
        m_view.repaint(m_list.panel->header.status.translated({0, -m_list.scroll}).inset(0, -1));
    else
        m_view.repaint();
}

void ProfileUpdates::set_media_counts(std::string_view numbers) {
    // Reads one number per count, in order. "12 x 5" gives 12, 0 and 5, and the counts after the
    // last number become 0, so an empty text clears them all.
    for (int32_t& count : m_list.details.media_counts) {
        const auto [first, rest] = split_once(trim(numbers), ' ');
        count = m_list.details.is_own_profile ? 0 : parse_integer(first).value_or(0);
        numbers = rest;
    }
    m_view.invalidate();
}
