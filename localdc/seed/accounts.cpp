/*
 * Fills a world with its fixed accounts, and then with as many made-up chats as are needed to
 * bring the first account's main list up to a given length. The accounts must come first, since
 * the filler chats are looked up and posted under the first one's id. Names, texts and dates
 * follow from a running count, not from chance.
 */
#include "localdc/methods/login.h"
#include "localdc/seed/seed.h"
#include "localdc/world/text.h"

namespace localdc {
namespace {

// The 17 first and 19 last names share no factor, so a full name comes back only after 323 chats.
// Number 20 is Dario Berg (20 % 17 = 3, 20 % 19 = 1).
constexpr std::string_view first_names[] = {"Alma",  "Bruno", "Chiara", "Dario", "Edith", "Farid",
                                            "Greta", "Hugo",  "Ines",   "Jonas", "Kaja",  "Luis",
                                            "Maren", "Nils",  "Olga",   "Pavel", "Rosa"};
constexpr std::string_view last_names[] = {"Abara", "Berg",   "Costa",  "Dahl",  "Engel", "Ferrari", "Gruber",
                                           "Holm",  "Ito",    "Jansen", "Kovac", "Lund",  "Moreau",  "Novak",
                                           "Ortiz", "Petrov", "Quist",  "Rossi", "Silva"};
constexpr std::string_view last_words[] = {"Thanks, that helped!", "See you on Monday", "Happy birthday! 🎂",
                                           "I'll send it tonight", "No problem at all", "Did it arrive?",
                                           "Good luck 🍀"};

constexpr int32_t filler_start = 40 * 24 * 3600; // seconds ago, before everything in the seeded chats
constexpr int32_t filler_spacing = 3600;

} // namespace

void add_accounts(World& world) {
    for (const Account& account : {first_account, second_account, password_account}) {
        world.add_user({{"first_name", account.first_name},
                        {"last_name", account.last_name},
                        {"username", account.username},
                        {"phone", account.phone}},
                       account.id);
    }
    // Must follow the loop, which creates the user that is looked up here.
    set_default_password(world.users.at(password_account.id));
}

void add_filler_chats(World& world, int total) {
    const bool was_quiet = std::exchange(world.quiet, true);
    const Id me = first_account.id;
    // Counts the dialogs in folder 0 that exist already, and the loop goes on from there: with 3
    // present and a total of 5 it adds numbers 3 and 4. A total already reached adds none.
    auto count =
        std::ranges::count_if(world.users.at(me).dialogs, [](const auto& dialog) { return dialog.second.folder == 0; });
    for (; count < total; ++count) {
        const Id person = world
                              .add_user({{"first_name", first_names[count % std::ssize(first_names)]},
                                         {"last_name", last_names[count % std::ssize(last_names)]}})
                              .id;
        world.post({.from = person,
                    .to = me,
                    .content = text_content(last_words[count % std::ssize(last_words)]),
                    .date = static_cast<int32_t>(world.now() - filler_start - count * filler_spacing)});
        world.read_history(me, person, 0);
    }
    // Puts back the caller's setting, which may have been quiet already.
    world.quiet = was_quiet;
}

} // namespace localdc
