// The value field: every 32-bit value in exactly eleven characters,
// right-aligned, the sign straight before the digits.

#include "output.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

namespace {

struct field_case {
    std::int32_t value;
    std::string_view field;
};

// Every field is exactly eleven characters: the digits at the right, a
// minus sign straight before them, blanks before that.
constexpr field_case field_cases[] = {
    {0, "          0"},
    {14, "         14"},
    {-1, "         -1"},
    {-14, "        -14"},
    {999'999'999, "  999999999"},
    {1'000'000'000, " 1000000000"},
    {-999'999'999, " -999999999"},
    {-1'000'000'000, "-1000000000"},
    {std::numeric_limits<std::int32_t>::max(), " 2147483647"},
    {std::numeric_limits<std::int32_t>::min(), "-2147483648"},
};

TEST(ValueField, RightAlignsEveryValueInElevenCharacters)
{
    for (auto const& [value, expected] : field_cases) {
        value_field_text const field = value_field(value);
        EXPECT_EQ(std::string(field.begin(), field.end()), expected) << "value " << value;
    }
}

} // namespace
