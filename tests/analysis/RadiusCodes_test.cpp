// Every code's kind, as RFC 2865, 2866, 5176 and 5997 give them: the reports read it from a
// table made when compiled, and a code put in the wrong row would pair responses wrongly.
#include "wire/RadiusProtocol.hpp"

#include <gtest/gtest.h>
#include <map>
#include <set>

namespace {

const std::set<unsigned> requests = {1, 4, 12, 40, 43};
// Each response and the request it answers first.
const std::map<unsigned, unsigned> responses = {{2, 1},   {3, 1},   {5, 4},   {11, 1},
                                                {41, 40}, {42, 40}, {44, 43}, {45, 43}};

TEST(RadiusCodes, EveryCodeIsARequestAResponseOrNeither) {
    for (unsigned code = 0; code < 256; ++code) {
        SCOPED_TRACE(code);
        const auto c = static_cast<std::uint8_t>(code);
        EXPECT_EQ(analysis::isRequestCode(c), requests.contains(code));
        const auto answered = responses.find(code);
        EXPECT_EQ(analysis::requestCodeFor(c), answered == responses.end() ? 0 : answered->second);
        EXPECT_EQ(analysis::isResponseCode(c), answered != responses.end());
    }
}

TEST(RadiusCodes, RequestCodesAreListedInOrderWithTheirPlaces) {
    ASSERT_EQ(analysis::requestCodes.size(), requests.size());
    std::size_t place = 0;
    for (const unsigned code : requests) { // a std::set is in order
        EXPECT_EQ(analysis::requestCodes[place], code);
        EXPECT_EQ(analysis::requestIndexOf(static_cast<std::uint8_t>(code)), place);
        ++place;
    }
}

} // namespace
