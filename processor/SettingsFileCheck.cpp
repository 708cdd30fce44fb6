#include "processor/SettingsFileCheck.h"

#include "processor/StateBase64.h"
#include "processor/XmlTextCheck.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

// JUCE 7.0.5's Standalone keeps its settings in a file that it reads at every start through
// PropertiesFile, which trusts it: a text can make the XML parser loop for ever or run out of
// stack, and the saved state's base64 can make the decoder allocate any size. A file that
// does that fails the same way at every start, until the user finds and deletes a hidden
// file. So the file is read here first, as PropertiesFile will read it, and only one that
// the Standalone can have written is left where JUCE looks.
namespace kwep
{
namespace
{
namespace fs = std::filesystem;

// JUCE writes every character past ASCII as a reference, also those that its lenient reader
// made of a device name or a path that is not UTF-8, and reads them back as they were.
constexpr XmlBounds settingsBounds { maxSettingsDepth, maxSettingsItems, maxSettingsAttributesPerElement,
                                     maxSettingsNameLength, CharacterReferences::asTheFrameworkWritesThem };

// PropertiesFile's names for its file's elements and attributes.
constexpr const char* rootTag = "PROPERTIES";
constexpr const char* valueTag = "VALUE";
constexpr const char* nameAttribute = "name";
constexpr const char* valueAttribute = "val";

// The value in which the Standalone keeps the plug-in's state.
constexpr const char* stateKey = "filterState";

// XmlDocument reads a file's root from its first 8 KB alone, and PropertiesFile loads nothing
// unless the root found there is its own; only then is the whole file parsed. A file whose
// root lies further on would be replaced, unread, at the next save.
constexpr size_t rootSearchBytes = 8192;

// JUCE's reader skips a UTF-8 byte-order mark.
constexpr unsigned char byteOrderMark[] = { 0xef, 0xbb, 0xbf };

constexpr const char* damagedSuffix = ".damaged";

// Why a file cannot be read, or nothing when it can.
using Problem = std::optional<std::string>;

// PropertySet::getXmlValue, and PropertiesFile at every save, hand each value to the parser,
// which reads an element from it when the first character that is not whitespace is '<'. Its
// whitespace is the C library's, which past ASCII depends on the locale: every character
// past ASCII is taken as whitespace here.
bool isReadAsXml (const juce::String& value)
{
    for (auto p = value.getCharPointer(); ! p.isEmpty(); ++p)
    {
        const auto c = *p;

        if (c == '<')
            return true;

        const auto maybeWhitespace = c == ' ' || (c >= '\t' && c <= '\r') || c > 0x7f;

        if (! maybeWhitespace)
            return false;
    }

    return false;
}

// A value's name for the report, which stays one line whatever the name holds.
std::string printableName (const juce::String& name)
{
    std::string text;

    for (auto p = name.getCharPointer(); ! p.isEmpty(); ++p)
        text += *p >= ' ' && *p < 0x7f ? static_cast<char> (*p) : '?';

    return "\"" + text + "\"";
}

// JUCE 7.0.5's single-line writer, with which PropertiesFile loads a value's XML, gives an
// element that follows a text element the indentation of a new line, and then writes the
// new-line text, which is null on one line, where that element has a child or its attributes
// wrap: the Standalone ended in strlen at every start. JUCE never writes text before an element
// inside a value's XML.
bool isWrittenOnOneLineSafely (const juce::XmlElement& element)
{
    auto afterText = false;

    for (auto* child = element.getFirstChildElement(); child != nullptr; child = child->getNextElement())
    {
        if (! child->isTextElement() && (afterText || ! isWrittenOnOneLineSafely (*child)))
            return false;

        afterText = child->isTextElement();
    }

    return true;
}

// The values as PropertiesFile::loadAsXml stores them: a VALUE's first child written out as
// text, or else its "val" attribute; a later value of the same name replaces an earlier one.
// Nothing when JUCE could not write out a child.
std::optional<juce::StringPairArray> valuesAsLoaded (const juce::XmlElement& root)
{
    juce::StringPairArray values (false);

    for (auto* element : root.getChildIterator())
    {
        // JUCE compares the tag without regard to case.
        if (! element->getTagName().equalsIgnoreCase (valueTag))
            continue;

        const auto name = element->getStringAttribute (nameAttribute);

        if (name.isEmpty())
            continue;

        const auto* child = element->getFirstChildElement();

        if (child != nullptr && ! isWrittenOnOneLineSafely (*child))
            return {};

        values.set (name, child != nullptr ? child->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader())
                                           : element->getStringAttribute (valueAttribute));
    }

    return values;
}

// What PropertiesFile::saveAsXml writes of the values: each in a VALUE, as an element where
// the parser reads one from it, else as its "val" attribute. The values must have passed the
// checks of a loaded file.
juce::MemoryBlock textOfTheNextSave (const juce::StringPairArray& values)
{
    juce::XmlElement root (rootTag);

    for (int i = 0; i < values.size(); ++i)
    {
        auto* element = root.createNewChildElement (valueTag);
        element->setAttribute (nameAttribute, values.getAllKeys()[i]);

        if (auto child = juce::parseXML (values.getAllValues()[i]))
            element->addChildElement (child.release());
        else
            element->setAttribute (valueAttribute, values.getAllValues()[i]);
    }

    juce::MemoryOutputStream out;
    root.writeTo (out, {});
    return out.getMemoryBlock();
}

// The root that XmlDocument finds in the file's first bytes. The bytes are cut back to a whole
// character; the parser, which reads up to a zero byte, ends at the same place whenever the
// cut falls inside a character (only a comment or a processing instruction may hold one
// before the root).
bool rootIsFoundInTheFirstBytes (const juce::MemoryBlock& bytes, size_t skipped)
{
    const auto* data = static_cast<const unsigned char*> (bytes.getData());
    auto end = std::min (bytes.getSize(), rootSearchBytes);

    while (end < bytes.getSize() && end > skipped && (data[end] & 0xc0) == 0x80)
        --end;

    const auto head = juce::String::fromUTF8 (reinterpret_cast<const char*> (data + skipped), static_cast<int> (end - skipped));
    const auto root = juce::XmlDocument (head).getDocumentElement (true);
    return root != nullptr && root->getTagName() == rootTag;
}

Problem problemWithSize (juce::uint64 size)
{
    if (size > static_cast<juce::uint64> (maxSettingsFileBytes))
        return "it is larger than " + std::to_string (maxSettingsFileBytes) + " bytes";

    return {};
}

enum class NextSave
{
    checked,
    notChecked
};

Problem problemWithText (const juce::MemoryBlock& bytes, NextSave nextSave)
{
    if (auto problem = problemWithSize (bytes.getSize()))
        return problem;

    const auto* data = static_cast<const char*> (bytes.getData());
    const auto size = bytes.getSize();
    const auto skipped = size >= sizeof (byteOrderMark) && std::memcmp (data, byteOrderMark, sizeof (byteOrderMark)) == 0
                             ? sizeof (byteOrderMark)
                             : size_t { 0 };

    if (! isStrictUtf8 (data + skipped, size - skipped))
        return "it is not UTF-8 text";

    const auto text = juce::String::fromUTF8 (data + skipped, static_cast<int> (size - skipped));

    if (! isWithinXmlGrammar (text.getCharPointer(), settingsBounds))
        return "it is not XML that JUCE's parser reads safely, within the bounds of a settings file";

    // Past the scan, the parser reads the text safely. JUCE writes the root without attributes:
    // where XmlDocument first looks for the root, it cuts the text short, and a character
    // reference cut short inside an attribute makes the parser read past the text's end.
    const auto root = juce::XmlDocument (text).getDocumentElement();

    if (root == nullptr || root->getTagName() != rootTag || root->getNumAttributes() != 0)
        return "its root is not a " + std::string (rootTag) + " element without attributes";

    if (! rootIsFoundInTheFirstBytes (bytes, skipped))
        return "its root does not start within the first " + std::to_string (rootSearchBytes) + " bytes";

    const auto values = valuesAsLoaded (*root);

    if (! values)
        return "a value holds XML that JUCE cannot write out on one line";

    for (int i = 0; i < values->size(); ++i)
    {
        const auto& name = values->getAllKeys()[i];
        const auto& value = values->getAllValues()[i];

        if (isReadAsXml (value) && ! isWithinXmlGrammar (value.getCharPointer(), settingsBounds))
            return "its value " + printableName (name) + " is not XML that JUCE's parser reads safely";

        if (name == stateKey && ! stateBlockOfBase64 (value.toRawUTF8(), value.getNumBytesAsUTF8()).has_value())
            return "its value " + printableName (name) + " is not a state the plug-in can restore";
    }

    // JUCE writes again what it read, and reads it at the next start. What it writes is what it
    // writes the time after too, so one look ahead is enough.
    if (nextSave == NextSave::checked)
        if (auto problem = problemWithText (textOfTheNextSave (*values), NextSave::notChecked))
            return "what JUCE would write of it at its next save cannot be used: " + *problem;

    return {};
}

Problem problemWithFile (const fs::path& path)
{
    std::error_code error;

    if (! fs::is_regular_file (fs::status (path, error)))
        return "it is not a regular file";

    const auto size = fs::file_size (path, error);

    if (error)
        return "its size cannot be read";

    if (auto problem = problemWithSize (size))
        return problem;

    juce::FileInputStream in (juce::File (path.string()));

    if (! in.openedOk())
        return "it cannot be read";

    // Never more than the bound, should the file have grown since.
    juce::MemoryBlock bytes;
    in.readIntoMemoryBlock (bytes, static_cast<ssize_t> (maxSettingsFileBytes + 1));
    return problemWithText (bytes, NextSave::checked);
}

// Moves the file to the first of "<name>.damaged", "<name>.damaged-2"... that is free.
std::optional<fs::path> setAside (const fs::path& path, std::error_code& error)
{
    for (int n = 1;; ++n)
    {
        auto copy = path;
        copy += damagedSuffix;

        if (n > 1)
            copy += "-" + std::to_string (n);

        if (fs::exists (fs::symlink_status (copy, error)))
            continue;

        fs::rename (path, copy, error);
        return error ? std::nullopt : std::optional<fs::path> (copy);
    }
}
} // namespace

bool settingsFileMayBeRead (const juce::File& settingsFile, std::ostream& report)
{
    const fs::path path (settingsFile.getFullPathName().toStdString());
    std::error_code error;

    // What JUCE does not find, it does not read.
    if (! fs::exists (fs::status (path, error)))
        return true;

    const auto problem = problemWithFile (path);

    if (! problem)
        return true;

    if (const auto copy = setAside (path, error))
    {
        report << "Settings file " << path << " cannot be used (" << *problem << "): moved to " << *copy
               << "; starting with default settings." << std::endl;
        return true;
    }

    report << "Settings file " << path << " cannot be used (" << *problem << ") and could not be moved aside ("
           << error.message() << "): starting with default settings, which will not be saved." << std::endl;
    return false;
}
} // namespace kwep
