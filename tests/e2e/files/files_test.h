#pragma once

#include "base/format.h"
#include "core/service_settings.h"
#include "e2e/chats/chats_test.h"
#include "gui/draw/glyph_button.h"
#include "picture/jpeg_encoder.h"
#include "platform/system/files.h"
#include "platform/system/paths.h"

#include <fstream>
#include <sstream>

/// The program with files to send, and an opener that only writes down what it was given.
class FilesTest : public ChatsTest {
protected:
    using ChatsTest::ChatsTest;

    void SetUp() override {
        ChatsTest::SetUp();
        ServiceSettings settings = service_settings();
        settings.opener = host_path("RAM:record-opener");
        write_text("RAM:record-opener", "#!/bin/sh\nfor argument in \"$@\"; do printf '[%s]\\n' \"$argument\"; done >>"
                                            + host_path("RAM:opened") + "\necho \"$#\" >>" + host_path("RAM:opened")
                                            + "\n");
        std::filesystem::permissions(host_path("RAM:record-opener"), std::filesystem::perms::owner_all);
        set_service_settings(settings);
    }

    static void write_text(std::string_view path, std::string_view text) {
        ASSERT_TRUE(write_file(path, Bytes(text.begin(), text.end())));
    }

    /// A picture of one colour, as a host path.
    static std::string make_photo(std::string_view name, Argb color = 0xFF3377AA) {
        const std::string path = format_text("RAM:%s", name);
        EXPECT_TRUE(jpeg_write_file(path, ArgbImage(640, 480, color), 90));
        return host_path(path);
    }

    /// What the opener was given, a line "[argument]" each and then their number; empty until it ran.
    static std::string opened() {
        std::ifstream file(host_path("RAM:opened"));
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }

    void open_sam() { open_chat("Sam Okafor", "Do you still have my head torch?"); }

    /// Sam's messages from Robin, newest last.
    std::vector<localdc::Json> sams_view(size_t count) {
        const auto world = server.world();
        std::vector<localdc::Json> contents;
        for (const int32_t id : world->history(sam, robin))
            contents.push_back(world->message_at(sam, robin, id).content);
        contents.erase(contents.begin(), contents.end() - static_cast<ptrdiff_t>(std::min(count, contents.size())));
        return contents;
    }
};
