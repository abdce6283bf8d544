/*
 * Runs one crop window whose widgets, waiting events, photo kind and callback all live in a single
 * static state. Choosing a picture builds the window on first use, loads the file, lays the
 * largest centred square over it and opens the window. The buttons and the close gadget set a bit
 * in that state and raise one id, and the handler of that id reads the bits to learn what
 * happened. A save writes the square as a JPEG, closes the window, renews the preview avatar and
 * then calls the callback.
 */
#include "gui/windows/crop/photo_window.h"

#include "base/flags.h"
#include "gui/app/registry.h"
#include "gui/draw/image_cache.h"
#include "gui/kit/window_kit.h"
#include "gui/widgets/popups/popup_menu.h"
#include "gui/widgets/requesters/requesters.h"
#include "gui/windows/crop/crop_area.h"
#include "picture/decode.h"
#include "picture/jpeg_encoder.h"
#include "platform/desktop/file_requester.h"
#include "platform/system/paths.h"
#include "texts/photo.h"

#include <algorithm>

namespace {

constexpr int largest_loaded_side = 1'024;
constexpr int smallest_output = 160;
constexpr int largest_output = 640;
constexpr int jpeg_quality = 87;

// These are bits, since both events may be noted before the handler runs once; it then looks at
// the buttons first.
enum class Pending : uint32_t { buttons = 0x1, close_request = 0x2 };

enum class MenuChoice : int32_t { choose = 1, remove = 2 };

struct {
    mui::Window* window = nullptr;
    CropArea* crop = nullptr;
    PanelButton* buttons = nullptr;
    Flags<Pending> pending;
    PhotoKind kind = PhotoKind::profile;
    PhotoSaved saved;
    std::string drawer; ///< Of the last chosen picture.
} state;

// The bit is set before the id is raised, so the handler finds the reason for its call.
void note(Pending what) {
    state.pending.set(what);
    app_return_id(RID_PHOTO_SAVE);
}

// Does nothing once the window exists, so the widgets and their handlers are made a single time
// and reused for later pictures.
void photowin_build() {
    if (state.window)
        return;
    auto crop = mui::make<CropArea>(mui::keep(state.crop));
    auto buttons = button_row(state.buttons, {Text::button_save, Text::button_cancel}, RID_PHOTO_SAVE);
    // The row raises the id by itself; the mask tells the handler what happened.
    buttons->on(MUIA_PanelButton_Value, [] { state.pending.set(Pending::buttons); });
    state.window = add_dialog({.title = Text::photo_crop_title, .id = "CVCR", .width = 40, .height = 60},
                              std::move(crop), std::move(buttons));
    state.window->on(MUIA_Window_CloseRequest, [] { note(Pending::close_request); });
}

void drop_picture() {
    if (state.crop)
        state.crop->drop_picture();
}

// Needs a picture that is not empty, which photowin_save checks first. The frame is clamped before
// it is read, so the block handed to the filter lies inside the picture.
bool write_photo() {
    CropArea& crop = *state.crop;
    crop.clamp_frame();
    const CropFrame frame = crop.frame();
    const int side = photowin_output_side(frame.size);
    const ArgbImage square = crop_box_filter(crop.picture(), {frame.x, frame.y, frame.size, frame.size}, side, side);
    return jpeg_write_file(photowin_output_file(state.kind), square, jpeg_quality);
}

void photowin_save() {
    // Takes the bits and clears them in one step, so an event is handled once and a call with no
    // bits set does nothing.
    const Flags<Pending> pending = std::exchange(state.pending, {});
    if (!state.window)
        return;
    if (pending.has(Pending::buttons)) {
        // Value 0 is the first button of the row, the save button. The other button, or a save
        // without a picture, just closes the window.
        const bool is_save = state.buttons->get(MUIA_PanelButton_Value) == 0;
        if (!is_save || state.crop->picture().empty())
            return photowin_close();
        // On a failed write the window stays open with its picture, frame and callback, so the
        // user can try again.
        if (!write_photo()) {
            Requester_Message(state.window, {}, cat_text(Text::photo_title), cat_text(Text::ok_button), "%s",
                              cat_text(Text::photo_not_changed));
            return;
        }
        // Moved out before photowin_close, which clears the callback in the state. Calling it
        // after the close also lets it start another choice without its new state being wiped.
        const PhotoSaved saved = std::move(state.saved);
        const PhotoKind kind = state.kind;
        photowin_close();
        const uint32_t preview = photowin_preview_key(kind);
        // The file name for a kind stays the same from one save to the next, so the image cached
        // under the key must go before the new file is announced.
        img_forget(PictureKind::avatar, preview);
        img_file_arrived(PictureKind::avatar, preview, photowin_output_file(kind));
        if (saved)
            saved(std::string(photowin_output_file(kind)), kind);
        // A close request noted together with the button ends here, as the window is already
        // closed.
        return;
    }
    if (pending.has(Pending::close_request))
        photowin_close();
}

} // namespace

std::string_view photowin_output_file(PhotoKind kind) {
    switch (kind) {
    case PhotoKind::profile:
        return "T:Corvalen_photo.jpg";
    case PhotoKind::signup:
        return "T:Corvalen_signup_photo.jpg";
    case PhotoKind::public_photo:
        return "T:Corvalen_publicphoto.jpg";
    case PhotoKind::new_group:
        return "T:Corvalen_group_photo.jpg";
    case PhotoKind::new_channel:
        return "T:Corvalen_channel_photo.jpg";
    case PhotoKind::new_community:
        return "T:Corvalen_community_photo.jpg";
    // Every chat slot, 0 and above, takes this one name.
    default:
        return "T:Corvalen_chatphoto.jpg";
    }
}

uint32_t photowin_preview_key(PhotoKind kind) {
    // Peer keys from the top down are the program's own; a chat's slot is below the keys of the other kinds.
    constexpr uint32_t first_key = 0xFFFF'FF00;
    const auto number = static_cast<int32_t>(kind);
    // The kind -1 gives 0xFFFFFF01 and -7 gives 0xFFFFFF07, while every slot from 0 up shares
    // 0xFFFFFEFF.
    return number < 0 ? first_key + static_cast<uint32_t>(-number) : first_key - 1;
}

// A frame of 100 pixels is enlarged to 160, one of 500 keeps its size and one of 900 is reduced to
// 640.
int photowin_output_side(int size) {
    return std::clamp(size, smallest_output, largest_output);
}

bool photowin_menu(mui::Area& under, mui::Window* parent, bool has_photo, TextId hint, PhotoKind kind,
                   PhotoSaved saved) {
    std::vector<PopupMenuItem> items{menu_item(cat_text(Text::photo_choose), Icon::photo_or_video, MenuChoice::choose)};
    if (has_photo)
        items.push_back(
            menu_item(cat_text(Text::photo_remove), Icon::info_delete, MenuChoice::remove, PMF_SEPARATOR | PMF_DANGER));
    const auto choice = static_cast<MenuChoice>(PopupMenu_Open(under, items));
    if (choice == MenuChoice::choose) {
        photowin_choose(parent, hint, kind, std::move(saved));
        return false;
    }
    if (choice != MenuChoice::remove)
        return false;
    const std::string buttons = format_text("%s|%s", cat_text(Text::photo_remove_button), cat_text(Text::photo_cancel));
    // Only the result 1, which stands for the first label, confirms the removal.
    return Requester_Message(parent, {}, cat_text(Text::photo_title), buttons, "%s",
                             cat_text(Text::photo_remove_question))
           == 1;
}

bool photowin_choose(mui::Window* parent, TextId hint, PhotoKind kind, PhotoSaved saved) {
    // Built before the file dialog, since the steps after it use state.crop without a test.
    photowin_build();
    const std::vector<std::string> paths = AslRequest({
        .title = std::string(cat_text(Text::photo_choose_title)),
        .initial_drawer = state.drawer,
        .extensions = {"jpg", "jpeg", "png", "gif", "iff", "ilbm", "bmp", "webp"},
        .window = parent && parent->is_open() ? parent->raw() : nullptr,
    });
    if (paths.empty())
        return false;
    const std::string& path = paths.front();
    state.drawer = std::string(PathPart(path));
    // Closed only after a file was picked, so cancelling the file dialog leaves an open crop
    // window as it was. It also has to come before the new callback is stored, because closing
    // clears it.
    photowin_close();
    std::optional<ArgbImage> picture = img_picture_load(path, largest_loaded_side);
    if (!picture || picture->empty()) {
        Requester_Message(parent, {}, cat_text(Text::photo_title), cat_text(Text::ok_button), "%s",
                          cat_text(Text::photo_cannot_load));
        return false;
    }
    // The largest centred square: a picture of 1000 x 600 gets a frame of 600 at x 200, y 0. It is
    // worked out before the picture is moved away.
    const int size = std::min(picture->width, picture->height);
    const CropFrame frame{(picture->width - size) / 2, (picture->height - size) / 2, size};
    state.crop->set_picture(std::move(*picture));
    state.crop->set_frame(frame);
    state.crop->set_hint(cat_text(hint));
    state.kind = kind;
    state.saved = std::move(saved);
    open_dialog(state.window);
    return true;
}

// May be called before the window was built or when it is already closed. Dropping the callback
// also frees whatever it captured.
void photowin_close() {
    if (state.window)
        close_dialog(state.window);
    drop_picture();
    state.saved = nullptr;
}

void register_photo_window(Registry& app) {
    app.owns(state);
    app.on_id(RID_PHOTO_SAVE, photowin_save);
    app.on_shutdown(Rank::close_windows, photowin_close);
}
