/*
 * Gives the chat list tests their rows and the fixture they run in. Small builders make rows whose
 * setters can be chained, and the fixture shows a list in a window, adds such rows and lets it
 * settle before a test looks at it. A test then reads the list's attributes and methods or what
 * stands on the screen. Opening a list has to come first, because the other helpers go through the
 * pointer that it sets.
 */
#pragma once

#include "base/ascii.h"
#include "gui/chat/list/chat_list.h"
#include "gui/draw/lifetime.h"
#include "support/ui/ui_test.h"

using Names = std::vector<std::string>;

/// Builds a row: `user(1, "Ada").with(RowFlag::pinned).unread(3)`.
struct Row : ChatListRow {
    Row& with(Flags<RowFlag> more) { return set(&Row::flags, flags | more); }
    Row& with(Flags<RowFlag2> more) { return set(&Row::flags2, flags2 | more); }
    Row& unread(int32_t count) { return set(&Row::unread_count, count); }
    Row& aged(int32_t seconds) { return set(&Row::top_date, time_now() - seconds); }
    Row& muted() { return set(&Row::mute_until, muted_forever); }
    Row& says(std::string_view text) { return set(&Row::preview, text).set(&Row::top_message_id, 10); }
    Row& online() { return set(&Row::status_kind, UserStatusKind::online).set(&Row::status_time, time_now() + 300); }
    Row& seen(int32_t seconds_ago) {
        return set(&Row::status_kind, UserStatusKind::offline).set(&Row::status_time, time_now() - seconds_ago);
    }

    // Field and Value are deduced apart, so a literal can be assigned to a field of another type.
    // Returning Row keeps Row's own setters at hand for the rest of the chain.
    template <typename Field, typename Value>
    Row& set(Field ChatListRow::*field, const Value& value) {
        this->*field = value;
        return *this;
    }

    // Lets a Row stand where an owned ChatListRow is wanted: the base part is copied into a new
    // object, and the Row can be used again.
    operator std::unique_ptr<ChatListRow>() const { return std::make_unique<ChatListRow>(*this); }
};

/// The higher its id, the older a row's last message is.
inline Row peer(PeerKind kind, int32_t id, std::string_view title) {
    // Key and age follow from the id: id 3 gets the key 1003 and a last message 180 seconds old.
    return Row()
        .set(&Row::id, id)
        .set(&Row::kind, kind)
        .set(&Row::peer_key, PeerKey(1000 + id))
        .set(&Row::id_text, std::to_string(id))
        .set(&Row::title, title)
        .aged(60 * id);
}
inline Row user(int32_t id, std::string_view name) {
    return peer(PeerKind::user, id, name);
}
inline Row contact(int32_t id, std::string_view name) {
    return user(id, name).with(RowFlag::contact);
}
inline Row group(int32_t id, std::string_view title) {
    return peer(PeerKind::channel, id, title);
}
inline Row channel(int32_t id, std::string_view title) {
    return group(id, title).with(RowFlag::broadcast);
}

inline void fill(ChatList& list, const std::vector<Row>& rows) {
    for (const Row& row : rows)
        list.call(MUIM_ChatList_AddChats, row);
}

/// Counts how often it is drawn.
class CountingList : public ChatList {
public:
    int draws = 0;

protected:
    void draw(mui::DrawKind kind) override {
        ++draws;
        ChatList::draw(kind);
    }
};

class ListTest : public UiTest {
protected:
    explicit ListTest(UiOptions options = {}) : UiTest(options) { draw_init(); }

    void TearDown() override {
        UiTest::TearDown();
        draw_set_theme(Theme::light);
        draw_shutdown();
    }

    // Reads `size` here, so a test that wants another window sets it before. The attributes are in
    // force before the first row arrives.
    void open_list(ChatListMode mode, const std::vector<Row>& rows, auto... attributes) {
        list = show(mui::make<CountingList>(MUIA_ChatList_Mode(mode), attributes...), size);
        fill(*list, rows);
        settle();
    }

    void set_profile(const Row& profile) {
        list->call(MUIM_ChatList_SetProfile, profile);
        settle();
    }

    Names shown_names() {
        Names names;
        // The count of names so far is the next index, so the null after the last row ends the
        // loop.
        while (const ChatListRow* row = list->call(MUIM_ChatList_GetShownRow, static_cast<int32_t>(names.size())))
            names.push_back(row->title.str());
        settle();
        return names;
    }

    /// The values that an attribute is set to from now on.
    template <typename Recorded = void, typename T>
    auto& record(mui::Attribute<T> attribute) {
        using Value = std::conditional_t<std::is_void_v<Recorded>, T, Recorded>;
        // The handler shares ownership of the vector, so the returned reference stays good for as
        // long as the list keeps the handler.
        const auto values = std::make_shared<std::vector<Value>>();
        list->on(attribute, [values](const T& value) { values->emplace_back(value); });
        return *values;
    }

    /// A point on the line of a text, `inset` pixels of an unscaled desktop from the list's right edge.
    Point right_of(std::string_view text, int inset) {
        return {box_of(list).right() - scaled(inset), locate(text).box.center().y};
    }

    /// A point given from the list's top left corner for an unscaled desktop, where the scale puts it; a negative x
    /// counts from the right edge.
    Point in_list(int x, int y) {
        const Rect box = box_of(list);
        return {x < 0 ? box.right() - scaled(-x) : box.x + scaled(x), box.y + scaled(y)};
    }

    void pick_from_menu(const Target& row, std::string_view entry) {
        meanwhile([=, this] { click(entry); });
        right_click(row);
    }

    /// What the row's menu adds to the screen.
    Names menu_of(const Target& row) {
        const std::string before = '\n' + screen_text();
        Names entries;
        meanwhile([&] {
            const std::string during = screen_text();
            for (const std::string_view line : split(during, '\n')) {
                // An entry whose text was already on the screen before the menu opened is left
                // out.
                if (!line.empty() && !contains(before, line))
                    entries.emplace_back(line);
            }
            // Escape closes the menu without choosing, so that looking at it triggers nothing.
            press_key(RAWKEY_ESC);
        });
        right_click(row);
        return entries;
    }

    Size size{320, 600};
    CountingList* list = nullptr;
};
