#include "gui/features/storage/storage.h"

#include "gui/app/preferences.h"
#include "gui/app/registry.h"
#include "gui/features/shell/main_window.h"
#include "gui/widgets/requesters/requesters.h"
#include "platform/system/paths.h"
#include "texts/storage.h"
#include "worker/protocol/message.h"
#include "worker/protocol/storage.h"

namespace {

void tell(std::string_view text) {
    Requester_Message(main_window().win_main, {}, cat_text(Text::program_name), cat_text(Text::button_ok), "%s", text);
}

/// The worker says each of these once, until what it could not write has been written.
void take_notice(WorkerMsg& event) {
    const std::string_view reason = gui_write_failure_text(static_cast<IoError>(event.b));
    const std::string file = absolute_path(event.text.view());
    switch (static_cast<StorageNotice>(event.a)) {
    case StorageNotice::outbox_not_saved:
        return tell(cat_format(Text::outbox_not_saved, reason));
    case StorageNotice::outbox_unreadable:
        return tell(cat_format(Text::outbox_unreadable, file));
    case StorageNotice::drafts_not_saved:
        return tell(cat_format(Text::drafts_not_saved, reason));
    case StorageNotice::drafts_unreadable:
        return tell(cat_format(Text::drafts_unreadable, file));
    case StorageNotice::outbox_saved:
    case StorageNotice::drafts_saved:
        return; // the marks go from the messages
    }
}

/// Said once: the damaged file is set aside, and the next start finds none.
void tell_unreadable_settings() {
    if (const std::string_view set_aside = gui_prefs_set_aside(); !set_aside.empty())
        tell(cat_format(Text::settings_unreadable, absolute_path(set_aside)));
}

} // namespace

void gui_tell_download_not_saved(IoError error) {
    tell(cat_format(Text::download_not_saved, gui_write_failure_text(error)));
}

std::string_view gui_write_failure_text(IoError error) {
    switch (error) {
    case IoError::disk_full:
    case IoError::too_large:
        return cat_text(Text::disk_full);
    case IoError::denied:
        return cat_text(Text::disk_denied);
    default:
        return cat_text(Text::disk_failed);
    }
}

void register_storage(Registry& app) {
    app.on_event(WEVT_STORAGE, take_notice);
    app.on_open(Rank::last, tell_unreadable_settings);
}
