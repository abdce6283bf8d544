/*
 * Matches a command line against a template and gives one value per template item.
 * `parse_template` turns the template into items; `read_args` then takes the line token by token,
 * giving each to the item it names as a keyword, or else to the first open one. The helpers
 * shorten the same view of the line, so each goes on where the last one stopped. One misfit fails
 * the whole call, with no partial result.
 */
#include "integration/scripting/read_args.h"

#include <charconv>

namespace {

// Modifiers combine: "COUNT/K/N" sets both `keyword` and `number`.
struct Item {
    std::vector<std::string> names; ///< Upper case.
    bool required = false;
    bool keyword = false;
    bool number = false;
    bool flag = false;
    bool rest = false;
};

char upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
}

std::string upper_text(std::string_view text) {
    std::string result(text);
    for (char& c : result)
        c = upper(c);
    return result;
}

// "CHAT=TO/A,TEXT/F" gives two items: a required one named CHAT or TO, and TEXT, which takes the
// rest. The order must stay that of the template, because values are matched to items by index.
std::vector<Item> parse_template(std::string_view templ) {
    std::vector<Item> items;
    while (!templ.empty()) {
        const size_t comma = templ.find(',');
        std::string_view part = templ.substr(0, comma);
        templ = comma == std::string_view::npos ? std::string_view() : templ.substr(comma + 1);
        Item item;
        const size_t slash = part.find('/');
        std::string_view names = part.substr(0, slash);
        // Only the character after each slash counts, in either case, and unknown letters are
        // passed over. Without a slash `at` starts as npos and the loop does not run.
        for (size_t at = slash; at != std::string_view::npos && at + 1 < part.size(); at = part.find('/', at + 1)) {
            switch (upper(part[at + 1])) {
            case 'A':
                item.required = true;
                break;
            case 'K':
                item.keyword = true;
                break;
            case 'N':
                item.number = true;
                break;
            case 'S':
                item.flag = true;
                break;
            case 'F':
                item.rest = true;
                break;
            default:
                break;
            }
        }
        while (!names.empty()) {
            const size_t equals = names.find('=');
            item.names.push_back(upper_text(names.substr(0, equals)));
            names = equals == std::string_view::npos ? std::string_view() : names.substr(equals + 1);
        }
        items.push_back(std::move(item));
    }
    return items;
}

bool is_blank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

void skip_blanks(std::string_view& line) {
    while (!line.empty() && is_blank(line.front()))
        line.remove_prefix(1);
}

struct Token {
    std::string text;
    // Keeps a quoted word from being read as a keyword, so a value may be spelled like one.
    bool quoted = false;
};

/// The next word or quoted value; none for an unclosed quote.
std::optional<Token> next_token(std::string_view& line) {
    // The caller must have skipped blanks and found the line not empty, since its first character
    // is read at once.
    Token token;
    if (line.front() != '"') {
        size_t end = 0;
        while (end < line.size() && !is_blank(line[end]))
            ++end;
        token.text = line.substr(0, end);
        line.remove_prefix(end);
        return token;
    }
    token.quoted = true;
    line.remove_prefix(1);
    while (!line.empty()) {
        const char c = line.front();
        line.remove_prefix(1);
        if (c == '"')
            return token;
        // A star at the very end of the line is added as it stands, but the quote is then unclosed
        // and no token comes back.
        if (c == '*' && !line.empty()) {
            const char escaped = upper(line.front());
            line.remove_prefix(1);
            // `line.data()[-1]` is the character just taken off the view, in its own case: "*x"
            // gives "x", and a star before a quote gives the quote without ending the value.
            token.text += escaped == 'N' ? '\n' : escaped == 'E' ? '\x1B' : line.data()[-1];
            continue;
        }
        token.text += c;
    }
    return std::nullopt;
}

std::optional<int32_t> as_number(std::string_view text) {
    int32_t value = 0;
    const char* end = text.data() + text.size();
    // `from_chars` does not accept a leading plus, so it is stepped over.
    const auto [stop, error] = std::from_chars(text.data() + (text.starts_with('+') ? 1 : 0), end, value);
    // The whole text must be the number: "12a" stops early and is refused, as is 3000000000, which
    // does not fit 32 bits.
    if (text.empty() || error != std::errc() || stop != end)
        return std::nullopt;
    return value;
}

/// The item that `word` names as a keyword, with the value joined to it by "=" when there is one.
std::optional<size_t> keyword_of(const std::vector<Item>& items, std::string_view word,
                                 std::optional<std::string>& joined) {
    // "count=3" gives the key COUNT and the joined value "3". In "a=b", where no item is named A,
    // `joined` stays empty and the whole word is treated as a plain value.
    const size_t equals = word.find('=');
    const std::string key = upper_text(word.substr(0, equals));
    for (size_t i = 0; i < items.size(); ++i) {
        for (const std::string& name : items[i].names) {
            if (name == key) {
                if (equals != std::string_view::npos)
                    joined = std::string(word.substr(equals + 1));
                return i;
            }
        }
    }
    return std::nullopt;
}

// Converts the number before changing the value, so a refused text leaves it as it was. A keyword
// used twice overwrites: "COUNT 3 COUNT 5" ends with 5.
bool store(const Item& item, ArgValue& value, std::string text) {
    if (item.number) {
        const auto number = as_number(text);
        if (!number)
            return false;
        value.number = *number;
    }
    value.given = true;
    value.text = std::move(text);
    return true;
}

// Only trailing blanks go; quotes and stars inside stay as written.
std::string rest_of(std::string_view line) {
    while (!line.empty() && is_blank(line.back()))
        line.remove_suffix(1);
    return std::string(line);
}

} // namespace

std::optional<std::vector<ArgValue>> read_args(std::string_view templ, std::string_view line) {
    const std::vector<Item> items = parse_template(templ);
    std::vector<ArgValue> values(items.size());
    for (;;) {
        skip_blanks(line);
        if (line.empty())
            break;
        // Kept because `next_token` shortens the line, while a rest item needs the text from the
        // start of this token, with any opening quote.
        const std::string_view before = line;
        auto token = next_token(line);
        if (!token)
            return std::nullopt;
        std::optional<std::string> joined;
        const auto keyed = token->quoted ? std::nullopt : keyword_of(items, token->text, joined);
        if (keyed) {
            const Item& item = items[*keyed];
            ArgValue& value = values[*keyed];
            if (item.flag) {
                // A switch takes no value, so one joined by "=" fails the line.
                if (joined)
                    return std::nullopt;
                value.given = true;
                continue;
            }
            if (joined) {
                if (!store(item, value, *joined))
                    return std::nullopt;
                continue;
            }
            skip_blanks(line);
            // A keyword at the end of the line lacks its value.
            if (line.empty())
                return std::nullopt;
            if (item.rest) {
                value.given = true;
                value.text = rest_of(line);
                break;
            }
            auto argument = next_token(line);
            if (!argument || !store(item, value, argument->text))
                return std::nullopt;
            continue;
        }
        // A value without keyword goes to the first item still open that takes one.
        size_t open = 0;
        // For "CHAT=TO/A,COUNT/K/N,TEXT/F", the line "5 COUNT 3 hi there" gives 5 to CHAT, 3 to
        // COUNT through its keyword, and "hi there" to TEXT, as CHAT is taken and COUNT is passed
        // over here.
        while (open < items.size() && (values[open].given || items[open].keyword || items[open].flag))
            ++open;
        // More plain values than open items is a misfit, not ignored.
        if (open == items.size())
            return std::nullopt;
        if (items[open].rest) {
            values[open].given = true;
            values[open].text = rest_of(before);
            break;
        }
        if (!store(items[open], values[open], token->text))
            return std::nullopt;
    }
    // Checked only after the whole line, since a keyword may supply a required item at any place.
    for (size_t i = 0; i < items.size(); ++i) {
        if (items[i].required && !values[i].given)
            return std::nullopt;
    }
    return values;
}
