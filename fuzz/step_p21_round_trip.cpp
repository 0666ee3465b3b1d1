// Round trip of the STEP toolkit's ISO 10303-21 writer and reader: a model that reads is written, the
// written file reads again to the same instances and values, and writing that model gives the same bytes.
#include "FuzzSupport.h"
#include "StepP21Reader.h"
#include "StepP21Writer.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace
{
// Binary mode keeps line ends as they are on disk, so the comparison of the two written files is
// byte for byte. A file that cannot be opened gives the empty string.
std::string ReadBack(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The model's name index counts from 1, with 0 for no name: 3 picks typeNames[2], 0 gives "". The
// text is compared because an index has meaning only within its own model.
std::string TypeNameOf(const StepModel& model, const StepValue& value)
{
    const std::uint32_t name = model.TypeNameOf(value);
    return name ? model.typeNames[name - 1] : "";
}

// A real the format cannot spell is written as 0.
double Written(double value)
{
    return std::isfinite(value) ? value : 0.0;
}

// The order of the arguments matters: x comes from the model that was written, y from the one read
// back. Only y may carry an added type, and only x goes through Written.
bool SameValue(const StepModel& a, const StepValue& x, const StepModel& b, const StepValue& y, int depth = 0)
{
    // Bounds the recursion through lists and typed values; anything nested deeper counts as equal.
    if (depth > StepP21Reader::kMaxDepth)
        return true;
    // The writer types a bare measure value by its measure entity.
    if (x.kind != StepValueKind::Typed && y.kind == StepValueKind::Typed)
        return SameValue(a, x, b, b.typed[y.typed].value, depth + 1);
    if (x.kind != y.kind)
        return false;
    switch (x.kind)
    {
    case StepValueKind::Integer:
        return x.integer == y.integer;
    case StepValueKind::Real:
        // An infinite x.real therefore matches a y.real of 0.0.
        return Written(x.real) == y.real;
    case StepValueKind::String:
    case StepValueKind::Binary:
    case StepValueKind::Enum:
        return a.Text(x) == b.Text(y);
    case StepValueKind::Ref:
        // Each ref is a position counted from 1 in its own model, so the instance numbers behind
        // the refs are compared.
        return a.instances[x.ref - 1].number == b.instances[y.ref - 1].number;
    case StepValueKind::Dangling:
        return x.number == y.number;
    case StepValueKind::Typed:
        return TypeNameOf(a, x) == TypeNameOf(b, y) &&
               SameValue(a, a.typed[x.typed].value, b, b.typed[y.typed].value, depth + 1);
    case StepValueKind::List:
    {
        const auto xs = a.Members(x.list);
        const auto ys = b.Members(y.list);
        // Must precede the loop, which indexes ys by the size of xs.
        if (xs.size() != ys.size())
            return false;
        for (std::size_t i = 0; i < xs.size(); ++i)
            if (!SameValue(a, xs[i], b, ys[i], depth + 1))
                return false;
        return true;
    }
    // For the remaining kinds an equal kind is enough.
    default:
        return true;
    }
}

// Two parts give a text such as "A/2 B/1 "; the failure message relies on the space at the end.
std::string Names(const StepRecordType& type)
{
    std::string names;
    for (const StepPart& part : type.parts)
        names += part.name + "/" + std::to_string(part.count) + " ";
    return names;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::Scope scope;
    const std::string input(reinterpret_cast<const char*>(data), size);
    StepModel first;
    if (StepP21Reader::Read(input, first) != SC_OK)
        return 0;
    const std::string firstPath = fuzz::ScratchDir() + "/first.stp";
    FUZZ_CHECK(StepP21Writer::Write(first, firstPath) == FM_OK, fuzz::Show(input));
    const std::string written = ReadBack(firstPath);
    StepModel second;
    FUZZ_CHECK(StepP21Reader::Read(written, second) == SC_OK,
               fuzz::Show(input) + "\nwritten " + fuzz::Show(written));
    // The loop below indexes both models by the first one's count.
    FUZZ_CHECK(first.instances.size() == second.instances.size(), fuzz::Show(written));
    // Instances are paired by position, so their order has to survive as well as their numbers.
    for (std::size_t i = 0; i < first.instances.size(); ++i)
    {
        const StepInstance& x = first.instances[i];
        const StepInstance& y = second.instances[i];
        const StepRecordType& xType = first.TypeOf(x);
        const StepRecordType& yType = second.TypeOf(y);
        FUZZ_CHECK(x.number == y.number && Names(xType) == Names(yType),
                   "#" + std::to_string(x.number) + " " + Names(xType) + "became " + Names(yType) +
                       fuzz::Show(written));
        // The bound comes from xType but also indexes the attributes of y, after the part names
        // and counts were compared.
        for (std::uint32_t a = 0; a < xType.attrCount; ++a)
            FUZZ_CHECK(SameValue(first, first.Attrs(x)[a], second, second.Attrs(y)[a]),
                       "#" + std::to_string(x.number) + " attribute " + std::to_string(a) + "\ninput " +
                           fuzz::Show(input) + "\nwritten " + fuzz::Show(written));
    }
    const std::string secondPath = fuzz::ScratchDir() + "/second.stp";
    FUZZ_CHECK(StepP21Writer::Write(second, secondPath) == FM_OK, fuzz::Show(written));
    // The comparison is with the first written file, not the input, whose layout may differ from
    // the writer's.
    FUZZ_CHECK(ReadBack(secondPath) == written,
               fuzz::Show(written) + "\nthen " + fuzz::Show(ReadBack(secondPath)));
    return 0;
}
