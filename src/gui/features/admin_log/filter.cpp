// The filter window of the recent actions, and the texts that the filter decides.

#include "base/format.h"
#include "core/catalog.h"
#include "gui/app/registry.h"
#include "gui/features/admin_log/parts.h"
#include "gui/kit/composed_texts.h"
#include "gui/kit/window_kit.h"
#include "texts/recent_actions.h"

#include <algorithm>
#include <optional>

namespace {

/// Every kind of action that the window offers, ticked.
constexpr uint32_t all_types = 0xFFFFF;
constexpr size_t most_rows = 64;

struct TypeRow {
    TextId group_text;
    TextId channel_text;
    uint32_t mask;
    bool groups_only = false;
};

struct TypeSection {
    TextId group_heading;
    TextId channel_heading;
    std::vector<TypeRow> rows;
};

const std::vector<TypeSection>& type_sections() {
    static const std::vector<TypeSection> sections = {
        {Text::filter_members_admins,
         Text::filter_subscribers_admins,
         {{Text::filter_admin_rights, Text::filter_admin_rights, 0x180},
          {Text::filter_tag_changes, Text::filter_tag_changes, 0x80000},
          {Text::filter_restrictions, Text::filter_restrictions, 0x78},
          {Text::filter_new_members, Text::filter_new_subscribers, 0x5},
          {Text::filter_members_leaving, Text::filter_subscribers_leaving, 0x2}}},
        {Text::filter_group_settings,
         Text::filter_channel_settings,
         {{Text::filter_group_info, Text::filter_channel_info, 0x600},
          {Text::filter_invite_links, Text::filter_invite_links, 0x8000},
          {Text::filter_video_chats, Text::filter_live_stream, 0x4000},
          {Text::filter_renewals, Text::filter_renewals, 0x40000},
          {Text::filter_topics, Text::filter_topics, 0x20000, true}}},
        {Text::filter_messages,
         Text::filter_messages,
         {{Text::filter_deleted, Text::filter_deleted, 0x2000},
          {Text::filter_edited, Text::filter_edited, 0x1000},
          {Text::filter_pinned, Text::filter_pinned, 0x800, true}}},
    };
    return sections;
}

struct {
    mui::Window* window = nullptr;
    ListPanel* list = nullptr;
    PanelButton* buttons = nullptr;
    std::vector<int32_t> values; ///< One a row: its mask, the complement of an administrator's index, or 0.
    const std::vector<ChatListRow>* admins = nullptr;
} state;

void build_window() {
    state.window =
        add_dialog({.title = Text::recent_actions, .id = "CVAF", .width = 25, .height = 60},
                   list_row(state.list, mui::when(MUIA_ListPanel_EventCount, raises(RID_ADMINLOG_FILTER_ENTRY)),
                            mui::when(MUIA_ListPanel_RefreshCount, raises(RID_ADMINLOG_FILTER_KEY))),
                   button_row(state.buttons, {Text::save_button, Text::cancel_button}, RID_ADMINLOG_FILTER_BUTTONS));
}

void add_row(const ListRow& row, int32_t value) {
    if (state.values.size() >= most_rows)
        return;
    const int32_t index = state.list->call(MUIM_ListPanel_AddEntry, row);
    if (index < 0)
        return;
    state.values.resize(index);
    state.values.push_back(value);
}

constexpr ListFlags child_flags(bool ticked) {
    return ListFlag::group_child | (ticked ? ListFlag::checked : 0);
}

void toggle_entry() {
    const int32_t index = state.list->get(MUIA_ListPanel_EventEntry);
    if (index < 0 || index >= std::ssize(state.values) || state.values[index] == 0)
        return;
    const ListPanelEntry* entry = state.list->call(MUIM_ListPanel_GetEntry, index);
    if (entry && entry->has(ListFlag::group_child))
        state.list->call(MUIM_ListPanel_SetChecked, index, !entry->has(ListFlag::checked));
}

void save_or_cancel() {
    close_dialog(state.window);
    if (state.buttons->get(MUIA_PanelButton_Value) != 0 || !state.admins)
        return;
    std::vector<FilterTick> ticks;
    for (int32_t index = 0; index < std::ssize(state.values); ++index) {
        const ListPanelEntry* entry = state.list->call(MUIM_ListPanel_GetEntry, index);
        if (entry && state.values[index] != 0)
            ticks.push_back({state.values[index], entry->has(ListFlag::checked)});
    }
    gui_adminlog_apply_filter(gui_adminlog_filter_from_ticks(ticks, *state.admins, {}));
}

} // namespace

void register_log_filter(Registry& app) {
    app.owns(state);
    app.on_id(RID_ADMINLOG_FILTER_ENTRY, toggle_entry);
    app.on_id(RID_ADMINLOG_FILTER_BUTTONS, save_or_cancel);
}

mui::Window* gui_adminlog_filter_window() {
    return state.window;
}

ListPanel* gui_adminlog_filter_list() {
    return state.list;
}

void gui_adminlog_filter_fill(const LogFilterInput& input) {
    if (!state.window)
        build_window();
    state.admins = input.admins;
    state.values.clear();
    const uint32_t ticked = input.type_mask != 0 ? input.type_mask : all_types;
    {
        const ListRefill refill(*state.list);
        add_row(header_row(cat_text(Text::filter_by_type)), 0);
        for (const TypeSection& section : type_sections()) {
            add_row({.kind = ListKind::check,
                     .flags = ListFlag::group_header | ListFlag::expanded,
                     .text = cat_text(input.broadcast ? section.channel_heading : section.group_heading)},
                    0);
            for (const TypeRow& row : section.rows) {
                if (row.groups_only && input.broadcast)
                    continue;
                add_row({.kind = ListKind::check,
                         .flags = child_flags((ticked & row.mask) != 0),
                         .text = cat_text(input.broadcast ? row.channel_text : row.group_text)},
                        static_cast<int32_t>(row.mask));
            }
        }
        add_row(spacer_row(), 0);
        add_row(header_row(cat_text(Text::filter_by_admins)), 0);
        add_row({.kind = ListKind::check,
                 .flags = ListFlag::group_header | ListFlag::expanded,
                 .text = cat_text(Text::filter_all_admins)},
                0);
        for (size_t index = 0; index < input.admins->size(); ++index) {
            const ChatListRow& admin = (*input.admins)[index];
            const bool chosen = !input.admins_only
                                || std::ranges::find(*input.admin_ids, admin.id_text.view()) != input.admin_ids->end();
            add_row({.kind = ListKind::check,
                     .data = admin.peer_key,
                     .flags = CheckFlag::avatar | child_flags(chosen),
                     .text = admin.title.view()},
                    ~static_cast<int32_t>(index));
        }
    }
    state.list->set(MUIA_ListPanel_Scroll, 0);
    open_dialog(state.window);
}

LogQuery gui_adminlog_filter_from_ticks(std::span<const FilterTick> ticks, const std::vector<ChatListRow>& admins,
                                        std::string search) {
    LogQuery query{.search = std::move(search)};
    uint32_t offered = 0;
    uint32_t checked = 0;
    size_t admin_rows = 0;
    for (const FilterTick& tick : ticks) {
        if (tick.value > 0) {
            offered |= static_cast<uint32_t>(tick.value);
            if (tick.checked)
                checked |= static_cast<uint32_t>(tick.value);
            continue;
        }
        ++admin_rows;
        const auto index = static_cast<size_t>(~tick.value);
        if (tick.checked && index < admins.size())
            query.admin_ids.emplace_back(admins[index].id_text.view());
    }
    query.type_mask = checked == offered ? 0 : checked;
    query.admins_only = query.admin_ids.size() != admin_rows;
    if (!query.admins_only)
        query.admin_ids.clear();
    return query;
}

std::string gui_adminlog_empty_text(const LogQuery& query, bool broadcast) {
    const bool narrowed = query.filters() || !query.search.empty();
    const std::string_view title = cat_text(narrowed ? Text::log_none_found : Text::log_none_yet);
    std::string body;
    if (!query.search.empty())
        body = gui_fill_placeholder(cat_text(Text::log_none_containing), "{query}", query.search);
    else if (query.filters())
        body = cat_text(Text::log_none_matching);
    else
        body = cat_text(broadcast ? Text::log_empty_channel : Text::log_empty_group);
    return format_text("\x01%s\x01\n\n%s", title, body);
}
