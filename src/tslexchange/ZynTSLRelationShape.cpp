/*
 * Replaces one slot's value inside a kept text and shifts the recorded start of every later slot
 * by the change in length.
 */
#include "ZynTSLRelationShape.h"

void ZynTSLRelationShape::KeptElement::Move(std::size_t slot, std::string_view value)
{
    Slot& place = slots[slot];
    text.replace(place.at, place.size, value);
    const std::size_t oldSize = place.size;
    place.size = value.size();
    for (std::size_t after = slot + 1; after < slots.size(); ++after)
        slots[after].at = slots[after].at - oldSize + value.size();
}
