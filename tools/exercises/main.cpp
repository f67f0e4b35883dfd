// Makes the shipped exercises: every folder of the source holds a teacher's program
// (rozwiazanie.tgo), its description (zadanie.txt) and maybe a starter program (poczatek.tgo).
// The program is run and its final drawing becomes the expected one; the program itself is not
// written into the exercise.
//
// zadanie.txt (UTF-8): header lines "Tytuł: ...", "Kolory: tak|nie", "Położenie: tak|nie",
// "Tolerancja: 0.05", "Podpowiedź: ..." (repeated, in order), then an empty line and the task
// text.
//
//   tolmo_exercise_gen SOURCE_FOLDER TARGET_FOLDER
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cli/ProgramDrawing.h"
#include "exercises/ExerciseFile.h"
#include "text/Encoding.h"
#include "text/ProgramFile.h"

namespace fs = std::filesystem;

namespace {

bool ReadText(const fs::path& path, std::string& text)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    text = bytes.str();
    return true;
}

// A program file's text in UTF-8 with CR LF line ends, as the editor would hold it.
bool ReadProgramUtf8(const fs::path& path, std::string& text, std::string& error)
{
    TProgramFileText file;
    if (!ReadProgramFile(path.string(), file, error))
        return false;
    text.clear();
    for (size_t i = 0; i < file.Lines.size(); ++i)
    {
        if (i > 0)
            text += "\r\n";
        text += Utf16ToUtf8(file.Lines[i]);
    }
    return true;
}

bool YesNo(const std::string& value, bool& out)
{
    if (value != "tak" && value != "nie")
        return false;
    out = value == "tak";
    return true;
}

bool ParseDescription(const std::string& text, TExercise& exercise, std::string& error)
{
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line))
    {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty())
            break;
        const size_t colon = line.find(": ");
        if (colon == std::string::npos)
        {
            error = "bad header line: " + line;
            return false;
        }
        const std::string key = line.substr(0, colon);
        const std::string value = line.substr(colon + 2);
        bool good = true;
        if (key == "Tytuł")
            exercise.Title = value;
        else if (key == "Kolory")
            good = YesNo(value, exercise.Options.ColoursMatter);
        else if (key == "Położenie")
            good = YesNo(value, exercise.Options.PositionMatters);
        else if (key == "Tolerancja")
            exercise.Options.Tolerance = std::strtof(value.c_str(), nullptr);
        else if (key == "Podpowiedź")
            exercise.Hints.push_back(value);
        else
            good = false;
        if (!good)
        {
            error = "bad header line: " + line;
            return false;
        }
    }
    std::string rest((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    while (!rest.empty() && (rest.back() == '\n' || rest.back() == '\r'))
        rest.pop_back();
    exercise.Text = rest;
    if (exercise.Title.empty() || exercise.Text.empty())
    {
        error = "title or text missing";
        return false;
    }
    return true;
}

bool MakeExercise(const fs::path& folder, const fs::path& target)
{
    const std::string name = folder.filename().string();
    auto fail = [&name](const std::string& why) {
        std::fprintf(stderr, "%s: %s\n", name.c_str(), why.c_str());
        return false;
    };
    TExercise exercise;
    std::string text;
    std::string error;
    if (!ReadText(folder / "zadanie.txt", text))
        return fail("zadanie.txt cannot be read");
    if (!ParseDescription(text, exercise, error))
        return fail(error);
    if (fs::exists(folder / "poczatek.tgo") && !ReadProgramUtf8(folder / "poczatek.tgo", exercise.StarterProgram, error))
        return fail(error);
    const TProgramDrawing run = RunProgramForDrawing((folder / "rozwiazanie.tgo").string());
    if (run.Outcome != TRunOutcome::Finished)
        return fail("the solution does not run: " + Cp1250ToUtf8(RunOutcomeText(run)));
    if (run.Drawing.Strokes.empty() && run.Drawing.Polygons.empty())
        return fail("the solution draws nothing");
    exercise.Expected = run.Drawing;
    // What the pupil's program drew where is no business of the exercise.
    for (TDrawnStroke& stroke : exercise.Expected.Strokes)
        stroke.SourceLine = 0;
    for (TDrawnPolygon& polygon : exercise.Expected.Polygons)
        polygon.SourceLine = 0;
    if (!WriteExerciseFile((target / (name + kExerciseExtension)).string(), exercise))
        return fail("cannot be written");
    return true;
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: tolmo_exercise_gen SOURCE_FOLDER TARGET_FOLDER\n");
        return 64;
    }
    const fs::path source = argv[1];
    const fs::path target = argv[2];
    std::error_code ec;
    fs::create_directories(target, ec);
    std::vector<fs::path> folders;
    for (const auto& entry : fs::directory_iterator(source, ec))
        if (entry.is_directory())
            folders.push_back(entry.path());
    std::sort(folders.begin(), folders.end());
    bool good = !ec && !folders.empty();
    for (const fs::path& folder : folders)
        good = MakeExercise(folder, target) && good;
    return good ? 0 : 1;
}
