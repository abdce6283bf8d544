#include "gui/features/storage/storage.h"

#include "gui/app/preferences.h"
#include "gui/app/registry.h"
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

void register_storage(Registry& app) {
    app.on<StorageTrouble>(take_notice);
    app.on_open(Rank::last, tell_unreadable_settings);
}
