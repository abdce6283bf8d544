/*
 * Checks the two text lists kept for drawn glyphs and for font files by formatting entries and
 * parsing them back. Entries stand one to a line, and a line that does not parse is skipped while
 * those around it are still read.
 */
#include "gui/app/glyphs_ahead.h"

#include <gtest/gtest.h>

namespace {

TEST(GlyphsAhead, TheListReadsBackAndWhatIsNoEntryIsLeftOut) {
    // The characters include a space and bytes above 0x7F, which must survive being written as hex
    // digits.
    const std::vector<DrawnGlyphs> glyphs = {
        {.family = "DejaVu Sans", .height = 13, .style = FS_NORMAL, .characters = " Aa\xE4\xFF"},
        {.family = "DejaVu Sans Mono", .height = 20, .style = FSF_BOLD | FSF_ITALIC, .characters = "x"},
    };
    EXPECT_EQ(glyphs_ahead_parse(glyphs_ahead_format(glyphs)), glyphs);

    const std::vector<DrawnGlyphs> expected = {
        {.family = "Sans", .height = 12, .style = FSF_BOLD, .characters = "AB"},
        {.family = "A B ", .height = 9, .style = FSF_ITALIC, .characters = "a"},
    };
    // A line holds height, style, characters in hex and family: "12 2 4142 Sans" gives bold "AB"
    // at 12. The family runs to the line's end, so the last entry keeps its trailing space, and
    // needs no newline.
    EXPECT_EQ(glyphs_ahead_parse("12 2 4142 Sans\n"
                                 "bad\n"
                                 "0 0 41 Sans\n"    // no height
                                 "13 1 41 Sans\n"   // underlining is no face of its own
                                 "13 8 41 Sans\n"   // no style
                                 "13 0 4 Sans\n"    // half a character
                                 "13 0 41\n"        // no family
                                 "1001 0 41 Sans\n" // beyond any height
                                 "9 4 61 A B "),
              expected);
    EXPECT_TRUE(glyphs_ahead_parse("").empty());
}

TEST(GlyphsAhead, TheFontFilesReadBackAndWhatIsNoEntryIsLeftOut) {
    // The path comes last and may hold spaces; the family stands before it in hex.
    const std::vector<FontFile> files = {
        {.family = "DejaVu Sans", .style = FS_NORMAL, .path = "/usr/share/fonts/a font.ttf", .index = 0},
        {.family = "A B", .style = FSF_BOLD | FSF_ITALIC, .path = "/fonts/b.ttc", .index = 3},
    };
    EXPECT_EQ(glyphs_ahead_parse_fonts(glyphs_ahead_format_fonts(files)), files);
    // A newline inside the path would split the entry over two lines.
    const FontFile broken_path[] = {{.family = "Sans", .path = "/fonts/a\n/b.ttf"}};
    EXPECT_TRUE(glyphs_ahead_format_fonts(broken_path).empty()) << "a path that would not read back is left out";

    const std::vector<FontFile> expected = {
        {.family = "Sans", .style = FSF_BOLD, .path = "/f/s.ttf", .index = 1},
    };
    // Style 2, index 1, then 53616e73 for "Sans".
    EXPECT_EQ(glyphs_ahead_parse_fonts("2 1 53616e73 /f/s.ttf\n"
                                       "bad\n"
                                       "1 0 53616e73 /f/s.ttf\n"  // underlining is no face of its own
                                       "0 -1 53616e73 /f/s.ttf\n" // no index
                                       "0 0 5 /f/s.ttf\n"         // half a character
                                       "0 0  /f/s.ttf\n"          // no family
                                       "0 0 53616e73 f/s.ttf\n"   // a relative path
                                       "0 0 53616e73"),
              expected);
}

} // namespace
