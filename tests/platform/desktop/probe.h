/*
 * Stands in a window as a gadget whose dealings with the toolkit a test can steer and read back.
 * Requests reach dispatch, which offers the probe's own attributes and method before handing the
 * request on to Area. Most of the overridden hooks add a word to one diary, so its text gives the
 * order of the calls, while size limits and event results come from public members that the test
 * sets.
 */
#pragma once

#include "platform/desktop/mui/area.h"

inline constexpr mui::Attribute<int> MUIA_Probe_Level{0xC356FF01};
inline constexpr mui::Attribute<std::string_view> MUIA_Probe_Name{0xC356FF02};
inline constexpr mui::Method<int(int amount)> MUIM_Probe_Add{0xC356FF01};

/// A custom class that draws its name and keeps a diary of what happens to it.
class Probe : public mui::Area {
public:
    using Area::listen;

    void dispatch(mui::Request& request) override {
        request.field(MUIA_Probe_Level, m_level);
        request.watched(MUIA_Probe_Name, m_name, [this] { redraw(); });
        // Answers with the new level: from 0, adding 5 and then 3 gives 5 and then 8.
        request.method(MUIM_Probe_Add, [this](int amount) { return m_level += amount; });
        Area::dispatch(request);
    }

    std::string take_diary() { return std::exchange(m_diary, {}); }

    mui::MinMax limits{{10, 50, MUI_MAXMAX}, {10, 30, MUI_MAXMAX}};
    std::function<mui::EventResult(const IntuiMessage&)> on_event;
    std::function<void()> on_draw;

protected:
    void setup() override { note("setup"); }
    void cleanup() override { note("cleanup"); }
    void show() override { note("show"); }
    void hide() override { note("hide"); }
    void go_active() override { note("active"); }
    void go_inactive() override { note("inactive"); }
    void context_menu_build(Point) override { note("menu"); }
    void ask_min_max(mui::MinMax& size) override { size = limits; }
    // Set on_event before an event can arrive: calling an empty std::function throws, whereas
    // on_draw may stay empty.
    mui::EventResult handle_event(const IntuiMessage& message) override { return on_event(message); }

    void draw(mui::DrawKind kind) override {
        Area::draw(kind);
        note(kind == MADF_DRAWOBJECT ? "draw" : "update");
        Move(rast_port(), box().x, box().y + font().baseline());
        DrawText(rast_port(), m_name);
        if (on_draw)
            on_draw();
    }

private:
    // The space goes before each entry but the first, so setup and then show read "setup show".
    void note(const std::string& entry) { m_diary += (m_diary.empty() ? "" : " ") + entry; }

    int m_level = 0;
    std::string m_name;
    std::string m_diary;
};

template <typename... Arguments>
std::unique_ptr<Probe> probe(Probe*& handle, Arguments&&... arguments) {
    return mui::make<Probe>(mui::keep(handle), std::forward<Arguments>(arguments)...);
}
