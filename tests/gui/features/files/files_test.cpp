/*
 * Checks the list of files waiting to be sent and the reading of the service's links. File names
 * and the as_file and for_welcome settings decide the layout, and the list has to keep its order
 * while entries move and go. One test writes real files, to see on the disk which of them the list
 * deletes. For links, gui_parse_service_link takes a text and the known hosts and yields a kind, a
 * value and the numbers of a post and a comment, or nothing.
 */
#include "gui/features/files/pending_files.h"
#include "gui/features/links/service_links.h"
#include "platform/system/files.h"

#include <gtest/gtest.h>

namespace {

PendingFiles pending(std::vector<std::string> paths, bool as_file = false) {
    PendingFiles files;
    files.as_file = as_file;
    files.add(paths);
    return files;
}

std::vector<std::string> paths_of(const PendingFiles& files) {
    std::vector<std::string> paths;
    for (const PendingFile& file : files.files)
        paths.push_back(file.path);
    return paths;
}

TEST(PendingFiles, TheFilesDecideTheViewAndTheTitle) {
    struct Case {
        std::vector<std::string> paths;
        bool as_file;
        PendingLayout layout;
        std::string title;
    };
    // An album needs photos throughout: one PDF beside two photos turns the three into files, and
    // as_file does the same to photos alone. BMP names do not count as photos here, though they do
    // have a preview.
    const Case cases[] = {
        {{"RAM:a.JPG"}, false, PendingLayout::photo, "Send a photo"},
        {{"RAM:a.png"}, true, PendingLayout::files, "Send a file"},
        {{"RAM:a.jpg", "RAM:b.jpeg"}, false, PendingLayout::album, "Send 2 photos"},
        {{"RAM:a.jpg", "RAM:b.jpeg", "RAM:c.pdf"}, false, PendingLayout::files, "Send 3 files"},
        {{"RAM:a.bmp", "RAM:b.bmp"}, false, PendingLayout::files, "Send 2 files"},
        {{"RAM:a.jpg", "RAM:b.jpg"}, true, PendingLayout::files, "Send 2 files"},
        {{"RAM:notes"}, false, PendingLayout::files, "Send a file"},
    };
    for (const Case& c : cases) {
        const PendingFiles files = pending(c.paths, c.as_file);
        EXPECT_EQ(files.layout(), c.layout) << c.paths.back();
        EXPECT_EQ(files.title(), c.title) << c.paths.back();
    }

    // Two photos would make an album, as above; the welcome setting turns them into files.
    PendingFiles welcome = pending({"RAM:a.jpg", "RAM:b.jpg"});
    welcome.for_welcome = true;
    EXPECT_EQ(welcome.layout(), PendingLayout::files);
}

TEST(PendingFiles, NamesGetTheirClassAndPreview) {
    EXPECT_EQ(gui_file_type_class("RAM:Report.PDF"), FileTypeClass::document);
    EXPECT_EQ(gui_file_type_class("RAM:sums.numbers"), FileTypeClass::spreadsheet);
    EXPECT_EQ(gui_file_type_class("RAM:backup.tar.gz"), FileTypeClass::archive);
    // The extension is looked for in the last part of the path, so the dot in the drawer's name
    // does not count.
    EXPECT_EQ(gui_file_type_class("RAM:odd.pdf/readme"), FileTypeClass::other);
    EXPECT_TRUE(gui_is_preview_name("RAM:scan.BMP"));
    EXPECT_FALSE(gui_is_picture_name("RAM:scan.bmp"));
    EXPECT_TRUE(gui_is_picture_name("RAM:Picture.ILBM"));

    EXPECT_EQ(gui_file_extension("page.HTML", 23), "html");
    EXPECT_EQ(gui_file_extension(".profile", 23), std::nullopt);
    EXPECT_EQ(gui_file_extension("notes", 23), std::nullopt);
    EXPECT_EQ(gui_file_extension("trailing.", 23), std::nullopt);
    // One letter over the limit of 23 gives no extension at all rather than a shortened one.
    EXPECT_EQ(gui_file_extension("a." + std::string(24, 'x'), 23), std::nullopt);
}

TEST(PendingFiles, MovingAndRemovingKeepTheOthersInOrder) {
    PendingFiles files = pending({"RAM:1", "RAM:2", "RAM:3", "RAM:4"});
    // The target is the place the file has afterwards: moving 0 to 3 puts the first of four at the
    // end.
    EXPECT_TRUE(files.move(0, 3));
    EXPECT_EQ(paths_of(files), (std::vector<std::string>{"RAM:2", "RAM:3", "RAM:4", "RAM:1"}));
    EXPECT_TRUE(files.move(3, 1));
    EXPECT_EQ(paths_of(files), (std::vector<std::string>{"RAM:2", "RAM:1", "RAM:3", "RAM:4"}));
    // A move to the same place reports false, and so does place 4, since four files have the
    // places 0 to 3.
    EXPECT_FALSE(files.move(1, 1));
    EXPECT_FALSE(files.move(1, 4));
    EXPECT_FALSE(files.remove(4));
    EXPECT_TRUE(files.remove(0));
    EXPECT_EQ(paths_of(files), (std::vector<std::string>{"RAM:1", "RAM:3", "RAM:4"}));

    // With RAM: in front the path is 4 characters over the limit. Adding leaves it out and goes on
    // with the next one.
    PendingFiles too_long = pending({"RAM:" + std::string(PendingFiles::longest_path, 'x'), "RAM:fits"});
    EXPECT_EQ(paths_of(too_long), (std::vector<std::string>{"RAM:fits"}));
}

TEST(PendingFiles, OnlyTheProgramsOwnPicturesAreDeleted) {
    const std::string pasted = std::string(temporary_file_start) + "7.png";
    const std::string own = "T:Holiday-Ablage-7.png";
    const std::string other = "RAM:photo.png";
    for (const std::string& path : {pasted, own, other})
        ASSERT_TRUE(write_file(path, Bytes{1, 2, 3}));

    PendingFiles files = pending({other, pasted, own});
    // Place 1 is the pasted picture, whose path begins with temporary_file_start; taking it off
    // the list also deletes the file.
    EXPECT_TRUE(files.remove(1));
    EXPECT_FALSE(file_exists(pasted));
    // Written again, since remove deleted it; discard then meets it beside two files that it must
    // leave on the disk.
    ASSERT_TRUE(write_file(pasted, Bytes{1}));
    files.add(std::vector{pasted});
    files.discard();
    EXPECT_TRUE(files.files.empty());
    EXPECT_FALSE(file_exists(pasted));
    EXPECT_TRUE(file_exists(own));
    EXPECT_TRUE(file_exists(other));
}

const std::vector<std::string> hosts = {"t.example", "chat.example.org", "chat.example.net"};

TEST(ServiceLinks, TheFormsOfTheServicesLinks) {
    using Kind = ServiceLink::Kind;
    struct Case {
        std::string_view link;
        std::optional<ServiceLink> expected;
    };
    // After a plus, digits alone are no invite but letters are. A private post is given as c/123/9
    // even when the link names channel and post as parameters. A host must match in full, so
    // t.example.evil is refused. A comment without a post is dropped: fieldnotes?comment=7 gives 0
    // and 0.
    const Case cases[] = {
        {"https://t.example/+4915112345", std::nullopt},
        {"https://t.example/+AbCdEf", ServiceLink{Kind::invite, "AbCdEf"}},
        {"HTTP://WWW.T.Example/joinchat/xyz/", ServiceLink{Kind::invite, "xyz"}},
        {"tg://join?invite=abc#x", ServiceLink{Kind::invite, "abc"}},
        {"tg://join?invite=", std::nullopt},
        {"tg://resolve?domain=robin_h&post=42", ServiceLink{Kind::username, "robin_h", 42}},
        {"tg://privatepost?channel=123&post=9", ServiceLink{Kind::private_post, "c/123/9"}},
        {"tg://settings", std::nullopt},
        {"https://t.example/s/name/42", ServiceLink{Kind::username, "name", 42}},
        {"chat.example.net/robin_h?start=1", ServiceLink{Kind::username, "robin_h", 0}},
        {"https://t.example/c/123/7/45", ServiceLink{Kind::private_post, "c/123/7/45"}},
        {"https://t.example.evil/robin_h", std::nullopt},
        {"https://elsewhere.example/robin_h", std::nullopt},
        {"https://t.example/", std::nullopt},
        {"https://t.example/fieldnotes/42?comment=7", ServiceLink{Kind::username, "fieldnotes", 42, 7}},
        {"tg://resolve?domain=fieldnotes&post=3&comment=9#top", ServiceLink{Kind::username, "fieldnotes", 3, 9}},
        {"https://t.example/fieldnotes?comment=7", ServiceLink{Kind::username, "fieldnotes", 0, 0}},
    };
    for (const Case& c : cases) {
        const auto found = gui_parse_service_link(c.link, hosts);
        // Ends the test on a mismatch, so below this the expected link has a value whenever
        // `found` has one.
        ASSERT_EQ(found.has_value(), c.expected.has_value()) << c.link;
        if (found) {
            EXPECT_EQ(found->kind, c.expected->kind) << c.link;
            EXPECT_EQ(found->value, c.expected->value) << c.link;
            EXPECT_EQ(found->post, c.expected->post) << c.link;
            EXPECT_EQ(found->comment, c.expected->comment) << c.link;
        }
    }
}

TEST(ServiceLinks, QueryValuesEndAtAmpersandAndHash) {
    EXPECT_EQ(gui_link_query_param("a=1&invite=abc#x", "invite"), "abc");
    // The name must match in full: xinvite is passed over and the 2 of invite is found. The next
    // check shows that an empty value counts as absent.
    EXPECT_EQ(gui_link_query_param("xinvite=1&invite=2", "invite"), "2");
    EXPECT_EQ(gui_link_query_param("invite=&b=1", "invite"), std::nullopt);
    EXPECT_EQ(gui_link_query_param("b=1#invite=2", "invite"), std::nullopt);
}

} // namespace
