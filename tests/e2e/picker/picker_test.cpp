#include "e2e/chats/chats_test.h"
#include "gui/draw/glyph_button.h"
#include "gui/widgets/editor/text_edit.h"
#include "gui/windows/picker/picker_data.h"
#include "platform/desktop/input.h"

namespace {

using localdc::Json;
using localdc::make;

class PickerTest : public ChatsTest {
protected:
    void open_sam() { open_chat("Sam Okafor", "Do you still have my head torch?"); }

    /// Where the picker opens with a chat open: above the emoji button, at its right.
    Rect picker_box() {
        const Rect button = box_of(main_window().emoji_button);
        return {button.right() - width, button.y - 10 - height, width, height};
    }
    /// The middle of an emoji's cell, counted from the grid's top left.
    Point emoji_cell(int column, int row) {
        const Rect box = picker_box();
        return {box.x + 1 + column * pitch + pitch / 2, box.y + content_top + row * pitch + pitch / 2};
    }
    /// The middle of a sticker's cell: five to a row, under the set's title.
    Point sticker_cell(int column) {
        const Rect box = picker_box();
        const int cell = 10 * pitch / 5;
        return {box.x + column * cell + cell / 2, box.y + content_top + 26 + cell / 2};
    }
    Point tab(int number) {
        const Rect box = picker_box();
        return {box.x + 1 + number * (width - 2) / 3 + (width - 2) / 6, box.y + 15};
    }
    Point search_field() { return picker_box().origin() + Point{width / 2, 30 + 18}; }
    Point bottom_slot(int slot) {
        const Rect box = picker_box();
        return {box.x + 1 + slot * pitch + pitch / 2, box.bottom() - 1 - pitch / 2};
    }

    /// A step of the picker's loop that waits until `ready` holds.
    void when(std::function<bool()> ready, std::function<void()> action) {
        meanwhile([this, ready, action] {
            if (!ready())
                return when(ready, action);
            action();
        });
    }
    void then(std::function<void()> action) {
        when([] { return true; }, std::move(action));
    }
    void close_picker() {
        then([this] { press_key(RAWKEY_ESC); });
    }

    void open_picker() { click(main_window().emoji_button); }

    std::vector<localdc::Json> sams_view(size_t count) {
        const auto world = server.world();
        std::vector<Json> contents;
        for (const int32_t id : world->history(sam, robin))
            contents.push_back(world->message_at(sam, robin, id).content);
        contents.erase(contents.begin(), contents.end() - static_cast<ptrdiff_t>(std::min(count, contents.size())));
        return contents;
    }

    /// GIFs that any bot finds by their names.
    void add_gifs(int count) {
        const auto world = server.world();
        for (int index = 0; index < count; ++index) {
            const Json attributes = Json::array(
                {make("documentAttributeAnimated"),
                 make("documentAttributeVideo", {{"duration", 2}, {"w", 320 + index}, {"h", 240}}),
                 make("documentAttributeFilename", {{"file_name", "dancing cat " + std::to_string(index) + ".mp4"}})});
            world->add_document(std::string(64, static_cast<char>(index)), "video/mp4", attributes);
        }
    }

    /// A set that nobody has installed.
    void add_owl_set() {
        const auto world = server.world();
        const localdc::Id set = ++world->last_id;
        const Json reference = make("inputStickerSetID", {{"id", set}, {"access_hash", 7'777}});
        std::vector<localdc::Id> stickers;
        for (int index = 0; index < 3; ++index) {
            const Json attributes =
                Json::array({make("documentAttributeImageSize", {{"w", 512}, {"h", 512}}),
                             make("documentAttributeSticker", {{"alt", "🦉"}, {"stickerset", reference}})});
            stickers.push_back(world->add_document(std::string(32, 'o'), "image/webp", attributes));
        }
        Json header = make("stickerSet", reference);
        header.update({{"title", "Night Owls"}, {"short_name", "nightowls"}});
        world->sticker_sets[set] = {std::move(header), stickers};
    }

    static constexpr int pitch = 34;
    static constexpr int width = 10 * pitch + 12;
    static constexpr int content_top = 30 + 37 + 1;
    static constexpr int height = 7 * pitch + 30 + 37 + 2 + pitch + 2;
};

TEST_F(PickerTest, AFoundEmojiIsInsertedAndSent) {
    open_sam();
    then([&] { click(search_field()); });
    then([&] { type("HEART_EYES"); });
    when([&] { return !shows("Search emoji"); }, [&] { screenshot("picker_emoji_search"); });
    then([&] { click(emoji_cell(0, 0)); });
    close_picker();
    open_picker();
    EXPECT_THAT(std::string(main_window().message_field->text()), testing::HasSubstr("heart_eyes"));
    const size_t before = server.requests("messages.sendMessage").size();
    type("\n");
    await_request("messages.sendMessage", before + 1);
    EXPECT_THAT(server.last_request("messages.sendMessage")["message"].get<std::string>(), testing::HasSubstr("😍"));
}

} // namespace
