/*
 * Keeps decoded pictures by kind and id, and draws them as avatars, photos and tinted silhouettes.
 * A draw asks `request_variant` for a picture at an exact size and shape; it comes from memory,
 * the pixel cache on disk or a decode, and a picture without a file is fetched first. When it
 * cannot be had yet, the draw returns without it and the object named by the current
 * `PictureTarget` is noted, to come back through `img_take_redraw_list`. Decoding on the drawing
 * side is limited by a time budget that the owner of the event loop resets, and large pictures go
 * to a thread. All state sits in one `cache` object, which those threads do not touch.
 */
#include "gui/draw/image_cache.h"

#include "gui/draw/artwork.h"
#include "gui/draw/palette_pixels.h"
#include "gui/draw/pixels.h"
#include "gui/draw/redraw_set.h"
#include "gui/draw/scale.h"
#include "picture/decode.h"
#include "picture/notify_png.h"
#include "picture/pixel_cache.h"
#include "picture/probe.h"
#include "platform/desktop/rast_port.h"
#include "platform/system/clock.h"
#include "platform/system/files.h"
#include "platform/system/helper_thread.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <future>
#include <memory>
#include <unordered_map>
#include <utility>

namespace {

// The limits on sizes are those of an unscaled desktop.
constexpr int smallest_side = 8;
constexpr int largest_side = 1024;
constexpr int largest_silhouette = 64;
constexpr int memory_limit_side = 2048; // a square of 16 MiB

constexpr size_t variants_per_picture = 3;
constexpr size_t most_waiting_objects = 3;
constexpr size_t most_redrawn_objects = 8;
constexpr Duration decode_budget = 60ms;
/// Pictures that declare more are decoded on a thread of their own, so that drawing goes on meanwhile.
constexpr int64_t most_pixels_decoded_here = int64_t{1} << 20;
/// A fetch that failed (a full disk, a lost connection) is tried again when the picture is drawn after this, and
/// after twice as long at each further failure.
constexpr Duration first_fetch_retry = 30s;
constexpr Duration last_fetch_retry = 16min;

/// A picture decoded at one size and in one shape. A free slot has no pixels.
struct Variant {
    VariantSpec spec;
    ArgbImage image;
    PenCopy pen_copy;
    // Taken from a counter that is raised before use, so a used slot has at least 1 and a free one
    // keeps 0.
    uint64_t last_use = 0;

    // `cache.memory` is the sum of this over all variants. Code that changes a variant's pixels or
    // pens must take the old figure off first and add the new one afterwards.
    size_t memory() const { return image.pixels.size() * sizeof(Argb) + pen_copy.pens.size(); }
};

/// What a decode on a thread of its own gives, once `done` says so.
struct DecodeResult {
    std::optional<ArgbImage> image;
    std::atomic<bool> done = false;
};

/// A decode on a thread of its own, and who waits for it.
struct PendingDecode {
    VariantSpec spec;
    // Shared between the entry and the thread. The thread writes the picture and then sets `done`
    // with release order; the picture may be read here only after `is_done` has seen that with
    // acquire order.
    std::shared_ptr<DecodeResult> result = std::make_shared<DecodeResult>();
    std::future<void> thread; ///< Waited for when this goes.
    RedrawSet waiting{most_waiting_objects};
    bool announced = false; ///< Its waiting objects were handed on to be redrawn.

    bool is_done() const { return result->done.load(std::memory_order_acquire); }
};

// An entry starts out waiting, becomes ready when a file arrives, and fails in two ways that the
// path tells apart. With an empty path the fetch failed and is tried again after `retry_at`; with
// a path the file could not be decoded, and the entry stays failed until another file arrives or
// it is forgotten.
struct Entry {
    enum class Status { waiting, ready, failed };

    Status status = Status::waiting;
    std::string path;           ///< Empty when fetching failed.
    bool fetched_again = false; ///< Its file could not be read, and was dropped to be fetched again.
    Duration retry_delay{};
    Duration retry_at{};
    std::optional<PendingDecode> decoding;
    std::array<Variant, variants_per_picture> variants;
    RedrawSet waiting{most_waiting_objects};
};

struct ImageCache {
    bool initialised = false;
    PictureFetcher fetch;
    DecodeWaker wake;
    std::array<bool, 2> kind_enabled{true, true};

    std::unordered_map<uint64_t, Entry> entries;
    size_t memory = 0;
    uint64_t use_clock = 0;

    // The object being drawn, set by `PictureTarget` for as long as that lives; null outside of
    // one.
    mui::Area* draw_target = nullptr;
    Duration decode_time{};
    // Objects turned away because the time budget was spent. They move to `to_redraw` when
    // `img_take_deferred` is called.
    RedrawSet deferred{most_redrawn_objects};
    RedrawSet to_redraw{most_redrawn_objects};
};

ImageCache cache;

uint64_t key_of(PictureKind kind, uint32_t id) {
    // The kind fills the upper half, so an avatar and a photo with the same number get entries of
    // their own.
    return uint64_t{static_cast<uint8_t>(kind)} << 32 | id;
}

// Also fits a free slot, which counts for 0 bytes. Resetting the slot puts its last use back to 0,
// which makes it the next to be filled.
void img_free_variant(Variant& variant) {
    cache.memory -= variant.memory();
    variant = {};
}

Variant* least_recently_used_variant(const Variant& spared) {
    Variant* oldest = nullptr;
    for (auto& [key, entry] : cache.entries) {
        for (Variant& variant : entry.variants) {
            // Free slots are passed over: they have the lowest last use of all, but freeing them
            // would gain nothing and the caller's loop would not end.
            if (&variant != &spared && !variant.image.empty() && (!oldest || variant.last_use < oldest->last_use))
                oldest = &variant;
        }
    }
    return oldest;
}

void evict_all_but(const Variant& newest) {
    const size_t side = desktop_scaled(memory_limit_side);
    while (cache.memory > side * side * sizeof(Argb)) {
        Variant* oldest = least_recently_used_variant(newest);
        // Nothing is left but the newest picture, which stays even if it is over the limit by
        // itself, as the caller is about to draw it.
        if (!oldest)
            return;
        img_free_variant(*oldest);
    }
}

Variant& install_variant(Entry& entry, VariantSpec spec, ArgbImage image) {
    // A free slot was never used, so it is the first to be taken.
    Variant& slot = *std::min_element(entry.variants.begin(), entry.variants.end(),
                                      [](const Variant& a, const Variant& b) { return a.last_use < b.last_use; });
    // Freed before it is overwritten, so that the old picture's bytes leave the total.
    img_free_variant(slot);
    slot = {.spec = spec, .image = std::move(image), .last_use = ++cache.use_clock};
    cache.memory += slot.memory();
    // Comes after the new picture is counted, so the total is back under the limit before anything
    // is drawn. Variants of any entry may go here, and pointers to them with them.
    evict_all_but(slot);
    return slot;
}

/// Decodes a picture that declares many pixels on a thread of its own, which wakes the program when it is done.
void decode_elsewhere(Entry& entry, VariantSpec spec, SecretBytes file) {
    entry.decoding.emplace();
    entry.decoding->spec = spec;
    entry.decoding->waiting.add(cache.draw_target);
    // The thread gets copies of the path, the spec and the waker and a share in the result, so it
    // needs neither the entry nor the cache while it runs.
    entry.decoding->thread = run_beside(
        [file = std::move(file), spec, path = entry.path, result = entry.decoding->result, wake = cache.wake] {
            result->image = img_decode(file, spec);
            if (result->image)
                img_px_write(path, spec, *result->image);
            // Set after a failed decode too, with the image left empty; otherwise the entry would
            // wait for ever.
            result->done.store(true, std::memory_order_release);
            wake(); // only once the result can be taken
        });
}

// Returns nothing in three cases that the entry tells apart: put off for lack of time, with the
// status unchanged; handed to a thread, with `decoding` set; or failed, with the status saying so.
std::optional<ArgbImage> decode_within_budget(Entry& entry, VariantSpec spec) {
    // The budget is checked before a decode and not during it, so the last one may overrun: with
    // 59 ms spent, another of 40 ms still starts, and the draws after it are put off.
    if (cache.decode_time >= decode_budget) {
        cache.deferred.add(cache.draw_target);
        return std::nullopt;
    }
    const Duration start = GetUpTime();
    std::optional<SecretBytes> file = img_plain_contents(entry.path);
    const auto declared = file ? img_declared_size(*file) : std::nullopt;
    std::optional<ArgbImage> image;
    // The product is taken in 64 bits, as declared sizes come from the file and could overflow an
    // int. A picture of 1024 by 1024 is still decoded here, one of 1025 by 1024 is not. Without a
    // waker nobody would learn that the thread is done, so everything is decoded here.
    if (declared && int64_t{declared->width} * declared->height > most_pixels_decoded_here && cache.wake)
        decode_elsewhere(entry, spec, std::move(*file));
    else if (file)
        image = img_decode(*file, spec);
    // Covers reading the file as well as decoding it, since both hold up the drawing.
    cache.decode_time += GetUpTime() - start;
    // Stored on disk, so that a variant evicted from memory comes back through `img_px_read`
    // without another decode.
    if (image)
        img_px_write(entry.path, spec, *image);
    else if (!entry.decoding)
        entry.status = Entry::Status::failed;
    return image;
}

/// The decoded picture when the decode elsewhere is done; otherwise the draw target waits for it. One of another size
/// that is done is kept, and makes way for this one.
std::optional<ArgbImage> take_decoded(Entry& entry, VariantSpec spec) {
    PendingDecode& decoding = *entry.decoding;
    if (!decoding.is_done()) {
        decoding.waiting.add(cache.draw_target);
        return std::nullopt;
    }
    const VariantSpec done_spec = decoding.spec;
    // The picture and the spec are taken out before `reset`, which destroys what `decoding` refers
    // to.
    std::optional<ArgbImage> image = std::move(decoding.result->image);
    entry.decoding.reset();
    if (!image) {
        entry.status = Entry::Status::failed;
        return std::nullopt;
    }
    if (done_spec == spec)
        return image;
    // The finished picture has another size or shape than this draw wants. It is kept for the
    // object that asked for it, and the wanted one is then decoded in the usual way, which may
    // start the next thread.
    install_variant(entry, done_spec, std::move(*image));
    return decode_within_budget(entry, spec);
}

// Tries the cheapest source first: memory, then a decode under way, then the pixel cache, then the
// file. While a decode is under way for the entry no second one is started, so another size has to
// wait for it.
Variant* img_load_variant(Entry& entry, VariantSpec spec) {
    for (Variant& variant : entry.variants) {
        if (!variant.image.empty() && variant.spec == spec) {
            variant.last_use = ++cache.use_clock;
            return &variant;
        }
    }
    std::optional<ArgbImage> image;
    if (entry.decoding) {
        image = take_decoded(entry, spec);
    } else {
        image = img_px_read(entry.path, spec);
        if (!image)
            image = decode_within_budget(entry, spec);
    }
    return image ? &install_variant(entry, spec, std::move(*image)) : nullptr;
}

bool is_drawable_side(int side) {
    return side >= smallest_side && side <= desktop_scaled(largest_side);
}

/// The variant when it can be had now. Otherwise sees to it that the draw target hears when it can.
Variant* request_variant(PictureKind kind, uint32_t id, Size size, PictureShape shape) {
    if (!cache.initialised || id == 0 || !img_kind_enabled(kind))
        return nullptr;
    if (!is_drawable_side(size.width) || !is_drawable_side(size.height))
        return nullptr;

    // Only the first request for a picture makes a new entry, and that is what starts the fetch
    // below; later draws just join those waiting.
    auto [found, is_new] = cache.entries.try_emplace(key_of(kind, id));
    Entry& entry = found->second;
    if (entry.status == Entry::Status::ready) {
        // All shapes that keep the picture's own alpha are asked for as one, so that they share a
        // variant instead of filling several slots with equal pixels.
        Variant* variant =
            img_load_variant(entry, {size.width, size.height, shape.keeps_alpha() ? PictureShape::own_alpha() : shape});
        // A file that went (the caches are purged when a passcode is first set, and trimmed to their size) is
        // fetched again, and so once is one that is there but cannot be read.
        if (variant || entry.status != Entry::Status::failed)
            return variant;
        if (img_source_exists(entry.path)) {
            // One second chance per entry: a file that is unreadable again after it was fetched
            // anew leaves the entry failed, which keeps a damaged picture from being fetched at
            // every draw.
            if (entry.fetched_again || !img_drop_unreadable(entry.path))
                return nullptr;
            entry.fetched_again = true;
        }
        // The variants belong to the file that is gone, so they go before a new one is asked for.
        for (Variant& kept : entry.variants)
            img_free_variant(kept);
        entry.status = Entry::Status::waiting;
        entry.path.clear();
        is_new = true;
    } else if (entry.status == Entry::Status::failed && entry.path.empty() && GetUpTime() >= entry.retry_at) {
        entry.status = Entry::Status::waiting;
        is_new = true;
    }
    // The object is noted before the fetcher is called, so that it is found even if the file is
    // reported from within that call.
    if (entry.status == Entry::Status::waiting)
        entry.waiting.add(cache.draw_target);
    if (is_new && cache.fetch)
        cache.fetch(kind, id);
    return nullptr;
}

// Pens are worked out at the first draw and again whenever the copy is no longer current. The
// variant's size changes with them, hence the two corrections of the total.
void draw_with_pens(RastPort& port, Variant& variant, Rect area) {
    if (!variant.pen_copy.is_current()) {
        cache.memory -= variant.memory();
        variant.pen_copy = img_map_to_pens(variant.image.pixels, area.size());
        cache.memory += variant.memory();
    }
    img_draw_pens(port, variant.image.pixels, variant.pen_copy, area);
}

int fitting_radius(Rect area, int radius) {
    // Keeps the corners from overlapping: an area of 100 by 40 with a radius of 30 gets 20. A
    // negative radius passes through, so callers deal with it themselves.
    return std::min({radius, area.width / 2, area.height / 2, PictureShape::corner_unit - 1});
}

} // namespace

// Targets nest: the previous one is remembered here and put back by the destructor, so objects
// must be destroyed in the reverse order of their making, as scopes do.
PictureTarget::PictureTarget(mui::Area& object) : m_previous(std::exchange(cache.draw_target, &object)) {}

PictureTarget::~PictureTarget() {
    cache.draw_target = m_previous;
}

bool img_draw(RastPort& port, PictureKind kind, uint32_t id, Rect area, PictureShape shape) {
    Variant* variant = img_can_draw(port) ? request_variant(kind, id, area.size(), shape) : nullptr;
    if (!variant)
        return false;
    if (port.is_true_color())
        BlendPixelArray(port, area, variant->image.pixels);
    else
        draw_with_pens(port, *variant, area);
    return true;
}

bool img_draw_avatar(RastPort& port, Point at, int size, uint32_t peer) {
    return img_draw_avatar_rounded(port, at, size, size / 2, peer);
}

bool img_draw_avatar_rounded(RastPort& port, Point at, int size, int radius, uint32_t peer) {
    const Rect area = Rect::at(at, {size, size});
    return img_draw(port, PictureKind::avatar, peer, area,
                    PictureShape::rounded(std::max(0, fitting_radius(area, radius))));
}

bool img_draw_avatar_bubble(RastPort& port, Point at, int size, uint32_t peer) {
    return img_draw(port, PictureKind::avatar, peer, Rect::at(at, {size, size}), PictureShape::speech_bubble());
}

bool img_draw_photo(RastPort& port, Rect area, int radius, uint32_t id) {
    // A negative radius asks for the picture's own transparency, while 0 gives plain square
    // corners.
    const PictureShape shape =
        radius < 0 ? PictureShape::own_alpha() : PictureShape::rounded(fitting_radius(area, radius));
    return img_draw(port, PictureKind::photo, id, area, shape);
}

bool img_draw_photo_corners(RastPort& port, Rect area, int radius, int corners, uint32_t id) {
    corners &= PictureShape::all_corners;
    // Radius 0 is passed on rather than the caller's, because a negative one would switch
    // `img_draw_photo` to the picture's own alpha.
    if (radius <= 0 || corners == 0)
        return img_draw_photo(port, area, 0, id);
    if (corners == PictureShape::all_corners)
        return img_draw_photo(port, area, radius, id);
    return img_draw(port, PictureKind::photo, id, area, PictureShape::rounded(fitting_radius(area, radius), corners));
}

bool img_draw_tinted(RastPort& port, Point at, int size, uint32_t id, Rgb color, int opacity, Rect clip) {
    // Palette screens cannot blend a mask, so they get false here, as do sizes above the limit.
    // The caller then knows that nothing was drawn.
    if (!img_can_draw(port) || !port.is_true_color() || size > desktop_scaled(largest_silhouette))
        return false;
    const ArgbImage* image = img_get_pixels(id, {size, size}, PictureShape::own_alpha());
    if (!image)
        return false;

    std::vector<uint8_t> silhouette(image->pixels.size());
    // Only the alpha is used; the picture's own colours do not show.
    std::transform(image->pixels.begin(), image->pixels.end(), silhouette.begin(), alpha_of);
    const ClipScope clipped(port, clip);
    BlendMask(port, Rect::at(at, {size, size}), silhouette, color, std::clamp(opacity, 0, 255));
    return true;
}

// The pointer leads into the cache. It holds until the variant is evicted or its slot is reused,
// which the next request for any picture may cause, so use or copy the pixels before asking for
// another. Null means not available now.
const ArgbImage* img_get_pixels(uint32_t id, Size size, PictureShape shape) {
    const Variant* variant = request_variant(PictureKind::photo, id, size, shape);
    return variant ? &variant->image : nullptr;
}

void img_init(PictureFetcher fetch) {
    cache.initialised = true;
    cache.fetch = std::move(fetch);
}

void img_set_decode_waker(DecodeWaker wake) {
    cache.wake = std::move(wake);
}

void img_shutdown() {
    // Drops the entries with their pen copies before the pens themselves are released, and waits
    // for decodes still running. Afterwards nothing is drawn until `img_init` is called again.
    cache = {};
    img_release_pens();
}

void img_enable_kind(PictureKind kind, bool enabled) {
    if (static_cast<size_t>(kind) < cache.kind_enabled.size())
        cache.kind_enabled[static_cast<size_t>(kind)] = enabled;
}

bool img_kind_enabled(PictureKind kind) {
    return static_cast<size_t>(kind) < cache.kind_enabled.size() && cache.kind_enabled[static_cast<size_t>(kind)];
}

bool img_file_arrived(PictureKind kind, uint32_t id, std::string_view path) {
    // Makes an entry if there is none, so a file may arrive that no draw has asked for.
    Entry& entry = cache.entries[key_of(kind, id)];
    if (path.empty()) {
        entry.status = Entry::Status::failed;
        entry.path.clear();
        // Doubling from 0 gives 0, which the clamp lifts to 30 s; then follow 1, 2, 4, 8 and 16
        // minutes, where it stays. A file that arrives sets the delay back to 0.
        entry.retry_delay = std::clamp(entry.retry_delay * 2, first_fetch_retry, last_fetch_retry);
        entry.retry_at = GetUpTime() + entry.retry_delay;
        return false;
    }
    entry.retry_delay = {};
    entry.status = Entry::Status::ready;
    entry.path = path;
    if (entry.waiting.empty())
        cache.to_redraw.add_everything(); // nobody asked, so anybody may be showing it
    cache.to_redraw.take_from(entry.waiting);
    return true;
}

void img_forget(PictureKind kind, uint32_t id) {
    // The entry leaves the map at once but lives on to the end of this function, so that its
    // variants can still be taken off the total.
    auto removed = cache.entries.extract(key_of(kind, id));
    if (!removed)
        return;
    for (Variant& variant : removed.mapped().variants)
        img_free_variant(variant);
}

std::optional<std::string> img_ready_path(PictureKind kind, uint32_t id) {
    const auto found = cache.entries.find(key_of(kind, id));
    if (found == cache.entries.end() || found->second.status != Entry::Status::ready)
        return std::nullopt;
    return found->second.path;
}

void img_reset_budget() {
    // Called between rounds of drawing. Without it the spent budget would put off again every
    // object whose picture needs decoding.
    cache.decode_time = {};
}

bool img_take_deferred() {
    const bool any = !cache.deferred.empty();
    cache.to_redraw.take_from(cache.deferred);
    return any;
}

RedrawList img_take_redraw_list() {
    // Finds the decodes that have finished since the last call. Their pictures stay with the entry
    // until a redraw takes them through `take_decoded`; the flag keeps the same decode from
    // causing redraws at each call in between.
    for (auto& [key, entry] : cache.entries) {
        if (!entry.decoding || entry.decoding->announced || !entry.decoding->is_done())
            continue;
        entry.decoding->announced = true;
        // With nobody on record, any object may be showing the picture, so everything is redrawn.
        if (entry.decoding->waiting.empty())
            cache.to_redraw.add_everything();
        cache.to_redraw.take_from(entry.decoding->waiting);
    }
    return cache.to_redraw.take();
}

bool img_write_notify_png(uint32_t peer, std::string_view output_path) {
    // Uses an avatar whose file is already there and does not ask for a fetch, so a notification
    // may have to do without one.
    const std::optional<std::string> avatar = img_ready_path(PictureKind::avatar, peer);
    if (!cache.initialised || !avatar)
        return false;
    const ArgbImage& badge = artwork_pixels(Artwork::notify_badge, notify_badge_size, notify_badge_size);
    return img_write_notify_png(*avatar, badge, output_path);
}
