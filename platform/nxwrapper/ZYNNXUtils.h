#pragma once

class ZYNNXUtils
{
public:
    // Debug listing of the loaded parts of the types.
    static void ListLoadedParts(int partTypes);
};
