#pragma once
#include <list>
#include <string>

class ZYNNXPart;

// What the NX part tools need of subsystems above them: the sub-process orchestration, the run utilities
// of the checks, the master-data manager and the NX scanner. Each registers its part at start-up.
// Unregistered: every processing step applies (the main process does them all), the program does not run
// from its development tree, no master-data attribute is found, and building an artificial roof or
// listing the children of a product ends the run with a clear "not available" error.
class ZynNXPartsAccess
{
public:
    virtual bool CurrentModeRequires(int step) = 0;
    virtual std::string GetModeDescription(int mode) = 0;
    virtual bool CreateArtificialRoof(const std::string& partNumber) = 0;
    virtual bool IsAtHome() = 0;
    // 1 and the value when the part's master-data extension holds the attribute, else -1.
    virtual int GetPRTMDDataAttr(ZYNNXPart* part, const std::string& name, std::string& value) = 0;
    // The part files below a product, duplicates removed; false when the product cannot be opened.
    virtual bool GetAllChildren(const std::string& productPath, std::list<std::string>& children) = 0;
    // Tells why NX could not load a file that failed to open; unregistered, the failed open says it alone.
    virtual void ReportUnloadableFile(const std::string&) {}

    // nullptr unregisters.
    static void Register(ZynNXPartsAccess* access);
    static ZynNXPartsAccess& Get();
    // The answers while nothing is registered, for a registration that serves only some operations.
    static ZynNXPartsAccess& Unregistered();

protected:
    ~ZynNXPartsAccess() = default;
};
