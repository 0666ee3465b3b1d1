#pragma once
#include <map>
#include <string>

class ZYNNXObject;

// What an XML entity needs of an NX object to mirror it. The NX part tools sit above the XML layer and
// register their implementation at start-up.
class ZynXMLNXObjectAccess
{
public:
    virtual std::string GetShortObjectName(ZYNNXObject* object) = 0;
    virtual std::map<std::string, std::string> GetProperties(ZYNNXObject* object) = 0;

    // nullptr unregisters.
    static void Register(ZynXMLNXObjectAccess* access);
    // The registered access; ends the run with an internal error when none is registered.
    static ZynXMLNXObjectAccess& Get();

protected:
    ~ZynXMLNXObjectAccess() = default;
};
