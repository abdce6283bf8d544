/*
 * Builds a chat in memory and shows it in a chat view beside a scroll bar, so that tests can act
 * on it like a user. A test fills `chat` through the `add` helpers, adjusts the messages they
 * return, and then calls `open_view`, which makes both widgets, subscribes to the view's actions
 * and links and hands over the messages. The view is given pointers into `chat`, so later changes
 * need another `hand_over`. What the view announces collects in `m_actions` and `links` until the
 * test looks.
 */
#pragma once

#include "base/format.h"
#include "core/text_encoding.h"
#include "gui/chat/view/chat_view.h"
#include "gui/draw/image_cache.h"
#include "gui/draw/lifetime.h"
#include "gui/widgets/popups/menu_item.h"
#include "gui/widgets/scroll/scroll_bar.h"
#include "support/ui/ui_test.h"
#include "worker/protocol/chat_message.h"

#include <deque>

/// Tuesday, March 5, 2024, 12:00 UTC.
inline constexpr UnixTime noon = 1'709'640'000;

/// A message view with its scroll bar, and a chat to show in it.
class ViewTest : public UiTest {
protected:
    // An action together with the two attributes that were current when it was announced. The zero
    // defaults make a bare action comparable with what `take_action` returns when nothing
    // happened.
    struct Announced {
        ChatViewAction action;
        int32_t msg_id = 0;
        int32_t arg = 0;

        bool operator==(const Announced&) const = default;
        friend void PrintTo(const Announced& it, std::ostream* stream) {
            *stream << format_text("action %d of %d with %d", it.action, it.msg_id, it.arg);
        }
    };

    explicit ViewTest(UiOptions options = {}) : UiTest(options) {
        // The clock stands at the date that `add` gives its messages, so results do not depend on
        // the day of the run.
        clock().set_date(std::chrono::seconds(noon));
        draw_init();
        txt_emoji_load();
        txt_set_emoji_images(true);
        img_init([](PictureKind, uint32_t) {});
    }

    ~ViewTest() override {
        // Theme and accent are set through free functions and outlive the fixture; without the
        // reset a test that changes them would affect the next.
        draw_shutdown();
        draw_set_theme(Theme::light);
        draw_set_accent(false, 0);
        txt_emoji_free();
    }

    /// Appends a message to the chat; the view gets it with the next `hand_over`.
    CVChatMsg& add(std::string_view utf8, Flags<MessageFlag> flags = {}) {
        CVChatMsg& message = chat.emplace_back();
        message.id = ++last_id;
        message.date = noon;
        message.flags = flags;
        message.sender = message.is_outgoing() ? 1 : 2;
        message.name = message.is_outgoing() ? "Me" : "Ada Lovelace";
        message.text = txt_from_utf8(utf8, TextFlag::multi_line);
        return message;
    }

    CVChatMsg& add_photo(Size size, std::string_view caption = "", Flags<MessageFlag> flags = {}) {
        CVChatMsg& message = add(caption, flags | MessageFlag::has_picture | MessageFlag::has_media);
        // The first message has id 101 and so picture key 1101; files count from 2000, which keeps
        // the two apart in a short chat.
        message.pic_key = 1000 + message.id;
        message.pic_w = static_cast<uint16_t>(size.width);
        message.pic_h = static_cast<uint16_t>(size.height);
        return message;
    }

    CVChatMsg& add_file(std::string_view name, std::string_view caption = "", Flags<MessageFlag> flags = {}) {
        CVChatMsg& message = add(caption, flags | MessageFlag::has_media);
        message.media_text = name;
        message.media_size = 1'572'864;
        message.doc_key = 2000 + message.id;
        return message;
    }

    CVChatMsg& add_poll(std::initializer_list<std::string_view> answers, Flags<PollFlag> flags = {}) {
        CVChatMsg& message = add("", {MessageFlag::poll, MessageFlag::has_media});
        PollBlock& poll = message.poll.emplace();
        poll.question = "Where shall we meet?";
        poll.flags = flags | PollFlag::has_poll;
        for (const std::string_view answer : answers)
            poll.answers.emplace_back().text = answer;
        return message;
    }

    void add_filler(int count) {
        // The number is read before `add` raises `last_id`, so "Filler 101." has id 101. Of five
        // messages, the first and fourth are outgoing.
        for (int i = 0; i < count; ++i)
            add(format_text("Filler %d.", last_id + 1), i % 3 == 0 ? MessageFlag::outgoing : Flags<MessageFlag>{});
    }

    // Marks the first occurrence of `part`, which must be spelled as in the converted text and
    // occur there, since the offset is not checked.
    static void mark(CVChatMsg& message, std::string_view part, EntityKind kind, std::string target = {}) {
        message.entities.push_back(
            {static_cast<uint16_t>(message.text.find(part)), static_cast<uint16_t>(part.size()), kind, target});
    }

    template <typename... Tags>
    void open_view(Size size = {600, 500}, Tags... tags) {
        // The bar comes first because the view takes the kept `scroll_bar` pointer as a tag.
        auto bar = mui::make<ScrollBar>(mui::keep(scroll_bar), MUIA_ScrollBar_Background(Slot::chat_bg));
        auto made = mui::make<ChatView>(mui::keep(view), MUIA_ChatView_ScrollPane(scroll_bar), tags...);
        view->on(MUIA_ChatView_Action, [this](ChatViewAction action) {
            // Both values are read inside the handler, before a further action can replace them.
            m_actions.push_back({action, view->get(MUIA_ChatView_ActionMsgId), view->get(MUIA_ChatView_ActionArg)});
        });
        view->on(MUIA_ChatView_ClickedLink, [this](std::string_view link) { links.emplace_back(link); });
        show(mui::hgroup(MUIA_Group_Spacing(0), std::move(made), std::move(bar)), size);
        hand_over();
    }

    void hand_over(ListChange change = ListChange::new_chat) {
        std::vector<const CVChatMsg*> messages;
        for (const CVChatMsg& message : chat)
            messages.push_back(&message);
        view->call(MUIM_ChatView_SetMessages, messages, change);
        settle();
    }

    /// The view's menu for a target, as one text; `choice` is then clicked.
    std::string menu_of(const Target& target, std::string choice = "") {
        std::string entries;
        ReactionHooks hooks;
        hooks.add_items = [&](const CVChatMsg&, int32_t, std::vector<PopupMenuItem>& items, PopupMenuCallback&) {
            for (const PopupMenuItem& item : items)
                entries += item.text + "|";
            // Items "A" and "B" give "A|B|". An empty `choice` closes the menu with Esc; for an
            // empty list no input is prepared.
            if (!items.empty())
                meanwhile([&] { choice.empty() ? press_key(RAWKEY_ESC) : click(choice); });
        };
        view->set(MUIA_ChatView_ReactionHooks, hooks);
        right_click(target);
        return entries;
    }

    /// The one action since the last call; `none` when there was none.
    Announced take_action() {
        EXPECT_LE(m_actions.size(), 1u);
        // The exchange empties the list, so asking again without a new action gives `none`.
        return m_actions.empty() ? Announced{ChatViewAction::none} : std::exchange(m_actions, {}).back();
    }

    // A deque keeps its elements in place when it grows at the end, so references from `add` and
    // the view's pointers stay valid.
    std::deque<CVChatMsg> chat;
    int32_t last_id = 100;
    ChatView* view = nullptr;
    mui::Area* scroll_bar = nullptr;
    std::vector<std::string> links;

private:
    std::vector<Announced> m_actions;
};
