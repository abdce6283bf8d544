/*
 * Works out what a click on the info panel means and, as a separate step, reports it.
 * panel_click_at only reads the list and returns a PanelClick, so it can also be asked what a
 * point would do without anything happening. The header is tried first, then the items in order,
 * and the first box that holds the point decides. The list must have its panel laid out.
 */
#include "gui/chat/list/control/panel_clicks.h"

#include "gui/chat/common/report_counter.h"
#include "gui/chat/list/model/list_state.h"

namespace {

using Kind = PanelItem::Kind;

PanelClick reporting(MemberAction action) {
    return {.action = action};
}

PanelClick raising(ReportCounter counter) {
    return {.counter = counter.id};
}

PanelClick following(std::string link) {
    return {.link = std::move(link)};
}

/// An icon's box with half the gap to its neighbours.
bool is_near(const ListState& list, Rect icon, Point point) {
    // Negative insets enlarge the box: a pad of 8 adds 4 on each side, and so does one of 7. The
    // test for empty comes first, since an icon that is absent would otherwise grow into a target.
    return !icon.empty() && icon.inset(-(list.metrics.pad + 1) / 2).contains(point);
}

PanelClick header_click(const ListState& list, Point point) {
    const PanelHeader& header = list.panel->header;
    // Closing and going back raise the same counter.
    if (is_near(list, header.close, point) || is_near(list, header.back, point))
        return raising(MUIA_ChatList_MenuClicked);
    // The three dots are too narrow a target by themselves.
    if (!header.menu.empty() && header.menu.inset(-list.metrics.pad).contains(point))
        return reporting(list.details.is_own_profile ? MemberAction::edit_own_profile : MemberAction::more_menu);
    for (const PanelButtonBox& button : header.buttons) {
        if (button.box.contains(point))
            return reporting(button.entry.action);
    }
    return {};
}

PanelClick item_click(const ListState& list, const PanelItem& item, Point point) {
    // The text is asked in its own coordinates, hence the subtraction of its origin.
    const std::optional<std::string_view> link = item.text.link_at(measuring_port(*list.font), point - item.text_at);
    switch (item.kind) {
    case Kind::about:
        return link ? following(about_link_url(*link)) : PanelClick{};
    case Kind::note:
        // A note acts only where its text has a link, and then by the item's action; the link's
        // target is not used.
        return reporting(link ? item.entry.action : MemberAction::none);
    case Kind::username:
        if (is_near(list, item.end_icon, point))
            return reporting(MemberAction::qr_code);
        return following(public_link_url(list.profile->username));
    case Kind::members:
        if (is_near(list, item.end_icon, point))
            return raising(MUIA_ChatList_SearchClicked);
        return reporting(is_near(list, item.invite_icon, point) ? MemberAction::add_members : MemberAction::none);
    default:
        // An item whose action is none yields an empty click.
        return reporting(item.entry.action);
    }
}

} // namespace

PanelClick panel_click_at(const ListState& list, Point point) {
    if (point.y < list.panel->header.height)
        return header_click(list, point);
    for (const PanelItem& item : list.panel->items) {
        if (item.box.contains(point))
            return item_click(list, item, point);
    }
    return {};
}

void perform_panel_click(mui::Object& object, const PanelClick& click) {
    // Each part is skipped when empty, so an empty click sets nothing.
    if (click.action != MemberAction::none)
        object.set(MUIA_ChatList_MemberAction, click.action);
    if (click.counter != 0)
        raise_counter(object, ReportCounter{click.counter});
    if (!click.link.empty())
        object.set(MUIA_ChatList_ClickedLink, click.link);
}
