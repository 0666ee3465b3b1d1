#pragma once
#include "ZYNNXPartData.h"
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// What part files refer to, taken from the session copy of a loaded part or else read from the file,
// without loading anything into the session. Each file is read at most once per graph.
class ZYNNXPartGraph
{
public:
    // Kinds of references besides the stored types 4, 8 and 32.
    static constexpr int COMPONENT = 2;
    static constexpr int WAVE = 100;

    struct Reference
    {
        int type = COMPONENT;
        std::string name; // the file name as the part stores it
        std::string path; // the file found for it; empty when it cannot be resolved
    };

    struct Node
    {
        bool readable = false; // a loaded part, a part file that could be read, or a JT file
        int bestType = 0;      // 0 when not readable
        std::vector<Reference> references;
        // The content of a part file read from disk, when the graph keeps it (never for loaded parts and
        // JT files).
        std::shared_ptr<const ZYNNXPartData> fileData;
    };

    // keepFileData: nodes keep the content of the part files read from disk (the clone copies it).
    explicit ZYNNXPartGraph(bool keepFileData = false) : mKeepFileData(keepFileData) {}

    const Node& Get(const std::string& fullPath);
    // The best type of the file alone, as Get would give it, without working out the file's own
    // references when the graph does not hold the file yet (a direct query asks nothing more of it).
    int BestType(const std::string& fullPath);

    // The files reachable from path through references of the wanted kinds, depth-first in pre-order,
    // each once, path itself left out; an unresolvable file appears once with an empty path.
    std::vector<Reference> Closure(const std::string& path, bool (*follow)(int type));
    // The same, each reference where the graph keeps it: valid as long as the graph.
    std::vector<const Reference*> ClosureOf(const std::string& path, bool (*follow)(int type));
    // The same files in the same order, each handed to visit with its best type (0 when unresolved),
    // while the graph keeps nothing: a file's references are held only while the walk is below it.
    // false, and no visit, when path cannot be read.
    bool Walk(const std::string& path, bool (*follow)(int type),
              const std::function<void(const Reference& reference, int bestType)>& visit);

    // A stored reference or WAVE source lies beside the part that names it: its path, empty when there
    // is no such file.
    static std::string ResolveBeside(const std::string& ownerPath, const std::string& name);

    // The text the dependency queries give for a reference: its path, or "<unknown path>/" + its name.
    static std::string EntryText(const Reference& reference);

    // Whether normalizing leaves the path as it is: absolute, forward slashes only, no empty, "." or ".."
    // part. Such a path needs no new copy to be looked up.
    static bool IsNormal(std::string_view path);

private:
    // withReferences false: readable and bestType only.
    Node Build(const std::string& fullPath, bool withReferences = true);
    // The walk behind ClosureOf and Walk; keep: the nodes stay in the graph and visit gets the references
    // where the graph keeps them.
    bool WalkFrom(const std::string& path, bool (*follow)(int type), bool keep,
                  const std::function<void(const Reference& reference, int bestType)>& visit);
    bool mKeepFileData;
    std::unordered_map<std::string, Node> mNodes;
};
