// The generator program itself: the same definition gives the same bytes, and a faulty
// definition or an unexpected count fails the run without writing a table.

#include "TableReader.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

using namespace grammar_test;
namespace fs = std::filesystem;

namespace {

// Each test gets its own scratch directory named from the process id and the test name, so tests
// and concurrent runs never share generated files.
class Generator : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Dir = fs::temp_directory_path() /
              ("tolmo_grammar_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Anything left under the same name by an earlier run is removed first, so the later
        // `fs::exists` checks see only files this test wrote.
        fs::remove_all(Dir);
        fs::create_directories(Dir);
    }
    void TearDown() override
    {
        // The error_code overload keeps a failed cleanup from throwing out of TearDown.
        std::error_code ignored;
        fs::remove_all(Dir, ignored);
    }

    // Runs the generator with args; returns its exit status and keeps what it printed.
    int Run(const std::string& args)
    {
        const fs::path out = Dir / "output.txt";
        // Both stdout and stderr go to output.txt, so `Output` holds messages from either stream;
        // the paths are quoted so spaces in them survive the shell.
        const std::string command = "\"" + GeneratorPath() + "\" " + args + " > \"" + out.string() + "\" 2>&1";
        const int status = std::system(command.c_str());
        std::ifstream in(out);
        std::stringstream text;
        text << in.rdbuf();
        Output = text.str();
        // A run that did not exit normally, for example one killed by a signal, reports -1, which
        // fails both the `== 0` and the `!= 0` expectations' intent of a clean result.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    std::string Write(const std::string& name, const std::string& text)
    {
        const fs::path path = Dir / name;
        // Binary mode writes "\n" unchanged; the temporary stream is closed at the end of the
        // statement, before `Run` starts the generator.
        std::ofstream(path, std::ios::binary) << text;
        return "\"" + path.string() + "\"";
    }

    // Names a file in `Dir` without creating it, quoted for the command line.
    std::string Quoted(const std::string& name) const { return "\"" + (Dir / name).string() + "\""; }

    fs::path Dir;
    std::string Output;
};

// A small grammar that builds cleanly; the cases below break one part of it.
const char* const kParameters = "[Parameters]\n"
                                "Name = 'x'\nVersion = '1'\nAuthor = 'a'\nAbout = 'b'\n"
                                "'Case Sensitive' = False\n'Start Symbol' = <S>\n";
const char* const kSets = "[Sets]\nLetter = 'a'..'z'\n";
const char* const kSymbols = "[Symbols]\n"
                             "0 end EOF\n1 error Error\n2 whitespace Whitespace = ' '+\n"
                             "3 terminal Word = {Letter}+\n4 keyword GO\n5 nonterminal S\n";
const char* const kRules = "[Rules]\n0 <S> ::= GO Word\n";

std::string Definition(const std::string& symbols = kSymbols, const std::string& rules = kRules,
                       const std::string& sets = kSets)
{
    return kParameters + sets + symbols + rules;
}

} // namespace

TEST_F(Generator, SameDefinitionGivesTheSameBytes)
{
    const std::string def = "\"" + DefinitionPath() + "\"";
    // The second run passes expectations that match the real counts, so they must change neither
    // exit status nor output bytes.
    ASSERT_EQ(Run(def + " --bin " + Quoted("a.cgt") + " --cpp " + Quoted("a.cpp")), 0) << Output;
    ASSERT_EQ(Run(def + " --bin " + Quoted("b.cgt") + " --cpp " + Quoted("b.cpp") +
                  " --expect-lalr-states 100 --expect-conflicts 77"),
              0)
        << Output;
    const std::vector<unsigned char> a = ReadBytes((Dir / "a.cgt").string());
    ASSERT_FALSE(a.empty());
    EXPECT_EQ(a, ReadBytes((Dir / "b.cgt").string()));
    // A fresh generation must also match the table read from `TablePath()` byte for byte.
    EXPECT_EQ(a, ReadBytes(TablePath()));
    EXPECT_EQ(ReadBytes((Dir / "a.cpp").string()), ReadBytes((Dir / "b.cpp").string()));

    const std::vector<unsigned char> cpp = ReadBytes((Dir / "a.cpp").string());
    const std::string source(cpp.begin(), cpp.end());
    EXPECT_NE(source.find("extern const unsigned char kTolmoCgtData[] = {"), std::string::npos);
    // The size written into the C++ source must equal the length of the binary table, e.g.
    // "kTolmoCgtSize = 1234;" for a 1234-byte table.
    EXPECT_NE(source.find("extern const std::size_t kTolmoCgtSize = " + std::to_string(a.size()) + ";"),
              std::string::npos);
    // The counts are reported, and so is every conflict.
    EXPECT_NE(Output.find("LALR states:    100"), std::string::npos) << Output;
    std::size_t conflicts = 0;
    // Searching again from `at + 1` moves past the match just counted, so each printed conflict
    // line counts once.
    for (std::size_t at = Output.find("shift/reduce conflict: "); at != std::string::npos;
         at = Output.find("shift/reduce conflict: ", at + 1))
        ++conflicts;
    EXPECT_EQ(conflicts, 77u);
}

TEST_F(Generator, SmallDefinitionBuilds)
{
    const std::string def = Write("ok.grammar", Definition());
    ASSERT_EQ(Run(def + " --bin " + Quoted("ok.cgt") + " --expect-conflicts 0"), 0) << Output;
    const Table t = DecodeTable(ReadBytes((Dir / "ok.cgt").string()));
    ASSERT_EQ(t.Error, "");
    // Six symbols: the six declared in `kSymbols`, indices 0 to 5.
    ASSERT_EQ(t.Symbols.size(), 6u);
    // The keyword wins over Word only for its exact spelling, in either case.
    std::string read;
    // With 'Case Sensitive' = False, "go" and "Go" read as the keyword; "GOX" is longer than the
    // keyword's match so it stays a Word.
    for (const Lexeme& token : Tokenize(t, "go Go GOX g"))
        read += t.Symbols.at(static_cast<std::size_t>(token.Symbol)).Name + " ";
    EXPECT_EQ(read, "GO GO Word Word ");
}

TEST_F(Generator, FaultsFailTheRunAndWriteNothing)
{
    struct Fault
    {
        const char* Name;
        std::string Text;
        const char* Args;
        const char* Message;
    };
    // Each fault pairs a broken definition or option with the message fragment the output must
    // contain; a run must fail and leave no t.cgt.
    const Fault faults[] = {
        {"unexpected conflicts", Definition(), "--expect-conflicts 3", "expected 3 shift/reduce conflicts, got 0"},
        {"unexpected states", Definition(), "--expect-lalr-states 99", "expected 99 LALR states"},
        {"reduce/reduce", Definition(std::string(kSymbols) + "6 nonterminal A\n7 nonterminal B\n",
                                     "[Rules]\n0 <S> ::= <A>\n1 <S> ::= <B>\n2 <A> ::= Word\n3 <B> ::= Word\n"),
         "", "reduce/reduce"},
        {"clashing terminals", Definition("[Symbols]\n0 end EOF\n1 error Error\n2 terminal A = {Letter}+\n"
                                          "3 terminal B = {Letter} {Letter}*\n4 nonterminal S\n",
                                          "[Rules]\n0 <S> ::= A B\n"),
         "", "both match"},
        {"empty token", Definition("[Symbols]\n0 end EOF\n1 error Error\n2 terminal A = {Letter}*\n"
                                   "3 nonterminal S\n",
                                   "[Rules]\n0 <S> ::= A\n"),
         "", "matches the empty text"},
        {"unknown terminal", Definition(kSymbols, "[Rules]\n0 <S> ::= GO Words\n"), "", "line 18: unknown terminal"},
        {"index out of order", Definition(kSymbols, "[Rules]\n1 <S> ::= GO Word\n"), "", "line 18: rule index 1"},
        {"unclosed text", Definition(kSymbols, kRules, "[Sets]\nLetter = 'a..'z'\n"), "", "line 9:"},
        {"missing parameter", std::string(kSets) + kSymbols + kRules, "", "parameter 'Name' is missing"},
        {"bad option", Definition(), "--expect-conflicts many", "needs a number"},
    };
    for (const Fault& fault : faults) {
        SCOPED_TRACE(fault.Name);
        // Deleting the table before each case keeps a file from an earlier case from hiding that
        // this one wrote nothing.
        fs::remove(Dir / "t.cgt");
        const std::string def = Write("fault.grammar", fault.Text);
        EXPECT_NE(Run(def + " --bin " + Quoted("t.cgt") + " " + fault.Args), 0) << Output;
        EXPECT_NE(Output.find(fault.Message), std::string::npos) << Output;
        // The failure must come from the program's own message, not from a sanitizer report.
        EXPECT_EQ(Output.find("Sanitizer"), std::string::npos) << Output;
        EXPECT_FALSE(fs::exists(Dir / "t.cgt"));
    }
    // A definition path that was never written.
    EXPECT_NE(Run(Quoted("missing.grammar")), 0);
    EXPECT_NE(Output.find("cannot be read"), std::string::npos) << Output;
}
