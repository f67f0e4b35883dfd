// Runs the fuzz target once on every file named (or found in the folders named), for compilers
// without libFuzzer: the corpora and regression inputs still replay as ordinary tests.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

void RunFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
}

} // namespace

int main(int argc, char** argv)
{
    int count = 0;
    for (int i = 1; i < argc; ++i)
    {
        const std::filesystem::path path(argv[i]);
        if (!path.empty() && path.native().front() == '-')
            continue; // libFuzzer options, meaningless here
        if (std::filesystem::is_directory(path))
        {
            for (const auto& entry : std::filesystem::recursive_directory_iterator(path))
                if (entry.is_regular_file())
                {
                    RunFile(entry.path());
                    ++count;
                }
        }
        else
        {
            RunFile(path);
            ++count;
        }
    }
    std::printf("Replayed %d inputs\n", count);
    return 0;
}
