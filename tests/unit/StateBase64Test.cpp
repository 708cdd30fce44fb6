// The state text of JUCE's LV2 client and Standalone, decoded by our own bounded decoder: it
// gives exactly what the framework's decoder gives for every text whose size that decoder
// could allocate safely, spaces, line breaks and other skipped characters included, and turns
// away the sizes it could not.
#include "processor/StateBase64.h"
#include "processor/StateText.h"
#include "tests/support/EditedStateStrings.h"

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

// What the framework's own decoder makes of a text. Only for texts whose size it reads as
// within the bounds: it allocates any other size as it is.
juce::MemoryBlock decodedByTheFramework (const std::string& text)
{
    juce::MemoryBlock block;
    block.fromBase64Encoding (text);
    return block;
}

// Compared byte by byte: the framework's comparison hands an empty block's null data on to
// memcmp.
::testing::AssertionResult sameBytes (const std::optional<juce::MemoryBlock>& result, const juce::MemoryBlock& expected)
{
    if (! result.has_value())
        return ::testing::AssertionFailure() << "refused; expected " << expected.getSize() << " bytes";

    if (result->getSize() != expected.getSize())
        return ::testing::AssertionFailure() << result->getSize() << " bytes rather than " << expected.getSize();

    for (size_t i = 0; i < expected.getSize(); ++i)
        if (result->begin()[i] != expected.begin()[i])
            return ::testing::AssertionFailure() << "byte " << i << " differs";

    return ::testing::AssertionSuccess();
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
        EXPECT_TRUE (sameBytes (decoded (block.toBase64Encoding().toStdString()), block)) << "size " << size;
    }
}

TEST (StateBase64, ReadsNothingPastTheTextItIsGiven)
{
    // Without a closing zero: the text ends where the host says it does, and a text a character
    // short leaves the bits of that character unset, as the framework's decoder does.
    const auto whole = juce::MemoryBlock ("abc", 3).toBase64Encoding().toStdString();
    const std::vector<char> bytes (whole.begin(), whole.end());

    EXPECT_TRUE (sameBytes (kwep::stateBlockOfBase64 (bytes.data(), bytes.size()), juce::MemoryBlock ("abc", 3)));

    const auto shorter = whole.substr (0, whole.size() - 1);
    EXPECT_TRUE (sameBytes (kwep::stateBlockOfBase64 (bytes.data(), bytes.size() - 1), decodedByTheFramework (shorter)));

    // An LV2 string counts its closing zero; what follows the zero is not read.
    const auto withZero = whole + std::string (1, '\0') + "AAAA";
    EXPECT_TRUE (sameBytes (kwep::stateBlockOfBase64 (withZero.data(), withZero.size()), juce::MemoryBlock ("abc", 3)));

    EXPECT_FALSE (kwep::stateBlockOfBase64 (nullptr, 10).has_value());
}

class StateBase64Edited : public ::testing::TestWithParam<kweptest::StateStringEdit>
{
};

TEST_P (StateBase64Edited, GivesTheBlockOfThePlainText)
{
    std::mt19937 random (0x76);
    const auto block = randomBlock (1000, random);
    const auto text = GetParam().apply (block.toBase64Encoding().toStdString());

    EXPECT_TRUE (sameBytes (decoded (text), block));
}

INSTANTIATE_TEST_SUITE_P (Table, StateBase64Edited, ::testing::ValuesIn (kweptest::stateStringEdits()),
                          [] (const auto& row) { return std::string (row.param.name); });

// Generated texts: the framework's form around sizes written in the ways its reader takes
// (leading whitespace, zeros, a minus sign before zero, other characters after the digits,
// numbers past 32 bits that wrap), with characters inserted, dropped or added. Wherever the
// framework reads a size within the bounds, both decoders give the same bytes; elsewhere ours
// refuses.
class GeneratedText
{
public:
    explicit GeneratedText (std::mt19937& randomToUse) : random (randomToUse) {}

    std::string next()
    {
        const auto size = static_cast<size_t> (chance (20) ? pick (kwep::maxStateBlockBytes + 1) : pick (200));
        const auto encoded = randomBlock (size, random).toBase64Encoding().toStdString();
        const auto dot = encoded.find ('.');
        return sizeText (encoded.substr (0, dot)) + "." + mangled (encoded.substr (dot + 1));
    }

private:
    std::string sizeText (const std::string& digits)
    {
        std::string text;

        while (chance (4))
            text += " \t\n\v\f\r"[pick (6)];

        if (chance (10))
            text += '-';

        text += std::string (static_cast<size_t> (chance (8) ? pick (4) : 0), '0');

        // The size plus a multiple of 2^32, which the reader's 32-bit arithmetic takes away.
        if (chance (10))
            text += std::to_string (std::stoull (digits) + (static_cast<unsigned long long> (1 + pick (3)) << 32));
        else if (chance (20))
            text += std::to_string (pick (100000000));
        else
            text += digits;

        if (chance (8))
            text += anyAscii();

        return text;
    }

    std::string mangled (std::string characters)
    {
        const auto changes = pick (6);

        for (int i = 0; i < changes; ++i)
        {
            const auto at = static_cast<size_t> (pick (static_cast<int> (characters.size()) + 1));

            if (chance (3) && at < characters.size())
                characters.erase (at, 1);
            else
                characters.insert (at, 1, anyAscii());
        }

        return characters;
    }

    // Any ASCII character but the zero that ends a text.
    char anyAscii() { return static_cast<char> (1 + pick (127)); }

    int pick (int count) { return std::uniform_int_distribution<int> (0, count - 1) (random); }
    bool chance (int oneIn) { return pick (oneIn) == 0; }

    std::mt19937& random;
};

TEST (StateBase64, DecodesAsTheFrameworkDoesWhereverTheSizeIsWithinTheBounds)
{
    std::mt19937 random (0xd1ff);
    GeneratedText generated (random);
    int compared = 0;

    for (int round = 0; round < 4000; ++round)
    {
        const auto text = generated.next();
        const auto size = juce::String (text.substr (0, text.find ('.'))).getIntValue();

        if (size < 0 || size > kwep::maxStateBlockBytes)
        {
            ASSERT_FALSE (decoded (text).has_value()) << "round " << round << ": size " << size << " was not refused";
            continue;
        }

        ASSERT_TRUE (sameBytes (decoded (text), decodedByTheFramework (text))) << "round " << round;
        ++compared;
    }

    // Most texts have sizes within the bounds; the others show the refusals above.
    EXPECT_GT (compared, 3000);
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
    // 10^400 - 1 wraps to 2^32 - 1 in 32 bits, which is -1.
    { "ManyDigits", std::string (400, '9') + "." },
    { "MinusOneAfterWhitespace", " \t-1." },
    // No size at all.
    { "Empty", "" },
    { "NoDot", "12" },
    { "NoDotBeforeTheZero", std::string ("12\0.AAAA", 8) },
    // Past ASCII: the framework would step over these as UTF-8 sequences.
    { "ByteBeyondAsciiInTheCharacters", "3.AA\xc3\xa9" "A" },
    { "ByteBeyondAsciiBeforeTheSize", "\xc2\xa0" "3.AAAA" },
    { "CutSequenceAtTheEnd", "3.AAAA\xf0" },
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
