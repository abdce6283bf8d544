#pragma once

// Where two features meet that may not include each other: the one that calls a hook here and the one that joins it
// know only this header. Without a feature that joins, a call does nothing and a question is answered empty.

#include "gui/app/hook.h"
#include "worker/protocol/keys.h"

#include <string>
#include <string_view>

struct PeerBlockChanged;
struct PhotoSet;
struct ProfileActionDone;
namespace mui {
class Window;
} // namespace mui

/// A user was blocked or unblocked, after the chat's row and the info panel have followed it.
inline Hook<void(const PeerBlockChanged& change)> blocked_peer_changed;

/// An action that a window asked for has been answered, before its failure is told: the feature that asked ends its
/// waiting and puts its window in `over`, over which the failure is then told. `over` holds the main window until then.
inline Hook<void(const ProfileActionDone& answer, mui::Window*& over)> profile_action_asked;

/// A photo change has been answered, before its failure is told: the feature whose window asked for it puts that
/// window in `over`, over which the failure is then told. `over` holds the main window until then.
inline Hook<void(const PhotoSet& answer, mui::Window*& over)> photo_change_asked;

/// An upload that a script started has ended.
inline Hook<void(DialogIndex chat, bool sent)> script_upload_ended;
/// The name of the scripting port; empty without one.
inline Hook<std::string()> scripting_port_name;

/// Whether the recent actions of a chat stand in place of its messages.
inline Hook<bool()> recent_actions_shown;

/// The service's answer on the frequent-contacts suggestions: switched off, or on.
inline Hook<void(bool disabled)> top_peers_switched;
/// The user switched the suggestions off: the frequent contacts kept so far are forgotten.
inline Hook<void()> top_peers_forgotten;

/// A line for the log window, in plain Latin-1: what `gui_log` (shell.h) and the worker's status reports say.
inline Hook<void(std::string_view line)> log_line_written;

/// The program's settings have been applied: what they place is placed again.
inline Hook<void()> program_settings_applied;

/// Whether the chat's translation is switched off, with the worker's result; the translation feature joins this, and
/// without it the answer is dropped.
inline Hook<void(DialogIndex chat, bool disabled, int32_t rc)> translation_state_arrived;

/// The notification sound's output or file has changed, for the player to load it again.
inline Hook<void(int32_t output, std::string_view file)> notification_sound_chosen;
