#pragma once

// Loading of optional system frameworks that the interface warms up with the fonts.
// macOS loads its Writing Tools frameworks here so that their first use in a text field does
// not stall the panel; other systems have no such frameworks.
namespace kwepmac
{
// Loads the framework binary at the given absolute system path and keeps it loaded for the
// life of the process. Returns false when the framework does not exist on this system.
bool loadSystemFramework (const char* path);
} // namespace kwepmac
