/*
 * Ties together the parts of the list widget, which share one state and one viewport. Requests
 * enter through dispatch(), which handles a few attributes itself and then passes the request to
 * the parts and the base class. Input events go to the input part, while drawing first asks the
 * viewport which area needs paint. The font pointer in the shared state is set only between
 * setup() and cleanup().
 */
#include "gui/chat/list/chat_list.h"

#include "gui/chat/list/control/chooser.h"
#include "gui/chat/list/control/input.h"
#include "gui/chat/list/control/key_cursor.h"
#include "gui/chat/list/control/menus.h"
#include "gui/chat/list/control/profile_updates.h"
#include "gui/chat/list/control/reports.h"
#include "gui/chat/list/control/row_updates.h"
#include "gui/chat/list/paint/frame.h"
#include "gui/chat/list/paint/index_bar.h"
#include "gui/chat/list/panel/sign_animation.h"
#include "gui/draw/draw_buffer.h"
#include "gui/draw/image_cache.h"

namespace {

constexpr std::chrono::seconds notice_time{3};

} // namespace

// Members are built in this order and destroyed in reverse. Later ones take references to earlier
// ones, so `list`, `view` and `context` must stay ahead of the parts that are given them.
struct ChatList::Parts {
    explicit Parts(ChatList& owner) : object(owner) {}

    ChatList& object;
    ListState list;
    ListViewport view{object, list};
    ListContext context{object, list, view};

    IndexBar index_bar{list, [this](Rect part) { view.repaint(part); }};
    SignAnimation sign{list, [this](Rect part) { view.repaint(part); }};
    ListReports reports;
    RowUpdates rows{context};
    ProfileUpdates profile{context};
    RowChooser chooser{context};
    KeyCursor cursor{context, chooser};
    ListInput input{context, chooser, cursor, index_bar};
    ListMenus menus{context, chooser, index_bar};

    DrawBuffer buffer;
    mui::Timer notice_timer;
    int32_t buffering = automatic_buffering;
    int32_t short_list_rows = 1;
    bool has_title = false;
    bool has_back_arrow = false;

    // A notice that comes while the object is not set up is dropped, not kept for later. The timer
    // ends a notice by calling this again with an empty text.
    void show_notice(std::string_view text) {
        list.notice = object.is_set_up() ? text : std::string_view();
        if (list.notice.empty())
            notice_timer.stop();
        else
            notice_timer.start_once(notice_time, [this] { show_notice({}); });
        view.repaint();
    }

    // Later layers cover earlier ones, so the notice lies over the rows, the sign and the index
    // bar. `area` is the whole list even for a partial repaint, because positions are counted from
    // its origin; the clip in draw() limits what changes.
    void paint(RastPort& port, Rect area) {
        ChatList_DrawRows(list, port, area);
        sign.draw(port, area.origin());
        index_bar.draw(port, area.origin());
        draw_notice(list, port, area);
    }
};

// The hold belongs to the viewport class, not to one list, so it applies to all lists at once.
void ChatList_HoldRedraw(bool hold) {
    ListViewport::hold_redraws(hold);
}

ChatList::ChatList() : m_parts(std::make_unique<Parts>(*this)) {
    paint_all_of_inner_box();
    listen_for_input();
}

// Defined here because `Parts` is incomplete in the header, and the `unique_ptr` needs the full
// type to delete it.
ChatList::~ChatList() = default;

void ChatList::dispatch(mui::Request& request) {
    Parts& parts = *m_parts;
    ListState& list = parts.list;
    request.field(MUIA_ChatList_Mode, list.mode);
    request.field(MUIA_ChatList_Compact, list.compact);
    request.field(MUIA_ChatList_BackArrow, parts.has_back_arrow);
    // Only the fact that a title was given is noted here; created() chooses the header style by
    // it.
    request.setter(MUIA_ChatList_Title, [&](std::string_view) { parts.has_title = true; });
    request.field(MUIA_ChatList_DoubleBuffer, parts.buffering);
    request.field(MUIA_ChatList_Rows, parts.short_list_rows);
    // The rows of a member list follow the pointer, so a new kind can change whether mouse moves
    // are needed.
    request.field(MUIA_ChatList_MemberListKind, list.member_list, [&] {
        list.search_shown = list.is_member_list();
        parts.view.invalidate();
        listen_for_input();
    });
    request.watched(MUIA_ChatList_EmptyText, list.empty_text, [&] { parts.view.repaint(); });
    request.watched(MUIA_ChatList_FootNote, list.foot_note, [&] { parts.view.foot_note_changed(); });
    request.setter(MUIA_ChatList_ScrollPane, [&](mui::Object* bar) { parts.view.attach_scroll_bar(bar); });
    request.setter(MUIA_ChatList_ScrollTop, [&](int32_t first) { parts.view.follow_scroll_bar(first); });
    request.setter(MUIA_ChatList_Notice, [&](std::string_view text) { parts.show_notice(text); });
    request.method(MUIM_ChatList_HideNotice, [&] { parts.show_notice({}); });

    parts.reports.dispatch(request);
    parts.rows.dispatch(request);
    parts.profile.dispatch(request);
    parts.chooser.dispatch(request);
    parts.cursor.dispatch(request);
    parts.menus.dispatch(request);
    ThemedArea::dispatch(request);
}

void ChatList::created() {
    // A header given both a back arrow and a title gets the back arrow's style.
    if (m_parts->has_back_arrow)
        m_parts->list.header.style = HeaderStyle::back_arrow;
    else if (m_parts->has_title)
        m_parts->list.header.style = HeaderStyle::title;
    set_quietly(MUIA_ContextMenu, true);
    // Tab stops at a picker and at the list of chats, whose cursor keys are then their own.
    if (m_parts->list.has_key_cursor() || m_parts->list.mode == ChatListMode::chats)
        set_quietly(MUIA_CycleChain, true);
    // The constructor's call ran before the mode was known, and the mode decides the priority.
    listen_for_input();
}

// Called again wherever the answer may have changed. Mouse moves are asked for only while the
// input part wants them, which spares the list a message for every move of the pointer.
void ChatList::listen_for_input() {
    // A picker, and the chat list below its search field, hear keys before the editors, so that typing in them can go
    // on to the search field.
    constexpr int ahead_of_editors = 2;
    const bool is_ahead = m_parts->list.has_key_cursor() || m_parts->list.mode == ChatListMode::chats;
    listen(IDCMP_MOUSEBUTTONS | IDCMP_RAWKEY | (m_parts->input.wants_moves() ? IDCMP_MOUSEMOVE : 0),
           is_ahead ? ahead_of_editors : 0);
}

void ChatList::setup() {
    ThemedArea::setup();
    m_parts->list.font = &font();
}

// Undoes setup() in reverse: the parts are stopped while the font is still set, and the pointer to
// it is cleared before the base class cleans up.
void ChatList::cleanup() {
    m_parts->show_notice({});
    m_parts->profile.clear_action_text();
    m_parts->rows.stop_timers();
    m_parts->index_bar.stop();
    m_parts->input.cancel();
    m_parts->cursor.forget();
    m_parts->list.font = nullptr;
    ThemedArea::cleanup();
}

void ChatList::ask_min_max(mui::MinMax& size) {
    const ChatListMode mode = m_parts->list.mode;
    const ListMetrics metrics = measure_list(m_parts->list);
    const int line = metrics.font_height;
    if (mode == ChatListMode::header || mode == ChatListMode::short_list) {
        // A header is one row high whatever `MUIA_ChatList_Rows` says, and a short list given 0 or
        // less still gets one.
        const int rows = mode == ChatListMode::header ? 1 : std::max(m_parts->short_list_rows, 1);
        size.width.add(8 * line, 30 * line, MUI_MAXMAX);
        size.height.add_fixed(rows * metrics.row_height);
    } else {
        // A profile's header of its members holds their count in capitals beside two icons: twelve lines cut a count
        // of two digits to its first.
        const int narrowest = mode == ChatListMode::info_panel ? 17 : 12;
        // Widths grow with the font: at a height of 13 an info panel needs at least 221 pixels and
        // the list of chats 156, with 312 as the latter's default.
        size.width.add(narrowest * line, (mode == ChatListMode::chats ? 24 : 20) * line, MUI_MAXMAX);
        size.height.add(6 * line, 24 * line, MUI_MAXMAX);
    }
}

// The size is stored before the viewport is invalidated, so that the next layout works with the
// new one.
void ChatList::show() {
    m_parts->list.size = inner_box().size();
    m_parts->view.invalidate();
}

void ChatList::go_active() {
    m_parts->cursor.keyboard_changed(true);
}

void ChatList::go_inactive() {
    m_parts->cursor.keyboard_changed(false);
}

void ChatList::hide() {
    m_parts->sign.stop();
    draw_buffer_free(m_parts->buffer);
}

void ChatList::draw(mui::DrawKind kind) {
    ThemedArea::draw(kind);
    const Rect area = inner_box();
    // The viewport answers in the list's own coordinates, hence the shift to those of the window.
    // An empty part means there is nothing to paint.
    const Rect part = m_parts->view.begin_drawing(kind).translated(area.origin());
    if (part.empty())
        return;
    const PictureTarget target(*this);
    // A whole repaint goes through the buffer. A smaller one is painted straight to the window,
    // with everything outside the part clipped away.
    if (part == area) {
        draw_buffered(rast_port(), area, m_parts->buffer, m_parts->buffering,
                      [this](RastPort& port, Rect box) { m_parts->paint(port, box); });
        draw_buffer_free(m_parts->buffer); // shown now; the next whole paint draws every pixel again
    } else {
        const ClipScope clipped(rast_port(), part);
        m_parts->paint(rast_port(), area);
    }
}

mui::EventResult ChatList::handle_event(const IntuiMessage& message) {
    // Handling an event can report to the application, which may dispose of this list in response.
    // The weak reference tells whether `m_parts` may still be touched; the result is a local copy
    // and can be returned either way.
    const mui::Weak<ChatList> self(this);
    const mui::EventResult result = m_parts->input.handle(message);
    if (self)
        listen_for_input();
    return result;
}

void ChatList::context_menu_build(Point mouse) {
    m_parts->menus.open_at(mouse);
}
