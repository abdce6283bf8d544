/*
 * Builds and inspects the JSON objects that stand for TL values, all keyed on the constructor's
 * name under "_".
 */
#include "localdc/codec/json.h"

namespace localdc {

Json make(std::string_view constructor, Json fields) {
    fields["_"] = constructor;
    return fields;
}

// The view points into `value`, so it must not outlive it or a change to its "_".
std::string_view name_of(const Json& value) {
    const auto name = value.find("_");
    if (name == value.end() || !name->is_string())
        return {};
    return name->get_ref<const std::string&>();
}

bool has(const Json& object, std::string_view field) {
    const auto value = object.find(field);
    return value != object.end() && !value->is_null() && (!value->is_boolean() || value->get<bool>());
}

std::string describe(const Json& value) {
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

} // namespace localdc
