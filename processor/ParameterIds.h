/*
 * Declares one string constant per host parameter, and an array that lists them, so code can walk
 * every parameter by ID without naming each one.
 */
#pragma once

#include <array>

// The string IDs of the 22 host parameters, in host order. Everything that reads or writes a
// parameter addresses it by one of these.
namespace qn48::ids
{
// Each value is spelled like its constant's name, and these strings are the keys that the layout,
// the value tree state and saved states use, so changing one means a saved state's value for it no
// longer reaches the parameter.
inline constexpr const char* input       = "input";
inline constexpr const char* threshold   = "threshold";
inline constexpr const char* weight      = "weight";
inline constexpr const char* output      = "output";
inline constexpr const char* attack      = "attack";
inline constexpr const char* release     = "release";
inline constexpr const char* ratio       = "ratio";
inline constexpr const char* mix         = "mix";
inline constexpr const char* sidechain   = "sidechain";
inline constexpr const char* compress    = "compress";
inline constexpr const char* colour      = "colour";
inline constexpr const char* gainMode    = "gainMode";
inline constexpr const char* bypass      = "bypass";
inline constexpr const char* mode        = "mode";
inline constexpr const char* upThreshold = "upThreshold";
inline constexpr const char* upFloor     = "upFloor";
inline constexpr const char* upRange     = "upRange";
inline constexpr const char* upRatio     = "upRatio";
inline constexpr const char* upFocus     = "upFocus";
inline constexpr const char* upRelease   = "upRelease";
inline constexpr const char* upHpf       = "upHpf";
inline constexpr const char* upMix       = "upMix";

// Its order matches the order in which the layout adds the parameters, with bypass at index 12 and
// mode at 13.
inline constexpr std::array<const char*, 22> hostOrder {
    input, threshold, weight, output, attack, release, ratio, mix, sidechain, compress, colour,
    gainMode, bypass, mode, upThreshold, upFloor, upRange, upRatio, upFocus, upRelease, upHpf, upMix
};
} // namespace qn48::ids
