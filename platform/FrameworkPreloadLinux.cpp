#include "platform/FrameworkPreload.h"

namespace kwepmac
{
// Linux has no Writing Tools frameworks; nothing is loaded from the macOS paths.
bool loadSystemFramework (const char*)
{
    return false;
}
} // namespace kwepmac
