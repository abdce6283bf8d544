#pragma once

#include "integration/shortcuts/shortcuts.h"
#include "platform/desktop/mui/area.h"

/// Rises with each shortcut that is pressed.
inline constexpr mui::Attribute<int32_t> MUIA_KeyCapture_Triggered{0xC3560B01};
/// The last shortcut, or what was recorded: that may be `no_hotkey` (remove the binding) or `refused_hotkey`.
inline constexpr mui::Attribute<Hotkey> MUIA_KeyCapture_Key{0xC3560B02};
/// Records the next key combination, and then turns false.
inline constexpr mui::Attribute<bool> MUIA_KeyCapture_Capture{0xC3560B03};
/// Rises with each finished recording.
inline constexpr mui::Attribute<int32_t> MUIA_KeyCapture_Captured{0xC3560B04};
/// At creation: catches every bound key and the built-in ones, and makes its window the main window.
inline constexpr mui::Attribute<bool> MUIA_KeyCapture_Global{0xC3560B05};
/// Every change is notified.
inline constexpr mui::Attribute<bool> MUIA_KeyCapture_CtrlHeld{0xC3560B06};
/// At creation: catches the keys of this one action.
inline constexpr mui::Attribute<HotkeyAction> MUIA_KeyCapture_Action{0xC3560B07};

/// An invisible object that hears its window's keys before any other. It has no width, so it belongs in a row.
class KeyCapture : public mui::Area {
public:
    KeyCapture();

    void dispatch(mui::Request& request) override;

protected:
    void setup() override;
    void cleanup() override;
    void ask_min_max(mui::MinMax& size) override;
    mui::EventResult handle_event(const IntuiMessage& message) override;

private:
    void follow_ctrl(const IntuiMessage& message);
    void record(Hotkey key);
    Hotkey shortcut_for(Hotkey key, const IntuiMessage& message) const;
    bool is_typing() const;

    Hotkey m_key;
    HotkeyAction m_action = HotkeyAction::none;
    int32_t m_triggered = 0;
    int32_t m_captured = 0;
    bool m_global = false;
    bool m_capturing = false;
    bool m_ctrl_held = false;
};
