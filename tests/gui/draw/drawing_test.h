#pragma once

#include "base/format.h"
#include "core/emoji.h"
#include "core/palette.h"
#include "gui/draw/image_cache.h"
#include "gui/draw/lifetime.h"
#include "picture/cache_folders.h"
#include "picture/jpeg_encoder.h"
#include "platform/desktop/rast_port.h"
#include "platform/system/files.h"

#include <gtest/gtest.h>

/// A black off-screen bitmap with a port into it.
struct Sheet {
    explicit Sheet(Size size = {200, 200}, int depth = BitMap::true_color_depth) : bitmap(size, depth) {}
    Sheet(const Sheet&) = delete;

    Rgb at(int x, int y) const { return rgb_of(*bitmap.surface().at(x, y)); }

    /// The smallest rectangle around all that is not black.
    Rect painted() const {
        Rect box;
        for (int y = 0; y < bitmap.height(); ++y) {
            for (int x = 0; x < bitmap.width(); ++x)
                box = at(x, y) == rgb_black ? box : box.united({x, y, 1, 1});
        }
        return box;
    }

    BitMap bitmap;
    RastPort port{.bitmap = &bitmap, .font = &OpenDiskFont(default_font_family, 13)};
};

/// Runs the image cache, and leaves no theme or cache behind.
class DrawingState {
public:
    using Request = std::pair<PictureKind, uint32_t>;

    DrawingState() { start(); }
    ~DrawingState() {
        draw_shutdown();
        draw_set_theme(Theme::light);
        draw_set_accent(false, 0);
        txt_emoji_free();
    }

    /// Forgets all that is in memory, like a new run of the program.
    void restart() {
        draw_shutdown();
        start();
    }

    /// Stores a picture where the worker would, and returns its path.
    static std::string download(PictureKind kind, uint32_t id, const ArgbImage& picture) {
        const std::string_view folder = kind == PictureKind::avatar ? avatars_folder : photos_folder;
        const std::string path = format_text("%s/%lu.jpg", folder, id);
        CreateDir(folder);
        EXPECT_TRUE(jpeg_write_file(path, picture, 100));
        return path;
    }

    /// Downloads a picture of one colour and reports it to the cache.
    static std::string deliver(PictureKind kind, uint32_t id, Rgb color) {
        const std::string path = download(kind, id, ArgbImage(32, 32, opaque(color)));
        img_file_arrived(kind, id, path);
        return path;
    }

    std::vector<Request> requests;

private:
    void start() {
        img_init([this](PictureKind kind, uint32_t id) { requests.emplace_back(kind, id); });
    }
};

/// For colours that went through a JPEG file or a dither.
inline testing::AssertionResult looks_like(Rgb actual, Rgb expected, int tolerance = 4) {
    const Rgb difference = combine_channels(actual, expected, [](int a, int b) { return std::abs(a - b); });
    if (std::max({red_of(difference), green_of(difference), blue_of(difference)}) <= tolerance)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << format_text("%06lx is not near %06lx", rgb_of(actual), expected);
}
