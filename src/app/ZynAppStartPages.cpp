#include "ZynAppStartPages.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <link.h>
#include <string>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace
{
struct Range
{
    uintptr_t from = 0;
    uintptr_t to = 0;
};

// Gives back the whole pages of [from, to) that lie outside `keep`.
size_t ReleaseOutside(uintptr_t from, uintptr_t to, Range keep, uintptr_t page)
{
    size_t released = 0;
    auto release = [&](uintptr_t a, uintptr_t b)
    {
        a = (a + page - 1) / page * page;
        b = b / page * page;
        if (b > a && madvise(reinterpret_cast<void*>(a), b - a, MADV_DONTNEED) == 0)
            released += b - a;
    };
    if (keep.to <= from || keep.from >= to)
        release(from, to);
    else
    {
        release(from, keep.from);
        release(keep.to, to);
    }
    return released;
}

bool UnderDebugger()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("TracerPid:", 0) == 0)
            return line.find_first_not_of("\t 0", 10) != std::string::npos;
    return false;
}

// An object with text relocations had its code pages written by the loader: those pages exist only in
// memory, and giving them back would bring the unrelocated code back from the file.
bool HasTextRelocations(const dl_phdr_info* info)
{
    for (int i = 0; i < info->dlpi_phnum; ++i)
    {
        const ElfW(Phdr)& header = info->dlpi_phdr[i];
        if (header.p_type != PT_DYNAMIC)
            continue;
        const auto* entry = reinterpret_cast<const ElfW(Dyn)*>(info->dlpi_addr + header.p_vaddr);
        for (; entry->d_tag != DT_NULL; ++entry)
            if (entry->d_tag == DT_TEXTREL ||
                (entry->d_tag == DT_FLAGS && (entry->d_un.d_val & DF_TEXTREL) != 0))
                return true;
    }
    return false;
}

struct Scope
{
    bool programOnly = false;
    size_t released = 0;
};

int ReleaseObject(dl_phdr_info* info, size_t, void* data)
{
    auto& scope = *static_cast<Scope*>(data);
    // The program itself is the object without a name.
    if (scope.programOnly && info->dlpi_name && *info->dlpi_name)
        return 0;
    // The kernel's virtual library has no file to read its pages from again.
    if (info->dlpi_name && std::strstr(info->dlpi_name, "linux-vdso"))
        return 0;
    if (HasTextRelocations(info))
        return 0;
    const auto page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    Range relro;
    for (int i = 0; i < info->dlpi_phnum; ++i)
    {
        const ElfW(Phdr)& header = info->dlpi_phdr[i];
        if (header.p_type == PT_GNU_RELRO)
        {
            relro.from = (info->dlpi_addr + header.p_vaddr) / page * page;
            relro.to = (info->dlpi_addr + header.p_vaddr + header.p_memsz + page - 1) / page * page;
        }
    }
    // The program headers lie in the first read-only segment: all of them are read before any page is given
    // back, since reading one afterwards would bring that page and its neighbours back for the whole run.
    std::vector<Range> readOnly;
    for (int i = 0; i < info->dlpi_phnum; ++i)
    {
        const ElfW(Phdr)& header = info->dlpi_phdr[i];
        if (header.p_type != PT_LOAD || (header.p_flags & PF_W) != 0)
            continue;
        const uintptr_t from = info->dlpi_addr + header.p_vaddr;
        readOnly.push_back({from, from + header.p_filesz});
    }
    for (const Range& segment : readOnly)
        scope.released += ReleaseOutside(segment.from, segment.to, relro, page);
    return 0;
}

size_t ReleaseIn(bool programOnly)
{
    if (UnderDebugger())
        return 0;
    Scope scope;
    scope.programOnly = programOnly;
    dl_iterate_phdr(&ReleaseObject, &scope);
    return scope.released;
}
} // namespace

size_t ZynAppStartPages::Release()
{
    return ReleaseIn(false);
}

size_t ZynAppStartPages::ReleaseProgram()
{
    return ReleaseIn(true);
}
