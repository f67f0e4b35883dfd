/*
 * Provides the fixtures for the project controller tests. TFakeCodeWindow links itself to a
 * TtolmoFile, hands back a fixed editor text, and records captions and closes. TempFolderTest
 * gives each test a new empty project folder, makes a second empty folder the process's current
 * folder, and restores and deletes both in TearDown. WithSmallFileLimit lowers the file size limit
 * while an action runs, so that large writes fail partway. A typical test builds a controller,
 * attaches fake windows to the files it saves, and then inspects both folders.
 */
#pragma once

#include "project/CodeWindowLink.h"
#include "project/TolmoProjects.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

namespace fs = std::filesystem;

// The code window as the model sees it: an editor text, a caption, and closing.
class TFakeCodeWindow : public ITolmoCodeWindow
{
public:
    // Setting File->CodeWindow is what lets the controller reach this window's text and caption.
    // The destructor clears that link again, so the file must still exist when the window is
    // destroyed, unless CloseSilently has already detached it.
    TFakeCodeWindow(TtolmoFile* file, std::u16string text)
        : File(file), Text(std::move(text))
    {
        File->CodeWindow = this;
    }
    ~TFakeCodeWindow() override
    {
        if (File)
            File->CodeWindow = nullptr;
    }
    std::u16string EditorText() const override { return Text; }
    void SetCaption(const std::string& captionUtf8) override { Caption = captionUtf8; }
    // This drops the link in both directions. After a close, the destructor no longer touches the
    // file, and Closes lets tests check that the window was closed exactly once.
    void CloseSilently() override
    {
        ++Closes;
        if (File)
            File->CodeWindow = nullptr;
        File = nullptr;
    }

    TtolmoFile* File;
    std::u16string Text;
    std::string Caption;
    int Closes = 0;
};

// A fresh folder per test, removed afterwards; also a second folder that stands for the
// process's current folder, which saving must never touch.
class TempFolderTest : public testing::Test
{
protected:
    void SetUp() override
    {
        Root = Make("tolmo-project-");
        Elsewhere = Make("tolmo-cwd-");
        SavedCwd = fs::current_path();
        // Making Elsewhere the current folder lets tests catch any write that resolves a bare file
        // name against the current folder, because such a file would appear there.
        fs::current_path(Elsewhere);
    }
    void TearDown() override
    {
        fs::current_path(SavedCwd);
        std::error_code ec;
        fs::remove_all(Root, ec);
        fs::remove_all(Elsewhere, ec);
    }

    static fs::path Make(const std::string& prefix)
    {
        std::string pattern = (fs::temp_directory_path() / (prefix + "XXXXXX")).string();
        // mkdtemp fills in the trailing XXXXXX in place, so pattern becomes the path of the
        // created folder. If it fails, the test is marked failed but the unchanged pattern is
        // still returned.
        if (!::mkdtemp(pattern.data()))
            ADD_FAILURE() << "no temporary folder";
        return pattern;
    }

    std::string PathOf(const std::string& name) const { return (Root / name).string(); }

    static std::string Get(const fs::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream out;
        out << in.rdbuf();
        return out.str();
    }
    static void Put(const fs::path& path, const std::string& bytes)
    {
        std::ofstream out(path, std::ios::binary);
        out << bytes;
    }
    static std::set<std::string> EntriesOf(const fs::path& folder)
    {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder))
            names.insert(entry.path().filename().string());
        return names;
    }

    fs::path Root;
    fs::path Elsewhere;
    fs::path SavedCwd;
};

// Runs action with the file size limit set low, so writes above it fail as on a full disk.
inline bool WithSmallFileLimit(const std::function<bool()>& action, rlim_t limit = 4096)
{
    struct rlimit saved;
    getrlimit(RLIMIT_FSIZE, &saved);
    // Writing past RLIMIT_FSIZE raises SIGXFSZ, which by default ends the process. Ignoring the
    // signal makes the write fail with an error instead, and the code under test can report that
    // error.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limited = saved;
    // Only the soft limit is lowered and the hard limit stays, so the later setrlimit call may
    // raise it back to the saved value.
    limited.rlim_cur = limit;
    setrlimit(RLIMIT_FSIZE, &limited);
    const bool result = action();
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
    return result;
}
