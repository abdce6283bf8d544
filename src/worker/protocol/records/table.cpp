// The checks that no two records travel under one binding, and that each can be written or read.

#include "worker/protocol/records/table.h"

#include <array>
#include <tuple>
#include <type_traits>

namespace {

template <typename Records>
consteval bool bindings_are_unique() {
    return []<typename... Record>(std::type_identity<std::tuple<Record...>>) {
        constexpr std::array<SeamBinding, sizeof...(Record)> bindings{Record::binding...};
        for (size_t i = 0; i < bindings.size(); ++i) {
            for (size_t j = i + 1; j < bindings.size(); ++j) {
                const SeamBinding& x = bindings[i];
                const SeamBinding& y = bindings[j];
                // Records under one code must each be picked out by the same field, with values of their own.
                if (x.code == y.code
                    && (x.selector == SeamSelector::none || x.selector != y.selector || x.value == y.value))
                    return false;
            }
        }
        return true;
    }(std::type_identity<Records>{});
}

template <typename Records, template <typename> typename Kind>
consteval bool all_are() {
    return []<typename... Record>(std::type_identity<std::tuple<Record...>>) {
        return (Kind<Record>::value && ...);
    }(std::type_identity<Records>{});
}

/// The writer fills the selector of a record's binding, which no field of the record may then take.
template <typename Record>
consteval bool selector_is_free() {
    if constexpr (NamesSeamFields<Record>) {
        constexpr SeamSelector selector = Record::binding.selector;
        return (selector != SeamSelector::a || !Record::fields.takes(SeamSlot::a))
               && (selector != SeamSelector::b || !Record::fields.takes(SeamSlot::b));
    }
    return true;
}

template <typename Record>
struct IsCommand : std::bool_constant<SeamCommand<Record>> {};
template <typename Record>
struct IsEvent : std::bool_constant<SeamEvent<Record>> {};
template <typename Record>
struct HasFreeSelector : std::bool_constant<selector_is_free<Record>()> {};

static_assert(bindings_are_unique<SeamCommands>(), "Two command records share a code and selector");
static_assert(bindings_are_unique<SeamEvents>(), "Two event records share a code and selector");
static_assert(all_are<SeamCommands, IsCommand>(), "A command record lacks `binding`, or both `fields` and `write`");
static_assert(all_are<SeamEvents, IsEvent>(), "An event record lacks `binding`, or both `fields` and `read`");
static_assert(all_are<SeamCommands, HasFreeSelector>(), "A field of a command record takes its selector's place");

} // namespace
