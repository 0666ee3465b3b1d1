#include "RunProgram.h"
#include "TempFolder.h"
#include <cstdlib>
#include <filesystem>
#include <gmock/gmock.h>
#include <map>
#include <regex>
#include <set>

using ::testing::HasSubstr;
using ::testing::Not;

namespace
{
namespace fs = std::filesystem;

std::string RoadFixture(const std::string& name)
{
    return ReadWholeFile(std::string(MORLEX_FIXTURES_DIR) + "/app/nxroad/" + name);
}

// A geometry part whose content tells which file it started as.
std::string GeometryPart(const std::string& origin)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ZynNXPart format=\"1\" kind=\"part\">\n"
           "  <Attribute name=\"ORIGIN\" type=\"string\">" +
           origin + "</Attribute>\n</ZynNXPart>\n";
}

// The car of the main road (car, axle, wheel, the wheel's rim) sent to NX with new file names for its
// geometry parts: each entry renames one geometry part; a part that is not the rim hangs below the axle.
class NXRenameRoad : public ::testing::Test
{
protected:
    void Prepare(const std::vector<std::pair<std::string, std::string>>& renames)
    {
        for (const char* name : {"CAR.prt", "AXLE.prt", "WHEEL.prt"})
            folder.Write(name, RoadFixture(name));
        std::string tsl = RoadFixture("assembly.tsl");
        std::string extra;
        int id = 100;
        for (const auto& [from, to] : renames)
        {
            folder.Write(from, GeometryPart(from));
            if (from == "rim.prt")
            {
                tsl = std::regex_replace(tsl, std::regex("Relativepath=\"rim.prt\""),
                                         "Relativepath=\"rim.prt\" J0originalfilename=\"" + to + "\"");
                continue;
            }
            const std::string file = "ID" + std::to_string(id++);
            extra += "<J0nxprt x-id=\"" + file + "\" Class=\"j0NXPrt\" Relativepath=\"" + from +
                     "\" J0originalfilename=\"" + to + "\" Dataitemdesc=\"Extra\" Sequence=\"1\"/>\n";
            extra += "<J2pbidti x-id=\"ID" + std::to_string(id++) +
                     "\" Class=\"j2PbiDti\" Left-r=\"ID5\" Right-r=\"" + file +
                     "\" Class1=\"j0PrtVer\" Class2=\"j0NXPrt\"/>\n";
        }
        tsl.replace(tsl.find("</osb:uos>"), 0, extra);
        folder.Write("assembly.tsl", tsl);
    }

    RunResult Forward(const std::string& method, std::vector<std::string> more = {})
    {
        std::vector<std::string> arguments = {"-InFile=" + folder.File("assembly.tsl"),
                                              "-OutFormat=NX",
                                              "-RoxLumenVerbosity=Info",
                                              "-RoxLumenWriteTslFile=" + folder.File("back.tsl"),
                                              "-RoxLumenGotoSleepMode=No",
                                              "-RoxLumenActivateSendTo=Yes",
                                              "-RoxLumenRenameMethod=" + method};
        arguments.insert(arguments.end(), more.begin(), more.end());
        return RunProgram(MORLEX_EXE, arguments, folder.Path(), {{"ASAN_OPTIONS", "detect_leaks=0"}});
    }

    // The part files of the folder by name, their contents without the saved directories (they name the
    // folder the run cloned into).
    std::map<std::string, std::string> PartFiles() const
    {
        std::map<std::string, std::string> parts;
        for (const auto& entry : fs::directory_iterator(folder.Path()))
            if (entry.path().extension() == ".prt")
                parts[entry.path().filename().string()] = std::regex_replace(
                    ReadWholeFile(entry.path().string()), std::regex(" savedDir=\"[^\"]*\""), "");
        return parts;
    }

    // Entries the renaming must not leave behind.
    std::set<std::string> Leftovers() const
    {
        std::set<std::string> left;
        const std::regex leftover("tmp_clone_dir_.*|.*\\.log|.*\\.bck|.*\\.(infiles|fileref|specref)\\.txt");
        for (const auto& entry : fs::directory_iterator(folder.Path()))
        {
            const std::string name = entry.path().filename().string();
            if (std::regex_match(name, leftover) && name != "assembly.tsl.result.log")
                left.insert(name);
        }
        return left;
    }

    // The written TSL file without what depends on the moment or the folder.
    std::string WrittenTsl() const
    {
        std::string text = ReadWholeFile(folder.File("back.tsl"));
        text = std::regex_replace(text, std::regex("  <(document_name|time_stamp)>[^<]*</\\1>\n"), "");
        return std::regex_replace(text, std::regex("J0filesize=\"[0-9]+\""), "J0filesize");
    }

    TempFolder folder;
};

const char* const kMethods[] = {"UF_Clone", "NXEdit"};

TEST_F(NXRenameRoad, CloneAndReferenceEditingRenameAlike)
{
    std::map<std::string, std::map<std::string, std::string>> parts;
    std::map<std::string, std::string> tsl;
    for (const char* method : kMethods)
    {
        SCOPED_TRACE(method);
        fs::remove_all(folder.Path());
        fs::create_directories(folder.Path());
        Prepare({{"rim.prt", "rim2.prt"}});
        const RunResult run = Forward(method);
        ASSERT_EQ(run.exitCode, 0) << run.output;
        parts[method] = PartFiles();
        tsl[method] = WrittenTsl();
        EXPECT_EQ(parts[method].count("rim.prt"), 0u);
        EXPECT_THAT(parts[method]["rim2.prt"], HasSubstr(">rim.prt</Attribute>"));
        EXPECT_THAT(parts[method]["WHEEL.prt"], HasSubstr("file=\"rim2.prt\""));
        EXPECT_THAT(run.output, HasSubstr("Deleting obsolete file >rim.prt<"));
        EXPECT_THAT(run.output, HasSubstr(") processed the following file(s):"));
        EXPECT_EQ(Leftovers(), std::set<std::string>{});
        EXPECT_THAT(tsl[method], HasSubstr("J0originalfilename=\"rim2.prt\""));
    }
    EXPECT_EQ(parts["UF_Clone"], parts["NXEdit"]);
    EXPECT_EQ(tsl["UF_Clone"], tsl["NXEdit"]);
}

// A chain leaves the first name only to be deleted; a cycle swaps the two files and deletes neither.
TEST_F(NXRenameRoad, ChainsAndCyclesOfNewNames)
{
    struct Case
    {
        const char* what;
        std::vector<std::pair<std::string, std::string>> renames;
        std::map<std::string, std::string> origins; // file afterwards -> the file it started as
        std::vector<std::string> deleted;
    };
    const Case cases[] = {
        {"chain",
         {{"rim.prt", "hub.prt"}, {"hub.prt", "cap.prt"}},
         {{"hub.prt", "rim.prt"}, {"cap.prt", "hub.prt"}},
         {"rim.prt"}},
        {"cycle",
         {{"rim.prt", "hub.prt"}, {"hub.prt", "rim.prt"}},
         {{"hub.prt", "rim.prt"}, {"rim.prt", "hub.prt"}},
         {}},
    };
    for (const Case& c : cases)
        for (const char* method : kMethods)
        {
            SCOPED_TRACE(std::string(c.what) + " by " + method);
            fs::remove_all(folder.Path());
            fs::create_directories(folder.Path());
            Prepare(c.renames);
            const RunResult run = Forward(method);
            ASSERT_EQ(run.exitCode, 0) << run.output;
            const auto parts = PartFiles();
            for (const auto& [file, origin] : c.origins)
            {
                ASSERT_EQ(parts.count(file), 1u) << file;
                EXPECT_THAT(parts.at(file), HasSubstr(">" + origin + "</Attribute>")) << file;
            }
            for (const std::string& file : c.deleted)
            {
                EXPECT_EQ(parts.count(file), 0u) << file;
                EXPECT_THAT(run.output, HasSubstr("Deleting obsolete file >" + file + "<"));
            }
            if (c.deleted.empty())
            {
                EXPECT_THAT(run.output, Not(HasSubstr("Deleting obsolete file >")));
            }
            EXPECT_EQ(Leftovers(), std::set<std::string>{});
        }
}

// Every saved folder the part files of the folder name, by file.
std::map<std::string, std::set<std::string>> SavedFolders(const std::string& folder)
{
    std::map<std::string, std::set<std::string>> folders;
    const std::regex savedDir(" savedDir=\"([^\"]*)\"");
    for (const auto& [name, bytes] : ReadFolderFiles(folder))
        if (name.ends_with(".prt"))
            for (auto it = std::sregex_iterator(bytes.begin(), bytes.end(), savedDir);
                 it != std::sregex_iterator(); ++it)
                folders[name].insert((*it)[1].str());
    return folders;
}

// After a rename the renamed parts name the folder they lie in as their saved folder, not the temporary
// clone folder the renaming wrote them in; the next delivery, which names the new files, finds them there
// and a repeat of it changes no file.
TEST_F(NXRenameRoad, RenamedPartsNameTheFolderTheyLieIn)
{
    TempFolder here("morlex_cwd_");
    const std::string relative = fs::relative(folder.Path(), here.Path()).string();
    for (const char* method : kMethods)
    {
        SCOPED_TRACE(method);
        fs::remove_all(folder.Path());
        fs::create_directories(folder.Path());
        Prepare({{"rim.prt", "rim2.prt"}});
        auto run = [&](const std::string& input, std::vector<std::string> more)
        {
            std::vector<std::string> arguments = {"-InFile=" + relative + "/" + input, "-OutFormat=NX",
                                                  "-RoxLumenWriteTslFile=" + relative + "/back.tsl",
                                                  "-RoxLumenGotoSleepMode=No"};
            arguments.insert(arguments.end(), more.begin(), more.end());
            return RunProgram(MORLEX_EXE, arguments, here.Path(), {{"ASAN_OPTIONS", "detect_leaks=0"}});
        };
        auto expectRealFolders = [&]()
        {
            const auto folders = SavedFolders(folder.Path());
            EXPECT_EQ(folders.size(), 3u); // CAR, AXLE and WHEEL have components
            for (const auto& [name, dirs] : folders)
            {
                for (const std::string& dir : dirs)
                {
                    std::error_code missing;
                    EXPECT_TRUE(fs::equivalent(dir, folder.Path(), missing))
                        << name << " names >" << dir << "<";
                }
            }
            for (const auto& [name, bytes] : ReadFolderFiles(folder.Path()))
            {
                if (!name.ends_with(".log"))
                {
                    EXPECT_EQ(bytes.find("tmp_clone_dir_"), std::string::npos) << name;
                }
            }
        };
        const RunResult renamed = run(
            "assembly.tsl", {"-RoxLumenActivateSendTo=Yes", std::string("-RoxLumenRenameMethod=") + method});
        ASSERT_EQ(renamed.exitCode, 0) << renamed.output;
        ASSERT_TRUE(fs::exists(folder.File("rim2.prt")));
        EXPECT_THAT(ReadWholeFile(folder.File("WHEEL.prt")), HasSubstr("file=\"rim2.prt\""));
        expectRealFolders();

        // The PDM's next delivery names the renamed file.
        folder.Write("next.tsl",
                     std::regex_replace(RoadFixture("assembly.tsl"), std::regex("Relativepath=\"rim.prt\""),
                                        "Relativepath=\"rim2.prt\""));
        const RunResult next = run("next.tsl", {});
        ASSERT_EQ(next.exitCode, 0) << next.output;
        EXPECT_THAT(next.output, Not(HasSubstr("Cannot find a node")));
        EXPECT_THAT(ReadWholeFile(folder.File("WHEEL.prt")), HasSubstr("file=\"rim2.prt\""));
        expectRealFolders();
        auto before = ReadFolderFiles(folder.Path());
        const RunResult repeat = run("next.tsl", {});
        ASSERT_EQ(repeat.exitCode, 0) << repeat.output;
        std::vector<std::string> changed;
        for (const std::string& name : ChangedFiles(before, folder.Path()))
            if (!name.ends_with(".log") && name != "back.tsl")
                changed.push_back(name);
        EXPECT_EQ(changed, std::vector<std::string>{});
        EXPECT_EQ(ReadFolderFiles(folder.Path()).size(), before.size());
    }
}

// A failing reference editor ends the renaming before any old file is replaced or deleted.
TEST_F(NXRenameRoad, FailingEditorStopsTheRenaming)
{
    Prepare({{"rim.prt", "rim2.prt"}});
    for (const bool single : {false, true})
    {
        SCOPED_TRACE(single ? "single" : "multi");
        std::vector<std::string> arguments = {"-InFile=" + folder.File("assembly.tsl"), "-OutFormat=NX",
                                              "-RoxLumenActivateSendTo=Yes", "-RoxLumenRenameMethod=NXEdit"};
        if (single)
            arguments.push_back("-RoxLumenGenericTestSwitch=ProcessSingleNXEdits");
        const RunResult run =
            RunProgram(MORLEX_EXE, arguments, folder.Path(),
                       {{"ASAN_OPTIONS", "detect_leaks=0"}, {"ZYNNX_STANDIN_NX_EDIT_REFERENCES", "fail"}});
        // 272 does not fit an exit status: it leaves as 255 and stands in full in the exit line.
        EXPECT_EQ(run.exitCode, 255) << run.output;
        EXPECT_THAT(run.output, HasSubstr("[RC = 272]"));
        EXPECT_THAT(run.output, HasSubstr("Failure from usage of nx_edit_references"));
        const auto parts = PartFiles();
        EXPECT_EQ(parts.count("rim.prt"), 1u);
        EXPECT_EQ(parts.count("rim2.prt"), 0u);
        EXPECT_THAT(parts.at("WHEEL.prt"), HasSubstr("file=\"rim.prt\""));
    }
}

// A car and a truck that share the wheel: two roots, so that a run handling each root in a child run
// (RoxLumenSubAssHandling=PerRoot) leaves the renaming to a further child run in a work folder of its own,
// whose results are copied back. The wheel holds the rim and a bolt; the PDM renames the rim. Every part
// names the folder it lies in at the end, not a work folder of a child run.
class NXChildRunRenameRoad : public ::testing::Test
{
protected:
    static std::string Replaced(const std::string& text, const std::string& from, const std::string& to)
    {
        std::string result = text;
        const size_t at = result.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        if (at != std::string::npos)
            result.replace(at, from.size(), to);
        return result;
    }

    void Prepare()
    {
        for (const char* name : {"CAR.prt", "AXLE.prt", "WHEEL.prt"})
            folder.Write(name, RoadFixture(name));
        folder.Write("TRUCK.prt", RoadFixture("CAR.prt"));
        folder.Write("rim.prt", GeometryPart("rim.prt"));
        folder.Write("bolt.prt", GeometryPart("bolt.prt"));
        const std::string tsl = Replaced(
            RoadFixture("assembly.tsl"), "</osb:uos>",
            "<J0nxprt x-id=\"ID15\" Class=\"j0NXPrt\" Relativepath=\"bolt.prt\" Dataitemdesc=\"Bolt\" "
            "Sequence=\"1\"/>\n"
            "<J2pbidti x-id=\"ID16\" Class=\"j2PbiDti\" Left-r=\"ID8\" Right-r=\"ID15\" Class1=\"j0PrtVer\" "
            "Class2=\"j0NXPrt\"/>\n"
            "<J0prtmst x-id=\"ID20\" Class=\"j0PrtMst\" Partnumber=\"TRUCK\"/>\n"
            "<J0prtver x-id=\"ID21\" Class=\"j0PrtVer\" Partnumber=\"TRUCK\" Nomenclature=\"Truck\" "
            "Revision=\"A\" Sequence=\"1\"/>\n"
            "<Itemrev x-id=\"ID22\" Class=\"ItemRev\" Left-r=\"ID20\" Right-r=\"ID21\" Class1=\"j0PrtMst\" "
            "Class2=\"j0PrtVer\"/>\n"
            "<J2pprdst x-id=\"ID23\" Class=\"j2pPrdSt\" Left-r=\"ID21\" Right-r=\"ID7\" Class1=\"j0PrtVer\" "
            "Class2=\"j0PrtMst\" Tmatrix11=\"1\" Tmatrix12=\"0\" Tmatrix13=\"0\" Tmatrix21=\"0\" "
            "Tmatrix22=\"1\" Tmatrix23=\"0\" Tmatrix31=\"0\" Tmatrix32=\"0\" Tmatrix33=\"1\" Tmatrix41=\"0\" "
            "Tmatrix42=\"0\" Tmatrix43=\"0\" Tmatrix44=\"1\" J0relcount=\"1\" Findnumber=\"10\"/>\n"
            "</osb:uos>");
        folder.Write("first.tsl", tsl);
        folder.Write("rename.tsl", Replaced(tsl, "Relativepath=\"rim.prt\"",
                                            "Relativepath=\"rim.prt\" J0originalfilename=\"rim2.prt\""));
        folder.Write("next.tsl", Replaced(tsl, "Relativepath=\"rim.prt\"", "Relativepath=\"rim2.prt\""));
    }

    // The program started from a folder of its own on the input named relatively.
    RunResult Run(const std::string& input, const std::vector<std::string>& more = {})
    {
        std::vector<std::string> arguments = {"-InFile=" +
                                                  fs::relative(folder.File(input), here.Path()).string(),
                                              "-OutFormat=NX", "-RoxLumenGotoSleepMode=No"};
        arguments.insert(arguments.end(), more.begin(), more.end());
        return RunProgram(MORLEX_EXE, arguments, here.Path(), {{"ASAN_OPTIONS", "detect_leaks=0"}});
    }

    // Every saved folder of the part files is the folder itself, and no work or clone folder is left.
    void ExpectOnlyTheRealFolder() const
    {
        const auto folders = SavedFolders(folder.Path());
        for (const char* product : {"CAR.prt", "TRUCK.prt", "AXLE.prt", "WHEEL.prt"})
            EXPECT_EQ(folders.count(product), 1u) << product;
        for (const auto& [name, dirs] : folders)
            for (const std::string& dir : dirs)
            {
                std::error_code missing;
                EXPECT_TRUE(fs::equivalent(dir, folder.Path(), missing)) << name << " names >" << dir << "<";
            }
        for (const auto& [name, bytes] : ReadFolderEntries(folder.Path()))
        {
            EXPECT_FALSE(name.starts_with("subassy_") || name.starts_with("tmp_")) << name;
            if (name.ends_with(".prt"))
            {
                EXPECT_EQ(bytes.find("subassy_"), std::string::npos) << name;
                EXPECT_EQ(bytes.find("tmp_clone_dir_"), std::string::npos) << name;
            }
        }
        EXPECT_EQ(ReadFolderEntries(here.Path()), (std::map<std::string, std::string>{}));
        EXPECT_EQ(ReadFolderEntries(local.Path()), (std::map<std::string, std::string>{}));
    }

    TempFolder folder{"morlex_childrename_"};
    TempFolder here{"morlex_cwd_"};
    TempFolder local{"morlex_childrename_copy_"};
};

// Also when the whole job runs in a local copy of the folder, whose child hands the child runs' results back.
TEST_F(NXChildRunRenameRoad, PartsNameTheFolderTheChildRunsHandThemBackTo)
{
    for (const bool locally : {false, true})
        for (const char* method : kMethods)
        {
            SCOPED_TRACE(std::string(method) + (locally ? " in a local copy" : ""));
            std::vector<std::string> perRoot = {"-RoxLumenSubAssHandling=PerRoot"};
            if (locally)
                perRoot.insert(perRoot.end(), {"-RoxLumenWorkLocally=Always",
                                               "-RoxLumenWorkLocallyIn=" +
                                                   fs::relative(local.Path(), here.Path()).string()});
            for (const auto& entry : fs::directory_iterator(folder.Path()))
                fs::remove_all(entry.path());
            Prepare();
            // The first delivery builds the assembly in child runs, which add the components.
            const RunResult first = Run("first.tsl", perRoot);
            ASSERT_EQ(first.exitCode, 0) << first.output;
            ExpectOnlyTheRealFolder();

            const auto before = ReadFolderFiles(folder.Path());
            std::vector<std::string> options = perRoot;
            options.insert(options.end(),
                           {"-RoxLumenActivateSendTo=Yes", std::string("-RoxLumenRenameMethod=") + method});
            const RunResult renamed = Run("rename.tsl", options);
            ASSERT_EQ(renamed.exitCode, 0) << renamed.output;
            EXPECT_THAT(renamed.output, HasSubstr("Start    processing [FILE RENAME]"));
            EXPECT_THAT(renamed.output, HasSubstr(std::string(method) +
                                                  "(ARR00000000.prt) processed the following file(s):"));
            auto after = ReadFolderFiles(folder.Path());
            // The artificial top part of the two roots is the run's own and made afresh.
            EXPECT_EQ(ChangedFiles(before, folder.Path()),
                      (std::vector<std::string>{"ARR00000000.prt", "WHEEL.prt", "rim.prt"}));
            EXPECT_EQ(after.size(), before.size() + 1); // rim.prt became rim2.prt, beside the run's log
            EXPECT_EQ(after.count("rename.tsl.result.log"), 1u);
            EXPECT_EQ(after["rim2.prt"], before.at("rim.prt"));
            EXPECT_EQ(after["WHEEL.prt"],
                      Replaced(before.at("WHEEL.prt"), "file=\"rim.prt\"", "file=\"rim2.prt\""));
            ExpectOnlyTheRealFolder();

            // The next delivery names the renamed file; a repeat of it changes nothing.
            const RunResult next = Run("next.tsl", perRoot);
            ASSERT_EQ(next.exitCode, 0) << next.output;
            ExpectOnlyTheRealFolder();
            const auto settled = ReadFolderFiles(folder.Path());
            const RunResult repeat = Run("next.tsl", perRoot);
            ASSERT_EQ(repeat.exitCode, 0) << repeat.output;
            EXPECT_EQ(ChangedFiles(settled, folder.Path()), std::vector<std::string>{"next.tsl.result.log"});
            EXPECT_EQ(ReadFolderFiles(folder.Path()).size(), settled.size());
            ExpectOnlyTheRealFolder();
        }
}

// The car of the main road handled in a local copy of its folder (RoxLumenWorkLocally=Always): the program
// started from a folder of its own, on the input and the place of the copy named relatively or absolutely.
// The job in the copy must leave the input folder as the same job without the copy does.
class NXLocalWorkRenameRoad : public ::testing::Test
{
protected:
    static std::string Replaced(const std::string& text, const std::string& from, const std::string& to)
    {
        std::string result = text;
        const size_t at = result.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        if (at != std::string::npos)
            result.replace(at, from.size(), to);
        return result;
    }

    static void Prepare(const TempFolder& dir)
    {
        for (const char* name : {"CAR.prt", "AXLE.prt", "WHEEL.prt", "rim.prt"})
            dir.Write(name, RoadFixture(name));
        const std::string tsl = RoadFixture("assembly.tsl");
        dir.Write("first.tsl", tsl);
        dir.Write("rename.tsl", Replaced(tsl, "Relativepath=\"rim.prt\"",
                                         "Relativepath=\"rim.prt\" J0originalfilename=\"rim2.prt\""));
        dir.Write("next.tsl", Replaced(tsl, "Relativepath=\"rim.prt\"", "Relativepath=\"rim2.prt\""));
    }

    // How the user names the input: relatively from a folder of its own, absolutely, or bare from the input's
    // folder.
    enum class Naming
    {
        Relative,
        Absolute,
        Bare
    };

    RunResult Run(const TempFolder& dir, const std::string& input, bool locally, Naming naming,
                  const std::vector<std::string>& more = {}) const
    {
        const std::string& current = naming == Naming::Bare ? dir.Path() : here.Path();
        auto named = [&](const std::string& path)
        { return naming == Naming::Absolute ? path : fs::relative(path, current).string(); };
        std::vector<std::string> arguments = {"-InFile=" + named(dir.File(input)), "-OutFormat=NX",
                                              "-RoxLumenGotoSleepMode=No"};
        if (locally)
        {
            arguments.push_back("-RoxLumenWorkLocally=Always");
            arguments.push_back("-RoxLumenWorkLocallyIn=" + named(local.Path()));
        }
        arguments.insert(arguments.end(), more.begin(), more.end());
        return RunProgram(MORLEX_EXE, arguments, current, {{"ASAN_OPTIONS", "detect_leaks=0"}});
    }

    // Every file of a folder but the run's log, which holds times, the folder named by a placeholder.
    static std::map<std::string, std::string> Results(const TempFolder& dir)
    {
        std::map<std::string, std::string> results;
        for (const auto& [name, bytes] : ReadFolderEntries(dir.Path()))
            if (!name.ends_with(".tsl.result.log"))
                results[name] = std::regex_replace(bytes, std::regex(dir.Path()), "<folder>");
        return results;
    }

    // Every saved folder of the part files is the input folder, no file names the local copy, and neither
    // the place of the copy nor the current folder keeps anything.
    void ExpectOnlyTheInputFolder() const
    {
        const auto folders = SavedFolders(folder.Path());
        for (const char* product : {"CAR.prt", "AXLE.prt", "WHEEL.prt"})
            EXPECT_EQ(folders.count(product), 1u) << product;
        for (const auto& [name, dirs] : folders)
            for (const std::string& dir : dirs)
                EXPECT_EQ(dir, folder.Path()) << name;
        for (const auto& [name, bytes] : ReadFolderEntries(folder.Path()))
            if (!name.ends_with(".log"))
            {
                EXPECT_EQ(bytes.find("tmpWorkDir"), std::string::npos) << name;
                EXPECT_EQ(bytes.find("tmp_clone_dir_"), std::string::npos) << name;
            }
        EXPECT_EQ(ReadFolderEntries(local.Path()), (std::map<std::string, std::string>{}));
        EXPECT_EQ(ReadFolderEntries(here.Path()), (std::map<std::string, std::string>{}));
    }

    TempFolder folder{"morlex_localrename_"};
    TempFolder local{"morlex_localrename_copy_"};
    TempFolder here{"morlex_cwd_"};
};

// The renamed-away file goes, the exit code and every file are those of the job without the local copy,
// also when the job ends with severe warnings (the fixture's products have no NX assembly entity).
TEST_F(NXLocalWorkRenameRoad, EndsAsTheSameJobWithoutTheLocalCopy)
{
    struct Case
    {
        const char* method;
        std::vector<std::string> options;
        int exitCode;
    };
    const Case cases[] = {
        {"UF_Clone", {}, 0},
        {"NXEdit", {}, 0},
        {"UF_Clone", {"-RoxLumenCustMode=Vantor"}, 203},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.method) + " " + ::testing::PrintToString(c.options));
        TempFolder plain{"morlex_localrename_plain_"};
        for (const auto& entry : fs::directory_iterator(folder.Path()))
            fs::remove_all(entry.path());
        Prepare(folder);
        Prepare(plain);
        std::vector<std::string> options = {"-RoxLumenActivateSendTo=Yes",
                                            std::string("-RoxLumenRenameMethod=") + c.method};
        options.insert(options.end(), c.options.begin(), c.options.end());
        const RunResult without = Run(plain, "rename.tsl", false, Naming::Relative, options);
        ASSERT_EQ(without.exitCode, c.exitCode) << without.output;
        const RunResult with = Run(folder, "rename.tsl", true, Naming::Relative, options);
        EXPECT_EQ(with.exitCode, c.exitCode) << with.output;
        EXPECT_THAT(ReadWholeFile(folder.File("rename.tsl.result.log")),
                    HasSubstr("Trigger a subprocess for 'local work'"));
        EXPECT_THAT(with.output, Not(HasSubstr("Error processing (sub)assembly")));
        EXPECT_THAT(with.output, HasSubstr("has no >j0NXAsm< child"));
        const auto results = Results(folder);
        EXPECT_EQ(results.count("rim.prt"), 0u);
        EXPECT_EQ(results.count("rim2.prt"), 1u);
        EXPECT_EQ(results, Results(plain));
        EXPECT_THAT(ReadWholeFile(folder.File("rename.tsl.result.log")),
                    HasSubstr("Deleting >" + folder.File("rim.prt") +
                              "<, which the job removed from the local working directory"));
        ExpectOnlyTheInputFolder();
    }
}

// A first delivery that adds the components, the rename and the next delivery, which names the renamed file,
// all in the local copy: the parts name the input folder throughout, and a repeat changes nothing.
TEST_F(NXLocalWorkRenameRoad, PartsNameTheInputFolder)
{
    for (const char* method : kMethods)
        for (const Naming naming : {Naming::Relative, Naming::Absolute, Naming::Bare})
        {
            SCOPED_TRACE(std::string(method) + " naming " + std::to_string(static_cast<int>(naming)));
            for (const auto& entry : fs::directory_iterator(folder.Path()))
                fs::remove_all(entry.path());
            Prepare(folder);
            const RunResult first = Run(folder, "first.tsl", true, naming);
            ASSERT_EQ(first.exitCode, 0) << first.output;
            EXPECT_THAT(ReadWholeFile(folder.File("WHEEL.prt")), HasSubstr("file=\"rim.prt\""));
            ExpectOnlyTheInputFolder();

            const auto before = ReadFolderFiles(folder.Path());
            const RunResult renamed =
                Run(folder, "rename.tsl", true, naming,
                    {"-RoxLumenActivateSendTo=Yes", std::string("-RoxLumenRenameMethod=") + method});
            ASSERT_EQ(renamed.exitCode, 0) << renamed.output;
            const auto after = ReadFolderFiles(folder.Path());
            EXPECT_EQ(after.count("rim.prt"), 0u);
            EXPECT_EQ(after.at("rim2.prt"), before.at("rim.prt"));
            EXPECT_EQ(after.at("WHEEL.prt"),
                      Replaced(before.at("WHEEL.prt"), "file=\"rim.prt\"", "file=\"rim2.prt\""));
            ExpectOnlyTheInputFolder();

            const RunResult next = Run(folder, "next.tsl", true, naming);
            ASSERT_EQ(next.exitCode, 0) << next.output;
            EXPECT_THAT(next.output, Not(HasSubstr("Cannot find a node")));
            ExpectOnlyTheInputFolder();
            const auto settled = ReadFolderFiles(folder.Path());
            const RunResult repeat = Run(folder, "next.tsl", true, naming);
            ASSERT_EQ(repeat.exitCode, 0) << repeat.output;
            EXPECT_EQ(ChangedFiles(settled, folder.Path()), std::vector<std::string>{"next.tsl.result.log"});
            EXPECT_EQ(ReadFolderFiles(folder.Path()).size(), settled.size());
            ExpectOnlyTheInputFolder();
        }
}
} // namespace

namespace
{
// A cell using the robot, a geometry part with its kinematics set (the folder robot with a simulation file
// that simulates the robot and a companion) delivered as robot.zip; the PDM sends robot and set as robot2.
class NXKinRenameRoad : public ::testing::Test
{
protected:
    static std::string Part(const std::string& kind, const std::string& body = "")
    {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ZynNXPart format=\"1\" kind=\"" + kind +
               "\">\n" + body + "</ZynNXPart>\n";
    }

    RunResult Run(const TempFolder& dir, std::vector<std::string> arguments)
    {
        arguments.push_back("-RoxLumenUnzipTool=/usr/bin/unzip");
        arguments.push_back("-RoxLumenZipTool=/usr/bin/zip");
        return RunProgram(MORLEX_EXE, arguments, dir.Path(), {{"ASAN_OPTIONS", "detect_leaks=0"}});
    }

    void Prepare(const TempFolder& dir)
    {
        dir.Write("robot.prt", Part("part"));
        dir.Write("cell.prt",
                  Part("product", " <Component id=\"1\" name=\"ROBOT\" file=\"robot.prt\">\n"
                                  "  <Placement rotation=\"1 0 0 0 1 0 0 0 1\" translation=\"0 0 0\" "
                                  "scale=\"1\"/>\n </Component>\n"));
        dir.Write("robot/robot.sim", Part("simulation", "<Reference type=\"8\" file=\"robot.prt\"/>\n"));
        dir.Write("robot/robot.afu", "companion");
        ASSERT_EQ(std::system(("cd '" + dir.Path() + "' && zip -q -r robot.zip robot").c_str()), 0);
        const RunResult reverse = Run(dir, {"-RoxLumenReverse=Yes", "-InFile=" + dir.Path(), "-OutFormat=TSL",
                                            "-OutFile=" + dir.File("assembly.tsl")});
        ASSERT_EQ(reverse.exitCode, 0) << reverse.output;
        fs::remove_all(dir.File("robot"));
        std::string tsl = ReadWholeFile(dir.File("assembly.tsl"));
        tsl = std::regex_replace(tsl, std::regex("J0originalfilename=\"robot\\.(prt|zip)\""),
                                 "J0originalfilename=\"robot2.$1\"");
        dir.Write("assembly.tsl", tsl);
    }

    // Every file of the folder with its content (part files without their saved directories), the archive
    // unpacked into it.
    static std::map<std::string, std::string> Contents(const TempFolder& dir)
    {
        EXPECT_EQ(std::system(("cd '" + dir.Path() + "' && unzip -q robot2.zip -d unpacked").c_str()), 0);
        std::map<std::string, std::string> contents;
        for (const auto& entry : fs::recursive_directory_iterator(dir.Path()))
        {
            const std::string name = fs::relative(entry.path(), dir.Path()).string();
            // The scanner's info files name the folder.
            if (entry.is_regular_file() && !name.ends_with(".log") && !name.ends_with(".tsl") &&
                !name.ends_with(".zip") && !name.starts_with("NXScanner"))
                contents[name] = std::regex_replace(ReadWholeFile(entry.path().string()),
                                                    std::regex(" savedDir=\"[^\"]*\""), "");
        }
        return contents;
    }
};

// The structure dump of a run lists the simulation documents of the set beside the node that carries it.
TEST_F(NXKinRenameRoad, StructureDumpNamesTheSimulationDocuments)
{
    TempFolder dir;
    Prepare(dir);
    const RunResult run = Run(dir, {"-InFile=" + dir.File("assembly.tsl"), "-OutFormat=NX",
                                    "-RoxLumenVerbosity=Info", "-RoxLumenGotoSleepMode=No"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_THAT(ReadWholeFile(dir.File("assembly.tsl.result.log")),
                HasSubstr("simdoc       = " + dir.File("robot/robot.sim") + "\n"));
}

TEST_F(NXKinRenameRoad, CloneAndReferenceEditingRenameTheSetAlike)
{
    std::map<std::string, std::map<std::string, std::string>> contents;
    for (const char* method : kMethods)
    {
        SCOPED_TRACE(method);
        TempFolder dir;
        Prepare(dir);
        const RunResult run =
            Run(dir, {"-InFile=" + dir.File("assembly.tsl"), "-OutFormat=NX", "-RoxLumenActivateSendTo=Yes",
                      std::string("-RoxLumenRenameMethod=") + method, "-RoxLumenVerbosity=Info",
                      "-RoxLumenWriteTslFile=" + dir.File("back.tsl"), "-RoxLumenGotoSleepMode=No"});
        ASSERT_EQ(run.exitCode, 0) << run.output;
        EXPECT_THAT(run.output, Not(HasSubstr("SEVERE")));
        // The cell names the folder the renamed robot lies in.
        EXPECT_THAT(ReadWholeFile(dir.File("cell.prt")),
                    HasSubstr("file=\"robot2.prt\" savedDir=\"" + dir.Path() + "\""));
        contents[method] = Contents(dir);
        EXPECT_THAT(contents[method]["unpacked/robot2/robot2.sim"], HasSubstr("file=\"robot2.prt\""));
        EXPECT_THAT(contents[method]["cell.prt"], HasSubstr("file=\"robot2.prt\""));
        EXPECT_EQ(contents[method]["unpacked/robot2/robot.afu"], "companion");
        std::set<std::string> left;
        for (const auto& entry : fs::directory_iterator(dir.Path()))
            left.insert(entry.path().filename().string());
        EXPECT_EQ(left,
                  (std::set<std::string>{"NXScannerOrphanProductFiles.txt", "NXScannerRootProductFiles.txt",
                                         "assembly.tsl", "assembly.tsl.result.log", "back.tsl", "cell.prt",
                                         "result.log", "robot2.prt", "robot2.zip", "unpacked"}));
    }
    EXPECT_EQ(contents["UF_Clone"], contents["NXEdit"]);
}
} // namespace
