#pragma once

#include "gui/widgets/editor/panel_button.h"
#include "platform/desktop/mui/group.h"
#include "platform/desktop/mui/window.h"
#include "platform/system/task.h"

/// What ends a modal run. These travel as return ids, far above the program's own.
enum RequesterCode : int32_t {
    RequesterCode_Close = 0x4356'0000,
    RequesterCode_Button = RequesterCode_Close + 1,
    /// Not an answer: it marks the end of the ids that are waiting.
    RequesterCode_QueueEnd = RequesterCode_Close + 2,
    RequesterCode_Return = RequesterCode_Close + 0x100,
    RequesterCode_Body = RequesterCode_Close + 0x101,
};

/// A modal window of some contents above a row of buttons. While it exists the other windows sleep.
class RequesterWindow {
public:
    RequesterWindow(mui::Window* over, std::string_view title, std::unique_ptr<mui::Area> contents,
                    std::unique_ptr<PanelButton> buttons);
    ~RequesterWindow();
    RequesterWindow(const RequesterWindow&) = delete;
    RequesterWindow& operator=(const RequesterWindow&) = delete;

    mui::Window& window() { return *m_window; }
    PanelButton& buttons() { return *m_buttons; }
    int pressed_button() const { return m_buttons->get(MUIA_PanelButton_Value); }

    /// The close gadget and the buttons always end a run; this adds a further way.
    template <typename T>
    void end_on(mui::Object& object, mui::Attribute<T> attribute, RequesterCode code) {
        object.on(attribute, [code] { post(code); });
    }
    void end_on_return() { end_on(window(), MUIA_Window_InputEvent, RequesterCode_Return); }

    /// Opens the window and serves the application until the user answers, or the program is asked to end (Ctrl-C,
    /// which is then signalled again for the main loop). `poll` runs at the start and after each of `poll_signals`.
    RequesterCode run(SignalMask poll_signals = 0, const std::function<void()>& poll = {});

    /// Whether a run ended by Return or by the button of this index.
    bool is_confirmed(RequesterCode code, int confirm_button = 0) const {
        return code == RequesterCode_Return || (code == RequesterCode_Button && pressed_button() == confirm_button);
    }

private:
    static void post(int32_t id);
    void take_waiting_ids();

    mui::Window* m_window;
    PanelButton* m_buttons;
    std::vector<mui::Weak<mui::Window>> m_sleepers;
    std::vector<int32_t> m_held_ids;
};

/// Groups without gaps.
template <typename... Arguments>
std::unique_ptr<mui::Group> requester_column(Arguments&&... arguments) {
    return mui::vgroup(MUIA_Group_Spacing(0), std::forward<Arguments>(arguments)...);
}

template <typename... Arguments>
std::unique_ptr<mui::Group> requester_row(Arguments&&... arguments) {
    return mui::hgroup(MUIA_Group_Spacing(0), std::forward<Arguments>(arguments)...);
}
