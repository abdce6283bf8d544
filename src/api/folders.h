#pragma once

// Chat folders, which the service calls dialog filters.

#include "mtproto/result.h"
#include "tl/dialog.h"

struct MtpConnection;

struct DialogFilters {
    std::vector<FolderRecord> folders;
    std::vector<int32_t> used_ids; ///< Of all folders, also those beyond the capacity. A new one must avoid them.
};

ApiValue<DialogFilters> api_messages_get_dialog_filters(MtpConnection& connection, size_t capacity);

/// Creates or replaces the folder, or with null deletes it. A record that `is_cut` is refused with `API_ERR_BAD_ARG`
/// and the text "FOLDER_TOO_LARGE": saving it would remove what it lacks.
ApiStatus api_messages_update_dialog_filter(MtpConnection& connection, int32_t id, const FolderRecord* folder);

ApiStatus api_messages_update_dialog_filters_order(MtpConnection& connection, std::span<const int32_t> ids);
