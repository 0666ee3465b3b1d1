#pragma once
#include "ZYNNXPartData.h"
#include <cstdio>
#include <deque>
#include <memory>
#include <string>

class ZYNNXComponent;
class ZYNNXPart;

// Brings parts into the session: loading files, creating new parts, instantiating JT files and
// resolving the references of components.
class ZYNNXPartLoader
{
public:
    static ZYNNXPart* Open(const char* path, const char* revisionTag, int createIfMissing,
                           int createTransient, int cvMode, const char* templateName, int partType);
    // Loads a part file with everything it refers to; null when it cannot be had (reported when the file
    // exists but cannot be loaded).
    static ZYNNXPart* Load(const std::string& fullPath, const std::string& refdName);
    // Loads the part an instance refers to, and what that part refers to.
    static void Resolve(ZYNNXComponent* instance);
    // A new part object from file content, registered under the path.
    static ZYNNXPart* Adopt(const std::string& fullPath, ZYNNXPartData data);
    // Where the file of a component of the part at ownerPath is found under the load options; empty and
    // the load-failure cause when nowhere.
    static std::string FindReference(const std::string& ownerPath, const ZYNNXComponentData& data,
                                     int& cause);
    // 16 for a JT assembly (a line "kind assembly"), else 8.
    static int ReadJtKind(const std::string& path);

private:
    using OpenedFile = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;
    // The same; when opened is given, the file found is opened there for its loading right after, instead of
    // being looked for first and opened then.
    static std::string FindReference(const std::string& ownerPath, const ZYNNXComponentData& data, int& cause,
                                     OpenedFile* opened);
    // opened: the file at fullPath, already open for reading.
    static ZYNNXPart* LoadOne(const std::string& fullPath, const std::string& refdName, bool& loadedNow,
                              std::FILE* opened = nullptr);
    static ZYNNXPart* OpenJt(const std::string& jtPath, const std::string& refdName, bool& loadedNow);
    static ZYNNXPart* Create(const std::string& fullPath, const std::string& refdName,
                             const char* templateName, int partType, bool transient);
    static bool ReadTemplate(const char* templateName, int partType, ZYNNXPartData& data);
    static void ResolveOne(ZYNNXComponent* instance, std::deque<ZYNNXPart*>& loaded);
    static void LoadChildren(std::deque<ZYNNXPart*> loaded);
    static void Reject(const std::string& fullPath, const std::string& reason, const std::string& logText);
    static std::string NewUid();
};
