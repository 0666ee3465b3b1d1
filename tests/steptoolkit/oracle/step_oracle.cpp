// Reads a STEP file with Open CASCADE and prints what it found, one "key value" a line:
//   step_oracle read <file>   read status, transferred roots and shapes, bounding box, assembly components
//   step_oracle status <file> the read status only (the speed anchor)
//   step_oracle tree <file>   each assembly's components, one line each, every assembly once:
//                             "component <parent name> <child name> m11 m12 m13 t1 m21 m22 m23 t2 m31 m32 m33
//                             t3" where a child point p lies at M p + t in its parent (millimetres); names
//                             are the labels' names with blanks as '_'.
// Exit code 0 when the read status is IFSelect_RetDone.
#include <BRepBndLib.hxx>
#include <Bnd_Box.hxx>
#include <IFSelect_ReturnStatus.hxx>
#include <STEPCAFControl_Reader.hxx>
#include <STEPControl_Reader.hxx>
#include <TCollection_AsciiString.hxx>
#include <TDF_LabelSequence.hxx>
#include <TDF_Tool.hxx>
#include <TDataStd_Name.hxx>
#include <TDocStd_Document.hxx>
#include <TopLoc_Location.hxx>
#include <TopoDS_Shape.hxx>
#include <XCAFApp_Application.hxx>
#include <XCAFDoc_DocumentTool.hxx>
#include <XCAFDoc_ShapeTool.hxx>
#include <gp_Trsf.hxx>

#include <cstdio>
#include <cstring>
#include <set>
#include <string>

namespace
{
int CountComponents(const Handle(XCAFDoc_ShapeTool) & tool, const TDF_Label& label, int depth)
{
    if (depth > 64)
        return 0;
    TDF_LabelSequence components;
    tool->GetComponents(label, components);
    int count = components.Length();
    for (int i = 1; i <= components.Length(); ++i)
    {
        TDF_Label referred;
        if (tool->GetReferredShape(components.Value(i), referred))
            count += CountComponents(tool, referred, depth + 1);
    }
    return count;
}
std::string LabelName(const TDF_Label& label)
{
    Handle(TDataStd_Name) name;
    if (!label.FindAttribute(TDataStd_Name::GetID(), name))
        return "-";
    std::string text = TCollection_AsciiString(name->Get()).ToCString();
    for (char& c : text)
        if (c == ' ' || c == '\t')
            c = '_';
    return text.empty() ? "-" : text;
}

// Prints the components of the assembly and of the assemblies below it; each assembly once.
void PrintTree(const Handle(XCAFDoc_ShapeTool) & tool, const TDF_Label& assembly, std::set<std::string>& seen,
               int depth)
{
    TCollection_AsciiString entry;
    TDF_Tool::Entry(assembly, entry);
    if (depth > 64 || !seen.insert(entry.ToCString()).second)
        return;
    TDF_LabelSequence components;
    tool->GetComponents(assembly, components);
    for (int i = 1; i <= components.Length(); ++i)
    {
        TDF_Label referred;
        if (!tool->GetReferredShape(components.Value(i), referred))
            continue;
        const gp_Trsf trsf = XCAFDoc_ShapeTool::GetLocation(components.Value(i)).Transformation();
        std::printf("component %s %s", LabelName(assembly).c_str(), LabelName(referred).c_str());
        for (int row = 1; row <= 3; ++row)
            for (int column = 1; column <= 4; ++column)
                std::printf(" %.17g", trsf.Value(row, column));
        std::printf("\n");
        PrintTree(tool, referred, seen, depth + 1);
    }
}
} // namespace

int PrintComponentTree(const char* path)
{
    Handle(XCAFApp_Application) application = XCAFApp_Application::GetApplication();
    Handle(TDocStd_Document) document;
    application->NewDocument("MDTV-XCAF", document);
    STEPCAFControl_Reader reader;
    reader.SetNameMode(true);
    if (reader.ReadFile(path) != IFSelect_RetDone || !reader.Transfer(document))
        return 1;
    Handle(XCAFDoc_ShapeTool) tool = XCAFDoc_DocumentTool::ShapeTool(document->Main());
    TDF_LabelSequence free;
    tool->GetFreeShapes(free);
    std::set<std::string> seen;
    for (int i = 1; i <= free.Length(); ++i)
    {
        std::printf("root %s\n", LabelName(free.Value(i)).c_str());
        PrintTree(tool, free.Value(i), seen, 0);
    }
    application->Close(document);
    return 0;
}

int main(int argc, char** argv)
{
    if (argc != 3 || (std::strcmp(argv[1], "read") != 0 && std::strcmp(argv[1], "status") != 0 &&
                      std::strcmp(argv[1], "tree") != 0))
    {
        std::fprintf(stderr, "usage: step_oracle read|status|tree <file>\n");
        return 2;
    }
    STEPControl_Reader reader;
    IFSelect_ReturnStatus status = reader.ReadFile(argv[2]);
    std::printf("status %d\n", static_cast<int>(status));
    if (status != IFSelect_RetDone)
        return 1;
    if (std::strcmp(argv[1], "status") == 0)
        return 0;
    if (std::strcmp(argv[1], "tree") == 0)
        return PrintComponentTree(argv[2]);

    int roots = reader.TransferRoots();
    std::printf("roots %d\n", roots);
    std::printf("shapes %d\n", reader.NbShapes());
    TopoDS_Shape shape = reader.OneShape();
    Bnd_Box box;
    if (!shape.IsNull())
        BRepBndLib::Add(shape, box);
    if (!box.IsVoid())
    {
        double xmin, ymin, zmin, xmax, ymax, zmax;
        box.Get(xmin, ymin, zmin, xmax, ymax, zmax);
        std::printf("box %.17g %.17g %.17g %.17g %.17g %.17g\n", xmin, ymin, zmin, xmax, ymax, zmax);
    }

    Handle(XCAFApp_Application) application = XCAFApp_Application::GetApplication();
    Handle(TDocStd_Document) document;
    application->NewDocument("MDTV-XCAF", document);
    STEPCAFControl_Reader cafReader;
    IFSelect_ReturnStatus cafStatus = cafReader.ReadFile(argv[2]);
    std::printf("caf_status %d\n", static_cast<int>(cafStatus));
    if (cafStatus != IFSelect_RetDone || !cafReader.Transfer(document))
        return 1;
    Handle(XCAFDoc_ShapeTool) tool = XCAFDoc_DocumentTool::ShapeTool(document->Main());
    TDF_LabelSequence free;
    tool->GetFreeShapes(free);
    int components = 0;
    for (int i = 1; i <= free.Length(); ++i)
        components += CountComponents(tool, free.Value(i), 0);
    std::printf("free_shapes %d\n", free.Length());
    std::printf("components %d\n", components);
    application->Close(document);
    return 0;
}
