// What the view tells when the pointer rests.

#include "gui/chat/common/meta_texts.h"
#include "gui/chat/common/meta_tooltip.h"
#include "gui/chat/view/view_data.h"
#include "platform/desktop/mui/window.h"
#include "texts/chat_view.h"

namespace {

constexpr int32_t smallest_rounded_count = 10'000;

std::string meta_tooltip_text(MetaPart part, const CVChatMsg& message) {
    switch (part) {
    case MetaPart::time:
        return meta_info_lines(message, WithAuthor::yes);
    case MetaPart::views:
        return meta_views_line(message);
    case MetaPart::forwarded_line:
        return format_text("%s %s", cat_text(Text::forwarded_from), message.fwd_name);
    case MetaPart::avatar:
        return message.name;
    case MetaPart::none:
        break;
    }
    return {};
}

std::string keyboard_tooltip_text(const ViewMetrics& metrics, const KeyboardCell& cell) {
    const KeyboardButtonItem& button = cell.button;
    if (button.kind == ButtonKind::copy)
        return meta_copy_text(button.data);
    const bool is_cut = metrics.bold_width(button.label) > cell.box.width - 2 * metrics.kb_pad;
    const bool is_link = button.kind == ButtonKind::url || button.kind == ButtonKind::url_auth;
    if (is_link && !button.data.empty())
        return is_cut ? button.label + "\n\n" + button.data : button.data;
    return is_cut ? button.label : "";
}

std::string entity_tooltip_text(const ChatMsgEntity& entity) {
    if (entity.kind == EntityKind::text_url)
        return entity.target;
    if (entity.kind == EntityKind::mention)
        return entity.display_name;
    const std::optional<DateEntity> date = meta_parse_pair(entity.target);
    return entity.kind == EntityKind::date && date ? meta_date_time_long(date->time) : "";
}

std::string tooltip_text(const ChatViewData& view, const ItemHit& hit) {
    if (hit.hit_side_button() == PostButton::share)
        return std::string(cat_text(Text::share_button_tip));
    if (const MetaPart part = hit.hit_meta(); part != MetaPart::none)
        return meta_tooltip_text(part, hit.message());
    if (const KeyboardCell* cell = hit.hit_keyboard())
        return keyboard_tooltip_text(*view.metrics, *cell);
    if (const std::optional<int> chip = hit.hit_reaction()) {
        const int32_t count = hit.item().chips[*chip].reaction.count;
        return count >= smallest_rounded_count ? meta_group_thousands(count) : "";
    }
    const StyleRun* run = view.visible_run(hit);
    const ChatMsgEntity* entity = run ? hit.item().text.entity_of(*run) : nullptr;
    return entity ? entity_tooltip_text(*entity) : "";
}

} // namespace

void ChatViewData::hover_tick() {
    if (!object.window()->get(MUIA_Window_Activate) || buttons.at(hover_point, *metrics, message_area()))
        return;
    ensure_layout();
    const std::optional<ItemHit> hit = hit_at(hover_point);
    meta_tooltip_show(object, hit ? tooltip_text(*this, *hit) : "");
}

void ChatViewData::end_hover() {
    hover_timer.stop();
    meta_tooltip_hide(object);
}
