/*
 * Checks how repair options written in note entities of a tsl file reach the process's options
 * during a read. Each test sets up the short option names, writes a file of notes, reads it, then
 * compares option values and log lines. The options outlive a single read, so what a test sets
 * before it and leaves after it matters.
 */
#include "TslTestSupport.h"
#include "ZynOption.h"
#include "ZynOptionList.h"

class ZynTSLFileNotesTest : public TslTest
{
protected:
    static std::string Note(const std::string& id, const std::string& title, const std::string& data)
    {
        // The values go in unescaped, so they must hold no quotes, '<' or '&'.
        return "<J0note x-id=\"" + id + "\" Class=\"j0Note\" Notetitle=\"" + title + "\" Notedata=\"" + data +
               "\"/>";
    }

    void MapNoteNames()
    {
        // Each pair gives the name a note uses, then the option it stands for: "Valid: All" sets
        // RoxLumenTslValidation to "All".
        SetOption("RoxLumenTSLFileOptMap", "(Valid,RoxLumenTslValidation),(Clean,RoxLumenCleanBrokenLinks),"
                                           "(Design,RoxLumenDisallowDesignMode),(Zip,RoxLumenZipTool)");
        gRoxLumen.InitOptMap();
    }
};

TEST_F(ZynTSLFileNotesTest, LaterNoteApplies)
{
    // Left at "All", this option would fail the next test's check that it is not "All".
    const std::string validation = ZynOptionList::Text("RoxLumenTslValidation");
    const std::string clean = ZynOptionList::Text("RoxLumenCleanBrokenLinks");
    MapNoteNames();
    const std::string path =
        folder.Write("notes.tsl", TslText({Note("ID1", "CAD Repair Options", "Valid: TslPatch; Clean: Yes"),
                                           Note("ID2", "V5 Repair Options", "Valid: All"),
                                           Note("ID3", "Other", "Valid: No")}));
    Read(path);
    // ID1 and ID2 count as sets of the same options despite their different titles; ID2's "All"
    // wins over "TslPatch", and ID3's "No" has no effect.
    EXPECT_EQ(CountInFile("Found more than one set of >CAD Repair Options< within input tsl file"), 1);
    EXPECT_TRUE(Logged(">CAD Repair Options< as per tsl file = >Valid: All<"));
    EXPECT_EQ(ZynOptionList::Text("RoxLumenTslValidation"), "All");
    EXPECT_EQ(ZynOptionList::Text("RoxLumenCleanBrokenLinks"), "PerMaster");
    // The note's values stay with this test, not with the later ones of this process.
    SetOption("RoxLumenTslValidation", validation);
    SetOption("RoxLumenCleanBrokenLinks", clean);
}

TEST_F(ZynTSLFileNotesTest, UserForceKeptAndClosedOrUnmappedOptionsRefused)
{
    MapNoteNames();
    ASSERT_EQ(ZynOptionList::Get()->ProcessWord("-rlcbl=ForceKeep", 0), 1);
    // Starting from "No" shows that the "Yes" found later came from the note, as a user value
    // without "Force" gives way.
    ASSERT_EQ(ZynOptionList::Get()->ProcessWord("-rlddm=No", 0), 1);
    const std::string path = folder.Write(
        "notes.tsl", TslText({Note("ID1", "CAD Repair Options",
                                   "Clean: Yes; Design: Yes; Zip: /bin/evil; RoxLumenTslValidation: All")}));
    Read(path);
    EXPECT_EQ(ZynOptionList::Text("RoxLumenCleanBrokenLinks"), "ForceKeep");
    EXPECT_TRUE(Logged("Do NOT switch option RoxLumenCleanBrokenLinks as it's specified value >ForceKeep< "
                       "contains 'Force'"));
    EXPECT_EQ(ZynOptionList::Text("RoxLumenDisallowDesignMode"), "Yes");
    EXPECT_NE(ZynOptionList::Text("RoxLumenZipTool"), "/bin/evil");
    EXPECT_TRUE(Logged("Option >RoxLumenZipTool< cannot be set from"));
    // The note used the option's full name, which the map holds only as a target, not as a name to
    // look up.
    EXPECT_NE(ZynOptionList::Text("RoxLumenTslValidation"), "All");
    EXPECT_TRUE(
        Logged("Option >RoxLumenTslValidation< of the tsl file note is not in RoxLumenTSLFileOptMap"));
}
