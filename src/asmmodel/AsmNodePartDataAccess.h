#pragma once
#include <string>

class AsmNode;
class ZYNNXPart;

// The product data of an NX node (revision, nomenclature, part number and its source, the catalogue and the
// additional properties) come from its part through the part-data readers of the NX part tools, which live
// above the assembly model and register their reader at start-up. Unregistered, a node filled from its part
// keeps the bound part only, and the log says so once.
class AsmNodePartDataAccess
{
public:
    using Reader = void (*)(ZYNNXPart* part, AsmNode* node);
    // Opens the part file when the NX part tools find it can be opened, in the session's classify and
    // validate mode; null when it cannot or the open failed.
    using Opener = ZYNNXPart* (*)(const std::string& path, int openType);

    // Null takes the registration back.
    static void Register(Reader reader);
    static void Fill(ZYNNXPart* part, AsmNode* node);
    // Unregistered, an existing file is opened without classification.
    static void RegisterOpener(Opener opener);
    static ZYNNXPart* Open(const std::string& path, int openType);
};
