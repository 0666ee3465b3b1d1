#pragma once
#include <string>

class ZynTSLEntity;

// The creator and item description of artificial and JT-wrapper file entities, which the checks subsystem
// sets; registered on its own while the rest of the preparation access is not.
class AsmStructArtificialAccess
{
public:
    virtual void SetArtificialAttributes(ZynTSLEntity* entity, const std::string& productId,
                                         const std::string& extName) = 0;

    static void Register(AsmStructArtificialAccess* access) { smAccess = access; }
    static AsmStructArtificialAccess* Get() { return smAccess; }

protected:
    ~AsmStructArtificialAccess() = default;

private:
    static inline AsmStructArtificialAccess* smAccess = nullptr;
};
