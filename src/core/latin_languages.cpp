/*
 * Guesses which language a text in Latin script is written in by adding up points. Each row of the
 * language table lists common words and typical letters; an index built from it on first use leads
 * from a word or letter to the rows it speaks for. A ballot walks through the text once, folds the
 * case, collects words and adds the votes to one score per row. The winner needs both enough
 * points and a clear lead, or there is no answer.
 */
#include "core/latin_languages.h"

#include "base/ascii.h"
#include "core/text_encoding.h"

#include <algorithm>
#include <array>
#include <map>
#include <unordered_map>
#include <utility>

namespace {

// Each of these letters gives `weight` points to its language. Letters that few languages share
// weigh more, such as 3 for "ß" against 1 for "ä".
struct TypicalLetters {
    std::u32string_view letters;
    int weight = 0;
};

// A row has room for two groups of letters; an unused one is empty and adds no votes. The words
// must be in small letters and separated by single spaces, as they are compared with folded text.
struct LatinLanguage {
    std::string_view code;
    TypicalLetters typical[2];
    std::string_view common_words;
};

// clang-format off
constexpr LatinLanguage latin_languages[] = {
    {"en", {},
     "the of and to in is that it for you was with on are as have be this not but at they we his from by or "
     "an my all so what there can will your if do me just would about how when who which been has had were "
     "did don't i'm it's really very also get out yes thanks thank please hello because than then them these "
     "know think"},
    {"de", {{U"ß", 3}, {U"äöü", 1}},
     "der die und in den von zu das mit sich des auf für ist im dem nicht ein eine als auch es an werden aus "
     "er hat dass sie nach wird bei einer um am sind noch wie einem über einen so zum war haben nur oder aber "
     "vor zur bis mehr durch ich du wir ihr mir mich dich doch schon ja nein genau gut danke bitte hallo kann "
     "mal jetzt hier gibt habe wenn was"},
    {"fr", {{U"œèêàçëîïûù", 1}},
     "le la les de des et est un une du en que qui dans pour pas sur au avec ce il elle ne se plus par je "
     "vous nous mais sont ou aux cette été être tout bien fait comme oui merci aussi c'est j'ai"},
    {"es", {{U"ñ", 3}, {U"áéíóú", 1}},
     "el la los las de y que en un una es por con no para se del al lo como más pero sus le ya o fue este ha "
     "sí porque esta son entre cuando muy sin sobre también me hay gracias hola todo estoy está"},
    {"it", {{U"àèéìòù", 1}},
     "il la le di che e è un una per non in con del della dei gli si mi ho sono da al alla ma come anche "
     "questo cosa io ti lo nel ciao grazie molto sei più"},
    {"pt", {{U"ãõ", 3}, {U"çâêôáéíóú", 1}},
     "o a os as de que e do da em um uma para é com não no na por mais dos das se mas ao como foi ele ela "
     "você isso está são tem eu muito obrigado sim também"},
    {"nl", {},
     "de het een en van in is dat op te zijn voor met niet die aan er ook als maar om bij dan nog wat ik je "
     "we zo naar heeft uit hebben wel geen dit"},
    {"pl", {{U"łąęśźżćń", 3}, {U"ó", 1}},
     "i w z na się nie to że do jest jak co ale o po tak za od jego mnie mi ja ty czy już był być może tylko "
     "przez dla ten tego jestem są"},
    {"ca", {{U"ŀ", 3}, {U"àèòíúç", 1}},
     "el la els les de i que en un una és per amb no del al als es com més però això molt també jo tu"},
    {"id", {},
     "yang dan di ini itu dengan untuk tidak dari dalam akan pada juga ke ada saya kamu kita bisa sudah atau "
     "karena oleh mereka aku apa"},
    {"ms", {},
     "yang dan di ini itu dengan untuk tidak dari dalam akan pada juga ke ada saya anda kami boleh sudah atau "
     "kerana oleh mereka apa"},
    {"cs", {{U"řůě", 3}, {U"čšžýáíéúť", 1}},
     "a se na je to že v s z o do i jsem jako ale by jak pro po tak jsou který není mi už jen také byl"},
    {"sk", {{U"ľĺŕô", 3}, {U"čšžýáíéúäť", 1}},
     "a sa na je to že v s z o do i som ako ale by pre po tak sú ktorý nie mi už len aj bol"},
    {"sv", {{U"å", 1}, {U"äö", 1}},
     "och att det i en som på är av för med till den har de inte om ett jag du men var så kan"},
    {"da", {{U"æø", 2}, {U"å", 1}},
     "og i at det en til er som på de med for ikke den af har jeg du et men var så kan hvad meget nu"},
    {"no", {{U"æø", 2}, {U"å", 1}},
     "og i at det en til er som på de med for ikke den av har jeg du et men var så kan hva mye nå"},
    {"fi", {{U"äö", 1}},
     "ja on ei se että oli mutta kun hän ovat mitä niin tai kuin jos myös vain minä sinä tämä"},
    {"hu", {{U"őű", 3}, {U"áéíóöúü", 1}},
     "a az és hogy nem is egy van meg el ez de csak már ha mint volt vagy még kell"},
    {"ro", {{U"ășțţ", 3}, {U"îâş", 1}},
     "și în de la a cu nu ce pe o un să din care este mai pentru sunt dar sau"},
    {"tr", {{U"şğı", 3}, {U"çöü", 1}},
     "ve bir bu da de için ile ne çok ben sen o mi ama gibi var daha olarak değil"},
    {"hr", {{U"đ", 3}, {U"čćšž", 1}},
     "i je u da na se su za ne od kao što to ali sam smo biti bio koji"},
    {"sl", {{U"čšž", 1}},
     "in je v na se da za so ne od kot pa to ki sem tudi bil"},
    {"et", {{U"õ", 2}, {U"äöü", 1}},
     "ja on ei see et oli kui ka mis ma sa tema aga nii ole"},
    {"lv", {{U"āēīūģķļņ", 3}, {U"čšž", 1}},
     "un ir ar par no uz ka kas tas bet ne arī es tu vai"},
    {"lt", {{U"ėųį", 3}, {U"ąčęšūž", 1}},
     "ir yra į kad su ne iš kaip bet tai aš tu jis buvo dar"},
    {"sq", {{U"ë", 2}, {U"ç", 1}},
     "dhe të në një është për me nuk që se po do jam ka"},
    {"af", {},
     "die en van is in om nie te het wat dat ek jy ons met vir op sy"},
    {"eu", {},
     "eta da ez du bat dira ere baina ni zu dut zer"},
    {"gl", {},
     "o a os as de e que en un unha é por con non do da para se mais"},
    {"ga", {{U"áéíóú", 1}},
     "agus an na is ar le go ag sé sí tá bhí ní"},
    {"cy", {{U"ŵŷ", 3}},
     "y yr a ac i yn mae ar o ei ond hi fe roedd"},
    {"is", {{U"þð", 3}, {U"æáéíóúý", 1}},
     "og að er í á það sem ekki ég við en hann var til"},
    {"mt", {{U"ħġ", 3}, {U"żċ", 1}},
     "il u li ta fil hu hija ma għal minn dan"},
    {"lb", {{U"ë", 1}, {U"äé", 1}},
     "an den ass net vun mat fir dat ech och si ze"},
    {"sw", {},
     "na ya wa kwa ni la za katika kuwa hii yake lakini"},
    {"so", {},
     "iyo oo ka ku waa in ay u ee la"},
    {"uz", {},
     "va bu bir u bilan ham uchun edi"},
    {"az", {{U"ə", 3}, {U"şğıçöü", 1}},
     "və bir bu da ilə üçün çox mən sən o amma kimi var"},
    {"vi", {{U"ơưđ", 3}},
     "và của là có không được những người cho một các trong đã này"},
    {"eo", {{U"ĉĝĥĵŝŭ", 3}},
     "la kaj de en estas al ne mi vi ke por kun"},
    {"fy", {},
     "de it en fan in is dat op mei foar net ik"},
    {"tk", {{U"ňýž", 2}, {U"äçöüş", 1}},
     "we bir bu bilen üçin hem men sen"},
};
// clang-format on

constexpr int max_words = 80;
// Keeps one repeated letter from deciding alone: "ß" gives German at most 3 * 3 = 9 points,
// however often it occurs.
constexpr int max_hits_per_letter = 3;
constexpr int word_score = 2;
constexpr int vietnamese_score = 10;
// One common word gives 2 points and one rare letter 3, so a single hit is never enough. "el niño"
// gives Spanish 2 for "el" and 3 for "ñ", which makes 5, while Catalan and Hungarian get 2 for
// "el".
constexpr int min_score = 4;
constexpr int min_lead = 2;

/// What a word or a letter says for one row of `latin_languages`.
struct Vote {
    size_t row = 0;
    int score = 0;
};

struct Evidence {
    std::unordered_multimap<std::string_view, Vote> words;
    std::unordered_multimap<char32_t, Vote> letters;
};

// Built once, by the first caller, while other threads wait, as the language guarantees for a
// local static. The word keys are views into constant text, so they stay valid. A multimap is
// needed because one word can speak for several rows: "de" votes for French, Spanish, Dutch and
// others.
const Evidence& evidence() {
    static const Evidence tables = [] {
        Evidence built;
        for (size_t row = 0; row < std::size(latin_languages); ++row) {
            for (const std::string_view word : split(latin_languages[row].common_words, ' '))
                built.words.emplace(word, Vote{row, word_score});
            for (const auto& [letters, weight] : latin_languages[row].typical) {
                for (const char32_t letter : letters)
                    built.letters.emplace(letter, Vote{row, weight});
            }
        }
        return built;
    }();
    return tables;
}

/// Lower case, as far as Latin Extended-A.
char32_t tr_fold_case(char32_t letter) {
    // Expects a letter: the range from À to Þ also holds the sign ×, which is_latin_letter keeps
    // out before the call.
    if ((letter >= U'A' && letter <= U'Z') || (letter >= U'À' && letter <= U'Þ'))
        return letter + 0x20;
    // Would otherwise become its neighbour "ı", a different letter.
    if (letter == U'İ')
        return U'i';
    if (letter < 0x100 || letter > 0x17F)
        return letter;
    // Capitals are even in most of this block, as with Ş at U+015E, but odd in these two
    // stretches, as with Ł at U+0141. In both cases the small letter follows directly.
    const bool capitals_are_odd = (letter >= U'Ĺ' && letter <= U'ň') || (letter >= U'Ź' && letter <= U'ž');
    return letter % 2 == capitals_are_odd ? letter + 1 : letter;
}

bool is_vietnamese_letter(char32_t letter) {
    return letter >= 0x1EA0 && letter <= 0x1EF9;
}

// Holds the state of one count. Scores run parallel to the rows of the language table, so an index
// into one is an index into the other.
class Ballot {
public:
    void count_text(std::u32string_view text) {
        for (const char32_t character : text) {
            // Stops at a null character or once 80 words are done. The word count grows only when
            // a word ends, so the 80th is counted in full.
            if (character == 0 || m_word_count == max_words)
                break;
            // An apostrophe belongs to a word only after its first letter, which keeps "don't" and
            // "c'est" whole and drops an opening quote. Other characters that are no letters end
            // the word.
            if (is_latin_letter(character))
                count_letter(tr_fold_case(character));
            else if (character == U'\'' && !m_word.empty())
                m_word += '\'';
            else
                end_word();
        }
        // The last word may have no separator after it.
        end_word();
    }

    std::string_view winner() const {
        const auto best = std::ranges::max_element(m_scores);
        // The best row counts itself, so a result of 1 means that no other is within a point of
        // it. "og i det" gives Danish and Norwegian 6 each, which makes 2 and therefore no answer.
        const auto close_to_best = std::ranges::count_if(m_scores, [&](int score) { return *best - score < min_lead; });
        return *best >= min_score && close_to_best == 1 ? latin_languages[best - m_scores.begin()].code : "";
    }

private:
    template <typename Table, typename Key>
    void count_votes(const Table& table, const Key& key) {
        for (auto [entry, end] = table.equal_range(key); entry != end; ++entry)
            m_scores[entry->second.row] += entry->second.score;
    }

    void count_letter(char32_t letter) {
        // The word is collected as UTF-8, since the lookup compares it byte by byte with the
        // table's words.
        txt_utf8_put(m_word, letter);
        // The typical letters all lie beyond ASCII, so plain letters need no lookup and are not
        // counted here.
        if (letter > 0x7F && ++m_letter_hits[letter] <= max_hits_per_letter)
            count_votes(evidence().letters, letter);
        // The exchange sets the flag and returns its old value, so the bonus is given once per
        // text, however many such letters follow.
        if (is_vietnamese_letter(letter) && !std::exchange(m_looks_vietnamese, true)) {
            // Relies on a row "vi" in the table; without one the index would lie past the scores.
            const auto row = std::ranges::find(latin_languages, "vi", &LatinLanguage::code) - latin_languages;
            m_scores[static_cast<size_t>(row)] += vietnamese_score;
        }
    }

    void end_word() {
        if (m_word.empty())
            return;
        // Trailing apostrophes are cut off, so a closing quote does not hide a word. The word
        // starts with a letter, so something always remains. Words have no limit per word: "the"
        // three times gives English 6 points.
        count_votes(evidence().words, std::string_view(m_word).substr(0, m_word.find_last_not_of('\'') + 1));
        ++m_word_count;
        m_word.clear();
    }

    std::array<int, std::size(latin_languages)> m_scores{};
    std::map<char32_t, int> m_letter_hits;
    std::string m_word;
    int m_word_count = 0;
    bool m_looks_vietnamese = false;
};

} // namespace

bool is_latin_letter(char32_t character) {
    // The cast is harmless only below 0x80, where the value fits a char of either sign.
    if (character < 0x80)
        return is_alpha(static_cast<char>(character));
    // The signs × and ÷ sit among the accented letters and are left out. The second range holds
    // the Vietnamese letters that is_vietnamese_letter looks for. Detection of the script uses
    // this test too, so a change here also shifts its counts.
    return (character >= U'À' && character <= 0x24F && character != U'×' && character != U'÷')
           || (character >= 0x1E00 && character <= 0x1EFF);
}

std::string_view detect_latin_language(std::u32string_view text) {
    // A new ballot for each call, so texts do not influence one another; only the constant index
    // is shared. An empty text leaves all scores at 0, below the minimum, and has no winner.
    Ballot ballot;
    ballot.count_text(text);
    return ballot.winner();
}
