// "Cocoon": what the service that translates is, with links to learn more.

#include "gui/app/registry.h"
#include "gui/features/translation/parts.h"
#include "gui/features/translation/translate_info_panel.h"
#include "gui/kit/window_kit.h"
#include "gui/widgets/rich_text.h"
#include "gui/widgets/scroll/scroll_pane.h"
#include "texts/translation.h"

namespace {

// Where the three links of the window lead. Only a click opens them.
constexpr std::string_view network_channel = "@cocoon";
// The channel and the contact hold the same values but stand apart: the channel goes into the row
// about privacy, the contact into the closing line, so one can change without the other. Each
// pairs the text shown with the link behind it.
constexpr std::string_view network_channel_link = "tg://resolve?domain=cocoon";
constexpr std::string_view network_site = "cocoon.org";
constexpr std::string_view network_site_link = "https://cocoon.org";
constexpr std::string_view network_contact = "@cocoon";
constexpr std::string_view network_contact_link = "tg://resolve?domain=cocoon";

// `window` stays null until the first opening; build() then fills it and `button`, and
// linked_text() adds each text it makes to `texts`. These are plain pointers: the objects
// themselves are handed on by unique_ptr into the window.
struct {
    mui::Window* window = nullptr;
    PanelButton* button = nullptr;
    std::vector<RichText*> texts;
} state;

/// A text whose "%s" becomes `shown`, as a link to `target`.
std::unique_ptr<RichText> linked_text(TextId text, std::string_view shown, std::string_view target, Slot pen,
                                      bool centred) {
    const std::string_view format = cat_text(text);
    // Only the first "%s" is replaced. With the text "See %s now" and a `shown` of ten letters,
    // `place` is 4 and the entity gets offset 4 and length 10. A text without "%s" goes in
    // unchanged and with no entity; an empty `target` makes the part bold instead of a link.
    const size_t place = format.find("%s");
    std::string content(format);
    std::vector<ChatMsgEntity> entities;
    if (place != std::string_view::npos) {
        content.replace(place, 2, shown);
        entities.push_back({.offset = static_cast<uint16_t>(place),
                            .length = static_cast<uint16_t>(shown.size()),
                            .kind = target.empty() ? EntityKind::bold : EntityKind::text_url,
                            .target = std::string(target)});
    }
    RichText* handle = nullptr;
    auto object = mui::make<RichText>(mui::keep(handle), MUIA_RichText_TextPen(pen), MUIA_RichText_Centred(centred),
                                      background(Slot::panel_bg));
    // mui::keep has filled `handle` during make, so the content and the click handler can be set
    // only from here on.
    handle->call(MUIM_RichText_SetContent, content, entities);
    handle->on(MUIA_RichText_ClickedLink, [handle] {
        tr_open_link(handle->get(MUIA_RichText_ClickedLink), handle->get(MUIA_RichText_ClickedLinkText));
    });
    state.texts.push_back(handle);
    return object;
}

std::unique_ptr<RichText> bold_text(std::string_view text, Slot pen, bool centred) {
    RichText* handle = nullptr;
    auto object = mui::make<RichText>(mui::keep(handle), MUIA_RichText_TextPen(pen), MUIA_RichText_Centred(centred),
                                      background(Slot::panel_bg));
    // One entity spans the whole text, so it is bold from the first letter to the last.
    const std::vector<ChatMsgEntity> bold{
        {.offset = 0, .length = static_cast<uint16_t>(text.size()), .kind = EntityKind::bold}};
    handle->call(MUIM_RichText_SetContent, text, bold);
    return object;
}

// The icon stands at the left, and the bold title above its text at the right. A row without a
// link passes empty `shown` and `target`, which suits a text that has no "%s" to fill.
std::unique_ptr<mui::Group> feature_row(Icon icon, TextId title, TextId text, std::string_view shown,
                                        std::string_view target) {
    return mui::hgroup(
        MUIA_Group_Spacing(0), MUIA_InnerLeft(22), MUIA_InnerRight(22), MUIA_InnerTop(8), MUIA_InnerBottom(6),
        background(Slot::panel_bg),
        mui::make<TranslateInfo>(MUIA_TranslateInfo_Kind(TranslateInfoKind::icon), MUIA_TranslateInfo_Icon(icon)),
        mui::vgroup(MUIA_Group_Spacing(2), bold_text(cat_text(title), Slot::text, false),
                    linked_text(text, shown, target, Slot::secondary, false)));
}

void build() {
    // The network's name is wrapped in a pair of 0x01 marks before it goes into the header text,
    // so that TranslateInfo draws just the name in bold white.
    const std::string header =
        cat_format(Text::translate_info_header, "\x01" + std::string(cat_text(Text::translate_info_network)) + "\x01");
    auto pane = mui::make<ScrollPane>();
    pane->add(
        mui::make<TranslateInfo>(MUIA_TranslateInfo_Kind(TranslateInfoKind::header), MUIA_TranslateInfo_Text(header)));
    pane->add(mui::make<mui::Rectangle>(background(Slot::panel_bg), MUIA_FixHeight(6)));
    pane->add(feature_row(Icon::lock, Text::translate_info_private, Text::translate_info_private_text, network_channel,
                          network_channel_link));
    pane->add(
        feature_row(Icon::efficient, Text::translate_info_efficient, Text::translate_info_efficient_text, {}, {}));
    pane->add(feature_row(Icon::for_everyone, Text::translate_info_everyone, Text::translate_info_everyone_text,
                          network_site, network_site_link));
    pane->add(mui::make<TranslateInfo>(MUIA_TranslateInfo_Kind(TranslateInfoKind::separator)));
    pane->add(mui::vgroup(
        MUIA_InnerLeft(22), MUIA_InnerRight(22), MUIA_InnerTop(0), MUIA_InnerBottom(8), background(Slot::panel_bg),
        linked_text(Text::translate_info_reach_out, network_contact, network_contact_link, Slot::secondary, true)));
    // Unlike the strip above the first row, this rectangle has no fixed height, so it can take up
    // what the rows leave free.
    pane->add(mui::make<mui::Rectangle>(background(Slot::panel_bg)));
    auto bar = mui::make<ScrollBar>();
    // The pane must learn of its bar before both are moved into the dialog: after the move `bar`
    // is null, while the object it pointed to stays where it was.
    pane->set(MUIA_ScrollPane_Scroller, static_cast<mui::Area*>(bar.get()));
    state.window = add_dialog({.title = Text::translate_info_title, .id = "CVTC", .width = 30, .height = 60},
                              tight_row(std::move(pane), std::move(bar)),
                              button_row(state.button, {Text::translate_info_understood}, RID_TRANSLATE_INFO_BUTTON));
}

} // namespace

void trwin_open_info() {
    // The window is built once and then reused. A second build() would add its texts to
    // `state.texts` beside the old ones.
    if (!state.window)
        build();
    open_dialog(state.window);
}

void trwin_close_info() {
    close_dialog(state.window);
}

void register_translate_info(Registry& app) {
    app.owns(state);
    // The same function serves the button and trwin_close_all().
    app.on_id(RID_TRANSLATE_INFO_BUTTON, trwin_close_info);
}
