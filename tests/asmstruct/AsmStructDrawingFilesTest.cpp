// Whether a drawing is handled depends on its file under the current or the new name; the pass asks the file
// system once where both names make one path. Each case runs the pass beside the pass as written out step by
// step (which asks for both paths every time) and compares the moves and the log.
#include "AsmPrepTestSupport.h"
#include "LiteralPasses.h"
#include "TempFolder.h"
#include <functional>
#include <string>

namespace
{
class AsmStructDrawingFilesTest : public rootstest::AsmPrepTest
{
protected:
    struct Case
    {
        const char* label;
        const char* folderTail; // appended to the drawing's folder: separators a stat reads as one
        const char* newName;    // "": the new name follows the name
        const char* newFolder;  // "": the new path follows the path; "=": set to the path's own text; else a
                                // folder below the temporary one
        bool fileAtName;
        bool fileAtNewName;
    };

    // A master with its drawing placed below it, the drawing's files as the case says; the pass's answers for
    // both directions, the drawing's fathers and children after each, and the log.
    std::string Handle(const Case& c, const std::function<int(int)>& pass)
    {
        main->Clear();
        AsmStruct::SetArtificialRoot(nullptr);
        main->SetNXDrawingNodesStatus(-1);
        TempFolder folder("morlex_drawing_files_");
        AsmNode* master = Add("master.prt", PART, "", folder.Path());
        AsmNode* drawing = Add("drawing.prt", DRAWING, "", folder.Path() + c.folderTail);
        Link(master, drawing);
        const bool ownFolder = *c.newFolder && std::string(c.newFolder) != "=";
        if (*c.newName)
            drawing->SetExternalNameNew(c.newName, 0);
        if (*c.newFolder)
            drawing->SetExternalPathNew(
                ownFolder ? folder.Path() + "/" + c.newFolder : drawing->GetExternalPath(), 0);
        if (c.fileAtName)
            folder.Write("drawing.prt", "x");
        if (c.fileAtNewName)
            folder.Write((ownFolder ? std::string(c.newFolder) + "/" : "") + drawing->GetExternalNameNew(),
                         "x");
        ClearLog();
        std::string text;
        for (const int toTop : {1, 0})
            text += std::to_string(pass(toTop)) + " fathers " + std::to_string(drawing->GetNumFatherLinks()) +
                    " children " + std::to_string(drawing->GetNumChildLinks()) + "\n";
        return text + Log();
    }
};
} // namespace

TEST_F(AsmStructDrawingFilesTest, ADrawingIsHandledAsAskingForBothPathsWouldHandleIt)
{
    const Case cases[] = {
        {"kept, file there", "", "", "", true, false},
        {"kept, no file", "", "", "", false, false},
        {"kept below a folder ending in two separators, file there", "/", "", "", true, false},
        {"kept below a folder ending in two separators, no file", "/", "", "", false, false},
        {"kept, the new path set to the path, no file", "", "", "=", false, false},
        {"new name equal to the name, file there", "", "drawing.prt", "", true, false},
        {"new name equal to the name, no file", "", "drawing.prt", "", false, false},
        {"renamed, file at the old name only", "", "drawing_new.prt", "", true, false},
        {"renamed, file at the new name only", "", "drawing_new.prt", "", false, true},
        {"renamed, no file", "", "drawing_new.prt", "", false, false},
        {"moved, file in the new folder only", "", "", "moved", false, true},
        {"moved, no file", "", "", "moved", false, false},
        {"renamed and moved, file at the new path only", "", "drawing_new.prt", "moved", false, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        const std::string literal =
            Handle(c, [this](int toTop) { return literal::ScanForDrawingNodes(*main, toTop); });
        EXPECT_EQ(Handle(c, [this](int toTop) { return main->ScanForDrawingNodes(toTop); }), literal);
        EXPECT_EQ(literal.find("Do not handle missing") == std::string::npos,
                  c.fileAtName || c.fileAtNewName);
    }
}
