/*
 * Gives read_args templates with command lines and checks the values it returns, which stand in
 * the order of the template. The table covers accepted and refused lines alike, with each result
 * turned into plain strings by texts_of. A second test looks at the parsed number beside the text.
 */
#include "integration/scripting/read_args.h"

#include <gmock/gmock.h>

namespace {

struct Case {
    std::string_view templ;
    std::string_view line;
    std::vector<std::string> texts; ///< "-" for an item not given; empty for a line that must be refused.
};

// Keeps "not given" apart from "given but empty": a switch such as UNREAD/S that is present has an
// empty text, while a missing one shows as "-".
std::vector<std::string> texts_of(const std::vector<ArgValue>& values) {
    std::vector<std::string> texts;
    for (const ArgValue& value : values)
        texts.push_back(value.given ? value.text : "-");
    return texts;
}

TEST(ReadArgs, FillsTheItemsOfTheTemplate) {
    constexpr std::string_view send = "CHAT=TO/A,REPLY/K/N,TEXT=MESSAGE/A/F";
    const Case cases[] = {
        {send, "42 hello  world", {"42", "-", "hello  world"}},
        {send, "TO 42 TEXT \"quoted\" stays as written", {"42", "-", "\"quoted\" stays as written"}},
        {send, "to=42 reply 7 message hi", {"42", "7", "hi"}},
        {send, "\"Two words\" REPLY=9 hi", {"Two words", "9", "hi"}},
        {send, "42", {}},            // TEXT is required
        {send, "42 REPLY x hi", {}}, // not a number
        {send, "\"open quote hi", {}},
        {"STEM/K/A,UNREAD/S", "STEM c. UNREAD", {"c.", ""}},
        {"STEM/K/A,UNREAD/S", "c.", {}}, // STEM only with its keyword
        {"STEM/K/A,UNREAD/S", "STEM=c.", {"c.", "-"}},
        {"FILE", "", {"-"}},
        {"FILE", "\"a*\"b**c\"", {"a\"b*c"}},
        {"FILE", "one two", {}}, // no item left for "two"
        {"DLG/N/A", "-5", {"-5"}},
        {"DLG/N/A", "99999999999", {}}, // beyond 32 bits
    };
    for (const Case& c : cases) {
        const auto values = read_args(c.templ, c.line);
        // A refused line returns no value, so there is nothing to compare and the loop goes on
        // with the next case.
        if (c.texts.empty()) {
            EXPECT_FALSE(values) << c.line;
            continue;
        }
        ASSERT_TRUE(values) << c.line;
        EXPECT_EQ(texts_of(*values), c.texts) << c.line;
    }
}

TEST(ReadArgs, NumbersAreParsed) {
    const auto values = read_args("CHAT=FROM/A,COUNT/K/N,STEM/K/A", "FROM 5 COUNT 500 STEM m.");
    ASSERT_TRUE(values);
    // The index is the place in the template: CHAT is 0, COUNT is 1 and STEM is 2.
    EXPECT_EQ((*values)[1].number, 500);
    EXPECT_EQ((*values)[2].text, "m.");
}

} // namespace
