/*
 * Answers the GUI's request for the list of countries with their codes and German names, converted
 * to the GUI's text.
 */
#include "api/countries.h"
#include "worker/contacts/contacts.h"
#include "worker/protocol/places.h"
#include "worker/request.h"

namespace {

constexpr std::string_view country_name_language = "de";

void post_countries() {
    // Stays empty offline or after a failed call and is posted all the same, so that the request
    // does get its answer.
    CountryList list;
    if (worker_connected()) {
        const auto found =
            api_help_get_countries_list(main_connection(), country_name_language, CountryList::most_countries);
        if (!worker_report_failure("getCountriesList", found)) {
            for (const CountryName& country : found.value)
                list.countries.push_back({country.iso_code.view(), txt_from_utf8(country.name)});
        }
    }
    worker_post_event(WEVT_COUNTRIES, {.data = attach(std::move(list))});
}

} // namespace

void register_countries(WorkerRegistry& registry) {
    registry.on_command(WCMD_GET_COUNTRIES, post_countries);
}
