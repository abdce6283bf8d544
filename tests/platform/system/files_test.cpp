#include "base/latin1.h"
#include "base/text_cut.h"
#include "platform/system/charset.h"
#include "platform/system/environment.h"
#include "platform/system/file_lock.h"
#include "platform/system/files.h"
#include "platform/system/locale.h"
#include "platform/system/paths.h"
#include "platform/system/programs.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

TEST(Paths, VolumesLieInThePrivateProfile) {
    const std::string home = GetVar("CORVALEN_HOME").value();
    EXPECT_EQ(host_path("ENVARC:a/b"), home + "/config/a/b");
    EXPECT_EQ(host_path("t:Größe"_l1), home + "/run/t/Größe");
    EXPECT_EQ(host_path("avatars/x:y"), home + "/data/avatars/x:y");
    EXPECT_EQ(host_path("REXX:start.rexx"), home + "/data/rexx/start.rexx");
    EXPECT_EQ(FilePart("REXX:"), "") << "a drawer, for the script chooser to open";

    ASSERT_TRUE(CreateDir("avatars") && write_file("avatars/1", {}));
    EXPECT_EQ(fs::status(home + "/data").permissions(), fs::perms::owner_all);
    EXPECT_EQ(fs::status(home + "/data/avatars/1").permissions(), fs::perms::owner_read | fs::perms::owner_write);

    SetVar("CORVALEN_HOME", "");
    SetVar("XDG_CONFIG_HOME", home + "/xdg");
    EXPECT_EQ(host_path("ENVARC:service.conf"), home + "/xdg/corvalen/service.conf");
}

TEST(Paths, TheDesktopGetsAPrivateRuntimeFolderOnlyWhereItHasNone) {
    const std::string home = GetVar("CORVALEN_HOME").value();
    const std::optional<std::string> desktops_own = GetVar("XDG_RUNTIME_DIR");
    SetVar("XDG_RUNTIME_DIR", "");
    const std::string program_env = host_path("ENV:x");

    paths_name_desktop_runtime_folder();
    const std::optional<std::string> named = GetVar("XDG_RUNTIME_DIR");
    ASSERT_TRUE(named);
    EXPECT_TRUE(named->starts_with(home + "/run/")) << *named;
    EXPECT_EQ(fs::status(*named).permissions(), fs::perms::owner_all);
    EXPECT_EQ(host_path("ENV:x"), program_env);
    SetVar("CORVALEN_HOME", "");
    EXPECT_FALSE(host_path("T:x").starts_with(*named));
    SetVar("CORVALEN_HOME", home);

    SetVar("XDG_RUNTIME_DIR", home + "/desktop");
    paths_name_desktop_runtime_folder();
    EXPECT_EQ(GetVar("XDG_RUNTIME_DIR"), home + "/desktop");
    SetVar("XDG_RUNTIME_DIR", desktops_own.value_or(""));
}

/// Without a runtime folder of the profile's or the desktop's, the temporary volumes lie in a fresh folder; one that
/// cannot be made, as on a full disk, fails their files with a returned error and is tried again at the next use,
/// where it used to end the program.
TEST(Paths, ATemporaryFolderThatCannotBeMadeFailsItsFilesAndNotTheProgram) {
    GTEST_FLAG_SET(death_test_style, "threadsafe"); // a process of its own, which has made no temporary folder yet
    const std::string home = GetVar("CORVALEN_HOME").value();
    EXPECT_EXIT(
        {
            SetVar("CORVALEN_HOME", "");
            SetVar("XDG_RUNTIME_DIR", "");
            SetVar("TMPDIR", home + "/no-such-folder");
            const bool kept_without_room = write_file("T:pasted.png", bytes_of("picture"));
            const bool read_without_room = read_file("T:pasted.png", 100).has_value();
            const bool room_made = CreateDir(program_path(home + "/tmp"));
            SetVar("TMPDIR", home + "/tmp");
            const bool kept_with_room = write_file("T:pasted.png", bytes_of("picture"));
            const std::string kept_in = host_path("T:pasted.png");
            const bool as_expected = !kept_without_room && !read_without_room && room_made && kept_with_room
                                     && kept_in.starts_with(home + "/tmp/corvalen-") && fs::exists(kept_in);
            fs::remove_all(home); // this process's own profile, as it ends without the test's end
            std::_Exit(as_expected ? 0 : 1);
        },
        testing::ExitedWithCode(0), "Corvalen: there is no place for temporary files in .*/no-such-folder: No such");
}

TEST(Paths, AnyHostNameRoundTripsButNoEscapeHidesASlash) {
    for (const std::string_view host :
         {"/tmp/Größe", "/tmp/日本語 😀", "/tmp/\xE4 broken \xC3", "/tmp/\177e4", "/\xC2\x91"})
        EXPECT_EQ(host_path(program_path(host)), host);
    EXPECT_EQ(program_path("/tmp/Größe"), "/tmp/Größe"_l1);
    EXPECT_EQ(host_path("/a\1772fb"), "/a\1772fb");
}

TEST(Charset, CharacterEscapesReachTheHostAsTheirCharacters) {
    std::string title = "Gr\xFC\xDF"
                        "e ";
    for (const char32_t code_point : {U'Ж', U'日', U'𝐁'})
        put_character_escape(title, code_point);
    // A byte of a broken escape stays the Latin-1 byte that it is.
    title += "\x80!";
    EXPECT_EQ(utf8_from_latin1(title), "Grüße Ж日𝐁\u0080!");
}

TEST(Charset, EachTextOfASetStartsInItsFirstState) {
    // The first text ends with its two-byte characters shifted in.
    const Utf8FromCharset japanese("ISO-2022-JP");
    EXPECT_EQ(japanese.convert("\x1B$B$3"), "こ");
    EXPECT_EQ(japanese.convert("ab"), "ab");
    EXPECT_EQ(japanese.convert("\x1B$B$3\x1B(Bc"), "こc");
    EXPECT_FALSE(Utf8FromCharset("NO-SUCH-SET").convert("ab"));
    EXPECT_EQ(utf8_from_charset("ISO-8859-1", "Gr\xFC\xDF"
                                              "e"),
              "Grüße");
}

TEST(Paths, SplitAndJoin) {
    EXPECT_EQ(AddPart("T:", "a"), "T:a");
    EXPECT_EQ(AddPart("T:a", "b"), "T:a/b");
    EXPECT_EQ(FilePart("ENV:a"), "a");
    EXPECT_EQ(PathPart("ENV:a/b"), "ENV:a");
    EXPECT_EQ(PathPart("/a"), "/");
}

TEST(Files, FailuresSayWhyAndRenameNeverReplaces) {
    ASSERT_TRUE(write_file("a", bytes_of("first")) && write_file_atomically("b", bytes_of("second")));
    EXPECT_FALSE(Open("missing", MODE_OLDFILE));
    EXPECT_EQ(IoErr(), IoError::not_found);
    EXPECT_FALSE(Open("", MODE_OLDFILE));
    EXPECT_EQ(IoErr(), IoError::other);
    EXPECT_FALSE(read_file("a", 4));
    EXPECT_EQ(IoErr(), IoError::too_large);
    EXPECT_FALSE(Rename("a", "b"));
    EXPECT_EQ(IoErr(), IoError::exists);

    EXPECT_TRUE(replace_file("a", "b"));
    EXPECT_EQ(text_of(read_file("b", 5).value()), "first");
    EXPECT_EQ(list_folder("").size(), 1U);
}

/// Names alone, in the program's spelling and sorted, folders among them; none, and the reason, for a missing folder.
TEST(Files, FolderNamesAreTheEntriesAsTheProgramSpellsThem) {
    const std::string latin1_name = "caf\xE9";
    ASSERT_TRUE(CreateDir("list/sub") && write_file("list/b", bytes_of("")) && write_file("list/" + latin1_name, {}));
    const std::vector<std::string> expected = {"b", latin1_name, "sub"};
    EXPECT_EQ(folder_names("list"), expected);
    EXPECT_TRUE(folder_names("missing").empty());
    EXPECT_EQ(IoErr(), IoError::not_found);
}

TEST(Files, ALockSaysExactlyItsLastWords) {
    std::unique_ptr<FileLock> lock = FileLock::claim("words.lock");
    ASSERT_TRUE(lock);
    EXPECT_FALSE(FileLock::claim("words.lock")) << "held";
    for (const std::string_view words : {"CORVALEN.12", "CORVALEN.1", "CORVALEN.1", "CORVALEN.10", "", "X"}) {
        EXPECT_TRUE(lock->say(words));
        EXPECT_EQ(file_lock_says("words.lock"), words);
    }
    lock.reset();
    EXPECT_EQ(file_lock_says("words.lock"), "X") << "kept for the next holder to find";
}

TEST(Files, RoomSetAsideIsTakenOnTheDiskButTheSizeStays) {
    std::optional<File> file = Open("reserved", MODE_EXCLUSIVE);
    ASSERT_TRUE(file);
    ASSERT_TRUE(file->write(bytes_of("begun")));
    ASSERT_TRUE(file->reserve(1 << 20));
    EXPECT_EQ(file->size(), 5U) << "a resumed download goes on from the size";
    struct stat status {};
    ASSERT_EQ(stat(host_path("reserved").c_str(), &status), 0);
    EXPECT_GE(status.st_blocks * 512, 1 << 20);
    ASSERT_TRUE(file->write(bytes_of(" and more")));
    EXPECT_EQ(file->size(), 14U);

    const FullDisk full("");
    EXPECT_FALSE(file->reserve(2 << 20));
    EXPECT_EQ(IoErr(), IoError::disk_full);
}

TEST(Programs, ArgumentsReachNoShell) {
    const std::string name = "a; b $(c) 'd'";
    EXPECT_EQ(run_program({"touch", host_path(name)}), 0);
    EXPECT_TRUE(file_exists(name));
    EXPECT_EQ(run_program({"false"}), 1);
    EXPECT_FALSE(start_program({"corvalen-has-no-such-program"}));
}

/// A write whose reader has gone fails and says so, where the signal would end the program without a word; the
/// programs that it starts are not changed by that.
TEST(Programs, ABrokenPipeFailsTheWriteButNotTheProgramsStarted) {
    ignore_broken_pipes();
    int ends[2] = {-1, -1};
    ASSERT_EQ(pipe(ends), 0);
    close(ends[0]);
    EXPECT_EQ(write(ends[1], "x", 1), -1);
    EXPECT_EQ(errno, EPIPE);
    close(ends[1]);
    // A signal ignored from the start cannot be caught or restored in a shell: it would end with 3.
    EXPECT_EQ(run_program({"sh", "-c", "kill -PIPE $$; exit 3"}), std::nullopt);
}

TEST(Locale, FillsInDateTemplates) {
    const DateStamp leap_day = DateStamp::from_local_seconds(1709211909);
    EXPECT_EQ(FormatDate(OpenLocale(), "%a %A %e %b %B %d.%m.%y %-m %Y, %T %-I %p %Q %", leap_day),
              "Thu Thursday 29 Feb February 29.02.24 2 2024, 13:05:09 1 PM %Q %");
}
