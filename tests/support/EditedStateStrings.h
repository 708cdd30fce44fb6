#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace kweptest
{
// A state string in the framework's base64 form as a tool that edits or writes a session may
// leave it: with spaces or line breaks around it, or wrapped into lines.
struct StateStringEdit
{
    const char* name;
    std::string (*apply) (const std::string& plain);
};

inline std::ostream& operator<< (std::ostream& os, const StateStringEdit& edit) { return os << edit.name; }

const std::vector<StateStringEdit>& stateStringEdits();
} // namespace kweptest
