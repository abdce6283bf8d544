// "Direct messages": whether users may write to a channel, and what one message costs them. Saved with Edit group.

#include "base/format.h"
#include "core/catalog.h"
#include "core/service_settings.h"
#include "gui/app/registry.h"
#include "gui/features/group_settings/direct_messages/price_steps.h"
#include "gui/features/group_settings/settings_page.h"
#include "gui/kit/chat_picker/chat_picker.h"
#include "gui/kit/list_pictures.h"
#include "gui/kit/row_actions.h"
#include "gui/kit/window_kit.h"
#include "gui/session/group_hooks.h"
#include "gui/session/share_hooks.h"
#include "gui/widgets/editor/clipboard.h"
#include "gui/widgets/popups/popup_menu.h"
#include "texts/group_settings.h"
#include "texts/invite_links.h"

#include <algorithm>

namespace {

// This and the two values below are used when the channel's summary is not there or gives no
// positive number.
constexpr int32_t default_highest_price = 10000;
constexpr int32_t default_share = 850; ///< Tenths of a percent.
// So one star is 1.3 cents, and 100 stars come to 1.30 dollars.
constexpr int32_t default_rate = 1300; ///< Thousandths of a cent for one star.
constexpr uint32_t price_slider_id = 0x444D5052;

enum class Tag { allow, price, link, link_buttons };

// A working copy for the open page. Clicks change only this, and save_or_cancel passes the result
// on, so "Cancel" needs no undo.
struct {
    mui::Window* window = nullptr;
    ListPanel* list = nullptr;
    PanelButton* buttons = nullptr;
    RowActions<Tag> rows;
    bool allowed = false;
    // Kept while messages are switched off, so switching them on again brings back the price
    // chosen before.
    int32_t price = 0;
    std::vector<int32_t> steps;
    int32_t share = default_share;
    int32_t rate = default_rate;
    std::string link; ///< Where users write to the channel; empty for a private one.
} state;

void build_window() {
    state.window =
        add_dialog({.title = Text::direct_messages, .id = "CVDM", .width = 30, .height = 65},
                   list_row(state.list, MUIA_ListPanel_PictureCallback(gui_picture_hook(Artwork::direct_messages)),
                            MUIA_ListPanel_ContextRequests(true),
                            mui::when(MUIA_ListPanel_EventCount, raises(RID_DIRECT_MESSAGES_ENTRY))),
                   button_row(state.buttons, {Text::save_button, Text::cancel_button}, RID_DIRECT_MESSAGES_BUTTONS));
}

std::string price_label(int32_t price) {
    if (price < 1)
        return std::string(cat_text(Text::price_free));
    return cat_format(price == 1 ? Text::price_star : Text::price_stars, gui_digits_grouped(price));
}

// Builds the whole page from the state, so it runs again after each change. Rows added with a tag
// can be clicked; click() finds the tag by row number. Needs at least one price step when messages
// are allowed.
void gui_channel_messages_page_fill() {
    const ListRefill refill = state.rows.refill(*state.list);
    state.rows.add({.kind = ListKind::picture, .value = 100, .flags = PictureFlag::on_band});
    state.rows.add(note_row(cat_text(Text::allow_channel_messages_note), NoteFlag::plain));
    const ListFlags switch_flags =
        ActionFlag::setting | ActionFlag::has_switch | (state.allowed ? ActionFlag::switch_on : 0);
    state.rows.add({.kind = ListKind::action, .flags = switch_flags, .text = cat_text(Text::allow_channel_messages)},
                   Tag::allow);
    state.rows.add(spacer_row());
    // With messages off the page ends at the switch, without price or link.
    if (!state.allowed)
        return;
    state.rows.add(header_row(cat_text(Text::price_per_message), HeaderFlag::no_line));
    // The slider's position travels in the row's flags, and click() reads it back from there with
    // stop_of.
    const auto step = static_cast<ListFlags>(gui_price_step_of(state.steps, state.price));
    // Three labels parted by tabs: free, the present price and the last step.
    const std::string labels =
        format_text("%s\t%s\t%s", price_label(0), price_label(state.price), price_label(state.steps.back()));
    const std::string stops = format_text("%ld", static_cast<int32_t>(state.steps.size()));
    state.rows.add({.kind = ListKind::slider,
                    .data = price_slider_id,
                    .flags = step | SliderFlag::fine,
                    .text = labels,
                    .text2 = stops},
                   Tag::price);
    // A free message earns nothing, so the note about the channel's share stays empty.
    const std::string note = state.price > 0 ? cat_format(Text::channel_share_note, gui_share_text(state.share),
                                                          gui_star_estimate_text(state.rate, state.price))
                                             : "";
    state.rows.add(note_row(note));
    if (state.link.empty())
        return;
    state.rows.add(header_row(cat_text(Text::direct_messages_link), HeaderFlag::no_line));
    state.rows.add({.kind = ListKind::link_box, .flags = LinkBoxFlag::more_button, .text = state.link}, Tag::link);
    const std::string buttons = format_text("%s\t%s", cat_text(Text::copy_link), cat_text(Text::share_link));
    state.rows.add({.kind = ListKind::buttons, .value = Icon::copy, .text = buttons}, Tag::link_buttons);
    state.rows.add(spacer_row());
}

void copy_link() {
    TextEdit_ClipWriteText(format_text("https://%s", state.link));
    state.list->set(MUIA_ListPanel_InfoText, cat_text(Text::link_copied));
}

void open_page() {
    const EditState& edit = edit_state();
    if (!state.window)
        build_window();
    // A price chosen earlier but not yet saved wins over the service's. A negative price means
    // that messages are off, and so does a missing summary: a pending 0 opens the page as allowed
    // and free, -1 as switched off.
    const int32_t price = edit.pending_price.value_or(edit.summary ? edit.summary->dm_price : -1);
    state.allowed = price >= 0;
    state.price = std::max(price, 0);
    const int32_t highest =
        edit.summary && edit.summary->paid_amount_max > 0 ? edit.summary->paid_amount_max : default_highest_price;
    state.steps = gui_price_steps(highest);
    state.share = edit.summary && edit.summary->paid_commission > 0 ? edit.summary->paid_commission : default_share;
    state.rate = edit.summary && edit.summary->usd_rate > 0 ? edit.summary->usd_rate : default_rate;
    // A public channel is written to by its name.
    state.link = edit.username.now.empty()
                     ? std::string()
                     : format_text("%s/%s?direct", service_settings().link_host(), edit.username.now);
    // Comes last because it reads everything set above.
    gui_channel_messages_page_fill();
    open_dialog(state.window);
}

void click() {
    const int32_t index = state.list->get(MUIA_ListPanel_EventEntry);
    const auto tag = state.rows.at(index);
    if (!tag)
        return;
    if (*tag == Tag::link) {
        const ListEvent kind = state.list->get(MUIA_ListPanel_EventKind);
        // Only the row's button and a context request open the menu; any other click on the link
        // copies it.
        if (kind != ListEvent::button && kind != ListEvent::context)
            return copy_link();
        const PopupMenuItem entries[] = {menu_item(cat_text(Text::link_menu_qr), Icon::qr_code, 1)};
        if (PopupMenu_Open(*state.list, entries) == 1)
            open_invite_qr(format_text("https://%s", state.link));
        return;
    }
    if (state.list->get(MUIA_ListPanel_EventKind) == ListEvent::context)
        return; // only the link has a menu
    if (*tag == Tag::link_buttons) {
        // Item 1 is the second label, "Share"; any other event on this row copies the link.
        if (state.list->get(MUIA_ListPanel_EventKind) != list_item_event(1))
            return copy_link();
        return share_link_to_chats(ShareSource::invite_link, format_text("https://%s", state.link));
    }
    if (*tag == Tag::allow) {
        state.allowed = !state.allowed;
    } else {
        // Only the price slider is left here, as the link and its buttons have returned above.
        const ListPanelEntry* entry = state.list->call(MUIM_ListPanel_GetEntry, index);
        if (!entry || state.steps.empty())
            return;
        const auto step = std::min<size_t>(SliderFlag::stop_of(entry->flags), state.steps.size() - 1);
        // A slider event that ends on the same price changes nothing, so the page is not built
        // again.
        if (state.steps[step] == state.price)
            return;
        state.price = state.steps[step];
    }
    // The refill replaces all rows, so the scroll position is read before it and put back
    // afterwards.
    const int32_t scroll = state.list->get(MUIA_ListPanel_Scroll);
    gui_channel_messages_page_fill();
    state.list->set(MUIA_ListPanel_Scroll, scroll);
}

void save_or_cancel() {
    close_dialog(state.window);
    // Button 0 is "Save"; any other value leaves the pending price as it was.
    if (state.buttons->get(MUIA_PanelButton_Value) != 0)
        return;
    // Stores -1 for "off", the form that open_page reads back. This only notes the change in the
    // edit state, and the settings are then filled again to show it.
    edit_state().pending_price = state.allowed ? state.price : -1;
    gui_chat_settings_fill();
}

} // namespace

void register_direct_messages_page(Registry& app) {
    app.owns(state);
    gui_settings_page_follows_chat(app, state.window);
    app.on_id(RID_DIRECT_MESSAGES_ENTRY, click);
    app.on_id(RID_DIRECT_MESSAGES_BUTTONS, save_or_cancel);
    // The page has no opener of its own; it is reached through the "Direct messages" row of the
    // settings, tied to open_page here.
    app.on_start(Rank::any, [] { gui_settings_on_row(SettingsRow::direct_messages, open_page); });
}
