// The state text of JUCE's LV2 client and Standalone, decoded by our own bounded decoder: it
// gives back what the framework encoded, and turns away sizes the framework's decoder would
// try to allocate, and texts that are not the framework's.
#include "processor/StateBase64.h"
#include "processor/StateText.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace
{
std::optional<juce::MemoryBlock> decoded (const std::string& text)
{
    return kwep::stateBlockOfBase64 (text.data(), text.size());
}

juce::MemoryBlock randomBlock (size_t size, std::mt19937& random)
{
    juce::MemoryBlock block (size);

    for (size_t i = 0; i < size; ++i)
        block[i] = static_cast<char> (random());

    return block;
}

TEST (StateBase64, GivesBackWhatTheFrameworkEncoded)
{
    std::mt19937 random (0xba5e64);
    std::vector<size_t> sizes;

    for (size_t size = 0; size < 40; ++size)
        sizes.push_back (size);

    for (const auto size : { 1000, 65535, kwep::maxStateBlockBytes })
        sizes.push_back (static_cast<size_t> (size));

    for (const auto size : sizes)
    {
        const auto block = randomBlock (size, random);
        const auto text = block.toBase64Encoding().toStdString();
        const auto result = decoded (text);

        ASSERT_TRUE (result.has_value()) << text.substr (0, 40);
        // Compared byte by byte: the framework's comparison hands an empty block's null data on
        // to memcmp.
        ASSERT_EQ (result->getSize(), size);
        EXPECT_TRUE (size == 0 || std::memcmp (result->getData(), block.getData(), size) == 0) << "size " << size;
    }
}

TEST (StateBase64, ReadsNothingPastTheTextItIsGiven)
{
    // Without a closing zero: the text ends where the host says it does.
    const auto whole = juce::MemoryBlock ("abc", 3).toBase64Encoding().toStdString();
    const std::vector<char> bytes (whole.begin(), whole.end());

    const auto result = kwep::stateBlockOfBase64 (bytes.data(), bytes.size());
    ASSERT_TRUE (result.has_value());
    EXPECT_EQ (result->toString(), "abc");

    EXPECT_FALSE (kwep::stateBlockOfBase64 (bytes.data(), bytes.size() - 1).has_value()) << "a character short";

    // An LV2 string counts its closing zero; what follows the zero is not read.
    const auto withZero = whole + std::string (1, '\0') + "AAAA";
    EXPECT_TRUE (kwep::stateBlockOfBase64 (withZero.data(), withZero.size()).has_value());

    EXPECT_FALSE (kwep::stateBlockOfBase64 (nullptr, 10).has_value());
}

struct RefusedText
{
    const char* name;
    std::string text;
};

std::ostream& operator<< (std::ostream& os, const RefusedText& row) { return os << row.name; }

// As many characters as a block of this size needs.
std::string characters (size_t size)
{
    return std::string ((size * 8 + 5) / 6, 'A');
}

const RefusedText refusedTexts[] = {
    // Sizes the framework's decoder hands to its allocation as they are.
    { "MinusOne", "-1." },
    { "SmallestInt", "-2147483648." },
    { "LargestUnsignedInt", "4294967295." },
    { "LargestInt", "2147483647." },
    { "HundredMegabytes", "99999999." },
    { "OneMoreThanTheLargestBlock", std::to_string (kwep::maxStateBlockBytes + 1) + "." + characters (kwep::maxStateBlockBytes + 1) },
    { "ManyDigits", std::string (400, '9') + "." },
    // Not the framework's form.
    { "Empty", "" },
    { "NoSize", ".AAAA" },
    { "NoDot", "12" },
    { "SignedSize", "+3.AAAA" },
    { "SpaceBeforeTheSize", " 3.AAAA" },
    { "CharacterOutsideTheAlphabet", "3.AA=A" },
    { "TooFewCharacters", "3.AAA" },
    { "TooManyCharacters", "3.AAAAA" },
};

class RefusedStateBase64 : public ::testing::TestWithParam<RefusedText>
{
};

TEST_P (RefusedStateBase64, IsTurnedAway)
{
    EXPECT_FALSE (decoded (GetParam().text).has_value());
}

INSTANTIATE_TEST_SUITE_P (Table, RefusedStateBase64, ::testing::ValuesIn (refusedTexts),
                          [] (const auto& row) { return std::string (row.param.name); });
} // namespace
