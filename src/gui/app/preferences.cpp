/*
 * Holds the settings as two stores, one in use and one kept, and saves them by scope. Reading goes
 * to the store in use alone; a change goes there too, and to the kept one when its scope is
 * `keep`. Loading fills both from the same file, then merges in settings from older single files
 * and drops a key that is no longer used.
 */
#include "gui/app/preferences.h"

#include "base/ascii.h"
#include "base/format.h"
#include "core/prefs.h"
#include "gui/app/setting_trouble.h"
#include "platform/system/files.h"
#include "platform/system/paths.h"

#include <algorithm>
#include <utility>

namespace {

constexpr std::string_view obsolete_key = "lastchat";
constexpr size_t longest_old_value = 255;
// The obsolete key stays in this list so that its old file is still found and deleted;
// `remove_obsolete_key` then takes the value out of the stores.
constexpr std::string_view old_keys[] = {"theme",     "folders", "background",  "backgroundfile", obsolete_key,
                                         "downloads", "notify",  "sound",       "soundout",       "soundfile",
                                         "avatars",   "photos",  "linkpreview", "cache"};

struct {
    PrefsStore in_use;
    PrefsStore kept;
    bool store_failed = false; ///< Since `gui_prefs_store` last wrote its setting.
} stores;

struct OldSetting {
    std::string path;
    std::string_view key;
    std::string value;
};

/// The old settings of a volume: files "Corvalen.KEY" beside the folder "Corvalen", then "Corvalen/KEY" in it. Only
/// what the two folders list is read, as a start mostly finds none.
std::vector<OldSetting> read_old_settings(std::string_view volume) {
    std::vector<OldSetting> settings;
    const std::string folder = AddPart(volume, "Corvalen");
    for (const auto& [listed, prefix] :
         {std::pair<std::string_view, std::string_view>{volume, "Corvalen."}, {folder, ""}}) {
        const std::vector<std::string> names = folder_names(listed);
        for (const std::string_view key : old_keys) {
            const std::string name = std::string(prefix) + std::string(key);
            // The binary search relies on `folder_names` returning the names in sorted order.
            if (!std::ranges::binary_search(names, name))
                continue;
            std::string path = AddPart(listed, name);
            if (const auto file = read_file_start(path, longest_old_value)) {
                const std::string_view text = text_of(*file);
                settings.push_back({std::move(path), key, std::string(text.substr(0, text.find_first_of("\r\n")))});
            }
        }
    }
    return settings;
}

// Archived values only fill gaps, while current ones overwrite, and only in the store in use. If
// "theme" is 1 in the archive and 2 in the current set, with neither store having it, 1 is kept
// and 2 is in use. When saving fails the old files stay, and the next load finds them again.
void migrate_old_settings() {
    std::vector<OldSetting> archived = read_old_settings("ENVARC:");
    std::vector<OldSetting> current = read_old_settings("ENV:");
    for (const OldSetting& setting : archived) {
        for (PrefsStore* store : {&stores.kept, &stores.in_use}) {
            if (!prefs_has(*store, setting.key))
                prefs_set(*store, setting.key, setting.value);
        }
    }
    for (const OldSetting& setting : current)
        prefs_set(stores.in_use, setting.key, setting.value);

    // An old file goes only when its value is safe in the new one.
    if ((archived.empty() && current.empty()) || !gui_save_prefs(archived.empty() ? PrefsScope::use : PrefsScope::keep))
        return;
    for (const auto* settings : {&archived, &current}) {
        for (const OldSetting& setting : *settings)
            DeleteFile(setting.path);
    }
}

void remove_obsolete_key() {
    // Removed in a statement of its own, since `||` would skip the second store once the first had
    // held the key.
    const bool was_kept = prefs_remove(stores.kept, obsolete_key);
    if (prefs_remove(stores.in_use, obsolete_key) || was_kept)
        gui_save_prefs(was_kept ? PrefsScope::keep : PrefsScope::use);
}

} // namespace

void gui_prefs_load() {
    stores.in_use = prefs_open("Corvalen", "Corvalen.prefs").value();
    prefs_load(stores.in_use);
    // The copy is made before the migration, which may give the two stores different values.
    stores.kept = stores.in_use;
    migrate_old_settings();
    remove_obsolete_key();
}

std::string_view gui_prefs_set_aside() {
    return stores.kept.unreadable;
}

void gui_prefs_free() {
    stores = {};
}

std::string_view gui_prefs_get(std::string_view key) {
    return prefs_get(stores.in_use, key);
}

bool gui_prefs_bool(std::string_view key) {
    // A missing value is empty and so counts as on.
    return !gui_prefs_get(key).starts_with('0');
}

bool gui_prefs_is_on(std::string_view key) {
    return gui_prefs_get(key).starts_with('1');
}

int32_t gui_prefs_int(std::string_view key, int32_t fallback) {
    const std::string_view value = gui_prefs_get(key);
    return value.empty() ? fallback : leading_integer(value);
}

void gui_prefs_set(std::string_view key, std::string_view value, PrefsScope scope) {
    const std::string copy(value); // it may be a view of the store
    prefs_set(stores.in_use, key, copy);
    if (scope == PrefsScope::keep)
        prefs_set(stores.kept, key, copy);
}

bool gui_save_prefs(PrefsScope scope) {
    // With `use` the kept store is not written and counts as saved. The settings in use are
    // applied even when writing the kept ones failed, but the result is then false.
    const bool kept = scope == PrefsScope::use || prefs_save(stores.kept);
    return prefs_use(stores.in_use) && kept;
}

void gui_prefs_store(std::string_view key, std::string_view value) {
    gui_prefs_set(key, value, PrefsScope::keep);
    if (gui_save_prefs(PrefsScope::keep))
        stores.store_failed = false;
    else if (!std::exchange(stores.store_failed, true))
        setting_store_failed(IoErr());
}
