#pragma once

// A chat's shared media: the pages of its lists and the calendar of its photos and videos.

#include "core/time.h"
#include "worker/protocol/keys.h"
#include "worker/protocol/message_lists.h"
#include "worker/protocol/seam.h"

#include <memory>

/// Asks for a page of one of a chat's shared-media lists. -> MediaPage.
struct MediaPageWanted {
    static constexpr SeamBinding binding{WCMD_MEDIA_LIST};

    DialogIndex chat = no_dialog;
    MediaTab tab = MediaTab::photos;
    int32_t offset = 0; ///< The id to go on from; 0 for the newest page.

    static constexpr SeamFields fields{in_a(&MediaPageWanted::chat), in_b(&MediaPageWanted::tab),
                                       in_words(&MediaPageWanted::offset)};
};

/// A page of a shared-media list, newest first.
struct MediaPage {
    static constexpr SeamBinding binding{WEVT_MEDIA_LIST};

    DialogIndex chat = no_dialog;
    int32_t tab = 0;                 ///< The MediaTab as it was asked for.
    int32_t offset = 0;              ///< As it was asked for.
    std::unique_ptr<MediaList> page; ///< Null when none came.
    std::string error;               ///< Without a page: the service's refusal; empty when it did not answer.

    static constexpr SeamFields fields{in_a(&MediaPage::chat), in_b(&MediaPage::tab), in_rc(&MediaPage::offset),
                                       attached(&MediaPage::page), in_text(&MediaPage::error)};
};

/// Asks for a photo or video for each day of a month of a chat. -> MediaMonth.
struct MediaMonthWanted {
    static constexpr SeamBinding binding{WCMD_MEDIA_CALENDAR};

    DialogIndex chat = no_dialog;
    UnixTime start = 0;      ///< The month's first moment; the answer names the month by it.
    UnixTime end = 0;        ///< The next month's first moment.
    int32_t zone_offset = 0; ///< Seconds east of UTC at `end`, which places the days.

    static constexpr SeamFields fields{in_a(&MediaMonthWanted::chat), in_b(&MediaMonthWanted::start),
                                       in_words(&MediaMonthWanted::end, &MediaMonthWanted::zone_offset)};
};

/// The days of a month that have a photo or video.
struct MediaMonth {
    static constexpr SeamBinding binding{WEVT_MEDIA_CALENDAR};

    DialogIndex chat = no_dialog;
    UnixTime start = 0;                  ///< As it was asked for.
    std::unique_ptr<MediaCalendar> days; ///< Null when the month could not be loaded.

    static MediaMonth read(WorkerMsg& event);
};
