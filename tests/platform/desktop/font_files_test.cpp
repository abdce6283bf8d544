#include "platform/desktop/font.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

std::optional<FontFile> chosen_file(std::string_view family, FontStyle style) {
    for (const FontFile& file : FontsChosenFiles()) {
        if (file.family == family && file.style == style)
            return file;
    }
    return std::nullopt;
}

bool is_monospaced(const TextFont& font, FontStyle style) {
    return font.width("iiii", style) == font.width("WWWW", style);
}

TEST(FontFiles, AKnownFileIsOpenedAsItIsAndTheFileThatTheConfigurationGivesIsReportedForTheNextStart) {
    OpenDiskFont(fixed_font_family, 20);
    const std::optional<FontFile> fixed = chosen_file(fixed_font_family, FS_NORMAL);
    ASSERT_TRUE(fixed);

    // As an earlier start left them: a family's regular face in the fixed family's file, and its bold face in a file
    // that has gone since. A face once opened serves the process to its end, so the family is one that no other test
    // opens.
    const std::string family = "Known Sans";
    const FontFile known[] = {
        {.family = family, .style = FS_NORMAL, .path = fixed->path, .index = fixed->index},
        {.family = family, .style = FSF_BOLD, .path = "/nonexistent/bold.ttf"},
    };
    ReadFonts(known);
    const TextFont& font = OpenDiskFont(family, 20);
    EXPECT_TRUE(is_monospaced(font, FS_NORMAL)) << "drawn from the known file";
    EXPECT_FALSE(is_monospaced(font, FSF_BOLD)) << "looked up in the configuration";

    const std::optional<FontFile> regular = chosen_file(family, FS_NORMAL);
    const std::optional<FontFile> bold = chosen_file(family, FSF_BOLD);
    ASSERT_TRUE(regular && bold);
    EXPECT_NE(regular->path, fixed->path) << "the next start gets the configuration's file";
    EXPECT_NE(bold->path, known[1].path);
    EXPECT_NE(regular->path, bold->path);
}

} // namespace
