/*
 * Runs the toolkit around a test and moves models between memory and ISO 10303-21 files. SetUp has
 * to succeed before the model helpers are used, because they work on the toolkit it starts. A text
 * to be read goes into a file in temp, through the scanner, and comes back as the model found
 * under that file's path. The two counting functions build maps of the same form, one from raw
 * text and one from a model, so that a test can compare them directly. RunOracle puts a file to a
 * separate program and collects its answers.
 */
#include "StepTestSupport.h"

#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <regex>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

// POSIX leaves the declaration of this variable to the program. RunOracle passes it on so that the
// child gets the test's own environment.
extern char** environ;

void StepToolkitTest::SetUp()
{
    // A failed ASSERT leaves SetUp and skips the test body, yet TearDown still runs; session is
    // then still 0 if the toolkit did not start.
    ASSERT_EQ(GN_INI(ConfigPath().c_str()), 0);
    session = sdaiOpenSession();
    ASSERT_EQ(sdaiErrorQuery(), 0);
}

void StepToolkitTest::TearDown()
{
    sdaiCloseSession(session);
    GN_SHD();
}

std::string StepToolkitTest::ConfigPath()
{
    return std::string(MORLEX_FIXTURES_DIR) + "/steptoolkit/toolkit.cfg";
}

SdaiModel StepToolkitTest::NewModel(const std::string& name)
{
    CD_Key key = 0;
    // EXPECT rather than ASSERT, since a failing ASSERT returns without a value and does not
    // compile in a function that has a result.
    EXPECT_EQ(CD_011("", name.c_str(), "repository000000", &key), 0);
    EXPECT_EQ(CD_022(&key, "AUTOMOTIVE_DESIGN { 1 0 10303 214 1 1 1 1 }"), 0);
    return CD_ModelIdOfKey(key);
}

int StepToolkitTest::ReadFile(const std::string& path, SdaiModel* model)
{
    int code = sc_stp(path.c_str(), path.c_str(), path.c_str());
    if (code != 0 || !model)
        return code;
    // The newest model of that name is the one just read.
    CD_Key key = 0;
    // Stays 0 while no model bears the path as its name. The walk starts from key 0, and CD_016
    // puts the next key into the variable it was given.
    CD_Key found = 0;
    while (CD_016(&key, &key) == 0)
    {
        char repository[CD_TEXT_SIZE], name[CD_TEXT_SIZE], header[CD_TEXT_SIZE], schema[CD_TEXT_SIZE];
        int open = 0, flag = 0;
        EXPECT_EQ(CD_017(&key, repository, name, header, schema, &open, &flag), 0);
        if (path == name)
            found = key;
    }
    EXPECT_NE(found, 0u);
    EXPECT_EQ(CD_012("w", &found), 0);
    *model = CD_ModelIdOfKey(found);
    return code;
}

int StepToolkitTest::ReadText(const std::string& text, SdaiModel* model)
{
    // Shared by the tests of one process, so texts get different file names and ReadFile, which
    // searches by path, can tell their models apart.
    static int serial = 0;
    return ReadFile(temp.Write("input" + std::to_string(++serial) + ".stp", text), model);
}

int StepToolkitTest::WriteModel(SdaiModel model, const std::string& path)
{
    CD_Key key = 0;
    // The formatter takes a model name and a repository instead of an id, so both are looked up
    // through the key.
    CD_SplitId(model, &key, nullptr);
    char repository[CD_TEXT_SIZE], name[CD_TEXT_SIZE], header[CD_TEXT_SIZE], schema[CD_TEXT_SIZE];
    int open = 0, flag = 0;
    EXPECT_EQ(CD_017(&key, repository, name, header, schema, &open, &flag), 0);
    return fm_stp(name, repository, path.c_str());
}

std::string FileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string SamplePath(const std::string& name)
{
    const std::string folder = MORLEX_STEP_SAMPLES;
    // The failure is not fatal: the path is still returned, and whether the file itself exists is
    // left to the caller.
    if (!std::filesystem::is_directory(folder))
        ADD_FAILURE() << "the STEP sample folder is missing: " << folder;
    return folder + "/" + name;
}

std::vector<std::string> SampleNames()
{
    return {"as1-oc-214.stp", "io1-cm-214.stp", "dm1-id-214.stp"};
}

std::map<std::string, int> CountsFromText(const std::string& text)
{
    // The text must have a line starting with DATA; without one, substr throws std::out_of_range.
    // Cutting there keeps header statements out of the search.
    std::map<std::string, int> counts;
    // Instances start a statement: "#12 = NAME(" or "#12 = ( A(...) B(...) )".
    std::string data = text.substr(text.find("\nDATA"));
    // The semicolon is the end of the statement before, "DATA;" for the first instance, so a
    // reference such as "(#5" does not match. Group 1 is empty for a simple instance and "(" for a
    // complex one.
    std::regex start(R"(;\s*#\d+\s*=\s*(\(?)\s*([A-Za-z_0-9]+))");
    for (auto it = std::sregex_iterator(data.begin() + static_cast<long>(data.find(';')), data.end(), start);
         it != std::sregex_iterator(); ++it)
    {
        std::string name = (*it)[2];
        for (char& c : name)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if ((*it)[1].length() == 0)
        {
            ++counts[name];
            continue;
        }
        // Complex: the record names at nesting level one, up to the closing parenthesis.
        std::size_t pos =
            static_cast<std::size_t>(it->position(0)) + data.find(';') + it->length(0) - (*it)[2].length();
        std::vector<std::string> names;
        // The match has already consumed the outer parenthesis. In
        // "(LENGTH_UNIT()SI_UNIT(.MILLI.,.METRE.))" the two names are read at level 1, while MILLI
        // and METRE stand at level 2 and are passed over.
        int level = 1;
        std::string word;
        bool inString = false;
        for (; pos < data.size() && level > 0; ++pos)
        {
            char c = data[pos];
            // A doubled apostrophe flips the flag twice and so leaves the string open, which keeps
            // parentheses inside strings from changing the level.
            if (c == '\'')
                inString = !inString;
            if (inString)
                continue;
            if (level == 1 && (std::isalnum(static_cast<unsigned char>(c)) || c == '_'))
                word += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            else if (!word.empty())
            {
                names.push_back(word);
                word.clear();
            }
            if (c == '(')
                ++level;
            else if (c == ')')
                --level;
        }
        // Partial records go in the byte order of their upper-case names, as files write them.
        std::sort(names.begin(), names.end(),
                  [](std::string a, std::string b)
                  {
                      // Case matters because of the underscore: it sorts after the letters in
                      // upper case but before them in lower case, so AB precedes A_B while a_b
                      // precedes ab.
                      for (char& c : a)
                          c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
                      for (char& c : b)
                          c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
                      return a < b;
                  });
        std::string joined;
        for (const std::string& n : names)
            joined += (joined.empty() ? "" : ",") + n;
        ++counts[joined];
    }
    return counts;
}

std::map<std::string, int> CountsFromModel(SdaiModel model)
{
    std::map<std::string, int> counts;
    CD_Key modelKey = 0;
    CD_SplitId(model, &modelKey, nullptr);
    for (CD_Key key = 1;; ++key)
    {
        char head[CD_TEXT_SIZE], entity[CD_TEXT_SIZE], text[CD_TEXT_SIZE];
        int code = CD_071(&modelKey, &key, head, entity, text);
        if (code == CD_NO_INSTANCE)
            break;
        EXPECT_EQ(code, 0);
        ++counts[entity];
    }
    return counts;
}

bool OracleAvailable()
{
#ifdef MORLEX_STEP_ORACLE
    return true;
#else
    return false;
#endif
}

OracleResult RunOracle(const std::string& path)
{
    OracleResult result;
#ifdef MORLEX_STEP_ORACLE
    int fds[2];
    if (::pipe(fds) != 0)
        return result;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child writes its standard output into the pipe, and its error messages are dropped so
    // they cannot be taken for result lines.
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::string program = MORLEX_STEP_ORACLE;
    std::string mode = "read";
    std::string file = path;
    char* argv[] = {program.data(), mode.data(), file.data(), nullptr};
    pid_t child = 0;
    int spawned = ::posix_spawn(&child, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    // The parent's write end had to be closed first, or read would never report the end. The pipe
    // is emptied before waitpid because a child facing a full pipe would block and not exit.
    std::string output;
    char buffer[4096];
    ssize_t got = 0;
    while ((got = ::read(fds[0], buffer, sizeof buffer)) > 0)
        output.append(buffer, static_cast<std::size_t>(got));
    ::close(fds[0]);
    // Checked only now so that both pipe ends are closed after a failed start too; there is no
    // child to wait for.
    if (spawned != 0)
        return result;
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child ended by a signal gives -1, the same as one that never started.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::istringstream lines(output);
    std::string line;
    while (std::getline(lines, line))
    {
        // Only the first blank separates, so "key a b" gives the value "a b"; a line without a
        // blank is ignored.
        std::size_t blank = line.find(' ');
        if (blank != std::string::npos)
            result.values[line.substr(0, blank)] = line.substr(blank + 1);
    }
#else
    (void)path;
#endif
    return result;
}
