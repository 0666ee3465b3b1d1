// Reads a STEP file with Open CASCADE and prints what it found, one "key value" a line:
//   step_oracle read <file>   read status, transferred roots and shapes, bounding box, assembly components
//   step_oracle status <file> the read status only (the speed anchor)
// Exit code 0 when the read status is IFSelect_RetDone.
#include <BRepBndLib.hxx>
#include <Bnd_Box.hxx>
#include <IFSelect_ReturnStatus.hxx>
#include <STEPCAFControl_Reader.hxx>
#include <STEPControl_Reader.hxx>
#include <TDF_LabelSequence.hxx>
#include <TDocStd_Document.hxx>
#include <TopoDS_Shape.hxx>
#include <XCAFApp_Application.hxx>
#include <XCAFDoc_DocumentTool.hxx>
#include <XCAFDoc_ShapeTool.hxx>

#include <cstdio>
#include <cstring>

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
} // namespace

int main(int argc, char** argv)
{
    if (argc != 3 || (std::strcmp(argv[1], "read") != 0 && std::strcmp(argv[1], "status") != 0))
    {
        std::fprintf(stderr, "usage: step_oracle read|status <file>\n");
        return 2;
    }
    STEPControl_Reader reader;
    IFSelect_ReturnStatus status = reader.ReadFile(argv[2]);
    std::printf("status %d\n", static_cast<int>(status));
    if (status != IFSelect_RetDone)
        return 1;
    if (std::strcmp(argv[1], "status") == 0)
        return 0;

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
