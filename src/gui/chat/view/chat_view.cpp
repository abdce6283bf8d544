#include "gui/chat/view/chat_view.h"

#include "gui/chat/view/view_data.h"
#include "gui/draw/wallpaper.h"
#include "gui/widgets/scroll/scroll_bar.h"

namespace {

// In font heights.
constexpr Size smallest_size{12, 4};
constexpr Size default_size{36, 20};

void connect_scroll_bar(ChatViewData& view, mui::Area* bar) {
    view.scroll_bar = bar;
    if (bar)
        bar->forward(MUIA_Prop_First, view.object, MUIA_ChatView_ScrollFirst);
    // The wallpaper goes on behind the bar's track, as one picture with the messages'.
    if (auto* scroll_bar = dynamic_cast<ScrollBar*>(bar)) {
        scroll_bar->set_backdrop(
            [&view](RastPort& port, Rect strip) { return view.paint_scroll_bar_backdrop(port, strip); });
    }
}

Point corner_point(const ChatViewData& view) {
    if (!view.object.is_shown())
        return {};
    const Rect box = view.object.inner_box();
    const ViewMetrics& metrics = *view.metrics;
    return view.to_screen(
        {box.right() - metrics.scale(6), box.y + view.bars.pinned_height(metrics) + metrics.scale(30)});
}

Point stash_menu_position(const ChatViewData& view) {
    if (!view.object.is_shown())
        return {};
    const Rect area = view.message_area();
    const Rect button = view.buttons.box(FloatingButton::stashed_draft, *view.metrics, area);
    return view.to_screen(button.empty() ? Point{area.right() - 1, area.y} : Point{button.right(), button.y});
}

void dispatch_settings(ChatViewData& view, mui::Request& request) {
    const auto lay_out = [&view] { view.invalidate_layout(); };
    const auto repaint = [&view] { view.invalidate_all(); };
    request.setter(MUIA_ChatView_ScrollPane, [&view](mui::Area* bar) { connect_scroll_bar(view, bar); });
    request.field(MUIA_ChatView_UseBuffer, view.use_buffer);
    request.field(MUIA_ChatView_TranslateHook, view.translate_hook);
    request.field(MUIA_ChatView_ActionTest, view.action_test);
    request.field(MUIA_ChatView_LinkLabelHook, view.link_label_hook);
    request.field(MUIA_ChatView_ReactionHooks, view.reaction_hooks);
    request.field(MUIA_ChatView_LogMode, view.log_mode);
    request.field(MUIA_ChatView_PreviewWidth, view.preview_width);
    request.watched(MUIA_ChatView_LinkText, view.txt_link_account, lay_out);
    request.watched(MUIA_ChatView_ColourPeer, view.colour_peer, repaint);
    request.watched(MUIA_ChatView_ColourSource, view.colour_source, repaint);

    request.watched(MUIA_ChatView_ShowNames, view.show_names, lay_out);
    request.setter(MUIA_ChatView_HeaderMessage, [&view](const CVChatMsg* header) { view.set_header(header); });
    request.getter(MUIA_ChatView_HeaderMessage, [&view] { return view.header_msg; });
    request.watched(MUIA_ChatView_ReadMaxId, view.marks.read_max_id, repaint);
    request.watched(MUIA_ChatView_EmptyText, view.empty_text, repaint);
    request.field(MUIA_ChatView_Flags, view.flags);
    request.field(MUIA_ChatView_NoDeleteId, view.no_delete_id);
}

void dispatch_floating_buttons(ChatViewData& view, mui::Request& request) {
    const auto repaint = [&view] { view.invalidate_position(); };
    request.watched(MUIA_ChatView_UnreadCount, view.buttons.unread_count, repaint);
    request.watched(MUIA_ChatView_Muted, view.buttons.muted, repaint);
    request.watched(MUIA_ChatView_MentionCount, view.buttons.mention_count, repaint);
    request.watched(MUIA_ChatView_HasNewer, view.has_newer, [&view, repaint] {
        // Down at the bottom of a list that now reaches the chat's newest message, the view follows new ones again.
        const bool is_laid_out = view.object.is_shown() && view.layout && !view.layout_is_stale;
        if (!view.has_newer && is_laid_out && view.scroll_top >= view.scroll_limit()) {
            view.at_end = true;
            view.update_scroll_range();
        }
        repaint();
    });
    request.watched(MUIA_ChatView_Button2Shown, view.buttons.offers_stash, repaint);
    request.watched(MUIA_ChatView_AttachSlot, view.attach_slot, [&view] {
        view.buttons.stop();
        view.invalidate_position();
    });
}

void dispatch_bars(ChatViewData& view, mui::Request& request) {
    const auto repaint = [&view] { view.invalidate({.top_bars = true}); };
    TopBars& bars = view.bars;
    request.watched(MUIA_ChatView_PinnedBar, bars.pinned_bar, repaint);
    request.watched(MUIA_ChatView_PinnedTitle, bars.pinned_title, repaint);
    request.watched(MUIA_ChatView_PinnedText, bars.pinned_text, repaint);
    request.watched(MUIA_ChatView_PinnedId, bars.pinned_id, repaint);
    request.watched(MUIA_ChatView_PinnedMulti, bars.pinned_multi, repaint);
    request.watched(MUIA_ChatView_PinnedCount, bars.pinned_count, repaint);
    request.watched(MUIA_ChatView_PinnedIndex, bars.pinned_index, repaint);
    request.watched(MUIA_ChatView_TopBanner, bars.top_banner, repaint);

    request.setter(MUIA_ChatView_Notice, [&view](std::string_view text) { view.show_notice(text); });
    request.getter(MUIA_ChatView_Notice, [&view] { return view.notice.text.view(); });
    request.field(MUIA_ChatView_NoticeArg, view.next_notice_button);
    request.field(MUIA_ChatView_NoticeTime, view.next_notice_ms);
}

void dispatch_reports(ChatViewData& view, mui::Request& request) {
    request.field(MUIA_ChatView_Action, view.action);
    request.field(MUIA_ChatView_OpenMedia, view.open_media);
    request.field(MUIA_ChatView_PlayVoice, view.play_voice);
    request.field(MUIA_ChatView_NeedOlder, view.need_older);
    request.field(MUIA_ChatView_ChangeCounter, view.change_counter);
    request.setter(MUIA_ChatView_ScrollFirst, [&view](int32_t first) { view.scroll_to_unit(first); });

    request.getter(MUIA_ChatView_ActionMsgId, [&view] { return view.action_subject.msg_id; });
    request.getter(MUIA_ChatView_ActionArg, [&view] { return view.action_subject.arg; });
    request.getter(MUIA_ChatView_ClickedLink, [&view] { return std::string_view(view.clicked_link); });
    request.getter(MUIA_ChatView_ClickedLinkText, [&view] { return std::string_view(view.clicked_link_text); });
    request.getter(MUIA_ChatView_LinkCopy, [&view] { return std::string_view(view.link_copy); });
    request.getter(MUIA_ChatView_PollChoice, [&view] { return view.marks.poll.options; });
    request.getter(MUIA_ChatView_AtEnd, [&view] { return view.at_end; });
    request.getter(MUIA_ChatView_VisibleFrom, [&view] { return view.visible_from; });
    request.getter(MUIA_ChatView_VisibleTo, [&view] { return view.visible_to; });
    request.getter(MUIA_ChatView_CornerPoint, [&view] { return corner_point(view); });
    request.getter(MUIA_ChatView_MenuPosition, [&view] { return stash_menu_position(view); });
    request.getter(MUIA_ChatView_PopupPos, [&view] { return view.popup_pos; });
    request.getter(MUIA_ChatView_ActionBox, [&view] { return view.bubble_on_screen(view.action_subject.msg_id); });

    const ViewMarks& marks = view.marks;
    request.getter(MUIA_ChatView_SelectionCount, [&marks] { return marks.selected_ids.size(); });
    request.getter(MUIA_ChatView_SelectedIds, [&marks] { return std::span(marks.selected_ids); });
    request.getter(MUIA_ChatView_SelMsgId, [&marks] { return marks.text.bytes.empty() ? 0 : marks.text.msg_id; });
    request.getter(MUIA_ChatView_SelStart, [&view] { return view.selected_source_text().start; });
    request.getter(MUIA_ChatView_SelEnd, [&view] { return view.selected_source_text().end; });
}

void dispatch_methods(ChatViewData& view, mui::Request& request) {
    request.method(MUIM_ChatView_SetMessages, std::bind_front(&ChatViewData::set_messages, &view));
    request.method(MUIM_ChatView_AddMessage, std::bind_front(&ChatViewData::add_message, &view));
    request.method(MUIM_ChatView_DropOldest, std::bind_front(&ChatViewData::drop_oldest, &view));
    request.method(MUIM_ChatView_Clear, [&view] { view.clear(); });
    request.method(MUIM_ChatView_ScrollToEnd, [&view] { view.scroll_to(INT32_MAX); });
    request.method(MUIM_ChatView_UpdateRedraw, [&view] { view.invalidate_all(); });
    request.method(MUIM_ChatView_ScrollToMessage, [&view](int32_t id) { return view.scroll_to_message(id); });
    request.method(MUIM_ChatView_ClearSelection, [&view] { view.clear_selection(); });
    request.method(MUIM_ChatView_Relayout, [&view] { view.invalidate_layout(); });
    request.method(MUIM_ChatView_RelayoutMessage, std::bind_front(&ChatViewData::relayout_message, &view));
    request.method(MUIM_ChatView_LastEditable, [&view] { return view.last_editable(); });
    request.method(MUIM_ChatView_NeighbourId, [&view](int32_t id, int step) { return view.neighbour_id(id, step); });
    request.method(MUIM_ChatView_MenuAction, [&view](ChatViewAction chosen) { view.menu_action(chosen); });
    request.method(MUIM_ChatView_ForgetPollChoice, [&view](int32_t id) { view.forget_poll_choice(id); });
    request.method(MUIM_ChatView_BumpCounter,
                   [&view] { view.object.set(MUIA_ChatView_ChangeCounter, view.change_counter + 1); });
}

} // namespace

ChatView::ChatView() : m_data(std::make_unique<ChatViewData>(*this)) {
    paint_all_of_inner_box();
    listen(IDCMP_MOUSEBUTTONS | IDCMP_MOUSEMOVE | IDCMP_RAWKEY);
    set_quietly(MUIA_ContextMenu, true);
}

ChatView::~ChatView() {
    m_data->end_hover();
    if (auto* bar = dynamic_cast<ScrollBar*>(m_data->scroll_bar.get()))
        bar->set_backdrop(nullptr);
}

void ChatView::dispatch(mui::Request& request) {
    dispatch_settings(*m_data, request);
    dispatch_floating_buttons(*m_data, request);
    dispatch_bars(*m_data, request);
    dispatch_reports(*m_data, request);
    dispatch_methods(*m_data, request);
    ThemedArea::dispatch(request);
}

void ChatView::setup() {
    ThemedArea::setup();
    m_data->metrics.emplace(font());
}

void ChatView::cleanup() {
    m_data->expiry_timer.stop();
    m_data->layout.reset();
    m_data->layout_is_stale = true;
    m_data->metrics.reset();
    ThemedArea::cleanup();
}

void ChatView::ask_min_max(mui::MinMax& size) {
    if (m_data->preview_width != 0) {
        const int width = scaled(m_data->preview_width);
        m_data->lay_out(width);
        size.width.add_fixed(width);
        size.height.add_fixed(m_data->layout->content_height());
        return;
    }
    const int line = font().height();
    size.width.add(smallest_size.width * line, default_size.width * line, MUI_MAXMAX);
    size.height.add(smallest_size.height * line, default_size.height * line, MUI_MAXMAX);
}

void ChatView::show() {
    img_wallpaper_scale_ahead(m_data->wallpaper_box().size()); // while the rest of the window is drawn
    m_data->ensure_layout();
    m_data->set_expiry_timer();
}

void ChatView::hide() {
    m_data->go_out_of_sight();
}

void ChatView::draw(mui::DrawKind kind) {
    ThemedArea::draw(kind);
    m_data->draw(kind);
}

mui::EventResult ChatView::handle_event(const IntuiMessage& message) {
    return m_data->handle_event(message) ? mui::EventResult::eat : mui::EventResult::pass;
}

void ChatView::context_menu_build(Point mouse) {
    m_data->right_click(mouse);
}
