#include "gui/widgets/key_capture.h"

#include "integration/shortcuts/editor_guard.h"
#include "platform/desktop/mui/window.h"

namespace {

constexpr int event_priority = 10;

/// Without a qualifier only the function keys make shortcuts, and the deleting keys remove one.
Hotkey recorded_value(Hotkey key) {
    if (key.qualifier != 0)
        return key;
    if (key == raw_hotkey(0, RAWKEY_BACKSPACE) || key == raw_hotkey(0, RAWKEY_DEL))
        return no_hotkey;
    const bool is_function_key = key.key >= Hotkey::raw + RAWKEY_F1 && key.key <= Hotkey::raw + RAWKEY_F10;
    return is_function_key ? key : refused_hotkey;
}

} // namespace

KeyCapture::KeyCapture() {
    listen(IDCMP_RAWKEY, event_priority);
}

void KeyCapture::dispatch(mui::Request& request) {
    request.field(MUIA_KeyCapture_Global, m_global);
    request.field(MUIA_KeyCapture_Action, m_action);
    request.field(MUIA_KeyCapture_Capture, m_capturing);
    request.getter(MUIA_KeyCapture_Key, [this] { return m_key; });
    request.getter(MUIA_KeyCapture_Triggered, [this] { return m_triggered; });
    request.getter(MUIA_KeyCapture_Captured, [this] { return m_captured; });
    request.getter(MUIA_KeyCapture_CtrlHeld, [this] { return m_ctrl_held; });
    Area::dispatch(request);
}

void KeyCapture::setup() {
    if (m_global)
        hotkey_guard_main_window(window());
    if (m_action != HotkeyAction::none)
        hotkey_guard_action(window(), m_action);
}

void KeyCapture::cleanup() {
    if (m_global)
        hotkey_release_main_window(window());
    if (m_action != HotkeyAction::none)
        hotkey_release_action(window());
    m_capturing = false;
    m_ctrl_held = false;
}

void KeyCapture::ask_min_max(mui::MinMax& size) {
    size.height.add_stretching(0);
}

mui::EventResult KeyCapture::handle_event(const IntuiMessage& message) {
    follow_ctrl(message);
    if (!message.is_key_down() || message.wheel() != 0)
        return mui::EventResult::pass;
    const std::optional<Hotkey> key = hotkey_from_event(message);
    if (!key)
        return mui::EventResult::pass;
    if (m_capturing) {
        record(*key);
        return mui::EventResult::eat;
    }
    const Hotkey shortcut = shortcut_for(*key, message);
    if (shortcut.empty())
        return mui::EventResult::pass;
    m_key = shortcut;
    announce(MUIA_KeyCapture_Triggered, ++m_triggered);
    return mui::EventResult::eat;
}

void KeyCapture::follow_ctrl(const IntuiMessage& message) {
    const bool is_ctrl_key = (message.code & ~IECODE_UP_PREFIX) == RAWKEY_CONTROL;
    const bool held = is_ctrl_key ? message.is_key_down() : message.holds(IEQUALIFIER_CONTROL);
    if (std::exchange(m_ctrl_held, held) != held)
        announce(MUIA_KeyCapture_CtrlHeld, held);
}

void KeyCapture::record(Hotkey key) {
    m_key = recorded_value(key);
    m_capturing = false;
    announce(MUIA_KeyCapture_Captured, ++m_captured);
}

Hotkey KeyCapture::shortcut_for(Hotkey key, const IntuiMessage& message) const {
    if (m_action != HotkeyAction::none)
        return hotkey_is_bound(key, m_action) ? key : no_hotkey;
    if (!m_global)
        return no_hotkey;
    if (const std::optional<Hotkey> builtin = hotkey_builtin(key))
        return *builtin;
    if (!(key.qualifier & (Hotkey::ctrl | Hotkey::alt)) && !is_typing()
        && hotkey_map_char(message, message.qualifier & IEQUALIFIER_SHIFT) == '?')
        return builtin_question_mark;
    return hotkey_action_for_key(key) != HotkeyAction::none ? key : no_hotkey;
}

bool KeyCapture::is_typing() const {
    const Area* active = window()->active_object();
    return active && active->try_get(MUIA_String_Contents);
}
