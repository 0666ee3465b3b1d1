#include "ZynStackTraceDumper.h"
#include "ZynStringBuffer.h"
#include "ZynStringTools.h"
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cxxabi.h>
#include <dlfcn.h>
#include <elf.h>
#include <execinfo.h>
#include <fcntl.h>
#include <string>
#include <sys/mman.h>
#include <sys/stat.h>
#include <ucontext.h>
#include <unistd.h>
#include <vector>

namespace
{
const int kMaxFrames = 100;

// The function a frame address lies in, as dladdr names it: the name as linked and the function's start.
struct FrameSymbol
{
    const char* name = nullptr;
    const void* start = nullptr;
};

// The program's own symbol table, read from its file on the first trace. The program keeps its functions
// out of its dynamic symbol table, which every run would otherwise keep resident for the loader's look-ups;
// a trace names them from here by the rules dladdr applies to that table.
struct ProgramSymbols
{
    const Elf64_Sym* symbols = nullptr;
    size_t count = 0;
    const char* names = nullptr;
    size_t namesSize = 0;
    uintptr_t firstLoad = 0; // the address the program's first segment is linked at

    ProgramSymbols()
    {
        const int fd = open("/proc/self/exe", O_RDONLY | O_CLOEXEC);
        struct stat status{};
        if (fd < 0)
            return;
        void* mapped = fstat(fd, &status) == 0 && status.st_size > 0
                           ? mmap(nullptr, static_cast<size_t>(status.st_size), PROT_READ, MAP_PRIVATE, fd, 0)
                           : MAP_FAILED;
        close(fd);
        if (mapped != MAP_FAILED)
            Read(static_cast<const char*>(mapped), static_cast<size_t>(status.st_size));
    }

    // The mapping stays for the rest of the process: a process that dumped one trace may dump more.
    void Read(const char* file, size_t size)
    {
        const auto* header = reinterpret_cast<const Elf64_Ehdr*>(file);
        if (size < sizeof(Elf64_Ehdr) || std::memcmp(header->e_ident, ELFMAG, SELFMAG) != 0 ||
            header->e_ident[EI_CLASS] != ELFCLASS64 || header->e_shentsize != sizeof(Elf64_Shdr) ||
            header->e_shoff + header->e_shnum * sizeof(Elf64_Shdr) > size ||
            header->e_phoff + header->e_phnum * sizeof(Elf64_Phdr) > size)
            return;
        const auto* segments = reinterpret_cast<const Elf64_Phdr*>(file + header->e_phoff);
        for (const Elf64_Phdr* segment = segments; segment != segments + header->e_phnum; ++segment)
            if (segment->p_type == PT_LOAD)
            {
                firstLoad = segment->p_vaddr & ~(static_cast<uintptr_t>(sysconf(_SC_PAGESIZE)) - 1);
                break;
            }
        const auto* sections = reinterpret_cast<const Elf64_Shdr*>(file + header->e_shoff);
        for (const Elf64_Shdr* section = sections; section != sections + header->e_shnum; ++section)
        {
            if (section->sh_type != SHT_SYMTAB || section->sh_link >= header->e_shnum)
                continue;
            const Elf64_Shdr& strings = sections[section->sh_link];
            if (section->sh_offset + section->sh_size > size || strings.sh_offset + strings.sh_size > size)
                return;
            symbols = reinterpret_cast<const Elf64_Sym*>(file + section->sh_offset);
            count = section->sh_size / sizeof(Elf64_Sym);
            names = file + strings.sh_offset;
            namesSize = strings.sh_size;
            return;
        }
    }

    // The symbols an exported build puts in its dynamic symbol table: defined, global and visible.
    static bool Exported(const Elf64_Sym& symbol)
    {
        const unsigned binding = ELF64_ST_BIND(symbol.st_info);
        const unsigned visibility = ELF64_ST_VISIBILITY(symbol.st_other);
        return (binding == STB_GLOBAL || binding == STB_WEAK || binding == STB_GNU_UNIQUE) &&
               (visibility == STV_DEFAULT || visibility == STV_PROTECTED) && symbol.st_shndx != SHN_UNDEF &&
               symbol.st_shndx != SHN_ABS && ELF64_ST_TYPE(symbol.st_info) != STT_TLS;
    }

    // As dladdr: the symbol whose extent holds the linked address (a sizeless one only at its own address),
    // the one starting last where several do.
    const Elf64_Sym* Find(uintptr_t linked) const
    {
        const Elf64_Sym* match = nullptr;
        for (const Elf64_Sym* symbol = symbols; symbol != symbols + count; ++symbol)
            if (Exported(*symbol) && linked >= symbol->st_value &&
                (symbol->st_size == 0 ? linked == symbol->st_value : linked < symbol->st_value + symbol->st_size) &&
                (!match || match->st_value < symbol->st_value) && symbol->st_name != 0 &&
                symbol->st_name < namesSize)
                match = symbol;
        return match;
    }
};

// Frames in the program are named from its symbol table, frames in the shared libraries from theirs.
FrameSymbol SymbolAt(const void* address)
{
    Dl_info info{};
    if (dladdr(address, &info) == 0)
        return {};
    Dl_info program{};
    if (dladdr(reinterpret_cast<const void*>(&SymbolAt), &program) == 0 || info.dli_fbase != program.dli_fbase)
        return {info.dli_sname, info.dli_saddr};
    static const ProgramSymbols symbols;
    const uintptr_t bias = reinterpret_cast<uintptr_t>(program.dli_fbase) - symbols.firstLoad;
    const Elf64_Sym* symbol = symbols.Find(reinterpret_cast<uintptr_t>(address) - bias);
    if (!symbol)
        return {};
    return {symbols.names + symbol->st_name, reinterpret_cast<const void*>(bias + symbol->st_value)};
}

std::string FunctionName(void* address)
{
    const FrameSymbol symbol = SymbolAt(address);
    if (!symbol.name)
        return "(Function name unavailable)";
    int status = 0;
    char* demangled = abi::__cxa_demangle(symbol.name, nullptr, nullptr, &status);
    const std::string name = status == 0 && demangled ? demangled : symbol.name;
    std::free(demangled);
    return name;
}

// Without line information a frame shows its name and " :".
std::string FrameLine(void* address)
{
    return ZynStringTools::FillUp(FunctionName(address), 50) + " :\n";
}

// Frame lines go to standard output on purpose: the dump must show even when the log is gone.
void WriteFrame(const std::string& line, ZynIStringBuffer* sink)
{
    std::fputs(line.c_str(), stdout);
    if (sink)
        sink->Append(line.c_str());
    else
        std::fputs(line.c_str(), stdout);
}

// The frames of the calling thread's own stack from the frame at which pc stands, at most kMaxFrames. A
// context taken in a signal handler lies on this stack below the handler's frames: the walk is anchored at
// the frame of pc, or else at the frame of the function that holds pc. A pc found nowhere on the stack
// gives its one frame.
std::vector<void*> FramesFrom(void* pc)
{
    const int room = kMaxFrames + 64;
    std::vector<void*> frames(room);
    frames.resize(static_cast<size_t>(backtrace(frames.data(), room)));
    auto anchor = std::find(frames.begin(), frames.end(), pc);
    const void* wanted = anchor == frames.end() ? SymbolAt(pc).start : nullptr;
    if (wanted)
        anchor = std::find_if(frames.begin(), frames.end(),
                              [&](void* frame) { return SymbolAt(frame).start == wanted; });
    if (anchor == frames.end())
        return {pc};
    std::vector<void*> walked(anchor, frames.end());
    walked.front() = pc;
    if (walked.size() > static_cast<size_t>(kMaxFrames))
        walked.resize(kMaxFrames);
    return walked;
}
} // namespace

int LoadDebugHelpLibrary()
{
    // The unwinder is loaded on the first walk: done here once, so that a walk from a signal handler
    // loads nothing.
    static const int loaded = []()
    {
        void* frame = nullptr;
        backtrace(&frame, 1);
        return 1;
    }();
    return loaded;
}

int CollectStackTrace(ZynIStringBuffer* sink)
{
    if (!sink || !LoadDebugHelpLibrary())
        return 0;
    void* frames[kMaxFrames];
    const int count = backtrace(frames, kMaxFrames);
    for (int index = 0; index < count; ++index)
        WriteFrame(FrameLine(frames[index]), sink);
    std::fflush(stdout);
    return 0;
}

int CollectStackTraceOfContext(const void* context)
{
    if (!context || !LoadDebugHelpLibrary())
        return 0;
#if defined(__x86_64__)
    const ucontext_t* registers = static_cast<const ucontext_t*>(context);
    void* address = reinterpret_cast<void*>(registers->uc_mcontext.gregs[REG_RIP]);
    for (void* frame : FramesFrom(address))
        WriteFrame(FrameLine(frame), nullptr);
    std::fflush(stdout);
#endif
    return 0;
}

int ZynStackTraceDumper::Dump(ZynIStringBuffer* sink)
{
    return CollectStackTrace(sink);
}
