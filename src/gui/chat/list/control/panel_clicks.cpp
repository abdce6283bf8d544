#include "gui/chat/list/control/panel_clicks.h"

#include "gui/chat/common/report_counter.h"
#include "gui/chat/list/model/list_state.h"

namespace {

using Kind = PanelItem::Kind;

void report(mui::Object& object, MemberAction action) {
    if (action != MemberAction::none)
        object.set(MUIA_ChatList_MemberAction, action);
}

/// An icon's box with half the gap to its neighbours.
bool is_near(const ListState& list, Rect icon, Point point) {
    return !icon.empty() && icon.inset(-(list.metrics.pad + 1) / 2).contains(point);
}

void click_header(mui::Object& object, const ListState& list, Point point) {
    const PanelHeader& header = list.panel->header;
    if (is_near(list, header.close, point) || is_near(list, header.back, point))
        return raise_counter(object, MUIA_ChatList_MenuClicked);
    // The three dots are too narrow a target by themselves.
    if (!header.menu.empty() && header.menu.inset(-list.metrics.pad).contains(point))
        return report(object, list.details.is_own_profile ? MemberAction::edit_own_profile : MemberAction::more_menu);
    for (const PanelButtonBox& button : header.buttons) {
        if (button.box.contains(point))
            return report(object, button.entry.action);
    }
}

void click_item(mui::Object& object, const ListState& list, const PanelItem& item, Point point) {
    const std::optional<std::string_view> link = item.text.link_at(measuring_port(*list.font), point - item.text_at);
    switch (item.kind) {
    case Kind::about:
        if (link)
            object.set(MUIA_ChatList_ClickedLink, about_link_url(*link));
        return;
    case Kind::note:
        return report(object, link ? item.entry.action : MemberAction::none);
    case Kind::username:
        if (is_near(list, item.end_icon, point))
            return report(object, MemberAction::qr_code);
        return object.set(MUIA_ChatList_ClickedLink, public_link_url(list.profile->username));
    case Kind::members:
        if (is_near(list, item.end_icon, point))
            return raise_counter(object, MUIA_ChatList_SearchClicked);
        return report(object, is_near(list, item.invite_icon, point) ? MemberAction::add_members : MemberAction::none);
    default:
        return report(object, item.entry.action);
    }
}

} // namespace

void click_panel(mui::Object& object, const ListState& list, Point point) {
    if (point.y < list.panel->header.height)
        return click_header(object, list, point);
    for (const PanelItem& item : list.panel->items) {
        if (item.box.contains(point))
            return click_item(object, list, item, point);
    }
}
