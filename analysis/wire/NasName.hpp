// NasName: how a message names the NAS that sent it or that it goes to, the same for
// every report: its NAS-Identifier, else its NAS-IP-Address, else its NAS-IPv6-Address.
#pragma once

#include "wire/WireMessage.hpp"

#include <string>

namespace analysis {

/// The attribute that names the NAS, as the message holds it: its type (0 when the
/// message names none) and its value, a view into the message. A report that keeps one
/// name for many messages makes the text once, not for every message.
struct NasAttribute {
    std::uint8_t type = 0;
    zem::ByteView value;
};
NasAttribute nasAttribute(const WireMessage& message);
/// The name the attribute gives; empty for none.
std::string nasText(const NasAttribute& attribute);

/// Empty when the message names no NAS.
std::string nasName(const WireMessage& message);

/// The same attribute, and the damage, from one walk of a message's octets that keeps no
/// list of its attributes: for a report that reads nothing else of them.
struct NamedNas {
    NasAttribute attribute;
    DamageCount damage;
};
NamedNas nasNameOf(zem::ByteView octets);

} // namespace analysis
