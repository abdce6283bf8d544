#pragma once

/// Where features must act in a certain order, this list is the order: within each phase, from top to bottom. Steps of
/// equal rank must not depend on each other.
enum class Rank {
    /// In every phase: before all others.
    first,

    // Start: settings take effect before any window exists.
    theme,
    chat_background,

    // Build
    main_window,
    main_window_parts, ///< whatever adds to the main window or listens to its objects
    log_window,
    dialog_window,
    start_window,

    // Open
    first_window,
    open_log_window,

    // The worker has started
    session_start,

    // After each input
    reset_send_options,
    compose_state,
    bot_keyboard,

    // Esc in the main window: the first that has something to close takes it.
    escape_focused_search,
    escape_suggestions,
    escape_selection,
    escape_compose_bar,
    escape_info_search,
    escape_chat_search,
    escape_list_search,
    escape_chat,

    // The end of a batch of events
    folder_badges,
    refresh_pictures,
    release_redraws,
    raise_notifications, ///< after the rows that tell of the new messages are painted
    leave_start_window,

    // Picture refresh
    chat_list_pictures,
    chat_view_pictures,
    window_pictures,

    // Shutdown: the worker still takes commands.
    save_draft,
    close_main_window,
    stop_scripts,
    close_windows,
    stop_player,

    /// In every phase: the order does not matter.
    any,
    /// In every phase: after all others.
    last,
};
