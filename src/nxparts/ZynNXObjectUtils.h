#pragma once
#include "ZynNXPropertyOptions.h"
#include <map>
#include <set>
#include <string>

class ZYNNXComponent;
class ZYNNXObject;

// Names of NX objects and their attributes (properties): read, written with unlock, verify and lock,
// deleted and dumped. Static operations only.
class ZynNXObjectUtils
{
public:
    // Results of the attribute operations.
    static constexpr int CHANGED = 1;
    static constexpr int NOTHING_DONE = -2;
    static constexpr int FAILED = -4711;

    ZynNXObjectUtils() = delete;

    static std::string GetObjectName(ZYNNXObject* object);
    static std::string GetShortObjectName(ZYNNXObject* object);
    static std::string GetVeryShortObjectName(ZYNNXObject* object);
    static std::string GetDisplayName(ZYNNXComponent* component);
    static std::string GetDirectOwnerPartName(ZYNNXComponent* component);
    static std::string GetGlobalOwnerPartName(ZYNNXComponent* component);
    static std::string GetClassId(ZYNNXObject* object);

    static std::set<std::string> GetPropertyNames(ZYNNXObject* object);
    static std::map<std::string, std::string> GetProperties(ZYNNXObject* object,
                                                            std::map<std::string, std::string>& types,
                                                            std::map<std::string, std::string>& categories);
    static int GetProperty(ZYNNXObject* object, const std::string& name, std::string& value,
                           int upperCaseRetry, const ZynNXPropertyOptions& options);
    static int GetProperty(ZYNNXObject* object, const std::string& name, std::string& value);
    static std::string GetProperty(ZYNNXObject* object, const std::string& name);
    static int SetProperty(ZYNNXObject* object, const std::string& name, const std::string& value,
                           const ZynNXPropertyOptions& options);
    // Takes its options from ZynNXPDMTools::GetPropertyOptions.
    static int SetProperty(ZYNNXObject* object, const std::string& name, const std::string& value);
    static int CleanupProperty(ZYNNXObject* object, const std::string& name);
    // Whether the option RoxLumenOmitAttrSynch keeps the attribute from being set or deleted. The option's
    // text is split again only when it has changed since the last question.
    static bool IsOmittedFromSynch(const std::string& name);
    static int CleanupProperties(ZYNNXObject* object, const std::string& name);
    static void DumpAttributes(const std::string& title, ZYNNXObject* object,
                               const std::map<std::string, std::string>& names);
    static void TrackNXObjects();

    // Makes the next GetProperties read its debug switch again; used only by tests.
    static void ResetDebugFlagForTests();
};
