#pragma once

// The store of avatars and photos: it maps a kind and an id to a downloaded file, and keeps decoded copies of the
// sizes in use. A draw that gives false drew nothing: the caller shows a placeholder, and is redrawn when the picture
// is there. GUI task only.

#include "gui/draw/color.h"
#include "gui/draw/redraw_set.h"
#include "picture/picture_shape.h"
#include "platform/picture_file/argb_image.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

struct RastPort;

/// An avatar's id is its peer; a photo's is chosen by the worker.
enum class PictureKind : uint8_t { avatar = 0, photo = 1 };

// Drawing. Sides are 8 to 1024 pixels on an unscaled desktop, and id 0 is no picture.

/// Names the object that is drawing, to be redrawn when a picture that it missed is ready. Without one, every view is.
class [[nodiscard]] PictureTarget {
public:
    explicit PictureTarget(mui::Area& object);
    ~PictureTarget();
    PictureTarget(const PictureTarget&) = delete;
    PictureTarget& operator=(const PictureTarget&) = delete;

private:
    mui::Area* m_previous;
};

bool img_draw(RastPort& port, PictureKind kind, uint32_t id, Rect area, PictureShape shape);

bool img_draw_avatar(RastPort& port, Point at, int size, uint32_t peer);
bool img_draw_avatar_rounded(RastPort& port, Point at, int size, int radius, uint32_t peer);
bool img_draw_avatar_bubble(RastPort& port, Point at, int size, uint32_t peer);

/// The radius that keeps a picture's own transparency, as stickers need.
inline constexpr int keep_transparency = -1;

bool img_draw_photo(RastPort& port, Rect area, int radius, uint32_t id);
/// Rounds only the `PictureShape::Corner`s in `corners`.
bool img_draw_photo_corners(RastPort& port, Rect area, int radius, int corners, uint32_t id);

/// A photo's silhouette in one colour; `opacity` is 0 to 255. True colour only, and at most 64 pixels unscaled.
bool img_draw_tinted(RastPort& port, Point at, int size, uint32_t id, Rgb color, int opacity, Rect clip);

/// A photo's premultiplied pixels, valid until the next call to the cache. Null when it is not there yet.
const ArgbImage* img_get_pixels(uint32_t id, Size size, PictureShape shape);

// What the application does

/// Asked once for each picture that is not known; the answer is `img_file_arrived`.
using PictureFetcher = std::function<void(PictureKind kind, uint32_t id)>;

void img_init(PictureFetcher fetch);

/// Called on another thread when a picture that was decoded there is ready; the program then has the redraw list taken
/// (`img_take_redraw_list`). Without one, every picture is decoded when it is drawn.
using DecodeWaker = std::function<void()>;
void img_set_decode_waker(DecodeWaker wake);
void img_shutdown();

void img_enable_kind(PictureKind kind, bool enabled);
bool img_kind_enabled(PictureKind kind);

/// Reports a picture's file, or with an empty path that fetching it failed. True when the picture is ready.
/// Call `img_forget` first when the file replaces another.
bool img_file_arrived(PictureKind kind, uint32_t id, std::string_view path);
void img_forget(PictureKind kind, uint32_t id);
std::optional<std::string> img_ready_path(PictureKind kind, uint32_t id);

/// Starts a drawing pass. Once it has spent its time on decoding, further pictures are put off to the next.
void img_reset_budget();
/// Ends the pass. True when pictures were put off: their objects are then in the redraw list.
bool img_take_deferred();

/// Who can now show a picture that was missing, or that was decoded elsewhere. Objects destroyed in the meantime are
/// left out.
RedrawList img_take_redraw_list();

/// Writes a peer's round avatar with the program's badge, for a desktop notification. False when it is not ready.
bool img_write_notify_png(uint32_t peer, std::string_view output_path);
