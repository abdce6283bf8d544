#pragma once

// Setting a photo: a small menu offers "Choose Photo..." and, when there is a photo, "Remove Photo". A chosen picture
// opens in the "Crop Picture" window, whose "Save" writes the framed square as a JPEG file and hands its path to the
// caller. This module knows nothing of chats: the caller says what the photo is for, and each kind has a file of its
// own, so that cropping for one window never replaces the photo that another is about to send.

#include "core/catalog.h"

#include <functional>
#include <string>

class Registry;

namespace mui {
class Area;
class Window;
} // namespace mui

/// What a photo is for. A chat's slot, 0 or more, stands for the group being edited.
enum class PhotoKind : int32_t {
    profile = -1,
    signup = -3,
    public_photo = -4,
    new_group = -5,
    new_channel = -6,
    new_community = -7,
    edited_group = 0,
};

/// The kind of an edited group's photo, from its slot.
constexpr PhotoKind photo_kind_of_chat(int32_t slot) {
    return static_cast<PhotoKind>(slot < 0 ? 0 : slot);
}

/// Where a photo of that kind is written.
std::string_view photowin_output_file(PhotoKind kind);

/// The avatar under which the cropped picture of a new group, channel or community shows until it has one.
uint32_t photowin_preview_key(PhotoKind kind);

/// The output side for a frame of `size` picture pixels.
int photowin_output_side(int size);

/// Called with the written file when "Save" succeeded.
using PhotoSaved = std::function<void(const std::string& path, PhotoKind kind)>;

/// Shows the menu under `under`. True when the user confirmed that the photo is to go; "Choose Photo..." is handled
/// here and gives false.
bool photowin_menu(mui::Area& under, mui::Window* parent, bool has_photo, TextId hint, PhotoKind kind,
                   PhotoSaved saved);

/// The file dialog, then the crop window; false when that did not open.
bool photowin_choose(mui::Window* parent, TextId hint, PhotoKind kind, PhotoSaved saved);

/// Closes the crop window and drops the picture.
void photowin_close();

void register_photo_window(Registry& app);
