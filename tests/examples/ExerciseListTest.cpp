/*
 * Checks that scanning an exercise folder lists only regular .tzad files lying directly in it, in
 * any letter case. Each is named without its extension, the list is in Polish alphabetical order,
 * and a folder that does not exist gives an empty list.
 */
#include "examples/ExerciseList.h"

#include "text/Encoding.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace
{

TEST(ExerciseListTest, OnlyExercisesLyingInTheFolderAreListedInPolishOrder)
{
    const fs::path root = fs::temp_directory_path() / ("tolmo-exercises-" + std::to_string(::getpid())) / "Zadania";
    fs::remove_all(root.parent_path());
    fs::create_directories(root / "inne.tzad");  // a folder, whatever its name
    fs::create_directories(root / "Podfolder");
    for (const char* name : {"Żaba.tzad", "Zebra.TZAD", "Ćma.tzad", "Cebula.tzad", "rozwiązanie.tgo", "Podfolder/Głęboko.tzad"})
        std::ofstream(root / fs::path(reinterpret_cast<const char8_t*>(name))) << "x";

    std::vector<std::u16string> names;
    for (const TExampleEntry& entry : ScanExercises(root.string()))
    {
        names.push_back(entry.Name);
        EXPECT_TRUE(fs::is_regular_file(entry.Path));
    }
    // Polish order puts Ć right after C and Ż right after Z. Byte order would put both after every
    // plain letter.
    EXPECT_EQ(names, (std::vector<std::u16string>{u"Cebula", u"Ćma", u"Zebra", u"Żaba"}));
    EXPECT_TRUE(ScanExercises((root / "brak").string()).empty());
    fs::remove_all(root.parent_path());
}

} // namespace
