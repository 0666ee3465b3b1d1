/*
 * Checks how the sub-assembly manager gives a product a file of its own, by turning a component
 * into a physical product and by copying a template to where a product file is missing. The
 * fixture puts the template into the temporary folder and names it in an option. Retrieve runs the
 * call inside AbortText, so the path comes back through the reference and the reason for an ended
 * run as text, empty when the run goes on. Checks on log lines and the new-file mark cover what
 * the path alone does not show.
 */
#include "RoofTestSupport.h"
#include "ZynTSLEntity.h"
#include <filesystem>

namespace
{
class DummyProductTest : public SubAssStructTest
{
protected:
    void SetUp() override
    {
        SubAssStructTest::SetUp();
        // The drop-mode test sets this to 1 on the global object, so each test here starts from 0.
        gRoxLumen.SetTslProcessKind(0);
        templatePath = folder.Write("settings/empty.prt", "template bytes");
        SetOption("RoxLumenCPTemplate", templatePath);
    }
    std::string Retrieve(AsmNode* node, std::string& path)
    {
        return AbortText([&] { path = ZynSubAssManager::RetrieveDummyProduct(node); });
    }
    std::string templatePath;
};
} // namespace

TEST_F(DummyProductTest, ComponentBecomesAProductFileOfItsOwnAndItsNamesFollow)
{
    AsmNode* father = Product("F.prt");
    AsmNode* component = Component("F.prt");
    // All three nodes name the same file F.prt, so a changed name can only come from MakePhysical.
    AsmNode* inner = Component("F.prt");
    component->SetProductIdentifier("P1");
    Use(father, component);
    Use(component, inner);
    auto* version = new ZynTSLEntity("j0PrtVer", TSL_ENTITY_SOURCE_INFILE);
    // Starts with the old file name, so the check below proves that the attribute was rewritten.
    version->SetAttrVal("Comment", "F.prt", TSL_ENCODING_ISO8859);
    version->SetAttrVal("Partnumber", "P1", TSL_ENCODING_ISO8859);
    component->SetTslVersionEntity(version, 0);
    auto* file = new ZynTSLEntity("j0NXAsm", TSL_ENTITY_SOURCE_INFILE);
    component->SetTslEntity(AsmNode::TSL_FILE, file, 0);

    // Component children exist only in a patching import.
    comptest::ImportPatchMode patchMode;
    // Component() has already unregistered its own mode, so it is registered again for this call.
    // The pointer is to a local object and must be taken back before that goes out of scope.
    ZynMDAccess::Register(&patchMode);
    EXPECT_EQ(ZynSubAssManager::MakePhysical(component), 0);
    ZynMDAccess::Register(nullptr);
    EXPECT_EQ(component->GetIsComp(), 0);
    EXPECT_EQ(component->GetExternalName(), "P1.CATProduct");
    EXPECT_EQ(component->GetExternalNameNew(), "P1.CATProduct");
    EXPECT_EQ(version->GetAttrVal("Comment"), "P1.CATProduct");
    for (const char* name : {"J0originalfilename", "Workingrelativepath", "Relativepath"})
        EXPECT_EQ(file->GetAttrVal(name), "P1.CATProduct") << name;
    // The nested component still lives in its father's file, so it follows to P1.CATProduct, while
    // the node above keeps F.prt.
    EXPECT_EQ(inner->GetExternalName(), "P1.CATProduct");
    EXPECT_EQ(father->GetExternalName(), "F.prt");
    // Outside TSL export mode the caller is warned that names may now be confusing.
    EXPECT_TRUE(Logged("Called ZynSubAssManager::MakePhysical for import, this may confuse extnames"));
}

TEST_F(DummyProductTest, NodeWithAFileStaysAsItIs)
{
    AsmNode* product = Product("F.prt");
    // The result is 0 here as well as after a real conversion; only the name and the log tell the
    // two apart.
    EXPECT_EQ(ZynSubAssManager::MakePhysical(product), 0);
    EXPECT_EQ(product->GetExternalName(), "F.prt");
    EXPECT_TRUE(Logged("Called ZynSubAssManager::MakePhysical for non-component node >F</>"));
}

TEST_F(DummyProductTest, MissingFileIsACopyOfTheTemplateAndAnExistingOneIsKept)
{
    AsmNode* missing = Product("NEW.prt", -1);
    // Five bytes give the content "xxxxx", which cannot be mistaken for the template's text.
    AsmNode* present = Product("OLD.prt", 5);
    std::string path;
    ASSERT_EQ(Retrieve(missing, path), "");
    EXPECT_EQ(path, folder.File("NEW.prt"));
    EXPECT_EQ(ReadWholeFile(path), "template bytes");
    EXPECT_EQ(missing->GetIsNewFile(), 1);
    ASSERT_EQ(Retrieve(present, path), "");
    EXPECT_EQ(ReadWholeFile(path), "xxxxx");
    EXPECT_TRUE(Logged("Called RetrieveDummyProductInt for an existing file : "));
    EXPECT_EQ(present->GetIsNewFile(), 1);
}

TEST_F(DummyProductTest, RelativeTemplateIsFoundFromTheExecutable)
{
    // With the executable at bin/morlex, "./../settings/empty.prt" leads from bin up to the folder
    // and down to the template written in SetUp.
    gRoxLumen.SetExecutable(folder.File("bin/morlex"));
    SetOption("RoxLumenCPTemplate", "./../settings/empty.prt");
    std::string path;
    ASSERT_EQ(Retrieve(Product("NEW.prt", -1), path), "");
    EXPECT_EQ(ReadWholeFile(path), "template bytes");
}

TEST_F(DummyProductTest, MissingTemplateEndsTheRunWith211)
{
    SetOption("RoxLumenCPTemplate", folder.File("nowhere.prt"));
    std::string path;
    EXPECT_NE(Retrieve(Product("NEW.prt", -1), path)
                  .find("Template prt >" + folder.File("nowhere.prt") + "< does not exist"),
              std::string::npos);
    // Read before the call with a null node, which ends in an abort of its own.
    EXPECT_EQ(gRoxLumen.GetAbortCode(), 211);
    EXPECT_NE(Retrieve(nullptr, path).find("Internal error in ZynSubAssManager::RetrieveDummyProduct"),
              std::string::npos);
}

TEST_F(DummyProductTest, DropModeCreatesNothingButStillMarksTheNode)
{
    gRoxLumen.SetTslProcessKind(1);
    AsmNode* node = Product("NEW.prt", -1);
    std::string path;
    ASSERT_EQ(Retrieve(node, path), "");
    // The path is still handed out, although no file is created there.
    EXPECT_EQ(path, folder.File("NEW.prt"));
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(node->GetIsNewFile(), 1);
    EXPECT_TRUE(Logged("For drop mode, never retrieve dummy products"));
}
