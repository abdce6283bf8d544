/*
 * Scrolls a group of children vertically, keeps an attached scroller in step and can fit the
 * window's height to the content. The wheel, the scroller and requests to show an object all go
 * through `set_top`, which moves the group and then updates the scroller. The scroller in turn
 * forwards its position to the pane, and `m_syncing` breaks that circle.
 */
#include "gui/widgets/scroll/scroll_pane.h"

#include "gui/widgets/scroll/scroll_bar.h"
#include "platform/desktop/mui/window.h"
#include "platform/desktop/screen.h"

#include <algorithm>

namespace {

constexpr int lines_per_notch = 3;

} // namespace

ScrollPane::ScrollPane() {
    listen(IDCMP_RAWKEY);
}

void ScrollPane::dispatch(mui::Request& request) {
    request.setter(MUIA_ScrollPane_Scroller, [this](mui::Area* scroller) { attach(scroller); });
    request.setter(MUIA_ScrollPane_Top, [this](int32_t wanted) { set_top(wanted); });
    request.field(MUIA_ScrollPane_FitPercent, m_fit_percent);
    request.method(MUIM_ScrollPane_ShowObject, [this](const mui::Area* object) {
        if (object && object->is_shown())
            show_object(*object);
    });
    request.method(MUIM_ScrollPane_FitContent, [this] { fit_content(); });
    Virtgroup::dispatch(request);
}

void ScrollPane::attach(mui::Area* scroller) {
    // The pane keeps a plain pointer and does not own the scroller.
    m_scroller = scroller;
    if (scroller)
        scroller->forward(MUIA_Prop_First, *this, MUIA_ScrollPane_Top);
}

void ScrollPane::cleanup() {
    // Lets the next show after a new setup fit the window again.
    m_fitted_height.reset();
}

void ScrollPane::show() {
    update_scroller();
    // Resizing shows the pane anew, and a height that the user chose must not be undone.
    if (m_fit_percent != 0 && m_fitted_height != content_height()) {
        // Noted before the push, so that the show caused by the resizing finds the same height and
        // does not fit again.
        m_fitted_height = content_height();
        push([this] { fit_content(); });
    }
}

mui::EventResult ScrollPane::handle_event(const IntuiMessage& message) {
    if (message.wheel() == 0)
        return mui::EventResult::pass;
    set_top(top() + message.wheel() * lines_per_notch * font().height());
    return mui::EventResult::eat;
}

void ScrollPane::update_scroller() {
    if (!m_scroller)
        return;
    // Setting the position makes the scroller forward it back to `set_top`, which ignores it while
    // this flag is up.
    m_syncing = true;
    m_scroller->set(MUIA_Prop_Entries(get(MUIA_Virtgroup_Height)), MUIA_Prop_Visible(inner_box().height),
                    MUIA_Prop_First(top()));
    m_syncing = false;
}

void ScrollPane::set_top(int32_t top) {
    if (!is_shown() || m_syncing)
        return;
    set(MUIA_Virtgroup_Top, top);
    // Reads the position back from the group, so the scroller shows what was actually applied.
    update_scroller();
}

void ScrollPane::show_object(const mui::Area& object) {
    // In a pane 100 high, an object at 120 to 150 has 50 pixels of overhang and scrolls by 50; one
    // starting 30 above the edge scrolls by -30. A fully visible one gives 0.
    const int above = object.box().y - inner_box().y;
    const int overhang = object.box().bottom() - inner_box().bottom();
    // Of an object that is higher than the pane, the top wins.
    set_top(top() + std::min(above, std::max(overhang, 0)));
}

int ScrollPane::content_height() const {
    int height = 0;
    int gap = 0;
    for (const auto& child : children()) {
        // The gap is 0 before the first child and the spacing afterwards: three children of 20
        // with a spacing of 4 make 68.
        if (child->takes_room())
            height += child->min_max().height.def + std::exchange(gap, spacing());
    }
    return height;
}

void ScrollPane::fit_content() {
    if (m_fit_percent == 0 || !is_shown())
        return;
    const Rect work_area = screen().work_area();
    Rect wanted = window()->box();
    // Swaps the pane's present height for that of its content. A window of 400 with a pane of 300
    // and content of 500 wants 600, up to the given share of the work area.
    const int height = std::min(wanted.height + content_height() - inner_box().height, //
                                m_fit_percent * work_area.height / 100);
    // The window's minimum height takes precedence over that share.
    wanted.height = std::max(height, window()->root()->min_max().height.min);
    if (wanted.height == window()->box().height)
        return;
    // Moves the window up if its bottom would leave the work area, but not beyond the area's top.
    wanted.y = std::max(work_area.y, std::min(wanted.y, work_area.bottom() - wanted.height));
    window()->ChangeWindowBox(wanted);
}

std::unique_ptr<mui::Group> with_scroll_bar(std::unique_ptr<ScrollPane> pane) {
    auto bar = mui::make<ScrollBar>();
    // Must precede the moves below, after which `pane` and `bar` are empty.
    pane->set(MUIA_ScrollPane_Scroller, bar.get());
    return mui::hgroup(MUIA_Group_Spacing(0), std::move(pane), std::move(bar));
}
