#include "gui/features/storage/storage.h"

#include "gui/app/preferences.h"
#include "gui/app/registry.h"
#include "gui/app/setting_trouble.h"
#include "gui/kit/disk_trouble.h"
#include "gui/widgets/requesters/requesters.h"
#include "platform/system/paths.h"
#include "texts/storage.h"
#include "worker/protocol/records/storage.h"

namespace {

void tell(std::string_view text) {
    Requester_Message(nullptr, {}, cat_text(Text::program_name), cat_text(Text::button_ok), "%s", text);
}

void take_notice(StorageTrouble& trouble) {
    const auto error = static_cast<IoError>(trouble.error);
    switch (trouble.notice) {
    case StorageNotice::outbox_not_saved:
        return gui_tell_not_saved(nullptr, cat_text(Text::outbox_not_saved), error);
    case StorageNotice::outbox_unreadable:
        return tell(cat_format(Text::outbox_unreadable, absolute_path(trouble.file)));
    case StorageNotice::drafts_not_saved:
        return gui_tell_not_saved(nullptr, cat_text(Text::drafts_not_saved), error);
    case StorageNotice::drafts_unreadable:
        return tell(cat_format(Text::drafts_unreadable, absolute_path(trouble.file)));
    case StorageNotice::edits_not_saved:
        return gui_tell_not_saved(nullptr, cat_text(Text::edits_not_saved), error);
    case StorageNotice::session_not_saved:
        return gui_tell_not_saved(nullptr, cat_text(Text::session_not_saved), error);
    case StorageNotice::log_not_saved:
        return gui_tell_not_saved(nullptr, cat_text(Text::log_not_saved), error);
    case StorageNotice::pictures_not_saved:
        return gui_tell_not_saved(nullptr, cat_text(Text::pictures_not_saved), error);
    case StorageNotice::key_not_saved:
        return gui_tell_not_saved(nullptr, cat_text(Text::key_not_saved), error);
    case StorageNotice::outbox_saved:
    case StorageNotice::drafts_saved:
    case StorageNotice::edits_saved:
    case StorageNotice::session_saved:
    case StorageNotice::log_saved:
    case StorageNotice::pictures_saved:
        return; // the marks go from the messages; the others were only told
    }
}

/// Said once: the damaged file is set aside, and the next start finds none.
void tell_unreadable_settings() {
    if (const std::string_view set_aside = gui_prefs_set_aside(); !set_aside.empty())
        tell(cat_format(Text::settings_unreadable, absolute_path(set_aside)));
}

} // namespace

void register_storage(Registry& app) {
    app.on<StorageTrouble>(take_notice);
    app.on(setting_store_failed,
           [](IoError error) { gui_tell_not_saved(nullptr, cat_text(Text::setting_not_saved), error); });
    app.on_open(Rank::last, tell_unreadable_settings);
}
