#include "api/downloads.h"
#include "e2e/files/files_test.h"
#include "gui/app/preferences.h"
#include "gui/session/messages/message_lists.h"
#include "gui/session/open_chat/open_chat.h"
#include "gui/widgets/editor/text_edit.h"
#include "localdc/seed/assets.h"
#include "platform/system/clock.h"
#include "platform/system/environment.h"
#include "platform/system/files.h"
#include "platform/system/paths.h"

namespace {

using localdc::Json;
using localdc::make;

class DownloadsTest : public FilesTest {
protected:
    /// A file from Sam, in his chat, which is then open.
    const CVChatMsg& receive(std::string_view name, std::string_view bytes, std::string_view mime = "text/plain",
                             std::optional<Json> more = {}) {
        {
            const auto world = server.world();
            Json attributes = Json::array({make("documentAttributeFilename", {{"file_name", name}})});
            if (more)
                attributes.push_back(*more);
            world->send_media(sam, robin, world->media_of(world->add_document(std::string(bytes), mime, attributes)));
        }
        open_sam();
        await([&] { return view_shows(std::string(name)); });
        return message_of(name);
    }

    static const CVChatMsg& message_of(std::string_view name) {
        for (const auto& record : gui_msglist_get(gui_current_chat())->records) {
            if (record->doc_key != 0 && record->media_text.view() == std::string(name))
                return *record;
        }
        throw std::runtime_error("no such file");
    }

    /// The first click fetches it and shows the progress; it then waits for the next.
    void download(std::string_view name) {
        click(message_with(std::string(name)));
        await([&] { return message_of(name).doc_state == DownloadState::complete; });
    }

    /// Clicks the file and answers the question, ticking its box first when there is one to tick. The question
    /// comes once the worker has said where the file is.
    void open_answering(std::string_view name, std::string_view question, std::string_view tick = {}) {
        answer_when_asked(std::string(question), std::string(tick));
        click(message_with(std::string(name)));
    }

    void answer_when_asked(std::string question, std::string tick) {
        meanwhile([this, question, tick] {
            if (!shows(question))
                return answer_when_asked(question, tick);
            // The worker may answer while the click on the file is still held: the question then opens before the
            // button is up.
            desktop().button(SELECTUP);
            screenshot("open_question");
            if (tick.empty())
                return click("Open");
            click(tick);
            meanwhile([this] { click("Open"); });
        });
    }

    bool has_window(std::string_view title) { return std::ranges::count(window_titles(), title) > 0; }

    std::string await_opened(size_t lines) {
        wait_until([&] { return std::ranges::count(opened(), '\n') >= static_cast<ptrdiff_t>(lines); }, "the opener");
        return opened();
    }
};

/// A file that the disk cannot take is told in words, and its arrow is back for another try: so is a first download,
/// whose folder the full disk keeps from being made.
TEST_F(DownloadsTest, AFileThatTheDiskCannotTakeIsTold) {
    receive("notes.txt", "A few words to keep.");
    for (const bool folder_made : {false, true}) {
        SCOPED_TRACE(folder_made ? "in the folder" : "before the folder");
        if (folder_made)
            ASSERT_TRUE(CreateDir(downloads_folder()));
        else
            ASSERT_FALSE(Examine(downloads_folder()));
        const FullDisk profile("");
        const FullDisk downloads(downloads_folder());
        bool told = false;
        std::function<void()> answer = [&] {
            if (!shows("The file could not be saved:"))
                return meanwhile(answer);
            desktop().button(SELECTUP); // the worker may answer while the click is still held
            told = shows("There is no space left on the disk.");
            screenshot("download_not_saved");
            press_key(RAWKEY_RETURN);
        };
        meanwhile(answer);
        click(message_with("notes.txt"));
        await([&] { return told; });
        EXPECT_EQ(message_of("notes.txt").doc_state, DownloadState::none);
    }
    download("notes.txt");

    // The profile's disk alone is full: the file is whole, and the user hears that the program could not note it.
    receive("memo.txt", "Another few words.");
    {
        const FullDisk profile("");
        std::string told;
        meanwhile_when([&] { return shows("could not be noted"); },
                       [&] {
                           desktop().button(SELECTUP);
                           told = box_text();
                           screenshot("download_not_noted");
                           press_key(RAWKEY_RETURN);
                       });
        click(message_with("memo.txt"));
        await([&] { return !told.empty(); });
        EXPECT_THAT(told, testing::HasSubstr("There is no space left on the disk."));
        EXPECT_EQ(message_of("memo.txt").doc_state, DownloadState::complete);
    }
    EXPECT_TRUE(file_exists(AddPart(downloads_folder(), "memo.txt")));
}

/// A download that the service refuses, or that cannot be asked for, is told in words: before, the arrow only came
/// back. Once the service has the file again, the next click fetches it.
TEST_F(DownloadsTest, ADownloadThatTheServiceRefusesOrCannotAnswerIsTold) {
    struct Case {
        std::string_view name;
        std::string_view told;
        void (*fault)(localdc::Server& server, localdc::Id document);
        bool offline;
    };
    const Case cases[] = {
        {"refused.txt", "The file could not be downloaded: 400 LOCATION_INVALID",
         [](localdc::Server& server, localdc::Id document) { server.world()->files.at(document).contents.clear(); },
         false},
        {"offline.txt", "Telegram did not answer, and the file was not downloaded.",
         [](localdc::Server& server, localdc::Id) {
             server.faults()->refuse_connections = true;
             server.drop_connections();
         },
         true},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        const std::string bytes = format_text("The words of %s.", each.name);
        localdc::Id document = 0;
        {
            const auto world = server.world();
            document = world->add_document(
                bytes, "text/plain", Json::array({make("documentAttributeFilename", {{"file_name", each.name}})}));
            world->send_media(sam, robin, world->media_of(document));
        }
        open_sam();
        await([&] { return view_shows(std::string(each.name)); });
        const auto contents = server.world()->files.at(document).contents;
        each.fault(server, document);
        await_worker();

        std::string told;
        meanwhile_when([&] { return shows("could not be downloaded") || shows("did not answer"); },
                       [&] {
                           desktop().button(SELECTUP); // the worker may answer while the click is still held
                           told = box_text();
                           screenshot(format_text("download_told_%s", each.name));
                           press_key(RAWKEY_RETURN);
                       });
        click(message_with(std::string(each.name)));
        await([&] { return !told.empty(); });
        EXPECT_THAT(told, testing::HasSubstr(std::string(each.told)));
        EXPECT_EQ(message_of(each.name).doc_state, DownloadState::none);

        server.world()->files.at(document).contents = contents;
        if (each.offline) {
            server.faults()->refuse_connections = false;
            clock().advance(30s); // the back-off ends
            await([&] { return has_window("Corvalen") && !has_window("Connecting to Telegram ..."); });
            await_worker();
        }
        download(each.name);
        EXPECT_TRUE(file_exists(AddPart(downloads_folder(), each.name)));
    }
}

/// A download whose first part the service holds back says that it waits for Telegram once the part is late, in
/// place of a percent that stands still, and goes on from where it is once the part comes. Before, it said "0 %" until
/// the part's wait ran out.
TEST_F(DownloadsTest, ADownloadWhoseFirstPartIsLateSaysThatItWaits) {
    receive("slow.bin", std::string(1 << 20, 'x'), "application/octet-stream");
    clock().set_pace(ManualClock::Pace::frozen); // the part's wait runs out only as the test says
    server.mishandle_next("upload.getFile", localdc::Mishap::hold_answer);
    const size_t asked_before = server.requests("upload.getFile").size();
    click(message_with("slow.bin"));
    await_request("upload.getFile", asked_before + 1);
    settle();
    EXPECT_FALSE(message_of("slow.bin").doc_waits) << "not late yet";
    EXPECT_TRUE(view_shows("0 %"));

    advance(1s);
    await([&] { return view_shows("Waiting for Telegram..."); });
    EXPECT_TRUE(message_of("slow.bin").doc_waits);
    EXPECT_FALSE(view_shows("0 %"));
    screenshot("download_waiting");

    server.release_answers();
    clock().set_pace(ManualClock::Pace::running);
    await([&] { return message_of("slow.bin").doc_state == DownloadState::complete; });
    EXPECT_FALSE(message_of("slow.bin").doc_waits);
    EXPECT_FALSE(view_shows("Waiting for Telegram..."));
    EXPECT_EQ(read_file(AddPart(downloads_folder(), "slow.bin"), 2 << 20).value_or(Bytes{}).size(), size_t{1} << 20);
}

/// A later part that the service holds back is told the same way, once it is late, and the percent is back as soon as
/// the part has come. Before, only the first part was watched: the percent of a download whose service stalled stood
/// still without a word.
TEST_F(DownloadsTest, ADownloadWhoseLaterPartIsLateSaysThatItWaits) {
    receive("stalled.bin", std::string(2 << 20, 'y'), "application/octet-stream");
    clock().set_pace(ManualClock::Pace::frozen);
    const size_t asked_before = server.requests("upload.getFile").size();
    // The first part is held while the second, asked for with it, comes; then the third is held, which is asked for
    // once the first has come. Eight parts of 12.5 % each.
    server.mishandle_next("upload.getFile", localdc::Mishap::hold_answer);
    click(message_with("stalled.bin"));
    await_request("upload.getFile", asked_before + 2);
    server.mishandle_next("upload.getFile", localdc::Mishap::hold_answer);
    server.release_answers();
    await_request("upload.getFile", asked_before + 4);
    await([&] { return view_shows("12 %"); });
    settle();
    EXPECT_FALSE(message_of("stalled.bin").doc_waits) << "not late yet";

    advance(1s);
    await([&] { return view_shows("Waiting for Telegram..."); });
    EXPECT_TRUE(message_of("stalled.bin").doc_waits);
    EXPECT_FALSE(view_shows("12 %"));
    screenshot("download_later_part_waiting");

    // The third part comes, and the fifth is held: the download shows its percent again while it runs.
    server.mishandle_next("upload.getFile", localdc::Mishap::hold_answer);
    server.release_answers();
    await([&] { return view_shows("37 %"); });
    EXPECT_FALSE(message_of("stalled.bin").doc_waits);
    EXPECT_FALSE(view_shows("Waiting for Telegram..."));
    EXPECT_EQ(message_of("stalled.bin").doc_state, DownloadState::downloading);

    await_request("upload.getFile", asked_before + 6);
    server.release_answers();
    clock().set_pace(ManualClock::Pace::running);
    await([&] { return message_of("stalled.bin").doc_state == DownloadState::complete; });
    EXPECT_FALSE(view_shows("Waiting for Telegram..."));
    EXPECT_EQ(read_file(AddPart(downloads_folder(), "stalled.bin"), 4 << 20).value_or(Bytes{}).size(), size_t{2} << 20);
}

/// A run killed mid-way leaves the part and its line in the list of parts, as they were when it ended: the next run
/// goes on from the part when the file is clicked again, and leaves the whole file and no part beside it.
TEST_F(DownloadsTest, ADownloadKilledMidwayGoesOnFromItsPartAtTheNextStart) {
    struct Case {
        std::string_view name;
        size_t size;
        uint64_t written; ///< What the part holds when the run ends.
    };
    // A large file two parts in; a file of one part, before its part came.
    const Case cases[] = {{"large.bin", size_t{2} << 20, 2 * download_part_size_max}, {"small.pdf", 182390, 0}};
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        std::string original(each.size, '\0');
        for (size_t i = 0; i < original.size(); ++i)
            original[i] = static_cast<char>(i * 7 + i / 4096);
        receive(each.name, original, "application/octet-stream");
        const std::string part = AddPart(downloads_folder(), std::string(each.name) + ".part");
        const size_t asked_before = server.requests("upload.getFile").size();
        server.mishandle_next("upload.getFile", localdc::Mishap::hold_answer);
        click(message_with(std::string(each.name)));
        if (each.written != 0) {
            // The first part is held while the second comes; then the third is held, asked for once the first has
            // come.
            await_request("upload.getFile", asked_before + 2);
            server.mishandle_next("upload.getFile", localdc::Mishap::hold_answer);
            server.release_answers();
            await_request("upload.getFile", asked_before + 4);
        } else {
            await_request("upload.getFile", asked_before + 1);
        }
        await([&] { return Examine(part) && Examine(part)->size == each.written; });
        const Bytes left_part = read_file(part, 4 << 20).value();
        const Bytes left_list = read_file("partials.txt", 1 << 16).value();
        // What a kill leaves, where a quit would have deleted both.
        stop();
        ASSERT_TRUE(write_file_atomically(part, left_part));
        ASSERT_TRUE(write_file_atomically("partials.txt", left_list));
        server.release_answers();

        restart();
        open_sam();
        await([&] { return view_shows(std::string(each.name)); });
        const size_t asked_again = server.requests("upload.getFile").size();
        download(each.name);
        const std::vector<localdc::Request> asked = server.requests("upload.getFile");
        ASSERT_GT(asked.size(), asked_again);
        EXPECT_EQ(asked[asked_again].body.value("offset", int64_t{-1}), static_cast<int64_t>(each.written))
            << "the part was not gone on from";
        const Bytes whole = read_file(AddPart(downloads_folder(), std::string(each.name)), 4 << 20).value_or(Bytes{});
        EXPECT_TRUE(std::string(whole.begin(), whole.end()) == original) << "the file is not the document";
        std::vector<std::string> parts;
        for (const FileInfo& file : list_folder(downloads_folder())) {
            if (file.name.ends_with(".part"))
                parts.push_back(file.name);
        }
        EXPECT_THAT(parts, testing::IsEmpty());
    }
}

/// A download that the worker does not take in is told in words, not only by its arrow coming back: one more than
/// may wait behind the running one, and one whose file the worker has forgotten since the chat was loaded.
TEST_F(DownloadsTest, ADownloadThatIsNotTakenInIsTold) {
    constexpr int running_and_waiting = 9;
    std::vector<std::string> names;
    for (int index = 0; index <= running_and_waiting; ++index)
        names.push_back(format_text("part%d.txt", index));
    {
        const auto world = server.world();
        for (const std::string& name : names) {
            const Json attributes = Json::array({make("documentAttributeFilename", {{"file_name", name}})});
            world->send_media(sam, robin, world->media_of(world->add_document("A part.", "text/plain", attributes)));
        }
    }
    open_sam();
    await([&] { return view_shows(names.back()); });

    // The first holds the worker, so that the next eight wait behind it.
    const size_t fetched = server.requests("upload.getFile").size();
    server.mishandle_next("upload.getFile", localdc::Mishap::hold_answer);
    for (int index = 0; index < running_and_waiting; ++index)
        click(message_with(names[index]));
    await_request("upload.getFile", fetched + 1);
    std::string told;
    meanwhile_when([&] { return shows("downloading already"); },
                   [&] {
                       desktop().button(SELECTUP); // the worker may answer while the click is still held
                       told = box_text();
                       screenshot("download_queue_full");
                       press_key(RAWKEY_RETURN);
                   });
    click(message_with(names.back()));
    server.release_answers();
    await([&] { return !told.empty(); });
    EXPECT_THAT(told, testing::HasSubstr("Eight files are downloading already."));
    EXPECT_EQ(message_of(names.back()).doc_state, DownloadState::none);
    for (int index = 0; index < running_and_waiting; ++index)
        await([&] { return message_of(names[index]).doc_state == DownloadState::complete; });
    download(names.back());

    // Sixty-four files that came after them push the first ones out of what the worker holds. A click on one that was
    // not fetched yet fetches its message again, and the download goes on: before, it was refused.
    const DocumentKey first = message_of(names[0]).doc_key;
    {
        const auto world = server.world();
        const Json attributes = Json::array({make("documentAttributeFilename", {{"file_name", "early.txt"}})});
        world->send_media(sam, robin, world->media_of(world->add_document("Early.", "text/plain", attributes)));
        for (int index = 0; index < 64; ++index) {
            const std::string name = format_text("later%d.txt", index);
            const Json later = Json::array({make("documentAttributeFilename", {{"file_name", name}})});
            world->send_media(sam, robin, world->media_of(world->add_document("Later.", "text/plain", later)));
        }
    }
    await([&] { return view_shows("later63.txt"); });
    const size_t fetched_again = server.requests("messages.getMessages").size();
    main_window().chat_view->set(MUIA_ChatView_PlayVoice, message_of("early.txt").doc_key); // what a click says
    await([&] { return message_of("early.txt").doc_state == DownloadState::complete; });
    EXPECT_GT(server.requests("messages.getMessages").size(), fetched_again);
    EXPECT_EQ(text_of(read_file(AddPart(downloads_folder(), "early.txt"), 100).value_or(Bytes{})), "Early.");

    // One whose message is gone at the service is told in words.
    {
        const auto world = server.world();
        world->quiet = true; // the service deleted it, and the program has not heard yet
        world->delete_messages(robin, sam, {message_of(names[0]).id}, true);
        world->quiet = false;
    }
    told.clear();
    meanwhile_when([&] { return shows("could not be downloaded: too many"); },
                   [&] {
                       told = box_text();
                       screenshot("download_forgotten");
                       press_key(RAWKEY_RETURN);
                   });
    main_window().chat_view->set(MUIA_ChatView_PlayVoice, first);
    await([&] { return !told.empty(); });
    EXPECT_THAT(told, testing::HasSubstr("too many other files have been shown since it came"));
    EXPECT_EQ(message_of(names[0]).doc_state, DownloadState::complete) << "what was fetched before stays fetched";
}

TEST_F(DownloadsTest, AFileOpensAfterItsExtensionIsConfirmedOrRemembered) {
    receive("minutes.lha", "not really an archive");
    download("minutes.lha");
    EXPECT_EQ(opened(), "") << "a file that had to be fetched waits for the next click";
    screenshot("downloaded");

    open_answering("minutes.lha", "This file has the extension .lha.", "Remember for this file extension");
    EXPECT_THAT(await_opened(2), testing::EndsWith("minutes.lha]\n1\n"));
    EXPECT_EQ(gui_prefs_get("NoWarnExt"), ".lha");

    click(message_with("minutes.lha"));
    EXPECT_EQ(std::ranges::count(await_opened(4), '\n'), 4);
}

TEST_F(DownloadsTest, AQuestionDoesNotComeUpOverKeysTypedAfterTheClick) {
    receive("minutes.lha", "not really an archive");
    download("minutes.lha");
    // The click, the click back into the composer and the keys after them are all there before the worker can say
    // where the file is.
    const Point composer = box_of(main_window().message_field).center();
    hover(message_with("minutes.lha"));
    desktop().button(SELECTDOWN);
    desktop().button(SELECTUP);
    desktop().move_pointer(composer);
    desktop().button(SELECTDOWN);
    desktop().button(SELECTUP);
    for (const char character : std::string_view("ok")) {
        const uint16_t code = raw_key_of_character(character);
        KeyCharacters characters = characters_of_raw_key(code);
        characters.typed = character;
        desktop().key(code, 0, characters);
        desktop().key(code | IECODE_UP_PREFIX, 0, characters);
    }
    settle();
    await_worker();
    settle();
    EXPECT_FALSE(shows("This file has the extension .lha.")) << "the question came over the typing";
    EXPECT_EQ(main_window().message_field->text(), "ok");
    EXPECT_EQ(opened(), "");

    // The next click asks at once.
    open_answering("minutes.lha", "This file has the extension .lha.");
    EXPECT_THAT(await_opened(2), testing::EndsWith("minutes.lha]\n1\n"));
}

TEST_F(DownloadsTest, APageWarnsOfTheAddressEvenWhenItsExtensionIsTrusted) {
    choose_menu("Dark Theme");
    gui_prefs_store("NoWarnExt", ".txt .html");
    receive("menu.html", "<img src=https://example.org/pixel>", "text/html");
    download("menu.html");
    open_answering("menu.html", "Opening this file can potentially expose your IP address", "Don't ask me again");
    await_opened(2);
    EXPECT_EQ(gui_prefs_get("IpRevealWarn"), "0");

    click(message_with("menu.html"));
    EXPECT_EQ(std::ranges::count(await_opened(4), '\n'), 4);
}

TEST_F(DownloadsTest, AStrangeNameReachesTheOpenerAsOneArgumentAndRunsNothing) {
    const std::string name = R"($(touch x) back\slash "double" 'single'.txt)";
    receive(name, "harmless");
    download(name);
    open_answering(name, "This file has the extension .txt.");
    const std::string record = await_opened(2);
    ASSERT_EQ(std::ranges::count(record, '\n'), 2) << record;
    EXPECT_THAT(record, testing::EndsWith("]\n1\n"));
    const std::string argument = record.substr(1, record.find("]\n") - 1);
    EXPECT_TRUE(std::filesystem::exists(argument)) << argument;
    EXPECT_THAT(argument, testing::HasSubstr("touch x"));
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(argument).parent_path() / "x"));
    EXPECT_FALSE(std::filesystem::exists("x"));
}

/// A file is judged by what it is: a desktop entry, a script or a program never reaches the opener, whatever its name
/// says, and a launcher's ending counts also behind dots, blanks and invisible characters.
TEST_F(DownloadsTest, WhatADesktopWouldRunNeverReachesTheOpenerWhateverItsName) {
    const std::string entry = "[Desktop Entry]\nType=Application\nExec=sh -c 'touch x'\n";
    const struct {
        std::string name;
        std::string shown; ///< As it is found on the screen.
        std::string bytes;
    } files[] = {
        {"alpha.desktop.", "alpha", "harmless"},
        {"bravo.desktop ", "bravo", "harmless"},
        {"charlie.desk\u00ADtop", "charlie", "harmless"},
        {"delta", "delta", entry},
        {"echo.pdf", "echo", "# made for you\n\n" + entry},
        {"foxtrot.pdf", "foxtrot", "#!/bin/sh\ntouch x\n"},
        {"golf.txt", "golf",
         std::string("\x7F"
                     "ELF\x02\x01\x01",
                     7)},
    };
    for (const auto& file : files) {
        const auto world = server.world();
        const Json name = make("documentAttributeFilename", {{"file_name", file.name}});
        world->send_media(sam, robin, world->media_of(world->add_document(file.bytes, "application/pdf", {name})));
    }
    receive("hotel.txt", "plain words");
    for (const auto& file : files) {
        click(message_with(file.shown));
        await([&] {
            return std::ranges::any_of(gui_msglist_get(gui_current_chat())->records, [&](const auto& record) {
                return record->media_text.view().starts_with(file.shown)
                       && record->doc_state == DownloadState::complete;
            });
        });
        open_answering(file.shown, "Are you sure you want to open");
        await([&] { return steps_left() == 0; }); // the question comes once the worker has answered
    }
    EXPECT_EQ(opened(), "") << "none of them reached the opener";

    download("hotel.txt");
    open_answering("hotel.txt", "This file has the extension .txt.");
    EXPECT_THAT(await_opened(2), testing::EndsWith("hotel.txt]\n1\n"));
    EXPECT_EQ(std::ranges::count(opened(), '\n'), 2) << opened();
}

TEST_F(DownloadsTest, APictureOpensAtOnceButAPageThatLooksLikeOneAsks) {
    const std::string jpeg = make_photo("pic.jpg");
    std::ifstream file(jpeg, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    receive("harbour.jpg", bytes, "image/jpeg");
    download("harbour.jpg");
    EXPECT_THAT(await_opened(2), testing::EndsWith("harbour.jpg]\n1\n"));

    receive("harbour.svg", bytes, "image/svg+xml");
    download("harbour.svg");
    EXPECT_EQ(std::ranges::count(opened(), '\n'), 2);
    open_answering("harbour.svg", "Opening this file can potentially expose your IP address");
    EXPECT_EQ(std::ranges::count(await_opened(4), '\n'), 4);
}

TEST_F(DownloadsTest, ShowInFolderHandsTheFilesFolderToTheOpenerAndOpensNothingElse) {
    receive("minutes.lha", "not really an archive");
    download("minutes.lha");
    // A click asks again; choosing the menu entry before the answer comes shows the folder and no question.
    pick_from_menu(message_with("minutes.lha"), "Show in Folder");
    const std::string record = await_opened(2);
    ASSERT_EQ(std::ranges::count(record, '\n'), 2) << record;
    const std::string folder = record.substr(1, record.find("]\n") - 1);
    EXPECT_TRUE(std::filesystem::is_directory(folder)) << folder;
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(folder) / "minutes.lha")) << folder;
    settle();
    EXPECT_FALSE(shows("This file has the extension .lha."));
}

TEST_F(DownloadsTest, MusicPlaysInTheViewAndWhatThePlayerCannotReadIsOpenedAsAFile) {
    const std::string pcm_path = GetVar("CORVALEN_HOME").value() + "/music.pcm";
    desktop().pcm_stream_path = pcm_path;
    const Json song = make("documentAttributeAudio", {{"duration", 6}});
    receive("tune.ogg", localdc::asset_bytes("voice"), "audio/ogg", song);
    ASSERT_TRUE(message_of("tune.ogg").extra_flags.has(ExtraFlag::music));
    // The tune is played by the program's clock, which then moves only when the test moves it: left to run, it could
    // play the tune out before a test that is given little time has looked.
    const ManualClock::Pace pace = clock().set_pace(ManualClock::Pace::frozen);
    click(message_with("tune.ogg"));
    await([&] {
        advance(100ms);
        return message_of("tune.ogg").playback_state == PlaybackState::playing;
    });
    screenshot("music_playing");
    await([&] { return std::filesystem::exists(pcm_path); }); // the player's thread has begun to write
    click(message_with("tune.ogg"));
    await([&] { return message_of("tune.ogg").playback_state == PlaybackState::paused; });
    clock().set_pace(pace);
    EXPECT_EQ(opened(), "");

    receive("song.mp3", "ID3 but nothing an Opus player reads", "audio/mpeg", song);
    open_answering("song.mp3", "This file has the extension .mp3.");
    EXPECT_THAT(await_opened(2), testing::EndsWith("song.mp3]\n1\n"));
    EXPECT_EQ(message_of("song.mp3").playback_state, PlaybackState::stopped);
    EXPECT_THAT(log_text(), testing::HasSubstr("Musik:"));
}

TEST_F(DownloadsTest, SaveGifKeepsAReceivedGifAmongTheSavedOnes) {
    localdc::Id gif = 0;
    {
        const auto world = server.world();
        for (const auto& [id, file] : world->files) {
            if (file.object.value("mime_type", "") == "image/gif" && gif == 0)
                gif = id;
        }
        world->send_media(sam, robin, world->media_of(gif), "Look at it go");
    }
    ASSERT_NE(gif, 0);
    open_sam();
    await([&] { return view_shows("Look at it go"); });
    server.forget_requests();
    pick_from_menu(message_with("Look at it go"), "Save GIF");
    await_request("messages.saveGif");
    await([&] {
        const localdc::Json saved =
            server.world()->users.at(robin).settings.value("saved_gifs", localdc::Json::array());
        return std::ranges::count(saved, localdc::Json(gif)) == 1;
    });
    EXPECT_FALSE(server.last_request("messages.saveGif").value("unsave", false));
}

} // namespace
