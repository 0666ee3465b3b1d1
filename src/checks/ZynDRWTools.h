#pragma once
#include <list>
#include <ostream>
#include <string>

class AsmNode;
class AsmStruct;

// Drawings in the assembly structure: title-block (TBSV) data of products and drawings, TIFF files and the
// assignment of drawings to the nodes they document, and the drawing lines that child runs hand their
// parent through the sub-process info file.
class ZynDRWTools
{
public:
    // Token tags of the drawing lines of the sub-process info file, 16 characters each.
    static const std::string DRW_INFO_TAG;  // "<DRW       INFO>"
    static const std::string DRW_ASSOC_TAG; // "<DRW      ASSOC>"
    static const std::string FIELD_SEP;     // "|%|"
    static const std::string NO_ASSOC;      // "<no assoc>"

    // --- TBSV title-block nodes and XML files
    // The TBSV child node of the product node, found or new.
    static AsmNode* CreateDrwChildNode(AsmNode* product);
    // 0 written; otherwise the file factory's failure code.
    static int CreateDrwXMLFile(AsmNode* tbsvNode, const std::string& tbsv);
    static void SetProductTBSV(AsmNode* node, const std::string& tbsv);
    static void SetDrawingTBSV(AsmNode* node, const std::string& value);
    // 0 done or nothing to do, 1 failure.
    static int AddNewDrawingInfoToProductNode_catp2tsl(AsmNode* product, const std::string& tbsv);

    // --- TIFF files and drawing assignment; a null info stream writes no line
    static void GetTiffFiles(const std::string& dir, std::list<std::string>& files);
    // 1 the file is a TIFF file (handled, added or not), 0 it is not.
    static int AddTiffToAsm(AsmStruct& structure, const std::string& path, std::ostream* info);
    // 1 when the drawing was forced to the first root.
    static int AssignDRWViaPartnumber(const std::string& path, AsmStruct& structure, AsmNode*& father);
    static AsmNode* GetCommonFather(AsmNode* node, std::string& reason);
    static void ReportNonAssignableDrawing(const std::string& path, const std::string& message,
                                           const std::string& reason, std::ostream* info);
    static void AssignDrawingToNode(AsmNode* drawing, AsmNode* father, int forced, const std::string& assoc,
                                    std::ostream* info);
    static void AddDrawingStandalone(AsmNode* drawing, const std::string& assoc, std::ostream* info);
    static void AddDrawingAsARR000(AsmNode* drawing, const std::string& assoc, std::ostream* info);

    // --- drawing lines of the sub-process info file
    static std::string MakeDrwInfoLine(const std::string& oldExtName, const std::string& tbsv);
    // 0 parsed, 1 invalid.
    static int ParseDrwInfoLine(const std::string& line, std::string& oldExtName, std::string& tbsv);
    static std::string MakeDrwAssocLine(const std::string& oldExtName, const std::string& oldAssocName,
                                        const std::string& assoc, const std::string& reason);
    static int ParseDrwAssocLine(const std::string& line, std::string& oldExtName, std::string& oldAssocName,
                                 std::string& assoc, std::string& reason);
    static void GetDrawingInfoFromFile(AsmStruct& structure);
    static void GetDrawingAssocInfoFromFile(AsmStruct& structure);

    // --- TBSV propagation to product nodes
    static void ProcessTBSVXMLFiles(AsmStruct& structure);
    // 0 done or nothing to do, 1 not propagated because of a conflict or an error.
    static int PropagateDrawingInfoToProductNode(AsmNode* tbsvNode);

    // Decides the detailed log anew at its next use; used only by tests.
    static void ResetForTests();

private:
    static bool DebugOn();
};
