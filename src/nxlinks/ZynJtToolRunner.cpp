/*
 * Holds the steps that JT tool runners have in common: finding the tool, checking input and output
 * paths, splitting options and making the call under a time-out. A runner fetches its paths here
 * first and then passes the finished argument list to RunTimed. The one shared state is the
 * replaceable call in TestCall, which is empty by default and then leaves the work to RealCall.
 */
#include "ZynJtToolRunner.h"
#include "ZynFileTools.h"
#include "ZynOptionList.h"
#include "ZynRoxLumen.h"
#include "ZynStringTools.h"
#include "ZynSystemTools.h"
#include "ZynToolTimeout.h"

namespace
{
ZynJtToolRunner::Call& TestCall()
{
    // Created on first use, so it does not depend on the order in which static objects are
    // initialised.
    static ZynJtToolRunner::Call call;
    return call;
}

int RealCall(const std::vector<std::string>& arguments)
{
    return ZynSystemTools::Execute(arguments, ZynSystemTools::ZYN_SYS_WAIT);
}
} // namespace

std::string ZynJtToolRunner::ToolPath(const std::string& relPathOption)
{
    const std::string dir = ZynFileTools::GetDirectoryPath(gRoxLumen.GetExecutable());
    return ZynSystemTools::GetUniquePath(ZynSystemTools::TrimPathDelim(dir) + ZynSystemTools::PathDelimStr() +
                                         ZynOptionList::Text(relPathOption));
}

std::string ZynJtToolRunner::CheckedPath(const std::string& operation, const std::string& path, int shortPath,
                                         int abortCode)
{
    const std::string stored = ZynSystemTools::GetUniquePath(path, shortPath);
    // The test uses the normalised path, the same text that the runner stores and hands to the
    // tool.
    if (ZynFileTools::Exists(stored))
        return stored;
    const std::string message = operation + " - >" + stored + "< does not exist";
    if (abortCode)
        gRoxLumen.AbortWithCode(abortCode, message);
    else
        gRoxLumen.Abort(message);
    return stored;
}

std::string ZynJtToolRunner::OutputPath(const std::string& operation, const std::string& path, int shortPath)
{
    const std::string dir = ZynFileTools::GetPath(path);
    if (!ZynFileTools::DirectoryExists(dir))
        gRoxLumen.Abort(operation + " - >" + dir + "< does not exist");
    // Only the directory takes the short-path flag; the file name is normalised separately and
    // appended.
    const std::string output = ZynSystemTools::TrimPathDelim(ZynSystemTools::GetUniquePath(dir, shortPath)) +
                               ZynSystemTools::PathDelimStr() +
                               ZynSystemTools::GetUniquePath(ZynFileTools::GetFileName(path));
    if (ZynFileTools::Exists(output))
    {
        gRoxLumen.InfoMessage(operation + " - >" + output + "< does exist, removing it...");
        ZynFileTools::RemoveFile(output);
    }
    return output;
}

int ZynJtToolRunner::RunTimed(const std::vector<std::string>& arguments, const std::string& timeoutOption)
{
    // Needs a name to live until the return: an unnamed temporary would be gone before the tool
    // starts.
    const ZynToolTimeout timeout(timeoutOption, 0);
    return TestCall() ? TestCall()(arguments) : RealCall(arguments);
}

std::vector<std::string> ZynJtToolRunner::OptionWords(const std::string& options)
{
    return ZynSystemTools::SplitCommandLine(options);
}

void ZynJtToolRunner::SetCallForTests(Call call)
{
    TestCall() = std::move(call);
}
