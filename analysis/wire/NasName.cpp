#include "wire/NasName.hpp"

#include "IPAddress.hpp"
#include "wire/RadiusProtocol.hpp"

#include <algorithm>
#include <array>

namespace analysis {

namespace {

// The attributes that name a NAS, in the order a name is taken from them.
constexpr std::array<std::uint8_t, 3> namingTypes{attribute::nasIdentifier, attribute::nasIpAddress,
                                                  attribute::nasIpv6Address};

// `first(type)`: the first whole attribute of `type`, or nullptr. An address names the NAS
// only when it has an address's length.
template <typename First> NasAttribute nasAttributeFrom(First first) {
    if (const auto* identifier = first(attribute::nasIdentifier))
        return {attribute::nasIdentifier, identifier->value};
    for (const auto& [type, size] : {std::pair{attribute::nasIpAddress, std::size_t{4}},
                                     std::pair{attribute::nasIpv6Address, std::size_t{16}}}) {
        const auto* address = first(type);
        if (address && address->value.size() == size)
            return {type, address->value};
    }
    return {};
}

} // namespace

NasAttribute nasAttribute(const WireMessage& message) {
    return nasAttributeFrom([&](std::uint8_t type) { return message.find(type); });
}

std::string nasText(const NasAttribute& attribute) {
    if (attribute.type == attribute::nasIdentifier)
        return std::string(reinterpret_cast<const char*>(attribute.value.span().data()),
                           attribute.value.size());
    if (attribute.type == 0)
        return {};
    zem::IPAddress nas;
    nas.family = attribute.value.size() == 4 ? 4 : 6;
    std::copy(attribute.value.begin(), attribute.value.end(), nas.bytes.begin());
    return nas.text();
}

std::string nasName(const WireMessage& message) {
    return nasText(nasAttribute(message));
}

NamedNas nasNameOf(zem::ByteView octets) {
    std::array<std::optional<Attribute>, namingTypes.size()> first;
    NamedNas named;
    named.damage = WireMessage::damageOf(octets, namingTypes, first);
    named.attribute = nasAttributeFrom([&](std::uint8_t type) -> const Attribute* {
        const auto at = std::find(namingTypes.begin(), namingTypes.end(), type);
        const auto& found = first[static_cast<std::size_t>(at - namingTypes.begin())];
        return found ? &*found : nullptr;
    });
    return named;
}

} // namespace analysis
