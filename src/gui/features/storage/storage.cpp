#include "gui/features/storage/storage.h"

#include "base/format.h"
#include "gui/app/preferences.h"
#include "gui/app/registry.h"
#include "gui/app/setting_trouble.h"
#include "gui/kit/disk_trouble.h"
#include "gui/session/shell/shell.h"
#include "gui/widgets/requesters/requesters.h"
#include "platform/system/paths.h"
#include "texts/storage.h"
#include "worker/protocol/records/storage.h"

namespace {

/// What the worker holds in memory alone, as the disk did not take it: a quit now would lose it.
struct {
    bool messages = false;
    bool edits = false;
    bool drafts = false;
} unsaved;

void tell(std::string_view text) {
    Requester_Message(nullptr, {}, cat_text(Text::program_name), cat_text(Text::button_ok), "%s", text);
}

/// The boxes that the last batch of events asked for. They are raised once the batch has been taken and the windows
/// show it, so that a box never hides the message that it is about.
std::vector<std::string> boxes;

void tell_later(std::string text) {
    if (std::ranges::find(boxes, text) == boxes.end())
        boxes.push_back(std::move(text));
}

void tell_not_saved_later(std::string_view format, IoError error) {
    tell_later(format_text(format, gui_write_failure_text(error)));
}

void raise_boxes() {
    for (const std::string& text : std::exchange(boxes, {}))
        tell(text);
}

void note_unsaved(StorageNotice notice) {
    switch (notice) {
    case StorageNotice::outbox_not_saved:
    case StorageNotice::outbox_not_saved_again:
    case StorageNotice::outbox_saved:
        unsaved.messages = notice != StorageNotice::outbox_saved;
        return;
    case StorageNotice::edits_not_saved:
    case StorageNotice::edits_saved:
        unsaved.edits = notice == StorageNotice::edits_not_saved;
        return;
    case StorageNotice::drafts_not_saved:
    case StorageNotice::drafts_saved:
        unsaved.drafts = notice == StorageNotice::drafts_not_saved;
        return;
    default:
        return;
    }
}

/// A quit asks first while something waits in memory alone, and names what would be lost.
bool may_quit() {
    std::string lost;
    for (const auto& [is_unsaved, text] :
         {std::pair{unsaved.messages, Text::quit_unsaved_messages}, std::pair{unsaved.edits, Text::quit_unsaved_edits},
          std::pair{unsaved.drafts, Text::quit_unsaved_drafts}}) {
        if (is_unsaved)
            (lost += lost.empty() ? "" : "\n") += cat_text(text);
    }
    if (lost.empty())
        return true;
    return Requester_Message(gui_main_window(), RequesterFlag::warning, cat_text(Text::menu_quit),
                             cat_text(Text::quit_unsaved_buttons), "%s", cat_format(Text::quit_unsaved_question, lost))
           == 1;
}

void take_notice(StorageTrouble& trouble) {
    note_unsaved(trouble.notice);
    const auto error = static_cast<IoError>(trouble.error);
    switch (trouble.notice) {
    case StorageNotice::outbox_not_saved:
        return tell_not_saved_later(cat_text(Text::outbox_not_saved), error);
    case StorageNotice::outbox_unreadable:
        return tell_later(cat_format(Text::outbox_unreadable, absolute_path(trouble.file)));
    case StorageNotice::drafts_not_saved:
        return tell_not_saved_later(cat_text(Text::drafts_not_saved), error);
    case StorageNotice::drafts_unreadable:
        return tell_later(cat_format(Text::drafts_unreadable, absolute_path(trouble.file)));
    case StorageNotice::edits_not_saved:
        return tell_not_saved_later(cat_text(Text::edits_not_saved), error);
    case StorageNotice::session_not_saved:
        return tell_not_saved_later(cat_text(Text::session_not_saved), error);
    case StorageNotice::log_not_saved:
        return tell_not_saved_later(cat_text(Text::log_not_saved), error);
    case StorageNotice::pictures_not_saved:
        return tell_not_saved_later(cat_text(Text::pictures_not_saved), error);
    case StorageNotice::key_not_saved:
        return tell_not_saved_later(cat_text(Text::key_not_saved), error);
    case StorageNotice::outbox_not_saved_again: // marked, and told at the spell's first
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
    app.owns(unsaved);
    app.owns(boxes);
    app.on<StorageTrouble>(take_notice);
    app.on_batch_end(Rank::last, raise_boxes);
    app.on_quit_asked(Rank::any, may_quit);
    app.on(setting_store_failed,
           [](IoError error) { gui_tell_not_saved(nullptr, cat_text(Text::setting_not_saved), error); });
    app.on_open(Rank::last, tell_unreadable_settings);
}
