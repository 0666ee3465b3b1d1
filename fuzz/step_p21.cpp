// Fuzz target of the STEP toolkit's ISO 10303-21 reader: any input gives a scanner code; a model that reads
// is walked through its references.
#include "StepP21Reader.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    StepModel model;
    int code = StepP21Reader::Read(std::string_view(reinterpret_cast<const char*>(data), size), model);
    if (code == SC_OK)
        for (CD_Key key = 1; key <= model.instances.size() && key <= 64; ++key)
            model.ReferencesTo(key);
    return 0;
}
