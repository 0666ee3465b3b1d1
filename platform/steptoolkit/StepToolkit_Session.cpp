// Identifiers, start and stop, the SDAI session and its error state.
#include "StepStore.h"
#include "StepToolkit.h"

#include <cstdio>

// The model key sits in the upper 16 bits of id.model, so 0x00030000 yields key 3. Either output
// pointer may be null when the caller wants only the other key.
void CD_SplitId(SdaiInstance id, CD_Key* modelKey, CD_Key* instanceKey)
{
    if (modelKey)
        *modelKey = id.model >> 16;
    if (instanceKey)
        *instanceKey = id.instance;
}

SdaiInstance CD_JoinId(CD_Key modelKey, CD_Key instanceKey)
{
    // Only the low 16 bits of the model key survive: key 0x10003 gives the same id as key 3, so
    // keys have to stay within 0 to 0xFFFF for CD_SplitId to return them unchanged.
    return SdaiInstance{(modelKey & 0xFFFFu) << 16, instanceKey};
}

SdaiModel CD_ModelIdOfKey(CD_Key modelKey)
{
    return CD_JoinId(modelKey, 0);
}

int GN_INI(const char* configPath)
{
    if (!configPath || !*configPath)
        return 1;
    std::FILE* file = std::fopen(configPath, "rb");
    if (!file)
        return 1;
    // The file must be readable to its end; its settings are the defaults of the in-memory store.
    char buffer[4096];
    // A short read ends the loop at the end of the file and on a read error alike; ferror tells
    // the two apart and has to be asked before fclose.
    while (std::fread(buffer, 1, sizeof buffer, file) == sizeof buffer)
    {
    }
    bool readable = !std::ferror(file);
    std::fclose(file);
    if (!readable)
        return 1;
    StepStore::Get().started = true;
    return 0;
}

int GN_SHD()
{
    StepStore& store = StepStore::Get();
    if (!store.started)
        return 1;
    store.Reset();
    return 0;
}

SdaiSession sdaiOpenSession()
{
    StepStore& store = StepStore::Get();
    if (!store.started)
    {
        store.SetError(20); // SDAI not available
        return 0;
    }
    if (store.sessionOpen)
    {
        // A second open reports the error yet still returns 1, the only handle that
        // sdaiCloseSession accepts.
        store.SetError(sdaiSS_OPN);
        return 1;
    }
    store.sessionOpen = true;
    store.SetError(sdaiNO_ERR);
    return 1;
}

void sdaiCloseSession(SdaiSession session)
{
    StepStore& store = StepStore::Get();
    if (!store.sessionOpen || session != 1)
    {
        store.SetError(sdaiSS_NOPN);
        return;
    }
    store.sessionOpen = false;
    store.SetError(sdaiSS_NOPN);
}

SdaiErrorCode sdaiErrorQuery()
{
    return StepStore::Get().QueryError();
}

void sdaiSetErrorHandler(SdaiErrorHandler handler)
{
    StepStore::Get().PushHandler(handler);
}

SdaiErrorHandler sdaiRestoreErrorHandler()
{
    return StepStore::Get().PopHandler();
}
