#pragma once

class ZYNNXComponent;

// Children of a component: a count and two parallel arrays, instances first, occurrences second.
// Made by the library, released with ZYNNXComponent::TidyChildrenList. Entries may be null.
struct ZYNNXComponentList
{
    int count;
    ZYNNXComponent** instances;
    ZYNNXComponent** occurrences;
};
