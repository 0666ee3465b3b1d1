// Fuzz target of the sending-system read of a STEP input's header: any file the scanner takes gives a text
// of at most two header values, never an error, and leaves the model in its data section.
#include "FuzzSupport.h"
#include "SdaiC.h"
#include "StepToolkit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Scope scope;
    static const bool started = []
    {
        const std::string config = fuzz::WriteScratchFile("toolkit.cfg", "toolkit\n");
        return GN_INI(config.c_str()) == 0 && sdaiOpenSession() != 0;
    }();
    FUZZ_CHECK(started, "toolkit session");
    static int serial = 0;
    const std::string name = "input" + std::to_string(++serial) + ".stp";
    const std::string path = fuzz::WriteScratchFile(name, fuzz::Text(data, size));
    if (sc_stp(path.c_str(), path.c_str(), path.c_str()) != SC_OK)
        return 0;
    CD_Key key = 0;
    CD_Key next = 0;
    CD_Key found = 0;
    char repository[CD_MODEL_TEXT_SIZE];
    char model[CD_MODEL_TEXT_SIZE];
    char header[CD_MODEL_TEXT_SIZE];
    char schema[CD_MODEL_TEXT_SIZE];
    int open = 0;
    int flag = 0;
    while (CD_016(&key, &next) == 0 && next != 0)
    {
        key = next;
        if (CD_017(&key, repository, model, header, schema, &open, &flag) == 0 && path == model)
            found = key;
    }
    FUZZ_CHECK(found != 0, "the read model is in the store");
    const std::string sender = gSdai.GetHeaderSender(CD_ModelIdOfKey(found));
    FUZZ_CHECK(sender.size() <= 2 * (CD_TEXT_SIZE - 1), fuzz::Show(sender));
    CD_Key list = 0;
    FUZZ_CHECK(CD_024(&found, &list) == CD_NOT_HEADER, "the model is back in its data section");
    CD_014(&found);
    return 0;
}
