// The "New Topic" window: a name, and a letter on one of six colours or one of the service's icons. The topic is made
// when its first message is sent.

#include "base/ascii.h"
#include "core/text_encoding.h"
#include "gui/app/registry.h"
#include "gui/app/worker_link.h"
#include "gui/features/topics/parts.h"
#include "gui/features/topics/topics.h"
#include "gui/kit/confirmations.h"
#include "gui/kit/refusals.h"
#include "gui/kit/window_kit.h"
#include "gui/session/chats/chats.h"
#include "gui/session/session.h"
#include "gui/session/shell/shell.h"
#include "gui/widgets/editor/input_group.h"
#include "texts/people.h"
#include "worker/protocol/keys.h"
#include "worker/protocol/records/topics.h"

#include <array>

namespace {

// A colour's place here is both its bit in `used_colors` and the value of `state.color`: 0xCB86DB
// is at place 2 and has the bit 4.
constexpr std::array<uint32_t, 6> topic_colors = {0x6FB9F0, 0xFFD67E, 0xCB86DB, 0x8EEE98, 0xFF93B2, 0xFB6F5F};
constexpr size_t most_icons = 256;
constexpr int32_t name_size = 129;
constexpr size_t longest_name = 256;
/// Entry 0 is the note, entry 1 the letter tile, then the icons.
constexpr int32_t first_icon_entry = 2;

// The widgets, the icon keys and the random state last from one opening to the next; forum,
// colours and choice are set anew by topicwin_open().
struct {
    mui::Window* window = nullptr;
    InputGroup* name_group = nullptr; ///< Draws the topic's icon as it will look.
    TextEdit* name_field = nullptr;
    ListPanel* icons = nullptr;
    PanelButton* buttons = nullptr;
    DialogIndex forum = no_dialog;
    uint32_t used_colors = 0;
    size_t color = 0;
    int32_t icon_choice = 0; ///< 0 the letter tile, n the n-th icon.
    std::vector<PictureKey> icon_keys;
    // From a request that was sent until its answer, so that reopening the window does not ask
    // twice.
    bool icons_requested = false;
    uint32_t random_state = 0;
} state;

/// Another colour than `exclude`, one that no topic of the forum has if there is such.
size_t random_color(std::optional<size_t> exclude) {
    // Unsigned arithmetic wraps on overflow, which this generator counts on. The clock is mixed in
    // at each step.
    state.random_state = state.random_state * 1103515245u + static_cast<uint32_t>(time_now()) + 12345u;
    std::vector<size_t> candidates;
    for (size_t i = 0; i < topic_colors.size(); ++i) {
        // An empty `exclude` is unequal to every index, so std::nullopt rules out nothing.
        if (!(state.used_colors & (1u << i)) && i != exclude)
            candidates.push_back(i);
    }
    // With all six bits set and 2 excluded, the choice is among 0, 1, 3, 4 and 5. At most one
    // colour is ruled out here, so the list is not empty and the remainder below has a divisor.
    if (candidates.empty()) {
        for (size_t i = 0; i < topic_colors.size(); ++i) {
            if (i != exclude)
                candidates.push_back(i);
        }
    }
    // The low bits of such a generator repeat soonest, hence the shift.
    return candidates[(state.random_state >> 16) % candidates.size()];
}

// The first letter or digit of the name, or nothing: "#1 news" gives "1". From 0xC0 up the bytes
// are Latin-1 letters, but for the multiplication and division signs at 0xD7 and 0xF7.
std::string tile_letter() {
    for (const char c : std::string_view(state.name_field->get(MUIA_String_Contents))) {
        // A plain char may be signed, and then no byte would compare as 0xC0 or more.
        const auto byte = static_cast<unsigned char>(c);
        if (is_alnum(c) || (byte >= 0xC0 && byte != 0xD7 && byte != 0xF7))
            return std::string(1, c);
    }
    return {};
}

// Brings the preview in line with name, choice and colour; call it after changing any of them. The
// choice counts from 1, so 3 means icon_keys[2], and it must not exceed the number of keys.
void update_preview() {
    const PictureKey icon = state.icon_choice > 0 ? state.icon_keys[state.icon_choice - 1] : 0;
    state.name_group->set(MUIA_InputGroup_AvatarName, tile_letter());
    state.name_group->set(MUIA_InputGroup_Picture, icon);
    state.name_group->set(MUIA_InputGroup_AvatarKind, topic_avatar(topic_colors[state.color]));
}

// Rebuilds the whole list from the state. The order of the entries has to stay as choose_icon()
// counts them.
void fill_icons() {
    ListPanel& list = *state.icons;
    list.set(MUIA_ListPanel_Quiet, true);
    list.call(MUIM_ListPanel_Clear);
    list.call(MUIM_ListPanel_AddEntry, note_row(cat_text(Text::choose_topic_icon), NoteFlag::grey));
    const std::string letter = tile_letter();
    list.call(MUIM_ListPanel_AddEntry, ListRow{.kind = ListKind::tile,
                                               .data = topic_colors[state.color],
                                               .flags = TileFlag::sticker | TileFlag::topic_icon
                                                        | (state.icon_choice == 0 ? TileFlag::selected : 0),
                                               .text = letter});
    for (size_t i = 0; i < state.icon_keys.size(); ++i) {
        const bool chosen = state.icon_choice == static_cast<int32_t>(i + 1);
        list.call(MUIM_ListPanel_AddEntry, ListRow{.kind = ListKind::tile,
                                                   .data = state.icon_keys[i],
                                                   .flags = TileFlag::sticker | (chosen ? TileFlag::selected : 0)});
    }
    list.set(MUIA_ListPanel_Quiet, false);
}

void choose_icon() {
    const int32_t entry = state.icons->get(MUIA_ListPanel_EventEntry);
    // Entry 1 gives 0, the letter; entry 5 gives 4, which is icon_keys[3]. The note gives -1 and
    // is turned away below.
    const int32_t choice = entry - (first_icon_entry - 1);
    if (choice < 0 || choice > std::ssize(state.icon_keys))
        return;
    // The old mark goes before the new one is set: in the other order, a click on the entry
    // already chosen would leave it unmarked.
    state.icons->call(MUIM_ListPanel_SetChecked, state.icon_choice + 1, false);
    state.icons->call(MUIM_ListPanel_SetChecked, entry, true);
    state.icon_choice = choice;
    update_preview();
}

/// A click on the preview gives the letter another colour; a chosen icon keeps its own look.
void recolor() {
    if (!is_open(state.window) || state.icon_choice != 0)
        return;
    state.color = random_color(state.color);
    update_preview();
    // The letter tile in the list shows the colour too.
    fill_icons();
}

void name_changed() {
    // Copied before update_preview() overwrites it. The list is rebuilt only for another letter:
    // going from "Cats" to "Cats 2" leaves it alone.
    const std::string letter_before(state.name_group->get(MUIA_InputGroup_AvatarName));
    update_preview();
    if (tile_letter() != letter_before)
        fill_icons();
}

} // namespace

void topicwin_close() {
    close_dialog(state.window);
    // Without a forum, a submit that still comes in sends nothing.
    state.forum = no_dialog;
}

namespace {

// Reached by Enter in the field and by the first button. A name of blanks alone keeps the window
// open and puts the cursor back in the field.
void submit() {
    const std::string name(trim(state.name_field->get(MUIA_String_Contents)));
    if (name.empty()) {
        state.window->set(MUIA_Window_ActiveObject, state.name_field);
        return;
    }
    const PictureKey icon = state.icon_choice > 0 ? state.icon_keys[state.icon_choice - 1] : 0;
    // The name is cut before it becomes UTF-8, so the limit counts the field's own bytes. The
    // colour goes along even when an icon is chosen.
    if (state.forum != no_dialog)
        session.send(CreateTopic{.forum = state.forum,
                                 .icon = icon,
                                 .color = topic_colors[state.color],
                                 .title = txt_to_utf8(cut_text(name, longest_name))});
    topicwin_close();
}

void press_button() {
    // Values follow the order of the labels in topicwin_build(): 0 creates, the other cancels.
    if (state.buttons->get(MUIA_PanelButton_Value) == 0)
        submit();
    else
        topicwin_close();
}

} // namespace

void topicwin_set_icons(TopicIcons& answer) {
    // Cleared before the answer is judged, so that after a failed one the next opening can ask
    // again.
    state.icons_requested = false;
    const PictureKeyList* keys = answer.keys.get();
    if (answer.rc != 0 || !keys || keys->keys.empty())
        return;
    state.icon_keys.assign(keys->keys.begin(), keys->keys.begin() + std::min(keys->keys.size(), most_icons));
    // A shorter list may lack the chosen place: choice 40 among 30 keys falls back to the letter,
    // where update_preview() would otherwise read past the end.
    if (state.icon_choice > std::ssize(state.icon_keys))
        state.icon_choice = 0;
    // A closed window can wait, as topicwin_open() fills the list anyway.
    if (is_open(state.window)) {
        update_preview();
        fill_icons();
    }
}

namespace {

// submit() closes the window without waiting for the answer, so a refusal is told in the main
// window.
void take_failure(TopicNotCreated& answer) {
    topic_not_created(answer.forum);
    // Without an answer the topic may be there all the same, and there is no reason to name.
    gui_notice(gui_main_window(),
               gui_refusal_text(answer.rc, txt_from_utf8(answer.error, {}, 96), cat_text(Text::topic_not_created),
                                cat_text(Text::topic_creation_unanswered)));
}

} // namespace

void topicwin_build() {
    auto name = labelled_group(
        Text::topic_name,
        text_field(state.name_field, name_size, mui::when(MUIA_String_Contents, raises(RID_NEW_TOPIC_NAME)),
                   mui::when(MUIA_String_Acknowledge, raises(RID_NEW_TOPIC_CREATE))),
        MUIA_InputGroup_AvatarSize(26), MUIA_InputGroup_AvatarKind(topic_avatar(topic_colors[0])),
        MUIA_InputGroup_PhotoHook(FieldHook([] { app_return_id(RID_NEW_TOPIC_PREVIEW); })));
    // Taken before the group is moved into the window, after which `name` no longer holds it.
    state.name_group = name.get();
    state.window =
        add_dialog({.title = Text::new_topic, .id = "CVTN", .width = 28, .height = 60, .close_id = RID_NEW_TOPIC_CLOSE},
                   std::move(name),
                   list_row(state.icons, MUIA_ListPanel_TileSize(40),
                            mui::when(MUIA_ListPanel_EventCount, raises(RID_NEW_TOPIC_ICON))),
                   button_row(state.buttons, {Text::create_topic_button, Text::button_cancel}, RID_NEW_TOPIC_BUTTONS));
}

void topicwin_refresh() {
    if (!is_open(state.window))
        return;
    state.icons->call(MUIM_ListPanel_RedrawPictures);
    // The letter tile is drawn without a picture, so it has nothing to refresh.
    if (state.icon_choice > 0)
        state.name_group->redraw();
}

void register_new_topic(Registry& app) {
    app.owns(state);
    app.on_id(RID_NEW_TOPIC_ICON, choose_icon);
    app.on_id(RID_NEW_TOPIC_NAME, name_changed);
    app.on_id(RID_NEW_TOPIC_PREVIEW, recolor);
    app.on_id(RID_NEW_TOPIC_CREATE, submit);
    app.on_id(RID_NEW_TOPIC_BUTTONS, press_button);
    app.on_id(RID_NEW_TOPIC_CLOSE, topicwin_close);
    app.on<TopicIcons>(topicwin_set_icons);
    app.on<TopicNotCreated>(take_failure);
    app.on_pictures(Rank::any, [](const PictureRefresh&) { topicwin_refresh(); });
    app.on_shutdown(Rank::close_windows, topicwin_close);
    // A forum that was deleted, or that the user was removed from, takes no new topic.
    app.on(chat_removed, [](DialogIndex chat) {
        if (chat == state.forum)
            topicwin_close();
    });
}

// Starts afresh even when the window is already open, perhaps for another forum; the name and
// choice made there are dropped.
void topicwin_open(DialogIndex forum, uint32_t used_colors) {
    if (forum == no_dialog)
        return;
    if (!state.window)
        topicwin_build();
    close_dialog(state.window);
    state.forum = forum;
    state.used_colors = used_colors;
    state.color = random_color(std::nullopt);
    // Set quietly, so that clearing the field does not raise the id of a changed name; preview and
    // list are brought up to date below.
    state.name_field->set_quietly(MUIA_String_Contents, "");
    state.icon_choice = 0;
    update_preview();
    fill_icons();
    // Asked for until a list has come. A send that fails leaves the mark unset, and the next
    // opening tries again.
    if (state.icon_keys.empty() && !state.icons_requested)
        state.icons_requested = session.send(TopicIconsWanted{});
    open_dialog(state.window, state.name_field);
}

uint32_t topicwin_color_bit(uint32_t rgb) {
    for (size_t i = 0; i < topic_colors.size(); ++i) {
        // The top byte is masked off, so 0xFFCB86DB still matches place 2 and gives 4.
        if ((rgb & 0xFFFFFF) == topic_colors[i])
            return 1u << i;
    }
    return 0;
}
