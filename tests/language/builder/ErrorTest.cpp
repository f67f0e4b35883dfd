#include "BuilderTestSupport.h"

#include <string>

namespace
{

struct TErrorCase
{
    const char* Text; // the editor text (UTF-8); the build appends CR LF
    uint8_t Kind;
    int Line;
    const char* Message; // UTF-8
};

class ErrorTest : public BuilderTest, public ::testing::WithParamInterface<TErrorCase>
{
};

TEST_P(ErrorTest, RecordsOneErrorWithItsLineAndText)
{
    const TErrorCase& c = GetParam();
    EXPECT_FALSE(Build(c.Text, StandardPredefinedFunctions()));
    ASSERT_EQ(Parser.Errors.Count(), 1) << c.Text;
    const TTolmoError* error = Parser.Errors.Items(0);
    EXPECT_EQ(error->Kind, c.Kind) << c.Text;
    EXPECT_EQ(error->Line, c.Line) << c.Text;
    EXPECT_EQ(error->Text, Cp(c.Message)) << c.Text;
    // The program still ends with the end command, at the line the engine had reached.
    const TTolmoBlock* main = Program.MainBlock.get();
    EXPECT_EQ(main->Commands.Items(0)->Name, "Start programu");
    EXPECT_EQ(main->Commands.Items(main->Commands.Count() - 1)->Name, "Koniec programu");
}

INSTANTIATE_TEST_SUITE_P(
    Errors, ErrorTest,
    ::testing::Values(
        TErrorCase{"", erSyntax, 1, "Błąd składni, linia 1."},
        TErrorCase{"OTO KWADRAT JUZ", erSyntax, 1, "Błąd składni, linia 1."},
        TErrorCase{"PISZ 1 < 2 < 3", erSyntax, 1, "Błąd składni, linia 1."},
        TErrorCase{"NAPRZOD 10\r\n\r\nPRAWO )", erSyntax, 3, "Błąd składni, linia 3."},
        // An error found only when the text has ended is reported at its last written line.
        TErrorCase{"POWTORZ 4 [NAPRZOD 10", erSyntax, 1, "Błąd składni, linia 1."},
        TErrorCase{"NAPRZOD 10\r\nPOWTORZ 2 [PRAWO 1\r\n\r\n   \r\n", erSyntax, 2, "Błąd składni, linia 2."},
        // The apostrophe in the comment makes the later Ó a code, which splits the name.
        TErrorCase{"; Ala's turtle\r\nNAPRZÓD 10", erSyntax, 2, "Błąd składni, linia 2."},
        TErrorCase{"PISZ 1 ? 2", erLexical, 1, "Błąd leksykalny. Nie można rozpoznać polecenia ? linia 1."},
        TErrorCase{"NAPRZOD 10\r\nPISZ 'abc", erLexical, 2,
                   "Błąd leksykalny. Nie można rozpoznać polecenia ' linia 2."},
        TErrorCase{"PISZ 'Zażółć' €", erLexical, 1, "Błąd leksykalny. Nie można rozpoznać polecenia € linia 1."},
        TErrorCase{"PISZ :1", erLexical, 1, "Błąd leksykalny. Nie można rozpoznać polecenia : linia 1."},
        // Walk errors come after the whole text was read: its last written line.
        TErrorCase{"PISZ {NIEZNANA 1}", erInternal, 1, "Błąd wewnętrzny kompilacji programu. Linia 1."},
        TErrorCase{"PISZ {G 1}\r\nOTO G :a WYNIK :a JUZ", erInternal, 2,
                   "Błąd wewnętrzny kompilacji programu. Linia 2."},
        TErrorCase{"PISZ [1 {LISTA.DLUGOSC [1]}]", erInternal, 1,
                   "Błąd wewnętrzny kompilacji programu. Linia 1."}));

TEST_F(BuilderTest, MessagesAreCodePage1250)
{
    EXPECT_FALSE(Build("PISZ 1 ? 2"));
    EXPECT_EQ(ErrorText(), "B\xB3\xB9" "d leksykalny. Nie mo\xBF" "na rozpozna\xE6 polecenia ? linia 1.");
}

TEST_F(BuilderTest, ProgramBuiltBeforeAWalkErrorStays)
{
    EXPECT_FALSE(Build("NAPRZOD 10\r\nPISZ {NIEZNANA 1}\r\nPRAWO 90"));
    // The failing call's command and pre-block were made; nothing after it.
    EXPECT_EQ(Main(), "NAPRZOD 10; PISZ {NIEZNANA}");
    EXPECT_EQ(Program.MainBlock->Commands.Items(MainCount() + 1)->Line, 4);
}

TEST_F(BuilderTest, AMissingGrammarTableIsReportedNotSilent)
{
    const std::string damaged = "not a grammar table";
    for (const std::string_view table : {std::string_view(), std::string_view(damaged)})
    {
        Parser.SetGrammarTable(table);
        EXPECT_FALSE(Build("NAPRZOD 10", StandardPredefinedFunctions()));
        ASSERT_EQ(Parser.Errors.Count(), 1);
        const TTolmoError* error = Parser.Errors.Items(0);
        EXPECT_EQ(error->Kind, erInternal);
        EXPECT_EQ(error->Line, -1);
        EXPECT_EQ(error->Text, Cp("Brak definicji słownika. Słownik nie został poprawnie odczytany"));
        EXPECT_EQ(Program.Procedures.Count(), 0);
        ASSERT_EQ(Program.MainBlock->Commands.Count(), 2); // start and end only
        EXPECT_EQ(Program.MainBlock->Commands.Items(1)->Line, 1);
    }
}

} // namespace
