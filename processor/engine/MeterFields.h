#pragma once

#include <atomic>

// Lock-free writes of the audio thread into the fields the editor takes with one exchange.
namespace kwep
{
// Raises field to value unless it already holds as much; never lowers it. A concurrent
// exchange by the reader is never lost: the value lands before or after it.
template <typename T>
void raiseTo (std::atomic<T>& field, T value)
{
    auto current = field.load();

    while (value > current && ! field.compare_exchange_weak (current, value))
    {
    }
}

// Adds value to a floating-point sum.
template <typename T>
void addTo (std::atomic<T>& sum, T value)
{
    auto current = sum.load();

    while (! sum.compare_exchange_weak (current, current + value))
    {
    }
}
} // namespace kwep
