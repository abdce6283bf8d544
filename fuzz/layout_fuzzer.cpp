// The file of window places and divider weights.

#include "base/verify.h"
#include "platform/desktop/mui/layout_store.h"
#include "platform/system/files.h"
#include "scratch_home.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const ScratchHome home;
    VERIFY(write_file("ENVARC:fuzz.layout", {data, size}), "The layout file cannot be written");
    const mui::LayoutStore store("ENVARC:fuzz.layout");
    constexpr Rect work_area{0, 0, 1280, 860};
    // The box itself is not judged, as any bytes may have led to it; it is kept as the value that
    // the saved file has to give again.
    const auto box = store.window_box("main", 100, work_area);
    store.save();

    // A second store has to take the box from the file, not from the first one's memory. Name,
    // number and work area are the same, so only saving and loading can make a difference.
    const mui::LayoutStore again("ENVARC:fuzz.layout");
    VERIFY(again.window_box("main", 100, work_area) == box, "A saved layout reads back alike");
    return 0;
}
