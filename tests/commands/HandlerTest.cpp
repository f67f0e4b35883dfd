#include "CommandsTestSupport.h"

#include <stdexcept>

namespace {

const std::string kInternal = "Wystąpił błąd wewnętrzny, sprawdź składnię programu";

// Calls a command and swallows the reader errors of commands that were given no parameters.
void CallIgnoringParamErrors(TDirectCall& call, const std::string& name)
{
    try
    {
        call.Call(name);
    }
    catch (const ETolmoValueTypeIncorrect&)
    {
    }
}

} // namespace

TEST(CommandLimit, TheCommandAfterTheLimitFailsWithCodeOne)
{
    TFakeHost host;
    TTolmoCommandHandler handler(host);
    TDirectCall call(handler);
    handler.RunCommandCount = TTolmoCommandHandler::MaxRunCommands - 1;
    EXPECT_EQ(call.Call("STOP"), cmdReturn); // the 5,000,000th still runs
    const size_t refreshes = host.Refreshes.size();

    auto command = std::make_unique<TTolmoCommand>();
    command->Name = "STOP";
    uint8_t code = cmdContinue;
    TTolmoObject* value = nullptr;
    EXPECT_THROW(handler.HandleCommand(call.Executor, *command, call.Args, call.Locals, code, value), std::runtime_error);
    EXPECT_EQ(code, cmdLimit);
    EXPECT_EQ(host.Refreshes.size(), refreshes); // nothing ran
}

// Through the executor the limit reads as the internal error, at the line of the failing command.
TEST(CommandLimit, StopsTheRunAtTheLineOfTheFailingCommand)
{
    TCommandRun run;
    // START PROGRAMU and PISZ leave room for exactly three commands of the loop.
    run.Handler.RunCommandCount = 0;
    ASSERT_TRUE(run.Parser.Parse(Lines({"PISZ 1", "POWTÓRZ 10 [NIC]", "PISZ 2"}), run.Program,
                                 StandardPredefinedFunctions()));
    run.Executor.Start(run.Program, run.Memory, nullptr, run.CallStack);
    run.Handler.RunCommandCount = TTolmoCommandHandler::MaxRunCommands - 5;
    run.Executor.Run();
    while (run.Executor.State() == esRunning)
        run.Executor.Step();
    EXPECT_EQ(run.Host.Output, std::vector<std::string>{"1 "});
    EXPECT_EQ(run.Error(), "2: " + kInternal);
    EXPECT_EQ(run.Handler.RunCommandCount, TTolmoCommandHandler::MaxRunCommands + 1);
}

// Names are compared upper-cased by the rules of code page 1250, so every spelling a pupil may
// type reaches its command, Polish letters or not; "PREDEF." reaches the same table.
TEST(Dispatch, EveryNameAndSpellingIsRecognised)
{
    TFakeHost host;
    host.DirectShown = true; // unknown names would show a balloon
    TTolmoCommandHandler handler(host);
    TDirectCall call(handler);
    // Every name of the dispatch table, written out so that a name dropped from it is noticed.
    std::vector<std::string> names;
    for (const char* name : {
         "START PROGRAMU", "KONIEC PROGRAMU", "IDZ", "IDŹ", "NP", "PRAWO", "PW", "LEWO", "LW", "DOL", "DÓŁ", "DL",
         "GORA", "GÓRA", "GR", "PODNIES", "PODNIEŚ", "POD", "OPUSC", "OPUŚĆ", "OPU", "CZYSC", "CZYŚĆ", "CS", "TLO",
         "KOL", "KOLOR", "MAT", "MATERIAL", "MATERIAŁ", "WIELOKAT", "WIELOKĄT", "WK", "GOTOWY", "WKG", "CZEKAJ",
         "WY", "WYNIK", "STOP", "PRZERWIJ", "PRZYPISZ", "PRZYP", "NAZWIJ", "PISZ", "LISTA.DLUGOSC", "LISTA.ELEMENT",
         "LISTA.DODAJ", "LISTA.WSTAW", "LISTA.USUN", "LISTA.NADPISZ", "LISTA.POLACZ", "KAMERA.PRAWO", "KAMERA.PW",
         "KAMERA.LEWO", "KAMERA.LW", "KAMERA.GORA", "KAMERA.GR", "KAMERA.DOL", "KAMERA.DL", "KAMERA.RESETUJ",
         "EKRAN.PRAWO", "EKRAN.PW", "EKRAN.LEWO", "EKRAN.LW", "EKRAN.GORA", "EKRAN.GR", "EKRAN.DOL", "EKRAN.DL",
         "EKRAN.BLIZEJ", "EKRAN.DALEJ", "EKRAN.RESETUJ", "EKRAN.2D", "EKRAN.3D", "EKRAN.STEREO3D",
         "POKAZ.STRUKTURE", "POKAZ.TEKST", "POKAZ.GRAFIKE", "POKAZ.OS", "UKRYJ.OS", "POKAZ.STOS", "POKAZ.ZMIENNE",
         "POKAZ.PUNKTY.PRZERWANIA", "PROGRAM.PAUZA", "PROGRAM.ZATRZYMAJ", "TOLMO.SCHOWAJ", "TOLMO.POKAZ",
         "SZYBKOSC.RYSOWANIA"})
        names.push_back(Cp(name));
    // In the order of the table, in which the first match wins.
    EXPECT_EQ(names, TTolmoCommandHandler::BuiltInCommandNames());
    for (const char* spelling : {"idź", "Idz", "dół", "góra", "podnieś", "opuść", "czyść", "materiał", "wielokąt",
                                 "np", "kamera.pw", "Szybkosc.Rysowania", "lista.dlugosc", "Start programu"})
        names.push_back(Cp(spelling));
    for (const std::string& name : names)
    {
        SCOPED_TRACE(Utf8(name));
        CallIgnoringParamErrors(call, name);
        CallIgnoringParamErrors(call, LowerCaseCp1250(name));
        CallIgnoringParamErrors(call, "PREDEF." + name);
        EXPECT_TRUE(host.Balloons.empty());
        host.Balloons.clear();
    }
}

// In a program an unknown word is skipped after its arguments were evaluated; the handler shows
// nothing itself but tells the window which command it skipped.
TEST(Dispatch, UnknownCommandsInAProgramAreSkippedAndReportedToTheWindow)
{
    TCommandRun run;
    run.Run({"NIEZNANE 1 2", "KWADRAT 5", "OTO KWADRAT :a", "PISZ :a", "JUŻ", "KWADRAT 6", "czerwony", "NIEZNANE :x",
             "PISZ 7"});
    EXPECT_EQ(run.Host.Output, std::vector<std::string>{"6 "});
    EXPECT_EQ(run.Error(), "8: Zmienna :x nie została zdefiniowana");
    EXPECT_TRUE(run.Host.Balloons.empty());
    EXPECT_EQ(run.Host.Skipped, (std::vector<std::string>{"NIEZNANE", "KWADRAT", "czerwony"}));
}

TEST(Dispatch, UnknownNameFeedbackInTheDirectEditor)
{
    TTextureCatalogue catalogue;
    catalogue.LoadCatalogue(TOLMO_SOURCE_DIR "/data/Materiały");
    ASSERT_TRUE(catalogue.IsTextureName("CEGLA"));

    struct TCase
    {
        const char* Last;
        const char* Previous;
        const char* Word;
        const char* Text;
        const char* Title;
        int Ms;
    };
    const std::string unknownTitle = "Tolmo nie rozumie!";
    const TCase cases[] = {
        {"", "", "xyz", "Nie znam polecenia: XYZ\rNie wiem co chcesz zrobić.", "Tolmo nie rozumie!", 5000},
        {"KOLOR", "", "czerwony", "Tolmo zmienia kolor na: czerwony", "Informacja", 3000},
        {"STOP", "KOL", "Biały", "Tolmo zmienia kolor na: biały", "Informacja", 3000},
        {"STOP", "STOP", "zielony", "Nie znam polecenia: ZIELONY\rNie wiem co chcesz zrobić.", "Tolmo nie rozumie!", 5000},
        {"MAT", "", "cegła", "Tolmo zmienia materiał na: CEGŁA", "Informacja", 3000},
        {"MATERIAŁ", "", "Cegla", "Tolmo zmienia materiał na: CEGŁA", "Informacja", 3000},
        {"STOP", "MAT", "cegla", "Nie znam polecenia: CEGLA\rNie wiem co chcesz zrobić.", "Tolmo nie rozumie!", 5000},
        {"KOLOR", "", "cegla", "Nie znam polecenia: CEGLA\rNie wiem co chcesz zrobić.", "Tolmo nie rozumie!", 5000},
        {"MAT", "", "czerwony", "Nie znam polecenia: CZERWONY\rNie wiem co chcesz zrobić.", "Tolmo nie rozumie!", 5000},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.Word);
        TFakeHost host;
        host.DirectShown = true;
        host.Catalogue = &catalogue;
        TTolmoCommandHandler handler(host);
        TDirectCall call(handler);
        handler.LastCommandName = Cp(c.Last);
        handler.PreviousCommandName = Cp(c.Previous);
        call.Call(Cp(c.Word));
        ASSERT_EQ(host.Balloons.size(), 1u);
        EXPECT_EQ(host.Balloons[0].Text, c.Text);
        EXPECT_EQ(host.Balloons[0].Title, c.Title);
        EXPECT_EQ(host.Balloons[0].Milliseconds, c.Ms);
        EXPECT_TRUE(host.Skipped.empty()) << "the console answers a typed word itself";
    }
}

TEST(Dispatch, NamesOfTheLastTwoCommandsAreKept)
{
    TFakeHost host;
    TTolmoCommandHandler handler(host);
    TDirectCall call(handler);
    call.Call("pod");
    call.Call("xyz");
    call.Call("Stop");
    EXPECT_EQ(handler.LastCommandName, "STOP");
    EXPECT_EQ(handler.PreviousCommandName, "XYZ");

    // "PREDEF." is dropped, and the function reads the wrapper's variables instead of Args.
    auto list = std::make_unique<TTolmoObjectList>();
    list->Add(std::make_unique<TTolmoObjectInteger>(4));
    call.Locals.SetValue(":parametr1", std::move(list));
    call.Call("PREDEF.lista.dlugosc");
    EXPECT_EQ(handler.LastCommandName, "LISTA.DLUGOSC");
    EXPECT_EQ(handler.PreviousCommandName, "STOP");
    ASSERT_NE(call.Locals.Find(":wynik.funkcji"), nullptr);
    EXPECT_EQ(call.Locals.Find(":wynik.funkcji")->AsText(), "1");
}

// The view is refreshed by the drawing-speed policy after every command, with the command count
// and the force flag; a step request forces the next command only. In the direct-command editor
// the view is refreshed at once instead.
TEST(Dispatch, RefreshAfterEveryCommand)
{
    TFakeHost host;
    TTolmoCommandHandler handler(host);
    TDirectCall call(handler);
    call.Args.Add("0", new TTolmoObjectInteger(1));
    call.Call("START PROGRAMU");
    call.Call("PISZ");
    host.StepRequested = true;
    call.Call("NIC");
    call.Call("PISZ");
    call.Call("KONIEC PROGRAMU");
    const std::vector<std::pair<int64_t, bool>> expected = {{1, true}, {2, false}, {2, true}, {3, false}, {4, true}};
    EXPECT_EQ(host.Refreshes, expected);
    EXPECT_EQ(host.DirectRefreshes, 0);

    host.DirectShown = true;
    call.Call("PISZ");
    EXPECT_EQ(host.Refreshes.size(), expected.size());
    EXPECT_EQ(host.DirectRefreshes, 1);
    EXPECT_EQ(handler.CommandCount, 5);
}

TEST(Dispatch, BuiltInFunctionsReturnThroughTheirWrappers)
{
    TCommandRun run;
    run.Run({"PISZ {LISTA.DŁUGOŚĆ [1 2 3]} {LISTA.ELEMENT 2 [10 20 30]} {LISTA.POŁĄCZ [1] 2}",
             "PRZYPISZ \"n {LISTA.DLUGOSC [5 6]} * 10", "PISZ :n"});
    EXPECT_EQ(run.Error(), "");
    EXPECT_EQ(run.Host.Output, (std::vector<std::string>{"3 20 [1, 2] ", "20 "}));
    // The wrappers' result variables stay inside their frames.
    EXPECT_EQ(run.Global(":wynik.funkcji"), "<none>");
}

TEST(ViewAndRunCommands, DrawingSpeedWorkplacesPanelsPauseAndStop)
{
    TCommandRun run;
    run.Run({"SZYBKOŚĆ.RYSOWANIA 5", "SZYBKOSC.RYSOWANIA -1", "SZYBKOSC.RYSOWANIA 0", "POKAŻ.STRUKTURĘ", "POKAZ.TEKST",
             "POKAZ.GRAFIKE", "POKAZ.STOS", "POKAZ.ZMIENNE", "POKAZ.PUNKTY.PRZERWANIA", "PROGRAM.PAUZA", "PISZ 1",
             "PROGRAM.ZATRZYMAJ", "PISZ 2"});
    EXPECT_EQ(run.Error(), "");
    const std::string text = "Argumentem polecenia SZYBKOSC.RYSOWANIA musi być wartość od 0 do 4";
    const std::vector<std::pair<int, std::string>> soft = {{1, text}, {2, text}};
    EXPECT_EQ(run.Host.SoftErrors, soft);
    EXPECT_EQ(run.Host.View.DrawingSpeed, 0);
    EXPECT_EQ(run.Host.Workplaces, (std::vector<int>{wpStructure, wpText, wpGraphics}));
    EXPECT_EQ(run.Host.Panels,
              (std::vector<TTolmoPanel>{TTolmoPanel::CallStack, TTolmoPanel::Variables, TTolmoPanel::Breakpoints}));
    EXPECT_EQ(run.Host.Pauses, 1);
    EXPECT_EQ(run.Host.Stops, 1);
    EXPECT_EQ(run.Host.Output, std::vector<std::string>{"1 "});
    // Only an accepted speed forces the refresh.
    ASSERT_GE(run.Host.Refreshes.size(), 4u);
    EXPECT_FALSE(run.Host.Refreshes[1].second);
    EXPECT_FALSE(run.Host.Refreshes[2].second);
    EXPECT_TRUE(run.Host.Refreshes[3].second);
}

TEST(ViewAndRunCommands, DrawingSpeedNeedsANumber)
{
    TCommandRun run;
    run.Run({"PISZ 1", "SZYBKOSC.RYSOWANIA 'szybko'", "PISZ 2"});
    EXPECT_EQ(run.Error(), "2: Nieprawidłowy parametr numer 1 w poleceniu \"SZYBKOSC.RYSOWANIA\". Oczekiwano obiektu "
                           "typu \"Liczba całkowita\".");
    EXPECT_EQ(run.Host.Output, std::vector<std::string>{"1 "});
}
