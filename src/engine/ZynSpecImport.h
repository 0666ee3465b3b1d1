#pragma once
#include <string>

class ZynMeshContainerList;

// The import module types: 1 STEP, 16 PLMXML, 17 TSL, 18 XPDM, 19 NX; 0 means no module.
using ZynImportType = int;

// Base of the import modules: what the run asks of the module that reads its input.
class ZynSpecImport
{
public:
    ZynSpecImport() = default;
    ZynSpecImport(const ZynSpecImport&) = default;
    ZynSpecImport& operator=(const ZynSpecImport&) = default;
    virtual ~ZynSpecImport() = default;

    // Reads the file into the main assembly structure.
    virtual int ReadFile(const std::string& fileName) = 0;
    virtual int GetType() = 0;
    // Called right before ReadFile.
    virtual void SwitchOptions() {}
    virtual const ZynMeshContainerList* GetMeshContList() const { return nullptr; }

    void SetNotifyCallback(void (*callback)(int)) { mNotificationCallback = callback; }
    static std::string GetName(ZynImportType type);

protected:
    void (*mNotificationCallback)(int) = nullptr;
};
