/*
 * Turns one emoji into its short name by a binary search in a constant table sorted by UTF-8
 * bytes. The lookup first copies its argument into a key without the variation selector, because
 * the table holds the bare forms, and then accepts a row only when it equals the whole key. Both
 * spellings of an emoji thus take the same path, and an emoji without a row, a sequence of several
 * code points or an empty text ends as none. The table never changes at run time, and the lookup
 * keeps no state between calls. A new row belongs at its place in the byte order, since the search
 * relies on it.
 */
#include "integration/notifications/desktop_notifications.h"

#include <algorithm>
#include <array>

namespace {

// One row of the table. Both members are views of string literals, which live as long as the
// program, so a row owns nothing and the whole table can be a compile-time constant. Each view
// takes its length from the literal's closing zero byte: three bytes for the rows that begin with
// E2, four for those that begin with F0.
struct ShortName {
    // This is the sort key and the value compared for equality. A row written with the selector
    // could never be found, because the lookup removes those bytes from what it searches for: the
    // heart has to stand here as E2 9D A4, even though many texts send it as E2 9D A4 EF B8 8F.
    std::string_view emoji; ///< UTF-8, without U+FE0F.
    // The bare name, without colons around it; a caller that wants them has to add them. It need
    // not be a plain word: "100" begins with a digit and "e-mail" has a hyphen. The search ignores
    // this member, so names may stand in any order.
    std::string_view name;
};

/// In the order of the emoji's bytes, which is the order of their code points.
constexpr ShortName short_names[] = {
    {"\xE2\x80\xBC", "bangbang"},                         // U+203C
    {"\xE2\x84\xB9", "information_source"},               // U+2139
    {"\xE2\x8C\x9A", "watch"},                            // U+231A
    {"\xE2\x8C\x9B", "hourglass"},                        // U+231B
    {"\xE2\x8C\xA8", "keyboard"},                         // U+2328
    {"\xE2\x8F\xB0", "alarm_clock"},                      // U+23F0
    {"\xE2\x8F\xB1", "stopwatch"},                        // U+23F1
    {"\xE2\x8F\xB2", "timer_clock"},                      // U+23F2
    {"\xE2\x8F\xB3", "hourglass_flowing_sand"},           // U+23F3
    {"\xE2\x98\x80", "sunny"},                            // U+2600
    {"\xE2\x98\x81", "cloud"},                            // U+2601
    {"\xE2\x98\x91", "ballot_box_with_check"},            // U+2611
    {"\xE2\x98\x94", "umbrella"},                         // U+2614
    {"\xE2\x98\x95", "coffee"},                           // U+2615
    {"\xE2\x98\x9D", "point_up"},                         // U+261D
    {"\xE2\x99\xBB", "recycle"},                          // U+267B
    {"\xE2\x9A\x93", "anchor"},                           // U+2693
    {"\xE2\x9A\x99", "gear"},                             // U+2699
    {"\xE2\x9A\xA0", "warning"},                          // U+26A0
    {"\xE2\x9A\xA1", "zap"},                              // U+26A1
    {"\xE2\x9B\x84", "snowman"},                          // U+26C4
    {"\xE2\x9B\x94", "no_entry"},                         // U+26D4
    {"\xE2\x9B\xB0", "mountain"},                         // U+26F0
    {"\xE2\x9B\xBD", "fuelpump"},                         // U+26FD
    {"\xE2\x9C\x85", "white_check_mark"},                 // U+2705
    {"\xE2\x9C\x88", "airplane"},                         // U+2708
    {"\xE2\x9C\x89", "envelope"},                         // U+2709
    {"\xE2\x9C\x8A", "fist"},                             // U+270A
    {"\xE2\x9C\x8B", "hand"},                             // U+270B
    {"\xE2\x9C\x8C", "v"},                                // U+270C
    {"\xE2\x9C\x8D", "writing_hand"},                     // U+270D
    {"\xE2\x9C\x8F", "pencil2"},                          // U+270F
    {"\xE2\x9C\x94", "heavy_check_mark"},                 // U+2714
    {"\xE2\x9C\xA8", "sparkles"},                         // U+2728
    {"\xE2\x9D\x84", "snowflake"},                        // U+2744
    {"\xE2\x9D\x8C", "x"},                                // U+274C
    {"\xE2\x9D\x8E", "negative_squared_cross_mark"},      // U+274E
    {"\xE2\x9D\x93", "question"},                         // U+2753
    {"\xE2\x9D\x94", "grey_question"},                    // U+2754
    {"\xE2\x9D\x95", "grey_exclamation"},                 // U+2755
    {"\xE2\x9D\x97", "exclamation"},                      // U+2757
    {"\xE2\x9D\xA4", "heart"},                            // U+2764
    {"\xE2\xAD\x90", "star"},                             // U+2B50
    {"\xF0\x9F\x8C\x88", "rainbow"},                      // U+1F308
    {"\xF0\x9F\x8C\x8A", "ocean"},                        // U+1F30A
    {"\xF0\x9F\x8C\x8B", "volcano"},                      // U+1F30B
    {"\xF0\x9F\x8C\x8D", "earth_africa"},                 // U+1F30D
    {"\xF0\x9F\x8C\x8E", "earth_americas"},               // U+1F30E
    {"\xF0\x9F\x8C\x8F", "earth_asia"},                   // U+1F30F
    {"\xF0\x9F\x8C\x95", "full_moon"},                    // U+1F315
    {"\xF0\x9F\x8C\x99", "crescent_moon"},                // U+1F319
    {"\xF0\x9F\x8C\x9F", "star2"},                        // U+1F31F
    {"\xF0\x9F\x8C\xAE", "taco"},                         // U+1F32E
    {"\xF0\x9F\x8C\xAF", "burrito"},                      // U+1F32F
    {"\xF0\x9F\x8C\xB1", "seedling"},                     // U+1F331
    {"\xF0\x9F\x8C\xB4", "palm_tree"},                    // U+1F334
    {"\xF0\x9F\x8C\xB5", "cactus"},                       // U+1F335
    {"\xF0\x9F\x8C\xB6", "hot_pepper"},                   // U+1F336
    {"\xF0\x9F\x8C\xB7", "tulip"},                        // U+1F337
    {"\xF0\x9F\x8C\xB8", "cherry_blossom"},               // U+1F338
    {"\xF0\x9F\x8C\xB9", "rose"},                         // U+1F339
    {"\xF0\x9F\x8C\xBB", "sunflower"},                    // U+1F33B
    {"\xF0\x9F\x8C\xBC", "blossom"},                      // U+1F33C
    {"\xF0\x9F\x8C\xBD", "corn"},                         // U+1F33D
    {"\xF0\x9F\x8C\xBF", "herb"},                         // U+1F33F
    {"\xF0\x9F\x8D\x80", "four_leaf_clover"},             // U+1F340
    {"\xF0\x9F\x8D\x81", "maple_leaf"},                   // U+1F341
    {"\xF0\x9F\x8D\x82", "fallen_leaf"},                  // U+1F342
    {"\xF0\x9F\x8D\x89", "watermelon"},                   // U+1F349
    {"\xF0\x9F\x8D\x8C", "banana"},                       // U+1F34C
    {"\xF0\x9F\x8D\x8E", "apple"},                        // U+1F34E
    {"\xF0\x9F\x8D\x8F", "green_apple"},                  // U+1F34F
    {"\xF0\x9F\x8D\x91", "peach"},                        // U+1F351
    {"\xF0\x9F\x8D\x92", "cherries"},                     // U+1F352
    {"\xF0\x9F\x8D\x93", "strawberry"},                   // U+1F353
    {"\xF0\x9F\x8D\x94", "hamburger"},                    // U+1F354
    {"\xF0\x9F\x8D\x95", "pizza"},                        // U+1F355
    {"\xF0\x9F\x8D\x9E", "bread"},                        // U+1F35E
    {"\xF0\x9F\x8D\x9F", "fries"},                        // U+1F35F
    {"\xF0\x9F\x8D\xA8", "ice_cream"},                    // U+1F368
    {"\xF0\x9F\x8D\xA9", "doughnut"},                     // U+1F369
    {"\xF0\x9F\x8D\xAA", "cookie"},                       // U+1F36A
    {"\xF0\x9F\x8D\xAB", "chocolate_bar"},                // U+1F36B
    {"\xF0\x9F\x8D\xAC", "candy"},                        // U+1F36C
    {"\xF0\x9F\x8D\xAD", "lollipop"},                     // U+1F36D
    {"\xF0\x9F\x8D\xB0", "cake"},                         // U+1F370
    {"\xF0\x9F\x8D\xB5", "tea"},                          // U+1F375
    {"\xF0\x9F\x8D\xB7", "wine_glass"},                   // U+1F377
    {"\xF0\x9F\x8D\xB8", "cocktail"},                     // U+1F378
    {"\xF0\x9F\x8D\xBA", "beer"},                         // U+1F37A
    {"\xF0\x9F\x8D\xBB", "beers"},                        // U+1F37B
    {"\xF0\x9F\x8D\xBE", "champagne"},                    // U+1F37E
    {"\xF0\x9F\x8D\xBF", "popcorn"},                      // U+1F37F
    {"\xF0\x9F\x8E\x82", "birthday"},                     // U+1F382
    {"\xF0\x9F\x8E\x89", "tada"},                         // U+1F389
    {"\xF0\x9F\x8F\xA0", "house"},                        // U+1F3E0
    {"\xF0\x9F\x8F\xA2", "office"},                       // U+1F3E2
    {"\xF0\x9F\x8F\xA5", "hospital"},                     // U+1F3E5
    {"\xF0\x9F\x8F\xA6", "bank"},                         // U+1F3E6
    {"\xF0\x9F\x8F\xA8", "hotel"},                        // U+1F3E8
    {"\xF0\x9F\x8F\xAB", "school"},                       // U+1F3EB
    {"\xF0\x9F\x8F\xAD", "factory"},                      // U+1F3ED
    {"\xF0\x9F\x8F\xB7", "label"},                        // U+1F3F7
    {"\xF0\x9F\x90\x89", "dragon"},                       // U+1F409
    {"\xF0\x9F\x90\x8C", "snail"},                        // U+1F40C
    {"\xF0\x9F\x90\x8D", "snake"},                        // U+1F40D
    {"\xF0\x9F\x90\x92", "monkey"},                       // U+1F412
    {"\xF0\x9F\x90\x94", "chicken"},                      // U+1F414
    {"\xF0\x9F\x90\x99", "octopus"},                      // U+1F419
    {"\xF0\x9F\x90\x9B", "bug"},                          // U+1F41B
    {"\xF0\x9F\x90\x9C", "ant"},                          // U+1F41C
    {"\xF0\x9F\x90\x9D", "bee"},                          // U+1F41D
    {"\xF0\x9F\x90\x9F", "fish"},                         // U+1F41F
    {"\xF0\x9F\x90\xA2", "turtle"},                       // U+1F422
    {"\xF0\x9F\x90\xA6", "bird"},                         // U+1F426
    {"\xF0\x9F\x90\xA7", "penguin"},                      // U+1F427
    {"\xF0\x9F\x90\xA8", "koala"},                        // U+1F428
    {"\xF0\x9F\x90\xAC", "dolphin"},                      // U+1F42C
    {"\xF0\x9F\x90\xAD", "mouse"},                        // U+1F42D
    {"\xF0\x9F\x90\xAE", "cow"},                          // U+1F42E
    {"\xF0\x9F\x90\xAF", "tiger"},                        // U+1F42F
    {"\xF0\x9F\x90\xB0", "rabbit"},                       // U+1F430
    {"\xF0\x9F\x90\xB1", "cat"},                          // U+1F431
    {"\xF0\x9F\x90\xB3", "whale"},                        // U+1F433
    {"\xF0\x9F\x90\xB4", "horse"},                        // U+1F434
    {"\xF0\x9F\x90\xB6", "dog"},                          // U+1F436
    {"\xF0\x9F\x90\xB7", "pig"},                          // U+1F437
    {"\xF0\x9F\x90\xB8", "frog"},                         // U+1F438
    {"\xF0\x9F\x90\xB9", "hamster"},                      // U+1F439
    {"\xF0\x9F\x90\xBA", "wolf"},                         // U+1F43A
    {"\xF0\x9F\x90\xBB", "bear"},                         // U+1F43B
    {"\xF0\x9F\x90\xBC", "panda_face"},                   // U+1F43C
    {"\xF0\x9F\x91\x80", "eyes"},                         // U+1F440
    {"\xF0\x9F\x91\x87", "point_down"},                   // U+1F447
    {"\xF0\x9F\x91\x88", "point_left"},                   // U+1F448
    {"\xF0\x9F\x91\x89", "point_right"},                  // U+1F449
    {"\xF0\x9F\x91\x8A", "facepunch"},                    // U+1F44A
    {"\xF0\x9F\x91\x8B", "wave"},                         // U+1F44B
    {"\xF0\x9F\x91\x8C", "ok_hand"},                      // U+1F44C
    {"\xF0\x9F\x91\x8D", "thumbsup"},                     // U+1F44D
    {"\xF0\x9F\x91\x8E", "thumbsdown"},                   // U+1F44E
    {"\xF0\x9F\x91\x8F", "clap"},                         // U+1F44F
    {"\xF0\x9F\x92\x90", "bouquet"},                      // U+1F490
    {"\xF0\x9F\x92\x94", "broken_heart"},                 // U+1F494
    {"\xF0\x9F\x92\xA1", "bulb"},                         // U+1F4A1
    {"\xF0\x9F\x92\xA5", "boom"},                         // U+1F4A5
    {"\xF0\x9F\x92\xAA", "muscle"},                       // U+1F4AA
    {"\xF0\x9F\x92\xAB", "dizzy"},                        // U+1F4AB
    {"\xF0\x9F\x92\xAF", "100"},                          // U+1F4AF
    {"\xF0\x9F\x92\xBB", "computer"},                     // U+1F4BB
    {"\xF0\x9F\x92\xBD", "minidisc"},                     // U+1F4BD
    {"\xF0\x9F\x92\xBE", "floppy_disk"},                  // U+1F4BE
    {"\xF0\x9F\x92\xBF", "cd"},                           // U+1F4BF
    {"\xF0\x9F\x93\x80", "dvd"},                          // U+1F4C0
    {"\xF0\x9F\x93\x81", "file_folder"},                  // U+1F4C1
    {"\xF0\x9F\x93\x82", "open_file_folder"},             // U+1F4C2
    {"\xF0\x9F\x93\x84", "page_facing_up"},               // U+1F4C4
    {"\xF0\x9F\x93\x85", "date"},                         // U+1F4C5
    {"\xF0\x9F\x93\x86", "calendar"},                     // U+1F4C6
    {"\xF0\x9F\x93\x88", "chart_with_upwards_trend"},     // U+1F4C8
    {"\xF0\x9F\x93\x89", "chart_with_downwards_trend"},   // U+1F4C9
    {"\xF0\x9F\x93\x8A", "bar_chart"},                    // U+1F4CA
    {"\xF0\x9F\x93\x8B", "clipboard"},                    // U+1F4CB
    {"\xF0\x9F\x93\x8C", "pushpin"},                      // U+1F4CC
    {"\xF0\x9F\x93\x8D", "round_pushpin"},                // U+1F4CD
    {"\xF0\x9F\x93\x8E", "paperclip"},                    // U+1F4CE
    {"\xF0\x9F\x93\x96", "book"},                         // U+1F4D6
    {"\xF0\x9F\x93\x9A", "books"},                        // U+1F4DA
    {"\xF0\x9F\x93\x9D", "memo"},                         // U+1F4DD
    {"\xF0\x9F\x93\xA1", "satellite"},                    // U+1F4E1
    {"\xF0\x9F\x93\xA4", "outbox_tray"},                  // U+1F4E4
    {"\xF0\x9F\x93\xA5", "inbox_tray"},                   // U+1F4E5
    {"\xF0\x9F\x93\xA6", "package"},                      // U+1F4E6
    {"\xF0\x9F\x93\xA7", "e-mail"},                       // U+1F4E7
    {"\xF0\x9F\x93\xAB", "mailbox"},                      // U+1F4EB
    {"\xF0\x9F\x94\x8B", "battery"},                      // U+1F50B
    {"\xF0\x9F\x94\x8C", "electric_plug"},                // U+1F50C
    {"\xF0\x9F\x94\x8D", "mag"},                          // U+1F50D
    {"\xF0\x9F\x94\x8E", "mag_right"},                    // U+1F50E
    {"\xF0\x9F\x94\x90", "closed_lock_with_key"},         // U+1F510
    {"\xF0\x9F\x94\x91", "key"},                          // U+1F511
    {"\xF0\x9F\x94\x92", "lock"},                         // U+1F512
    {"\xF0\x9F\x94\x93", "unlock"},                       // U+1F513
    {"\xF0\x9F\x94\x96", "bookmark"},                     // U+1F516
    {"\xF0\x9F\x94\x97", "link"},                         // U+1F517
    {"\xF0\x9F\x94\xA5", "fire"},                         // U+1F525
    {"\xF0\x9F\x94\xA7", "wrench"},                       // U+1F527
    {"\xF0\x9F\x94\xA8", "hammer"},                       // U+1F528
    {"\xF0\x9F\x94\xA9", "nut_and_bolt"},                 // U+1F529
    {"\xF0\x9F\x94\xAC", "microscope"},                   // U+1F52C
    {"\xF0\x9F\x94\xAD", "telescope"},                    // U+1F52D
    {"\xF0\x9F\x95\xB7", "spider"},                       // U+1F577
    {"\xF0\x9F\x96\x96", "vulcan_salute"},                // U+1F596
    {"\xF0\x9F\x96\xA5", "desktop_computer"},             // U+1F5A5
    {"\xF0\x9F\x96\xA8", "printer"},                      // U+1F5A8
    {"\xF0\x9F\x98\x80", "grinning"},                     // U+1F600
    {"\xF0\x9F\x98\x81", "grin"},                         // U+1F601
    {"\xF0\x9F\x98\x82", "joy"},                          // U+1F602
    {"\xF0\x9F\x98\x83", "smiley"},                       // U+1F603
    {"\xF0\x9F\x98\x84", "smile"},                        // U+1F604
    {"\xF0\x9F\x98\x85", "sweat_smile"},                  // U+1F605
    {"\xF0\x9F\x98\x86", "laughing"},                     // U+1F606
    {"\xF0\x9F\x98\x89", "wink"},                         // U+1F609
    {"\xF0\x9F\x98\x8A", "blush"},                        // U+1F60A
    {"\xF0\x9F\x98\x8B", "yum"},                          // U+1F60B
    {"\xF0\x9F\x98\x8D", "heart_eyes"},                   // U+1F60D
    {"\xF0\x9F\x98\x8E", "sunglasses"},                   // U+1F60E
    {"\xF0\x9F\x98\x8F", "smirk"},                        // U+1F60F
    {"\xF0\x9F\x98\x90", "neutral_face"},                 // U+1F610
    {"\xF0\x9F\x98\x91", "expressionless"},               // U+1F611
    {"\xF0\x9F\x98\x92", "unamused"},                     // U+1F612
    {"\xF0\x9F\x98\x94", "pensive"},                      // U+1F614
    {"\xF0\x9F\x98\x95", "confused"},                     // U+1F615
    {"\xF0\x9F\x98\x9B", "stuck_out_tongue"},             // U+1F61B
    {"\xF0\x9F\x98\x9C", "stuck_out_tongue_winking_eye"}, // U+1F61C
    {"\xF0\x9F\x98\x9E", "disappointed"},                 // U+1F61E
    {"\xF0\x9F\x98\x9F", "worried"},                      // U+1F61F
    {"\xF0\x9F\x98\xA0", "angry"},                        // U+1F620
    {"\xF0\x9F\x98\xA1", "pout"},                         // U+1F621
    {"\xF0\x9F\x98\xA2", "cry"},                          // U+1F622
    {"\xF0\x9F\x98\xA3", "persevere"},                    // U+1F623
    {"\xF0\x9F\x98\xA4", "triumph"},                      // U+1F624
    {"\xF0\x9F\x98\xA6", "frowning"},                     // U+1F626
    {"\xF0\x9F\x98\xA9", "weary"},                        // U+1F629
    {"\xF0\x9F\x98\xAA", "sleepy"},                       // U+1F62A
    {"\xF0\x9F\x98\xAB", "tired_face"},                   // U+1F62B
    {"\xF0\x9F\x98\xAC", "grimacing"},                    // U+1F62C
    {"\xF0\x9F\x98\xAD", "sob"},                          // U+1F62D
    {"\xF0\x9F\x98\xAE", "open_mouth"},                   // U+1F62E
    {"\xF0\x9F\x98\xAF", "hushed"},                       // U+1F62F
    {"\xF0\x9F\x98\xB2", "astonished"},                   // U+1F632
    {"\xF0\x9F\x98\xB3", "flushed"},                      // U+1F633
    {"\xF0\x9F\x98\xB4", "sleeping"},                     // U+1F634
    {"\xF0\x9F\x98\xB6", "no_mouth"},                     // U+1F636
    {"\xF0\x9F\x98\xB7", "mask"},                         // U+1F637
    {"\xF0\x9F\x99\x81", "slightly_frowning_face"},       // U+1F641
    {"\xF0\x9F\x99\x82", "slightly_smiling_face"},        // U+1F642
    {"\xF0\x9F\x99\x83", "upside_down_face"},             // U+1F643
    {"\xF0\x9F\x99\x84", "roll_eyes"},                    // U+1F644
    {"\xF0\x9F\x99\x88", "see_no_evil"},                  // U+1F648
    {"\xF0\x9F\x99\x89", "hear_no_evil"},                 // U+1F649
    {"\xF0\x9F\x99\x8A", "speak_no_evil"},                // U+1F64A
    {"\xF0\x9F\x99\x8C", "raised_hands"},                 // U+1F64C
    {"\xF0\x9F\x99\x8F", "pray"},                         // U+1F64F
    {"\xF0\x9F\x9A\x80", "rocket"},                       // U+1F680
    {"\xF0\x9F\x9A\x8B", "train"},                        // U+1F68B
    {"\xF0\x9F\x9A\x8C", "bus"},                          // U+1F68C
    {"\xF0\x9F\x9A\x97", "car"},                          // U+1F697
    {"\xF0\x9F\x9A\xA2", "ship"},                         // U+1F6A2
    {"\xF0\x9F\x9A\xA7", "construction"},                 // U+1F6A7
    {"\xF0\x9F\x9A\xA8", "rotating_light"},               // U+1F6A8
    {"\xF0\x9F\x9A\xAB", "no_entry_sign"},                // U+1F6AB
    {"\xF0\x9F\x9A\xB2", "bike"},                         // U+1F6B2
    {"\xF0\x9F\x9B\xA1", "shield"},                       // U+1F6E1
    {"\xF0\x9F\xA4\x90", "zipper_mouth_face"},            // U+1F910
    {"\xF0\x9F\xA4\x93", "nerd_face"},                    // U+1F913
    {"\xF0\x9F\xA4\x94", "thinking"},                     // U+1F914
    {"\xF0\x9F\xA4\x99", "call_me_hand"},                 // U+1F919
    {"\xF0\x9F\xA4\x9D", "handshake"},                    // U+1F91D
    {"\xF0\x9F\xA4\x9E", "crossed_fingers"},              // U+1F91E
    {"\xF0\x9F\xA4\xA6", "facepalm"},                     // U+1F926
    {"\xF0\x9F\xA4\xA9", "star_struck"},                  // U+1F929
    {"\xF0\x9F\xA4\xAA", "zany_face"},                    // U+1F92A
    {"\xF0\x9F\xA4\xAB", "shushing_face"},                // U+1F92B
    {"\xF0\x9F\xA4\xAF", "exploding_head"},               // U+1F92F
    {"\xF0\x9F\xA4\xB7", "shrug"},                        // U+1F937
    {"\xF0\x9F\xA5\x91", "avocado"},                      // U+1F951
    {"\xF0\x9F\xA5\x95", "carrot"},                       // U+1F955
    {"\xF0\x9F\xA5\xB3", "partying_face"},                // U+1F973
    {"\xF0\x9F\xA6\x80", "crab"},                         // U+1F980
    {"\xF0\x9F\xA6\x81", "lion"},                         // U+1F981
    {"\xF0\x9F\xA6\x84", "unicorn"},                      // U+1F984
    {"\xF0\x9F\xA6\x86", "duck"},                         // U+1F986
    {"\xF0\x9F\xA6\x87", "bat"},                          // U+1F987
    {"\xF0\x9F\xA6\x89", "owl"},                          // U+1F989
    {"\xF0\x9F\xA6\x8A", "fox_face"},                     // U+1F98A
    {"\xF0\x9F\xA6\x8B", "butterfly"},                    // U+1F98B
    {"\xF0\x9F\xA6\x90", "shrimp"},                       // U+1F990
    {"\xF0\x9F\xA7\x80", "cheese"},                       // U+1F9C0
    {"\xF0\x9F\xA7\x90", "monocle_face"},                 // U+1F9D0
    {"\xF0\x9F\xA7\xB0", "toolbox"},                      // U+1F9F0
    {"\xF0\x9F\xAA\xB2", "beetle"},                       // U+1FAB2
};

// The most bytes the key may grow to, selectors not counted. It bounds the copy when a caller
// passes a long text, and it has to stay above the longest row. The rows here have at most four
// bytes, so a key cut off at 31 bytes cannot equal one of them by accident. A row of exactly 31
// bytes would also match longer texts that merely begin with it, and a longer row would never
// match.
constexpr size_t longest_emoji = 31;
// U+FE0F in UTF-8, the mark that asks for the coloured picture instead of the plain text sign. The
// three bytes carry the bits F, 38 and 0F (hex), and F000 + E00 + F makes FE0F. It changes only
// the look of the character before it, so dropping it leaves the same emoji.
constexpr std::string_view variation_selector = "\xEF\xB8\x8F";

} // namespace

// Copies, searches, then checks for equality. For E2 9D A4 EF B8 8F the loop copies three bytes,
// skips the next three and finds "heart"; E2 9D A4 alone gives the same key. The whole argument
// has to be one emoji of the table: a thumbs-up followed by a skin tone makes a key of eight
// bytes, which equals no row, and so gives none rather than "thumbsup". The same holds for an
// emoji with a letter or a space beside it.
std::optional<std::string_view> notify_emoji_shortname(std::string_view emoji) {
    // A string of its own, because a selector may stand in the middle of the argument and a view
    // cannot leave bytes out. The argument itself is not touched. The key only has to last until
    // the comparison below, as the result does not point into it.
    std::string key;
    // There is no step in the loop's head, since the two branches move on by different amounts:
    // three bytes for a selector, one for anything else. The limit is tested on the key and not on
    // `i`, so skipped selectors do not use it up. When the key is full, the rest of the argument
    // is ignored. An empty argument skips the loop and leaves the key empty.
    for (size_t i = 0; i < emoji.size() && key.size() < longest_emoji;) {
        // Tested at every byte, yet in valid UTF-8 it cannot match in the middle of a character:
        // EF is a lead byte, and the bytes that continue a character lie between 80 and BF. Near
        // the end the rest may be shorter than three bytes, and then `starts_with` is simply
        // false. U+FE0E, which asks for the text form, ends in 8E and is not skipped, so an emoji
        // with it has no name here.
        if (emoji.substr(i).starts_with(variation_selector)) {
            // Passes over the whole selector at once. A smaller step would let its remaining bytes
            // B8 8F into the key, and no row would match.
            i += variation_selector.size();
            // Back to the loop's test and not on to the copy: after a selector at the end, `i`
            // equals the size and there is no byte left to read. Two selectors in a row are
            // dropped one after the other in the same way.
            continue;
        }
        // Copies single bytes without decoding them, which is enough because the table is compared
        // by bytes as well. Malformed UTF-8 does no harm to the loop: it goes into the key as it
        // is and then fails the comparison.
        key += emoji[i++];
    }
    // Gives the first row whose emoji is not less than the key, after about nine comparisons for a
    // table of this size. The projection `&ShortName::emoji` lets the key be compared with that
    // member alone, so no dummy row is needed. Views of `char` compare their bytes as unsigned
    // values, so E2 comes before F0 here as it does in the table, whether or not `char` has a sign
    // on the platform.
    const auto found = std::ranges::lower_bound(short_names, std::string_view(key), {}, &ShortName::emoji);
    // The search gives a neighbour when there is no exact row, so equality has to be tested: an
    // empty key lands on the first row, and E2 9D A5 lands on the star, E2 AD 90. The test for the
    // end comes first, because a key above the last row, such as F0 9F AB A0 (U+1FAE0), gives a
    // position that must not be read.
    if (found == std::end(short_names) || found->emoji != key)
        return std::nullopt;
    // The view points at the literal in the table and not at the key or the argument, so a caller
    // may keep it after both are gone, without copying it.
    return found->name;
}
