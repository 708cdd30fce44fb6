// Thousands of corrupted state blocks, as a damaged project file or a careless host might
// hand back: the processor must stay usable with every setting in range, and whatever a block
// left behind is saved, reopened and saved again without a change.
#include "tests/support/JuceTestEnvironment.h"
#include "tests/support/MessagePump.h"
#include "tests/support/ParameterValues.h"
#include "tests/support/ProcessorHarness.h"
#include "tests/support/StateBlocks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace
{
using Bytes = std::vector<char>;

// Valid blocks to start from: a fresh state, a used one, and one of the older version 3.
std::vector<Bytes> validBlocks()
{
    std::vector<Bytes> blocks;
    QN48AudioProcessor processor;
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    blocks.push_back (kweptest::bytesOf (block));

    kweptest::moveAwayFromDefaults (processor);
    processor.uiWidth = 1100;
    processor.currentProgram = 7;
    processor.upPreset = 3;
    processor.getStateInformation (block);
    blocks.push_back (kweptest::bytesOf (block));

    auto xml = juce::parseXML (kweptest::textOfStateBlock (block));
    xml->setAttribute ("stateVersion", 3);
    xml->setAttribute ("threshold", -12.5);
    blocks.push_back (kweptest::bytesOf (kweptest::stateBlock (xml->toString (juce::XmlElement::TextFormat().singleLine()))));
    return blocks;
}

const std::string oddNumbers[] = { "nan", "-nan", "inf", "-inf", "1e39", "-1e39", "99999999999", "-99999999999",
                                   "1e308", "", "-0", "0x7f", "3.5", "-2147483648", "abc", " 12 ", "4e-45" };

// Pieces that crafted files hold: overlong, surrogate and out-of-range UTF-8, names the
// framework decodes as binary, text and CDATA between elements, and references.
const std::string craftedPieces[] = { "\xc1\xa1", "\xe0\x81\xa1", "\xc0\xaf", "\xed\xa0\x80", "\xf4\x90\x80\x80", "\xc3\xbc",
                                      "\xf0\x9f\x98\x80", " base64:v=\"-1.\"", " b=\"\"", "<![CDATA[x]]>", "x", "<a/>", "&#xD800;",
                                      "&#1;", "&#13;", "&lt;", "\r\n", "\t", "'", "\"" };

::testing::AssertionResult everySettingInRange (QN48AudioProcessor& processor)
{
    for (auto* parameter : processor.getParameters())
    {
        const auto id = kweptest::idOf (*parameter);
        const auto normalised = parameter->getValue();
        const auto& range = processor.apvts.getParameter (id)->getNormalisableRange();
        const auto plain = processor.apvts.getRawParameterValue (id)->load();

        if (! (normalised >= 0.0f && normalised <= 1.0f))
            return ::testing::AssertionFailure() << id << " normalised " << normalised;

        if (! (plain >= range.start && plain <= range.end))
            return ::testing::AssertionFailure() << id << " plain " << plain;
    }

    if (processor.uiWidth.load() < 0)
        return ::testing::AssertionFailure() << "width " << processor.uiWidth.load();

    if (processor.getCurrentProgram() < 0 || processor.getCurrentProgram() > 8)
        return ::testing::AssertionFailure() << "program " << processor.getCurrentProgram();

    if (processor.upPreset.load() < -1 || processor.upPreset.load() > 7)
        return ::testing::AssertionFailure() << "preset " << processor.upPreset.load();

    return ::testing::AssertionSuccess();
}

TEST (PluginStateMutation, CorruptedBlocksLeaveEverySettingInRange)
{
    constexpr int rounds = 6000;
    const auto blocks = validBlocks();
    std::mt19937 random (0x51a7e);
    const auto below = [&random] (size_t n) { return n == 0 ? size_t (0) : static_cast<size_t> (random() % n); };

    kweptest::ProcessorHarness h;
    h.prepare (48000.0, 256);
    auto& processor = h.processor();

    // The framework's XML parser asserts on the malformed names it meets, then handles them.
    const kweptest::ScopedFrameworkAssertions parserAssertions ("juce_XmlElement.cpp");

    // What a corrupted block left behind must save as a state that restores the same values.
    QN48AudioProcessor reopened;
    juce::MemoryBlock saved;
    int accepted = 0;

    for (int round = 0; round < rounds; ++round)
    {
        auto bytes = blocks[below (blocks.size())];

        // Mostly one mutation, so that many blocks still parse and reach the checks on values.
        for (int mutation = 0, count = below (4) == 0 ? 2 + (int) below (2) : 1; mutation < count; ++mutation)
        {
            switch (below (6))
            {
                case 0: // truncation
                    bytes.resize (below (bytes.size() + 1));
                    break;

                case 1: // byte flips, mostly in the text
                {
                    const auto from = below (8) == 0 ? size_t (0) : std::min (bytes.size(), size_t (8));

                    for (int flips = 1 + (int) below (4); flips > 0 && bytes.size() > from; --flips)
                        bytes[from + below (bytes.size() - from)] ^= static_cast<char> (1 + below (255));
                    break;
                }

                case 2: // a piece of another block spliced in
                {
                    const auto& other = blocks[below (blocks.size())];
                    const auto start = below (other.size());
                    const auto length = below (other.size() - start + 1);
                    const auto at = below (bytes.size() + 1);
                    bytes.insert (bytes.begin() + (std::ptrdiff_t) at, other.begin() + (std::ptrdiff_t) start,
                                  other.begin() + (std::ptrdiff_t) (start + length));
                    break;
                }

                case 3: // an attribute's value replaced by an odd number
                {
                    const std::string text (bytes.begin(), bytes.end());
                    const auto start = text.find ("=\"", below (text.size() + 1));

                    if (start == std::string::npos)
                        break;

                    const auto end = text.find ('"', start + 2);

                    if (end == std::string::npos)
                        break;

                    const auto& odd = oddNumbers[below (std::size (oddNumbers))];
                    bytes.erase (bytes.begin() + (std::ptrdiff_t) (start + 2), bytes.begin() + (std::ptrdiff_t) end);
                    bytes.insert (bytes.begin() + (std::ptrdiff_t) (start + 2), odd.begin(), odd.end());

                    // The header's count no longer matches; so be it half of the time.
                    if (below (2) == 0 && bytes.size() >= 9)
                        kweptest::setStoredCount (bytes, static_cast<juce::uint32> (bytes.size() - 9));

                    break;
                }

                case 4: // a crafted piece inserted
                {
                    const auto& piece = craftedPieces[below (std::size (craftedPieces))];
                    bytes.insert (bytes.begin() + (std::ptrdiff_t) below (bytes.size() + 1), piece.begin(), piece.end());

                    if (below (2) == 0 && bytes.size() >= 9)
                        kweptest::setStoredCount (bytes, static_cast<juce::uint32> (bytes.size() - 9));

                    break;
                }

                default: // a piece cut out
                {
                    const auto start = below (bytes.size());
                    const auto length = below (bytes.size() - start + 1);
                    bytes.erase (bytes.begin() + (std::ptrdiff_t) start, bytes.begin() + (std::ptrdiff_t) (start + length));
                    break;
                }
            }
        }

        processor.paramUndo->discardNext = false;
        processor.setStateInformation (bytes.data(), static_cast<int> (bytes.size()));
        ASSERT_TRUE (everySettingInRange (processor)) << "round " << round;

        if (processor.paramUndo->discardNext.load())
        {
            ++accepted;
            processor.getStateInformation (saved);
            kweptest::restoreState (reopened, saved);
            ASSERT_EQ (kweptest::parameterValues (reopened), kweptest::parameterValues (processor)) << "round " << round;
            ASSERT_TRUE (kweptest::savedState (reopened) == saved) << "round " << round << ": saved differently when reopened";
        }
    }

    // Both ways through the restore were taken often: the mutations reach past the header.
    EXPECT_GT (accepted, rounds / 10);
    EXPECT_LT (accepted, rounds - rounds / 10);

    kweptest::pumpMessages (50);

    // Still usable: it processes finite audio.
    const auto output = h.processCopies (kweptest::sine (1000.0, 48000.0, 0.5f, 4800), 256);
    for (const auto& channel : output)
        for (const auto sample : channel)
            ASSERT_TRUE (std::isfinite (sample));

    kweptest::pumpMessages (10);
}
} // namespace
