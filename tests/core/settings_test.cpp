/*
 * Checks what the program keeps in files and how it reads them back: preferences, service
 * settings, catalogs and partial downloads, along with the opener, the interface cache and
 * shortcut marks. Most tests write a file by hand, run the real loading code on it and compare the
 * values or the files left behind. Preferences exist twice, as a saved copy in `ENVARC:` and a
 * current one in `ENV:`, and a load can repair one from the other. The tests therefore look at
 * both the store and the files.
 */
#include "base/format.h"
#include "base/latin1.h"
#include "core/interface_cache.h"
#include "core/opener.h"
#include "core/prefs.h"
#include "core/resume.h"
#include "core/service_settings.h"
#include "core/system_info.h"
#include "platform/system/paths.h"
#include "support/file_steps/killed_at_step.h"
#include "texts/program.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Makes the parent folder first. A fatal assertion returns only from this helper, so the calling
// test goes on after a failed write.
void put_file(std::string_view path, std::string_view contents) {
    ASSERT_TRUE(CreateDir(PathPart(path)) && write_file(path, bytes_of(contents)));
}

std::string file_text(std::string_view path) {
    return std::string(text_of(read_file(path, 1 << 20).value()));
}

// Opens a new store each time, as a new start of the program would, so nothing carries over except
// through the files.
PrefsStore loaded_prefs() {
    PrefsStore store = prefs_open("Corvalen", "Corvalen.prefs").value();
    prefs_load(store);
    return store;
}

constexpr std::string_view saved_prefs = "ENVARC:Corvalen/Corvalen.prefs";

TEST(Prefs, AHandEditedFileSurvivesAnyNumberOfSaves) {
    put_file(saved_prefs, "# mine\n  Name = \" a  \"\r\n\n# mine\n1bad=x\nNAME2=1\nname2=\"\"q\"\"\ngone=1\nno equals");
    // The later rounds read what the first one wrote, which shows that a save does not pile up
    // lines or quotes.
    for (int run = 0; run < 3; ++run) {
        PrefsStore store = loaded_prefs();
        EXPECT_EQ(prefs_get(store, "name"), " a  ");
        EXPECT_EQ(prefs_get(store, "name2"), "\"q\"");
        prefs_remove(store, "gone");
        prefs_set_int(store, "run", run);
        EXPECT_TRUE(prefs_save(store));
    }
    // Comments, even equal ones, and lines that cannot be understood are kept, while blank lines
    // go. Of two spellings of a key the first stays, with the last value. The new key `run` comes
    // at the end, once, with the value of the last round.
    EXPECT_EQ(file_text(saved_prefs), "# mine\nName=\" a  \"\n# mine\n1bad=x\nNAME2=\"\"q\"\"\nno equals\nrun=2\n");
}

TEST(Prefs, UseLastsUntilTheRebootAndLeavesTheStoreDirty) {
    put_file(saved_prefs, "theme=1\n");
    PrefsStore store = loaded_prefs();
    prefs_set(store, "theme", "1");
    // Setting the value that is already there does not count as a change.
    EXPECT_FALSE(prefs_is_dirty(store));
    prefs_set(store, "theme", "2");
    EXPECT_TRUE(prefs_use(store) && prefs_is_dirty(store));
    // A new load finds 2 although the saved file still says 1, so the current copy goes before the
    // saved one. The store stays dirty because the saved file lacks the change.
    EXPECT_EQ(prefs_get_int(loaded_prefs(), "theme", 0), 2);
    EXPECT_EQ(file_text(saved_prefs), "theme=1\n");
}

/// A damaged copy, which holds what no text does, is set aside and mended from the other; when neither can be read,
/// loading says so once, and starts from the defaults.
TEST(Prefs, ADamagedCopyIsMendedFromTheOther) {
    constexpr std::string_view current_prefs = "ENV:Corvalen/Corvalen.prefs";
    // The length is given because the text holds zero bytes; without it the string would end after
    // `theme=3\n`. The `k=v` behind them looks like a sound setting, and must not be taken from a
    // damaged file.
    const std::string damage("theme=3\n\0\0\0\x8F\x13k=v", 16);
    // Each copy is the damaged one in turn, since the mending has to work in both directions.
    for (const auto& [damaged, good] : {std::pair(saved_prefs, current_prefs), std::pair(current_prefs, saved_prefs)}) {
        SCOPED_TRACE(damaged);
        put_file(damaged, damage);
        put_file(good, "theme=2\n");
        const PrefsStore store = loaded_prefs();
        EXPECT_EQ(prefs_get_int(store, "theme", 0), 2);
        EXPECT_FALSE(prefs_has(store, "k"));
        EXPECT_TRUE(store.unreadable.empty());
        EXPECT_EQ(file_text(damaged), "theme=2\n");
        EXPECT_EQ(file_text(std::string(damaged) + ".damaged"), damage);
    }

    put_file(saved_prefs, damage);
    put_file(current_prefs, damage);
    const PrefsStore store = loaded_prefs();
    EXPECT_FALSE(prefs_has(store, "theme"));
    // With both copies damaged, the store names the saved one, under the name it was set aside by.
    EXPECT_EQ(store.unreadable, std::string(saved_prefs) + ".damaged");
    // Both files have been moved out of the way, so the next load meets no damage and has nothing
    // to report.
    EXPECT_FALSE(file_exists(saved_prefs) || file_exists(current_prefs));
    EXPECT_EQ(file_text(std::string(current_prefs) + ".damaged"), damage);
    EXPECT_TRUE(loaded_prefs().unreadable.empty()) << "said once";
}

/// Killed at any step of a save, or of mending a damaged copy, the settings that the next start reads are the old or
/// the new ones, whole, and a start after that finds both copies sound.
TEST(Prefs, AKillAtAnyStepLeavesTheOldOrTheNewSettings) {
    constexpr std::string_view current_prefs = "ENV:Corvalen/Corvalen.prefs";
    std::string old_file = "# kept\n";
    std::string new_file = "# kept\n";
    for (int key = 0; key < 200; ++key) {
        old_file += format_text("key%ld=old %ld\n", key, key);
        new_file += format_text("key%ld=new %ld\n", key, key);
    }
    // Every key has to carry the same word, so a file that is cut short or mixes old and new
    // values matches neither.
    const auto values_are = [](const PrefsStore& store, std::string_view which) {
        for (int key = 0; key < 200; ++key) {
            if (prefs_get(store, format_text("key%ld", key)) != format_text("%s %ld", which, key))
                return false;
        }
        return true;
    };
    // It loads before it saves, so when a copy is damaged the kill can also fall into the mending.
    const auto save_new = [&] {
        PrefsStore store = loaded_prefs();
        for (int key = 0; key < 200; ++key)
            prefs_set(store, format_text("key%ld", key), format_text("new %ld", key));
        (void)prefs_save(store);
    };
    const std::string damage("key1=x\n\0\x13", 9);
    struct Case {
        std::string_view name;
        std::string saved, current;
        std::function<void()> work;
        bool may_be_old;
    };
    // `may_be_old` is false where the old values are in neither copy: the sound copy already holds
    // the new ones, and a kill must not lose them.
    const Case cases[] = {
        {"a save", old_file, old_file, save_new, true},
        {"mending the saved copy", damage, new_file, [] { loaded_prefs(); }, false},
        {"mending the current copy", new_file, damage, [] { loaded_prefs(); }, false},
        {"a save over a damaged copy", damage, old_file, save_new, true},
    };
    for (const Case& test : cases) {
        int step = 0;
        // Each round kills the work one step later than the last, until it runs to its end without
        // being killed.
        for (;; ++step) {
            SCOPED_TRACE(format_text("%s, killed before step %ld", test.name, step));
            for (const std::string_view path : {saved_prefs, current_prefs}) {
                // Leftovers of the round before, temporary and set-aside files included, would
                // give this round a different start.
                for (const std::string_view suffix : {"", ".new", ".damaged"})
                    DeleteFile(std::string(path) + std::string(suffix));
            }
            put_file(saved_prefs, test.saved);
            put_file(current_prefs, test.current);
            const bool killed = killed_at_step(step, test.work);

            // This load stands for the next start and may itself finish a repair. The second one
            // below has to find the same sound values after it.
            const PrefsStore store = loaded_prefs();
            EXPECT_TRUE(store.unreadable.empty());
            EXPECT_TRUE(values_are(store, "new") || (test.may_be_old && values_are(store, "old")));
            const PrefsStore again = loaded_prefs();
            EXPECT_TRUE(values_are(again, "new") || (test.may_be_old && values_are(again, "old")));
            // A copy may be absent, but one that exists must not hold the zero byte that marks the
            // damage.
            for (const std::string_view path : {saved_prefs, current_prefs})
                EXPECT_FALSE(file_exists(path) && file_text(path).find('\0') != std::string::npos) << path;
            if (!killed)
                break;
        }
        // If nothing were ever killed, the loop would end at step 0 and prove nothing. This makes
        // sure that the work really was cut at several places.
        EXPECT_GE(step, 4) << test.name << ": the work changed files in so few steps";
    }
}

TEST(Prefs, BadValuesGiveTheDefault) {
    // A key that is no valid name and a value of 100,000 characters do not stop the load; the long
    // value counts as one truncation.
    put_file(saved_prefs, std::string("\xFF=\n") + "long=" + std::string(100'000, 'x'));
    PrefsStore store = loaded_prefs();
    EXPECT_EQ(prefs_truncations(store), 1U);
    // A line break would split the entry into two lines of the file, so such a value is refused,
    // as is one of 512 characters.
    EXPECT_FALSE(prefs_set(store, "k", "a\nb") || prefs_set(store, "k", std::string(512, 'x')));

    // The range is the same on both sides of zero: -2147483647 is read, but -2147483648 gives the
    // default 7 although it fits an `int32_t`.
    const std::pair<const char*, int32_t> numbers[] = {
        {" +12 ", 12}, {"-2147483647", -INT32_MAX}, {"2147483648", 7}, {"-2147483648", 7}, {"12x", 7}, {"", 7},
        {"--1", 7}};
    for (const auto& [text, expected] : numbers) {
        prefs_set(store, "k", text);
        EXPECT_EQ(prefs_get_int(store, "k", 7), expected) << text;
    }
    prefs_set(store, "k", "OFF");
    // The default is true here, so false can only come from the stored word, whose case does not
    // matter.
    EXPECT_FALSE(prefs_get_bool(store, "k", true));
}

TEST(ServiceSettings, NothingConnectsWithoutASoundApplication) {
    // No settings file has been written yet, and the built-in settings alone offer no data centre.
    EXPECT_FALSE(read_service_settings().settings.data_centre(2));

    put_file("ENVARC:key.pem", "-----BEGIN RSA PUBLIC KEY-----\nours");
    const std::string sound = "api_id=7\napi_hash=h\ndc2=127.0.0.1:8002\nrsa_key=key.pem\n";
    put_file(service_settings_path, sound);
    const ServiceSettings settings = read_service_settings().settings;
    EXPECT_EQ(settings.data_centre(2), (Endpoint{"127.0.0.1", 8002}));
    EXPECT_TRUE(settings.rsa_key_pem.ends_with("ours"));

    // Each fault follows the sound lines and yields exactly one problem. Even a bad port for data
    // centre 1 takes away data centre 2, so a partly wrong file connects to nothing.
    for (const char* fault : {"dc1=host:70000", "rsa_key=missing.pem", "api_id=seven", "api_hash=", "ca_file=no"}) {
        put_file(service_settings_path, sound + fault);
        const ServiceSettingsFile file = read_service_settings();
        EXPECT_EQ(file.problems.size(), 1U) << fault;
        EXPECT_FALSE(file.settings.data_centre(2)) << fault;
    }
}

// When all data centres are on the loopback address, the web hosts that the file does not name
// stay empty instead of taking their public defaults. Naming some of them fills in just those.
TEST(ServiceSettings, ALocalServiceAsksNoPublicHostForWhatTheFileLeavesOut) {
    std::string local = "api_id=7\napi_hash=h\n";
    for (int dc = 1; dc <= data_centre_count; ++dc)
        local += format_text("dc%d=127.0.0.1:%d\n", dc, 8000 + dc);
    put_file(service_settings_path, local);
    ServiceSettings settings = read_service_settings().settings;
    for (const Endpoint& web :
         {settings.place_host, settings.stripe_host, settings.smartglocal_host, settings.smartglocal_test_host})
        EXPECT_EQ(web.host, "");
    EXPECT_EQ(settings.smartglocal_domain, ".localhost");

    put_file(service_settings_path, local + "place_host=localhost:9001\nstripe_host=localhost:9002\n");
    settings = read_service_settings().settings;
    EXPECT_EQ(settings.place_host, (Endpoint{"localhost", 9001}));
    EXPECT_EQ(settings.stripe_host, (Endpoint{"localhost", 9002}));
    EXPECT_EQ(settings.smartglocal_host.host, "");

    // One data centre elsewhere, or a name that only begins like a loopback address, is not a local service.
    for (const char* elsewhere : {"dc3=149.154.175.100\n", "dc3=127.0.0.1.example.org:443\n"}) {
        // The added line comes after the local one for `dc3` and replaces it. One address
        // elsewhere is enough to bring the public default back.
        put_file(service_settings_path, local + elsewhere);
        EXPECT_EQ(read_service_settings().settings.place_host, default_service_settings().place_host) << elsewhere;
    }
}

TEST(Opener, RefusesWhatWouldBeRun) {
    ServiceSettings settings = default_service_settings();
    // The command `true` succeeds and shows nothing, so the accepted addresses and files open no
    // window during the test.
    settings.opener = "true";
    set_service_settings(settings);
    EXPECT_TRUE(open_address("HTTPS://example.org/a;b"));
    for (const char* address : {"file:///etc/passwd", "--help", "javascript:1", "https://a/\nb"})
        EXPECT_FALSE(open_address(address)) << address;

    put_file("a.txt", "");
    put_file("a.Desktop", "");
    EXPECT_TRUE(view_file("a.txt"));
    EXPECT_FALSE(view_file("a.Desktop") || view_file("/bin/sh") || view_file("missing"));

    // By what the name shows and by what the file holds.
    const std::string entry = "[Desktop Entry]\nExec=touch x\n";
    // Dots, blanks and a soft hyphen in a name do not hide its ending. In the contents, a byte
    // order mark, comments and blank lines are passed over before the heading is looked for;
    // 20,000 comment signs leave that search without an answer, and the file is refused. The
    // literal for `g.png` is split because `E` would otherwise count as a digit of `\x7F`.
    const std::pair<std::string, std::string> refused[] = {
        {"b.desktop.. ", ""},
        {"c.desk\xADtop", ""}, // a soft hyphen in the program's Latin-1
        {"d.jar\xA0", ""},
        {"e.pdf", "\xEF\xBB\xBF# note\n\n  [desktop entry]  \r\nExec=x\n"},
        {"f", "#!/bin/sh\n"},
        {"g.png", std::string("\x7F"
                              "ELF",
                              4)},
        {"h.txt", std::string(20'000, '#')},
        {"i.txt", "\n[KDE Desktop Entry]\n"},
    };
    for (const auto& [name, contents] : refused) {
        put_file(name, contents);
        EXPECT_FALSE(view_file(name)) << name;
    }
    // Only the last ending counts, and a heading in the middle of a sentence is ordinary text.
    const std::pair<std::string, std::string> shown[] = {
        {"j.desktop.txt", ""},
        {"k.md", "# Title\n\nWhy [Desktop Entry] files run.\n"},
        {"l.txt", "# only a comment"},
        {"m.pdf", "%PDF-1.7\n"},
    };
    for (const auto& [name, contents] : shown) {
        put_file(name, contents);
        EXPECT_TRUE(view_file(name)) << name;
    }
}

TEST(Catalog, FallsBackOnEnglishTextByText) {
    // Writes a catalog, opens it and returns the text with number 0, which each of the files below
    // tries to translate.
    const auto translate = [](std::string_view file) {
        put_file("PROGDIR:Catalogs/test/Corvalen.catalog", file);
        cat_open("Test");
        return cat_text(Text::program_name);
    };
    EXPECT_EQ(translate("# note\n0=Räbe\\n\n9999=unknown\n"), "Räbe\n"_l1);
    EXPECT_EQ(cat_text(TextId{9999}), "");
    EXPECT_EQ(cat_text(TextId{-1}), "");
    // The line has no line break at its end, so it counts as cut off and the English text is used.
    EXPECT_EQ(translate("0=cut in the mid"), "Corvalen");
    EXPECT_EQ(translate("\xFF\xFE=\n=\n0=\n99999999999=x\n"), "Corvalen");

    // The deletions go from the file up to the outer folder, as a folder can be deleted only when
    // it is empty.
    cat_close();
    for (const char* path : {"PROGDIR:Catalogs/test/Corvalen.catalog", "PROGDIR:Catalogs/test", "PROGDIR:Catalogs"})
        DeleteFile(path);
}

// The cache has room for 64 interfaces, so the 65th base is served without being kept: each call
// for it gives another interface, while the first base gets the same one twice.
TEST(InterfaceCache, KeepsOneInterfacePerLibraryAndStillServesWhenFull) {
    std::vector<LibraryBase> bases;
    for (int count = 0; count < 65; ++count)
        ASSERT_TRUE(corv_iface(bases.emplace_back(OpenLibrary("bsdsocket.library", 4))));
    EXPECT_EQ(corv_iface(bases.front()), corv_iface(bases.front()));
    EXPECT_NE(corv_iface(bases.back()), corv_iface(bases.back()));

    corv_iface_close(bases.front());
    EXPECT_EQ(corv_iface(bases.front()), nullptr);
    // Closing the first base freed a place, so the last one is now kept as well.
    EXPECT_EQ(corv_iface(bases.back()), corv_iface(bases.back()));
    for (LibraryBase& base : bases)
        corv_iface_close(base);
}

TEST(SystemInfo, StripsShortcutMarks) {
    // A single underscore marks a shortcut and is dropped, even at the end; a doubled one stands
    // for one real underscore.
    EXPECT_EQ(sys_strip_shortcut("_Save a__b_"), "Save a_b");
}

TEST(Resume, ContinuesOnlyFromTheSameSource) {
    // Begins or resumes the download and writes `data` behind what is there. The first two results
    // are destroyed at the end of their statements, before the next `resume_begin` for the same
    // name.
    const auto add = [](const ResumeInfo& source, std::string_view data) {
        std::optional<PartialFile> partial = resume_begin("film", source);
        partial->file.write(data);
        return partial;
    };
    EXPECT_EQ(add({"host", "/film", 4, "today"}, "old")->offset, 0U);
    // The size changed from 4 to 6, so the three bytes of `old` are dropped and the file starts
    // again at 0.
    EXPECT_EQ(add({"host", "/film", 6, "today"}, "abc")->offset, 0U);
    // The size matches and the date is not given, which does not prevent resuming: the three bytes
    // of `abc` are kept.
    std::optional<PartialFile> partial = add({"host", "/film", 6, ""}, "def");
    EXPECT_EQ(partial->offset, 3U);

    EXPECT_TRUE(resume_finish(partial, "film"));
    EXPECT_EQ(file_text("film"), "abcdef");
    // Only the finished film is left, with no partial file beside it.
    EXPECT_EQ(list_folder("").size(), 1U);
    EXPECT_FALSE(resume_finish(partial, "film"));
    EXPECT_TRUE(file_exists("film")) << "a failed finish must not cost the old file";
}

} // namespace
