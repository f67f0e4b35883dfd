#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

int Usage()
{
    std::fprintf(stderr,
                 "Użycie:\n"
                 "  tolmo grammar [--save PLIK]\n"
                 "  tolmo tokens PLIK\n");
    return 64;
}

} // namespace

int main(int argc, char* argv[])
{
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty())
        return Usage();
    return Usage();
}
