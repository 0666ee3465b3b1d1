// Files of typed binary values (ZynBinaryFile). First input byte: even, the rest is a file that is read
// as strings until one fails, then scanned for runs of letters; odd, the rest is a list of values (a
// type byte, then the value's bytes) that the target writes and reads back.
// Promised: reading asks for no more memory than the file holds; a run of letters holds only letters,
// is long enough and stands in the file; every value written reads back the same, a string up to its
// first zero byte.
#include "FuzzSupport.h"
#include "ZynBinaryFile.h"
#include "ZynError.h"
#include <algorithm>
#include <bit>
#include <cstring>
#include <variant>

namespace
{
using Value = std::variant<int, float, double, uint64_t, char, std::string>;

template <typename T> T Take(const std::string& bytes, size_t& pos)
{
    T value{};
    unsigned char raw[sizeof(T)] = {};
    for (size_t i = 0; i < sizeof(T) && pos < bytes.size(); ++i)
        raw[i] = static_cast<unsigned char>(bytes[pos++]);
    std::memcpy(&value, raw, sizeof(T));
    return value;
}

std::vector<Value> Values(const std::string& bytes)
{
    std::vector<Value> values;
    size_t pos = 0;
    while (pos < bytes.size() && values.size() < 64)
    {
        switch (static_cast<unsigned char>(bytes[pos++]) % 6)
        {
        case 0:
            values.emplace_back(Take<int>(bytes, pos));
            break;
        case 1:
            values.emplace_back(Take<float>(bytes, pos));
            break;
        case 2:
            values.emplace_back(Take<double>(bytes, pos));
            break;
        case 3:
            values.emplace_back(Take<uint64_t>(bytes, pos));
            break;
        case 4:
            values.emplace_back(Take<char>(bytes, pos));
            break;
        default:
        {
            const size_t length = std::min<size_t>(Take<unsigned char>(bytes, pos), bytes.size() - pos);
            values.emplace_back(bytes.substr(pos, length));
            pos += length;
            break;
        }
        }
    }
    return values;
}

// Bitwise, so that a NaN compares equal to itself.
template <typename T> bool SameBits(T a, T b)
{
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

void Write(ZynBinaryFile& file, const Value& value)
{
    std::visit(
        [&file](const auto& v)
        {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, int>)
                file.WriteInteger(v);
            else if constexpr (std::is_same_v<T, float>)
                file.WriteFloat(v);
            else if constexpr (std::is_same_v<T, double>)
                file.WriteDouble(v);
            else if constexpr (std::is_same_v<T, uint64_t>)
                file.WriteSizeT(v);
            else if constexpr (std::is_same_v<T, char>)
                file.WriteChar(v);
            else
                file.WriteString(v);
        },
        value);
}

// Reads the next value of the same type as expected; true when it is the same.
bool ReadsBack(ZynBinaryFile& file, const Value& expected)
{
    return std::visit(
        [&file](const auto& v)
        {
            using T = std::decay_t<decltype(v)>;
            T read{};
            int ok = 0;
            if constexpr (std::is_same_v<T, int>)
                ok = file.ReadInteger(read);
            else if constexpr (std::is_same_v<T, float>)
                ok = file.ReadFloat(read);
            else if constexpr (std::is_same_v<T, double>)
                ok = file.ReadDouble(read);
            else if constexpr (std::is_same_v<T, uint64_t>)
                ok = file.ReadSizeT(read);
            else if constexpr (std::is_same_v<T, char>)
                ok = file.ReadChar(read);
            else
            {
                ok = file.ReadString(read);
                return ok == 1 && read == v.substr(0, v.find('\0'));
            }
            return ok == 1 && SameBits(read, v);
        },
        expected);
}

// The bytes the format gives a value: numbers most significant byte first, a string as its 32-bit length
// and its bytes.
std::string Layout(const Value& value)
{
    return std::visit(
        [](const auto& v)
        {
            using T = std::decay_t<decltype(v)>;
            auto bigEndian = [](const void* raw, size_t size)
            {
                std::string bytes(static_cast<const char*>(raw), size);
                if constexpr (std::endian::native == std::endian::little)
                    std::reverse(bytes.begin(), bytes.end());
                return bytes;
            };
            if constexpr (std::is_same_v<T, std::string>)
            {
                const int32_t length = static_cast<int32_t>(v.size());
                return bigEndian(&length, 4) + v;
            }
            else
                return bigEndian(&v, sizeof v);
        },
        value);
}

bool IsLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0 || size > 8192)
        return 0;
    const fuzz::Scope scope;
    const std::string rest = fuzz::Text(data, size, 1);
    const std::string path = fuzz::ScratchDir() + "/values.bin";
    const std::string detail = "input " + fuzz::Show(rest);

    if ((data[0] & 1) == 0)
    {
        fuzz::WriteScratchFile("values.bin", rest);
        ZynBinaryFile file;
        file.SetFileName(path);
        FUZZ_CHECK(file.OpenForReading(), detail);
        std::string text;
        for (int count = 0; count < 1000 && file.ReadString(text); ++count)
            FUZZ_CHECK(text.size() <= rest.size(), detail);
        file.Close();
        const std::string stop = rest.substr(0, 3);
        for (const std::string& run : file.ReadStringsL(stop, 2))
        {
            FUZZ_CHECK(run.size() >= 2 && rest.find(run) != std::string::npos,
                       detail + " run " + fuzz::Show(run));
            for (char c : run)
                FUZZ_CHECK(IsLetter(c), detail + " run " + fuzz::Show(run));
        }
        return 0;
    }

    const std::vector<Value> values = Values(rest);
    std::filesystem::remove(path);
    {
        ZynBinaryFile file;
        file.SetFileName(path);
        FUZZ_CHECK(file.OpenForWriting(), detail);
        for (const Value& value : values)
            Write(file, value);
        file.Close();
    }
    std::string expected;
    for (const Value& value : values)
        expected += Layout(value);
    std::ifstream written(path, std::ios::binary);
    const std::string content((std::istreambuf_iterator<char>(written)), std::istreambuf_iterator<char>());
    FUZZ_CHECK(content == expected,
               detail + " file " + fuzz::Show(content) + " expected " + fuzz::Show(expected));

    ZynBinaryFile file;
    file.SetFileName(path);
    FUZZ_CHECK(file.OpenForReading(), detail);
    for (size_t i = 0; i < values.size(); ++i)
        FUZZ_CHECK(ReadsBack(file, values[i]), detail + " value " + std::to_string(i));
    char extra;
    FUZZ_CHECK(!file.ReadChar(extra), detail + " bytes after the last value");
    file.Close();
    return 0;
}
