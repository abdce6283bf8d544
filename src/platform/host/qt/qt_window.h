#pragma once

#include "platform/host/qt/canvas.h"

namespace host {

class QtWindow final : public Window {
public:
    /// `popups` is the host's list of shown popups, of which the last holds the pointer. `icon` is the host's program
    /// icon, which a normal window is given as its native window is made (see `Canvas::give_icon`).
    QtWindow(const WindowOptions& options, WindowClient& client, std::vector<QtWindow*>& popups, const QIcon& icon);
    ~QtWindow() override;

    void show() override;
    void present(Rect area) override { m_canvas.refresh(area); }
    std::span<uint32_t> lend_pixels() override { return m_canvas.lend_pixels(); }
    void pass_done() override { m_canvas.pass_done(); }
    void set_box(Rect box) override { m_canvas.place(box); }
    Rect decoration() const override;
    void set_size_limits(Size smallest, Size largest) override { m_canvas.limit(smallest, largest); }
    void set_title(std::string_view title) override;
    void set_menus(std::span<const MenuEntry> menus, const MenuColors& colors) override;
    void set_pointer_shape(PointerShape shape) override;
    void set_minimized(bool minimized) override;
    void to_front() override { m_canvas.raise(); }
    void activate() override;

    QWidget& widget() { return m_canvas; }

private:
    WindowKind m_kind;
    WindowClient& m_client;
    std::vector<QtWindow*>& m_popups;
    Canvas m_canvas;
};

} // namespace host
