#pragma once
#include <list>
#include <ostream>
#include <string>

class AsmNode;
class AsmStruct;

// The drawing tools of the checks subsystem that the association of NX drawings uses; that subsystem sits
// above the NX export and registers them at start-up. Unregistered, the association ends the run with
// "... is not available in this build" as soon as a drawing is to be associated.
class ZynNXDrawingAccess
{
public:
    // Appends the folder's TIFF files to the list.
    virtual void AddTiffFiles(const std::string& dir, std::list<std::string>& files) = 0;
    // True when the file is a TIFF file, which is then handled there.
    virtual bool AddTiffDrawing(const std::string& path, std::ostream* infoFile) = 0;
    virtual void ReportNonAssignableDrawing(const std::string& path, const std::string& message,
                                            const std::string& reason, std::ostream* infoFile) = 0;
    // The one father of the node, or null with the reason why not.
    virtual AsmNode* GetUniqueFather(AsmNode* node, std::string& reason) = 0;
    // May give a drawing without association one; 1 when the association was forced.
    virtual int AssignOrphanDrawing(const std::string& path, AsmStruct* structure, AsmNode*& association) = 0;
    // Names and labels the drawing node and links it under its father.
    virtual void AddDrawingToNode(AsmNode* drawing, AsmNode* association, int forced,
                                  const std::string& assocName, std::ostream* infoFile) = 0;

    // nullptr unregisters.
    static void Register(ZynNXDrawingAccess* access);
    static ZynNXDrawingAccess& Get();

protected:
    ~ZynNXDrawingAccess() = default;
};
