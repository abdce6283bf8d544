// "Translate": a message's text above its translation, the target language between them with a copy button.

#include "gui/features/translation/translate_window.h"

#include "core/service_results.h"
#include "core/text_encoding.h"
#include "gui/app/registry.h"
#include "gui/features/translation/language_chooser.h"
#include "gui/features/translation/parts.h"
#include "gui/features/translation/translate_settings.h"
#include "gui/kit/window_kit.h"
#include "gui/session/session.h"
#include "gui/widgets/editor/clipboard.h"
#include "gui/widgets/rich_text.h"
#include "gui/widgets/scroll/scroll_pane.h"
#include "platform/desktop/mui/timer.h"
#include "texts/chat_view.h"
#include "texts/members.h"
#include "texts/settings.h"
#include "texts/translation.h"
#include "worker/protocol/records/translation.h"
#include "worker/protocol/translation.h"

#include <algorithm>
#include <charconv>

namespace {

constexpr std::string_view flood_prefix = "FLOOD_WAIT_";
constexpr int32_t most_placeholder_lines = 3;
// show_target() puts an empty note at entry 0, so the language with its copy icon is entry 1.
constexpr int32_t language_row_entry = 1;

// The values follow the order of the labels given to button_row() in build().
enum class WindowButton : int32_t { language = 0, ok = 1 };

// One wait serves both the window's requests and those reported through tr_flood_wait().
// `pending_retry` concerns the window alone, and tr_flood_stop() leaves it as it is, so a
// restarted wait does not forget the window's request.
struct FloodWait {
    bool active = false;
    bool pending_retry = false; ///< The window's own request waits for the end.
    int32_t seconds = 0;
    mui::Timer timer;
};

struct {
    mui::Window* window = nullptr;
    RichText* source = nullptr;
    RichText* translation = nullptr;
    ListPanel* language_row = nullptr;
    PanelButton* buttons = nullptr;

    DialogIndex chat = no_dialog;
    int32_t message_id = 0;
    std::string source_text;
    LanguageNumber target = no_language;
    int32_t source_lines = 1;
    bool copy_forbidden = false;
    std::unique_ptr<CVChatMsg> translated; ///< The latest answer.
    // The number of the latest request; an answer counts only if its tag equals it. The window's
    // bit is set from the start.
    uint32_t counter = tr_window_request_bit;
    FloodWait flood;
} state;

std::unique_ptr<mui::Group> padded(std::unique_ptr<mui::Area> object, int top, int bottom) {
    return mui::vgroup(MUIA_Group_Spacing(0), MUIA_InnerLeft(22), MUIA_InnerRight(22), MUIA_InnerTop(top),
                       MUIA_InnerBottom(bottom), background(Slot::panel_bg), std::move(object));
}

// The handler keeps a reference to `handle`, not a copy, so the caller must pass a pointer that
// lives as long as the text; here these are members of `state`.
std::unique_ptr<RichText> rich_text(RichText*& handle) {
    auto text = mui::make<RichText>(mui::keep(handle), background(Slot::panel_bg));
    text->on(MUIA_RichText_ClickedLink, [&handle] {
        if (const std::string_view link = handle->get(MUIA_RichText_ClickedLink); !link.empty())
            tr_open_link(link, handle->get(MUIA_RichText_ClickedLinkText));
    });
    return text;
}

void build() {
    // The window is as high as the texts, up to half the screen, and scrolls beyond that.
    auto pane = mui::make<ScrollPane>(MUIA_ScrollPane_FitPercent(50));
    pane->add(padded(rich_text(state.source), 8, 16));
    pane->add(mui::make<ListPanel>(mui::keep(state.language_row), MUIA_ListPanel_FitContent(true),
                                   mui::when(MUIA_ListPanel_EventCount, raises(RID_TRANSLATE_LANGUAGE_ROW))));
    pane->add(padded(rich_text(state.translation), 0, 8));
    pane->add(mui::make<mui::Rectangle>(background(Slot::panel_bg)));
    auto bar = mui::make<ScrollBar>();
    pane->set(MUIA_ScrollPane_Scroller, static_cast<mui::Area*>(bar.get()));
    state.window =
        add_dialog({.title = Text::translate_entry, .id = "CVTB", .close_id = RID_TRANSLATE_CLOSE},
                   tight_row(std::move(pane), std::move(bar)),
                   button_row(state.buttons, {Text::settings_language, Text::button_plain_ok}, RID_TRANSLATE_BUTTONS));
    state.source->set(MUIA_RichText_ExpandLabel, cat_text(Text::translate_show_more));
}

/// Both texts keep the chat's copy ban, and the copy icon is offered only for a translation that may be copied.
void show_target() {
    ListPanel& row = *state.language_row;
    row.set(MUIA_ListPanel_Quiet, true);
    row.call(MUIM_ListPanel_Clear);
    row.call(MUIM_ListPanel_AddEntry, note_row({}));
    const bool copyable = state.translated && !state.copy_forbidden;
    row.call(MUIM_ListPanel_AddEntry, ListRow{.kind = ListKind::header,
                                              .value = copyable ? ListValue(Icon::copy) : ListValue(-1),
                                              .flags = HeaderFlag::no_line,
                                              .text = tr_language_name(state.target)});
    row.set(MUIA_ListPanel_Quiet, false);
}

void show_failure() {
    state.translation->call(MUIM_RichText_SetContent, cat_text(Text::translate_failed), {});
    state.translation->set(MUIA_RichText_State, RichTextState::failed);
    show_target();
}

void flood_tick();

bool flood_start(std::string_view error) {
    tr_flood_stop();
    int32_t seconds = 0;
    // "FLOOD_WAIT_30" leaves "30". With no digits, or a number too large for 32 bits, `seconds`
    // stays 0 and becomes 1 below, so that there is always a wait to count down.
    const std::string_view number = error.substr(std::min(error.size(), flood_prefix.size()));
    std::from_chars(number.data(), number.data() + number.size(), seconds);
    state.flood.seconds = std::max(seconds, 1);
    state.flood.active = true;
    state.flood.timer.start(std::chrono::seconds(1), flood_tick);
    return true;
}

void flood_tick() {
    // Runs once a second: from 3 the count goes to 2 and 1, and the third tick ends the wait.
    if (--state.flood.seconds > 0)
        return;
    // The wait has to end before tr_request() is called, which sends nothing while `active` is set
    // and would only mark the request as pending again.
    tr_flood_stop();
    if (std::exchange(state.flood.pending_retry, false) && trwin_is_open())
        tr_request();
    if (tr_host().retry)
        tr_host().retry();
}

bool is_flood_error(int32_t rc, std::string_view error) {
    return rc == API_ERR_RPC && error.starts_with(flood_prefix);
}

void take_answer(Translations& answer) {
    std::unique_ptr<CVChatMsg> record;
    if (answer.set && !answer.set->items.empty())
        record = std::move(answer.set->items.front().message);
    if (record && answer.rc == 0) {
        // The record is taken out of the answer and kept, because the copy icon later reads its
        // text.
        state.translated = std::move(record);
        state.translation->call(MUIM_RichText_SetContent, state.translated->text, state.translated->entities);
        state.translation->set(MUIA_RichText_State, RichTextState::shown);
        return show_target();
    }
    // A flood error is not shown as a failure: the text stays in its loading state, and
    // flood_tick() sends the request again when the wait is over.
    if (!record && is_flood_error(answer.rc, answer.error) && flood_start(answer.error)) {
        state.flood.pending_retry = true;
        return;
    }
    show_failure();
}

// Only the copy icon of the language row reacts, not the row as a whole. The ban is tested here
// again and does not rest on the icon being absent.
void press_language_row() {
    if (state.language_row->get(MUIA_ListPanel_EventEntry) != language_row_entry
        || state.language_row->get(MUIA_ListPanel_EventKind) != ListEvent::button)
        return;
    if (state.translated && !state.copy_forbidden)
        TextEdit_ClipWriteText(state.translated->text);
}

void press_button() {
    if (static_cast<WindowButton>(state.buttons->get(MUIA_PanelButton_Value)) == WindowButton::language)
        tr_open_target_chooser(trwin_target_chosen);
    else
        close_dialog(state.window);
}

} // namespace

uint32_t tr_next_request_number(uint32_t counter) {
    // Setting the bit again covers the overflow: from the highest 32-bit number the sum wraps to
    // 0, the bit comes back, and as nothing else is set the result is the bit plus 1. So the bare
    // bit, with which `counter` starts, is never used for a request.
    const uint32_t next = (counter + 1) | tr_window_request_bit;
    return (next & ~tr_window_request_bit) == 0 ? tr_window_request_bit + 1 : next;
}

void trwin_open_message(DialogIndex chat, const CVChatMsg& message, LanguageNumber language, bool copy_forbidden) {
    if (!state.window)
        build();
    // The message is not kept, only copies of what tr_request() needs, since it runs again later
    // for another target or after a flood wait.
    state.copy_forbidden = copy_forbidden;
    state.message_id = message.id;
    state.chat = chat;
    state.target = tr_target_index();
    // A text already in the target language goes into the first "Do Not Translate" language
    // instead: with English as the target and German first in the list, an English message is
    // translated into German.
    if (state.target == language)
        state.target = tr_first_skipped();
    state.source_text = message.text;
    state.source->call(MUIM_RichText_SetContent, message.text, message.entities);
    state.source->set(MUIA_RichText_Collapsed, true);
    state.source->set(MUIA_RichText_NoCopy, copy_forbidden);
    state.translation->set(MUIA_RichText_NoCopy, copy_forbidden);
    open_dialog(state.window);
    // Must be set before tr_request(), which reserves as many placeholder lines, from 1 to 3: a
    // text of ten lines gets 3.
    state.source_lines = state.source->call(MUIM_RichText_LineCount);
    tr_request();
}

void tr_request() {
    // The old translation goes first, so that show_target() draws no copy icon while the new one
    // is loading.
    state.translated.reset();
    show_target();
    state.translation->set(MUIA_RichText_PlaceholderLines, std::clamp(state.source_lines, 1, most_placeholder_lines));
    state.translation->set(MUIA_RichText_State, RichTextState::loading);
    // During a flood wait nothing is sent; the request is only marked, and flood_tick() calls this
    // function again. Without a wait the mark is cleared.
    state.flood.pending_retry = state.flood.active;
    if (state.flood.active)
        return;
    // A new number for each request makes answers to earlier ones, such as for the target chosen
    // before, fail the comparison in trwin_reply().
    state.counter = tr_next_request_number(state.counter);
    TranslateRequest request{.tag = static_cast<int32_t>(state.counter), .language = tr_language_code(state.target)};
    // A message with a positive id is named by it alone; for others the text itself is sent,
    // converted to UTF-8.
    if (state.message_id > 0)
        request.ids.push_back(state.message_id);
    else
        request.text = txt_to_utf8(state.source_text, TranslateRequest::longest_text + 1);
    if (!session.send(Translate{.chat = state.chat, .request = std::move(request)}))
        state.translation->set(MUIA_RichText_State, RichTextState::failed);
}

void trwin_target_chosen(LanguageNumber language) {
    // The chooser may answer after the window has closed; then the choice changes nothing here.
    if (!trwin_is_open() || language == no_language)
        return;
    state.target = language;
    tr_request();
}

bool trwin_reply(Translations& answer) {
    const auto tag = static_cast<uint32_t>(answer.tag);
    // False leaves the answer to the caller, as the tag is not one of this window's. True means it
    // is dealt with, even when it was dropped.
    if ((tag & tr_window_request_bit) == 0)
        return false;
    // A late answer, or one for a window that has closed, is dropped with its translations.
    if (tag == state.counter && trwin_is_open())
        take_answer(answer);
    return true;
}

// For requests made outside this window: true means that the error was a flood error and the
// shared wait has been started anew with its seconds.
bool tr_flood_wait(int32_t rc, std::string_view error) {
    return is_flood_error(rc, error) && flood_start(error);
}

bool tr_flood_active() {
    return state.flood.active;
}

void tr_flood_stop() {
    state.flood.timer.stop();
    state.flood.active = false;
}

void trwin_close() {
    close_dialog(state.window);
    tr_chooser_close_for(trwin_target_chosen);
    state.translated.reset();
    state.flood.pending_retry = false;
    // Moving the number on makes an answer still under way stale, even if the window is open again
    // when it arrives.
    state.counter = tr_next_request_number(state.counter);
}

void trwin_close_all() {
    // The timer stops first, so that no tick can send a request or call the host's `retry` once
    // the windows are gone.
    tr_flood_stop();
    trwin_chooser_close();
    if (trwin_is_open())
        trwin_close();
    trwin_close_info();
}

bool trwin_is_open() {
    return is_open(state.window);
}

const ListPanel* trwin_language_row() {
    return state.language_row;
}

// Null until the first message has been opened, like the language row.
const RichText* trwin_translation_text() {
    return state.translation;
}

void register_translate_window(Registry& app) {
    app.owns(state);
    app.on_id(RID_TRANSLATE_LANGUAGE_ROW, press_language_row);
    app.on_id(RID_TRANSLATE_BUTTONS, press_button);
    app.on_id(RID_TRANSLATE_CLOSE, trwin_close);
    // The shutdown also has to stop the flood timer and close the chooser and the information
    // window, hence trwin_close_all() and not trwin_close().
    app.on_shutdown(Rank::close_windows, trwin_close_all);
}
