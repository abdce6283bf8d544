// What the message menu does with a message's reaction, file and GIF.

#include "core/text_encoding.h"
#include "gui/app/registry.h"
#include "gui/app/worker_link.h"
#include "gui/features/message_actions/parts.h"
#include "gui/kit/external.h"
#include "gui/session/downloads.h"
#include "gui/session/session.h"
#include "gui/session/shell/on_main_window.h"
#include "gui/windows/picker/picker.h"
#include "platform/desktop/screen.h"
#include "platform/system/paths.h"
#include "worker/protocol/records/downloads.h"
#include "worker/protocol/records/reactions.h"
#include "worker/protocol/records/stickers.h"
#include "worker/protocol/stickers.h"

#include <algorithm>
#include <ranges>

namespace {

struct {
    DocumentKey folder_wanted = 0; ///< The file whose folder is shown once the worker says where it is.
    ChatView* view = nullptr;      ///< Where the reaction picker opens.
} state;

/// The reactions that the service offers everywhere, in its order, between blanks.
constexpr std::string_view standard_reactions =
    "👍 👎 ❤ 🔥 🥰 👏 😁 🤔 🤯 😱 🤬 😢 🎉 🤩 🤮 💩 🙏 👌 🕊 "
    "🤡 🥱 🥴 😍 🐳 ❤‍🔥 🌚 🌭 💯 🤣 ⚡ 🍌 🏆 💔 🤨 😐 🍓 🍾 💋 "
    "🖕 😈 😴 😭 🤓 👻 👨‍💻 👀 🎃 🙈 😇 😨 🤝 ✍ 🤗 🫡 🎅 🎄 ☃ "
    "💅 🤪 🗿 🆒 💘 🙉 🦄 😘 💊 🙊 😎 👾 🤷‍♂ 🤷 🤷‍♀ 😡";

/// Those of them that the emoji table knows, each as one emoji; made on first use.
std::span<const EmojiNumber> reaction_choices() {
    static std::vector<EmojiNumber> choices;
    if (!choices.empty())
        return choices;
    for (const auto word : std::views::split(standard_reactions, ' ')) {
        const CVText text = txt_from_utf8(std::string_view(word.begin(), word.end()), {}, 16);
        const TextUnit unit = text.empty() ? TextUnit{} : txt_next_unit(text);
        if (unit.is_emoji() && unit.size == text.size())
            choices.push_back(unit.emoji);
    }
    return choices;
}

/// A reaction to the message from the standard ones; choosing one's own again takes it back, as a chip does. The
/// picker stands beside the message, and closes when the message moves, as when a new one scrolls the history: it
/// would point at another.
void choose_reaction(const ActionTarget& target) {
    if (txt_emoji_count() == 0 || reaction_choices().empty())
        return;
    ChatView& view = *state.view;
    const Rect message = view.get(MUIA_ChatView_ActionBox);
    PickerCallbacks react{.emoji =
                              [&target](EmojiNumber emoji) {
                                  CVText reaction;
                                  txt_put_emoji(reaction, emoji);
                                  const bool is_mine =
                                      std::ranges::any_of(target.message.reactions, [&](const ReactionEntry& entry) {
                                          return entry.chosen && entry.emoji == reaction;
                                      });
                                  if (session.send(SendReaction{.chat = target.chat,
                                                                .message = target.message.id,
                                                                .emoji = is_mine ? std::string() : reaction}))
                                      message_change_waits(target.chat, target.message.id, true);
                                  return true;
                              },
                          .only = reaction_choices(),
                          .program_goes_on = true};
    // Beside the message it reacts to; at the pointer when the message has gone out of sight meanwhile.
    if (message.empty())
        return emojiwin_open(view, {-1, 0}, react);
    react.still_in_place = [&view, message] { return view.get(MUIA_ChatView_ActionBox) == message; };
    emojiwin_open_beside(view, message, react);
}

/// The file is on the disk already: the worker only says where.
void show_in_folder(const ActionTarget& target) {
    const DocumentKey file = target.message.doc_key;
    if (file == 0 || !gui_has_worker())
        return;
    state.folder_wanted = file;
    forget_file_wish(file);
    session.send(DownloadFile{.file = file, .chat = target.chat, .message_id = target.message.id});
}

void show_folder_of(DocumentKey file, std::string_view path, FileWish) {
    if (file != state.folder_wanted)
        return;
    state.folder_wanted = 0;
    if (!path.empty())
        show_file(PathPart(path));
}

/// The worker answers with WEVT_GIF_SAVED, and on success the picker's saved GIFs follow.
void save_gif(const ActionTarget& target) {
    if (target.message.doc_key == 0 || !gui_has_worker())
        return;
    session.send(SaveGif{.file = target.message.doc_key});
}

} // namespace

void register_media_actions(Registry& app) {
    app.owns(state);
    on_main_window(app, [](const MainWindow& parts) { state.view = parts.chat_view; });
    on_message_action(ChatViewAction::choose_reaction, choose_reaction);
    on_message_action(ChatViewAction::show_in_folder, show_in_folder);
    on_message_action(ChatViewAction::save_gif, save_gif);
    app.on(file_downloaded, show_folder_of);
}
