#pragma once

// The chat folders of the account: their table, and saving one folder or their order.

#include "worker/protocol/folders.h"
#include "worker/protocol/seam.h"

#include <memory>
#include <string>

/// The whole table, after every change and whenever the service sends it.
struct Folders {
    static constexpr SeamBinding binding{WEVT_FOLDERS};

    std::unique_ptr<FolderList> list; ///< Null when the worker sent none.

    static constexpr SeamFields fields{attached(&Folders::list)};
};

/// Creates, changes or removes a folder. -> FolderSaved, and Folders after a success.
struct SaveFolder {
    static constexpr SeamBinding binding{WCMD_FOLDER_UPDATE};

    FolderEdit folder;

    static constexpr SeamFields fields{attached(&SaveFolder::folder)};
};

/// Puts the folders in this order. -> Folders, and FolderSaved after a failure.
struct OrderFolders {
    static constexpr SeamBinding binding{WCMD_FOLDER_ORDER};

    FolderOrder order;

    static constexpr SeamFields fields{attached(&OrderFolders::order)};
};

struct FolderSaved {
    static constexpr SeamBinding binding{WEVT_FOLDER_SAVED};

    FolderChange change = FolderChange::saved;
    int32_t rc = 0;
    std::string error;

    static constexpr SeamFields fields{in_b(&FolderSaved::change), in_rc(&FolderSaved::rc),
                                       in_text(&FolderSaved::error)};
};
