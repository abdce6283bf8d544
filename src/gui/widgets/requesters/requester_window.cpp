#include "gui/widgets/requesters/requester_window.h"

#include "platform/desktop/mui/application.h"

#include "platform/desktop/screen.h"

namespace {

struct {
    std::function<SignalMask()> signals;
    std::function<void()> serve;
} served_meanwhile;

std::function<void()> give_way_to_requester;

/// Those that run, the latest last.
std::vector<mui::Window*> waiting_requesters;

SignalMask served_signals() {
    return served_meanwhile.signals ? served_meanwhile.signals() : 0;
}

bool is_requester_code(int32_t id) {
    return id >= RequesterCode_Close && id <= RequesterCode_Body;
}

/// No height, and the width that the window's title needs beside the buttons of its frame, as far as the screen
/// allows: the window manager draws the title, and cuts it off where the window ends.
class TitleRoom final : public mui::Area {
protected:
    void ask_min_max(mui::MinMax& size) override {
        const std::string_view title = window()->get(MUIA_Window_Title);
        // Frames often write their titles larger than the windows' own font: a quarter more is left for that.
        const int title_width = font().width(title, FSF_BOLD) * 5 / 4;
        const int needed = title.empty() ? 0 : title_width + frame_room * font().height();
        const int width = std::min(needed, screen().work_area().width);
        size.width.add(width, width, MUI_MAXMAX);
    }

private:
    /// In lines of the font: the close, minimise and maximise buttons, the frame's edges and the gaps at the title.
    static constexpr int frame_room = 7;
};

} // namespace

void requester_serve_meanwhile(std::function<SignalMask()> signals, std::function<void()> serve) {
    served_meanwhile = {std::move(signals), std::move(serve)};
}

void requester_on_opening(std::function<void()> give_way) {
    give_way_to_requester = std::move(give_way);
}

bool requester_raise() {
    for (mui::Window* window : waiting_requesters) {
        if (window->is_open())
            window->call(MUIM_Window_ToFront);
    }
    if (waiting_requesters.empty() || !waiting_requesters.back()->is_open())
        return false;
    waiting_requesters.back()->set(MUIA_Window_Activate, true);
    return true;
}

RequesterWindow::RequesterWindow(mui::Window* over, std::string_view title, std::unique_ptr<mui::Area> contents,
                                 std::unique_ptr<PanelButton> buttons)
    : m_buttons(buttons.get()) {
    for (mui::Window* other : mui::application().windows()) {
        if (other->is_open()) {
            other->set(MUIA_Window_Sleep, true);
            m_sleepers.emplace_back(other);
        }
    }
    m_window = mui::application().add(
        mui::make<mui::Window>(MUIA_Window_Title(title), MUIA_Window_RefWindow(over), MUIA_Window_SizeGadget(false),
                               requester_column(MUIA_Background(draw_pen_spec(Slot::panel_bg)), mui::make<TitleRoom>(),
                                                std::move(contents), std::move(buttons))));
    end_on(*m_window, MUIA_Window_CloseRequest, RequesterCode_Close);
    end_on(*m_buttons, MUIA_PanelButton_Value, RequesterCode_Button);
}

RequesterWindow::~RequesterWindow() {
    mui::application().remove(*m_window);
    for (const mui::Weak<mui::Window>& sleeper : m_sleepers) {
        if (sleeper)
            sleeper->set(MUIA_Window_Sleep, false);
    }
    take_waiting_ids();
    for (const int32_t id : m_held_ids)
        post(id);
}

void RequesterWindow::post(int32_t id) {
    mui::application().call(MUIM_Application_ReturnID, id);
}

/// Ids that arrived after the answer would otherwise overtake those that are held.
void RequesterWindow::take_waiting_ids() {
    post(RequesterCode_QueueEnd);
    SignalMask signals = 0;
    for (int32_t id = 0; id != RequesterCode_QueueEnd;
         id = mui::application().call(MUIM_Application_NewInput, signals)) {
        if (id != 0 && !is_requester_code(id))
            m_held_ids.push_back(id);
    }
}

RequesterCode RequesterWindow::run(SignalMask poll_signals, const std::function<void()>& poll) {
    if (const std::function<void()> give_way = std::exchange(give_way_to_requester, {}))
        give_way();
    m_window->set(MUIA_Window_Open, true);
    waiting_requesters.push_back(m_window);
    const struct Ended {
        mui::Window* window;
        ~Ended() { std::erase(waiting_requesters, window); }
    } ended{m_window};
    if (poll)
        poll();
    while (m_window->is_open()) {
        SignalMask signals = 0;
        const int32_t id = mui::application().call(MUIM_Application_NewInput, signals);
        if (is_requester_code(id))
            return static_cast<RequesterCode>(id);
        if (id != 0)
            m_held_ids.push_back(id);
        if (signals == 0 || !m_window->is_open())
            continue;
        const SignalMask served = served_signals();
        const SignalMask received = Wait(signals | poll_signals | served | SIGBREAKF_CTRL_C);
        if (received & SIGBREAKF_CTRL_C) {
            // The program is asked to end: the question goes unanswered, and the request is left for the main loop.
            Signal(FindTask(), SIGBREAKF_CTRL_C);
            return RequesterCode_Close;
        }
        if ((received & served) && served_meanwhile.serve)
            served_meanwhile.serve();
        if ((received & poll_signals) && poll)
            poll();
    }
    return RequesterCode_Close;
}
