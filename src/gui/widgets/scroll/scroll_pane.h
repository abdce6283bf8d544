#pragma once

#include "platform/desktop/mui/group.h"

/// The `ScrollBar` that shows and moves the pane's position. Set it once.
inline constexpr mui::Attribute<mui::Area*> MUIA_ScrollPane_Scroller{0xC3560403};
/// How far the contents are scrolled, in pixels. Ignored unless the pane is shown.
inline constexpr mui::Attribute<int32_t> MUIA_ScrollPane_Top{0xC3560404};
/// Makes the pane fit its window to its contents when it is shown, up to this share of the screen's height.
inline constexpr mui::Attribute<int32_t> MUIA_ScrollPane_FitPercent{0xC3560405};

/// Scrolls as little as will bring an object of the contents into view.
inline constexpr mui::Method<void(const mui::Area* object)> MUIM_ScrollPane_ShowObject{0xC3560481};
inline constexpr mui::Method<void()> MUIM_ScrollPane_FitContent{0xC3560482};

/// A column of objects that scrolls with the wheel and with a `ScrollBar`.
class ScrollPane : public mui::Virtgroup {
public:
    ScrollPane();
    void dispatch(mui::Request& request) override;

protected:
    void cleanup() override;
    void show() override;
    mui::EventResult handle_event(const IntuiMessage& message) override;

private:
    int32_t top() const { return get(MUIA_Virtgroup_Top); }
    int content_height() const;
    void attach(mui::Area* scroller);
    void update_scroller();
    void set_top(int32_t top);
    void show_object(const mui::Area& object);
    void fit_content();

    mui::Weak<mui::Area> m_scroller;
    int32_t m_fit_percent = 0;
    /// The height of the contents that the window was last fitted to.
    std::optional<int> m_fitted_height;
    bool m_syncing = false;
};

/// A row of the pane and a new scroll bar that drives it.
std::unique_ptr<mui::Group> with_scroll_bar(std::unique_ptr<ScrollPane> pane);
