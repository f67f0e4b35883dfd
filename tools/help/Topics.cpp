/*
 * Builds the command reference once, as an ordered list of pages. Each page holds its file Id,
 * index heading, usual spelling, the handler's names, a parameter line, an HTML description, and a
 * whole example program with a flag for showing its drawing. MakeTopics fills the list in index
 * order, and HelpTopics keeps the result in a function-local static, so the list is made on the
 * first call and shared after that. AcceptedSpellings and SpelledWords derive the spellings F1
 * searches from each entry's Title and Names. Ids double as link targets, both in the descriptions
 * here and in the introduction's language table.
 */
#include "Help.h"

namespace {

// Index headings. Each page stores its heading as text, so pages given the same constant land
// under one heading. Renaming a constant renames its whole section. The order of the add calls
// below is the order of the index.
const char* const kLanguage = "Powtarzanie, warunki i procedury";
const char* const kTurtle = "Żółw i pisak";
const char* const kColours = "Kolory, tło i materiały";
const char* const kData = "Zmienne i pisanie";
const char* const kControl = "Procedury i czekanie";
const char* const kLists = "Listy";
const char* const kCamera = "Kamera i ekran";
const char* const kWindows = "Okna i przebieg programu";

// The camera turned a little, so that moves out of the screen's plane can be seen.
const char* const kSideView = "KAMERA.PRAWO 35\nKAMERA.GÓRA 25\n";

// Each add call fills THelpTopic by position: Id, Group, Title, Names, Parameters, Description,
// Example and, when given, Picture, which otherwise stays true. Pages whose examples only write
// text or open windows pass false. Descriptions are HTML, so comparison signs appear as &lt; and
// &gt;, and links use another page's Id plus ".html". Escaped quotes inside the examples are the
// language's own variable-name mark, as in PRZYPISZ "bok.
std::vector<THelpTopic> MakeTopics()
{
    std::vector<THelpTopic> t;
    // Takes the topic by value and moves it into the vector, so the braced initializer at each
    // call is not copied a second time.
    auto add = [&t](THelpTopic topic) { t.push_back(std::move(topic)); };

    // ------------------------------------------------------------ words of the language itself
    // They are not commands of the handler, so they name no command.
    add({"powtorz", kLanguage, "POWTÓRZ", {}, "liczba [polecenia]",
         "<p>Wykonuje polecenia zapisane w nawiasach kwadratowych podaną liczbę razy. Wewnątrz "
         "może być następne POWTÓRZ.</p>",
         "POWTÓRZ 6 [IDŹ 60 PRAWO 60]\n"});
    // The example counts :n from 1 to 8, drawing one side of an octagon per pass (8 × 45° = 360°).
    // The colour is set before each side: sides 1 to 4 take the PRZECIWNIE branch and are blue,
    // and sides 5 to 8 meet :n > 4 and are red, so both branches show in one drawing.
    add({"jezeli", kLanguage, "JEŻELI", {}, "warunek [polecenia] albo warunek [polecenia] PRZECIWNIE [polecenia]",
         "<p>Wykonuje polecenia z pierwszego nawiasu tylko wtedy, gdy warunek jest spełniony; "
         "polecenia z nawiasu po PRZECIWNIE &ndash; gdy nie jest. Warunki buduje się z porównań "
         "(<code>= &lt;&gt; &lt; &gt; &lt;= &gt;=</code>) i słów <code>I</code>, <code>LUB</code>, <code>NIE</code>.</p>",
         "PRZYPISZ \"n 1\nPOWTÓRZ 8 [\n  JEŻELI :n > 4 [KOLOR czerwony] PRZECIWNIE [KOLOR niebieski]\n"
         "  IDŹ 60 PRAWO 45\n  PRZYPISZ \"n :n + 1\n]\n"});
    // F1 still finds this page through its Title. For "OTO ... JUŻ", SpelledWords splits the
    // spellings at spaces into OTO, the dots, JUŻ and the unmarked JUZ. It then drops the
    // dots-only word and any repeated OTO, leaving OTO, JUŻ and JUZ. The example defines KWADRAT
    // and calls it with sides 40 and 80.
    add({"oto", kLanguage, "OTO ... JUŻ", {}, "nazwa :parametr ... polecenia JUŻ",
         "<p>Uczy żółwia nowego polecenia &ndash; procedury. Po OTO piszemy jej nazwę i parametry "
         "(z dwukropkiem), potem polecenia, a na końcu JUŻ. Procedurę wywołuje się jej nazwą, "
         "podając wartości parametrów.</p>",
         "OTO KWADRAT :bok\n  POWTÓRZ 4 [IDŹ :bok PRAWO 90]\nJUŻ\nKWADRAT 40\nKWADRAT 80\n"});

    // ------------------------------------------------------------ the turtle and its pen
    add({"idz", kTurtle, "IDŹ", {"IDŹ", "IDZ", "NP"}, "odległość (liczba)",
         "<p>Żółw idzie naprzód o podaną liczbę kroków i rysuje za sobą linię, jeśli pisak jest "
         "opuszczony. Liczba ujemna cofa żółwia. Sto kroków to dziesięć kratek siatki.</p>",
         "IDŹ 80\nPRAWO 90\nNP 100\nIDŹ -40\n"});
    // The Title is repeated among the Names; SpelledWords keeps each word once, so this adds no
    // second entry. The example turns 90° four times, which closes a square.
    add({"prawo", kTurtle, "PRAWO", {"PRAWO", "PW"}, "kąt w stopniach",
         "<p>Żółw obraca się w prawo o podany kąt, nie ruszając się z miejsca. Obrót o 90 stopni "
         "to ćwierć koła, o 360 &ndash; pełne koło.</p>",
         "POWTÓRZ 4 [IDŹ 90 PRAWO 90]\n"});
    // Three left turns of 120° add up to 360°, so the path closes into a triangle.
    add({"lewo", kTurtle, "LEWO", {"LEWO", "LW"}, "kąt w stopniach",
         "<p>Żółw obraca się w lewo o podany kąt.</p>",
         "POWTÓRZ 3 [IDŹ 100 LEWO 120]\n"});
    // std::string(kSideView) is needed because two character pointers cannot be joined with +;
    // once the left side is a std::string, each + appends. The turned camera makes the two GÓRA
    // turns visible: the three 70-step moves leave the screen plane, which a straight-on view
    // would hide.
    add({"gora", kTurtle, "GÓRA", {"GÓRA", "GORA", "GR"}, "kąt w stopniach",
         "<p>Żółw unosi głowę o podany kąt: następne kroki prowadzą w górę, poza płaszczyznę "
         "ekranu. Tak rysuje się w trzech wymiarach.</p>",
         std::string(kSideView) + "IDŹ 70\nGÓRA 90\nIDŹ 70\nGÓRA 90\nIDŹ 70\n"});
    // Uses the same turned camera; one DÓŁ 90 between two moves bends the line out of the screen
    // plane the other way from the GÓRA example.
    add({"dol", kTurtle, "DÓŁ", {"DÓŁ", "DOL", "DL"}, "kąt w stopniach",
         "<p>Żółw pochyla głowę w dół o podany kąt &ndash; obrót przeciwny do <a href=\"gora.html\">GÓRA</a>.</p>",
         std::string(kSideView) + "IDŹ 70\nDÓŁ 90\nIDŹ 70\n"});
    add({"podnies", kTurtle, "PODNIEŚ", {"PODNIEŚ", "PODNIES", "POD"}, "",
         "<p>Żółw podnosi pisak: dalej chodzi, ale nie rysuje. Pisak opuszcza polecenie "
         "<a href=\"opusc.html\">OPUŚĆ</a>.</p>",
         "PRAWO 90\nPOWTÓRZ 5 [IDŹ 15 PODNIEŚ IDŹ 10 OPUŚĆ]\n"});
    // The PODNIEŚ page links here as "opusc.html", so this Id and that href must change together.
    // In the example the first 40 steps are walked with the pen up, and only the last 80 are
    // drawn.
    add({"opusc", kTurtle, "OPUŚĆ", {"OPUŚĆ", "OPUSC", "OPU"}, "",
         "<p>Żółw opuszcza pisak: od tej chwili jego kroki znów rysują linie.</p>",
         "PRAWO 90\nPODNIEŚ\nIDŹ 40\nOPUŚĆ\nIDŹ 80\n"});
    // The first 100-step line is drawn before CZYŚĆ and wiped by it, so the picture shows only the
    // 120-step line at 45°.
    add({"czysc", kTurtle, "CZYŚĆ", {"CZYŚĆ", "CZYSC", "CS"}, "",
         "<p>Czyści rysunek i okno tekstowe, stawia żółwia na środku, opuszcza mu czarny pisak "
         "i ustawia kamerę tak jak na początku.</p>",
         "IDŹ 100\nCZYŚĆ\nPRAWO 45\nIDŹ 120\n"});
    // The example draws a pentagon, since five turns of 72° sum to 360°. The description links to
    // the gotowy and material pages by Id.
    add({"wielokat", kTurtle, "WIELOKĄT", {"WIELOKĄT", "WIELOKAT", "WK"}, "",
         "<p>Zaczyna wielokąt: każdy następny krok żółwia dodaje jego wierzchołek. Polecenie "
         "<a href=\"gotowy.html\">GOTOWY</a> zamyka wielokąt, który zostaje wypełniony kolorem "
         "albo <a href=\"material.html\">materiałem</a>.</p>",
         "KOLOR pomarańczowy\nWIELOKĄT\nPOWTÓRZ 5 [IDŹ 90 PRAWO 72]\nGOTOWY\n"});
    // Uses the short names WK and WKG from Names. The black line drawn after WKG stays a plain
    // line outside the filled triangle.
    add({"gotowy", kTurtle, "GOTOWY", {"GOTOWY", "WKG"}, "",
         "<p>Kończy wielokąt zaczęty poleceniem <a href=\"wielokat.html\">WIELOKĄT</a>; dalsze "
         "kroki rysują zwykłe linie.</p>",
         "KOLOR zielony\nWK\nPOWTÓRZ 3 [IDŹ 100 PRAWO 120]\nWKG\nKOLOR czarny\nLEWO 90\nIDŹ 100\n"});

    // ------------------------------------------------------------ colours and materials
    add({"kolor", kColours, "KOLOR", {"KOLOR", "KOL"},
         "nazwa koloru; albo trzy liczby R G B (0&ndash;255); albo dwie nazwy; albo sześć liczb",
         "<p>Wybiera kolor pisaka. Dwa kolory (dwie nazwy albo sześć liczb) dają linie, które "
         "przechodzą od pierwszego koloru do drugiego. Nazwy kolorów podpowiada edytor, a "
         "polecenie <b>Wstaw kolor ...</b> z menu edytora pokazuje je wszystkie. Kolor kasuje "
         "wybrany wcześniej materiał.</p>",
         "KOLOR czerwony\nIDŹ 90 PRAWO 90\nKOLOR 0 0 255\nIDŹ 90 PRAWO 90\nKOLOR żółty zielony\nIDŹ 90\n"});
    // The Title keeps the Polish letter while Names holds only the unmarked TLO. AcceptedSpellings
    // also takes its variants from the Title, so TŁO is among the spellings F1 uses.
    add({"tlo", kColours, "TŁO", {"TLO"}, "nazwa koloru albo trzy liczby R G B",
         "<p>Zmienia kolor tła, na którym rysuje żółw.</p>",
         "TŁO granatowy\nKOLOR biały\nPOWTÓRZ 6 [IDŹ 90 PRAWO 60]\n"});
    // The example uses the short form MAT, the same form as the line the description says the
    // panel inserts.
    add({"material", kColours, "MATERIAŁ", {"MATERIAŁ", "MATERIAL", "MAT"}, "nazwa materiału",
         "<p>Wybiera obrazek, którym będą wypełniane następne wielokąty. Dostępne materiały "
         "widać w panelu <b>Materiały</b>; podwójne kliknięcie wstawia do programu polecenie "
         "<code>mat NAZWA</code>. Zwykły kolor wraca po poleceniu <a href=\"kolor.html\">KOLOR</a>.</p>",
         "MAT drewno\nWIELOKĄT\nPOWTÓRZ 4 [IDŹ 100 PRAWO 90]\nGOTOWY\n"});

    // ------------------------------------------------------------ variables and output
    add({"przypisz", kData, "PRZYPISZ", {"PRZYPISZ", "PRZYP"}, "\"nazwa wartość",
         "<p>Zapamiętuje wartość w zmiennej. Nazwę zmiennej piszemy z cudzysłowem na początku "
         "(<code>\"bok</code>), a jej wartość odczytujemy z dwukropkiem (<code>:bok</code>). "
         "W procedurze zmienna jest jej własna; poza procedurami jest wspólna dla programu.</p>",
         "PRZYPISZ \"bok 20\nPOWTÓRZ 8 [IDŹ :bok PRAWO 90 PRZYPISZ \"bok :bok + 12]\n"});
    // Takes its arguments in the opposite order to PRZYPISZ. The stored 72 closes a pentagon,
    // since 5 × 72 = 360.
    add({"nazwij", kData, "NAZWIJ", {"NAZWIJ"}, "wartość \"nazwa",
         "<p>Działa jak <a href=\"przypisz.html\">PRZYPISZ</a>, tylko najpierw podajemy wartość, "
         "a potem nazwę zmiennej.</p>",
         "NAZWIJ 72 \"kąt\nPOWTÓRZ 5 [IDŹ 120 PRAWO :kąt]\n"});
    // Picture is false because the example draws nothing and only writes one line to the text
    // window for each PISZ.
    add({"pisz", kData, "PISZ", {"PISZ"}, "jedna lub więcej wartości",
         "<p>Pisze wartości w <b>oknie tekstowym</b>, oddzielone odstępami, i przechodzi do "
         "nowego wiersza. Tekst piszemy w apostrofach.</p>",
         "PISZ 'Witaj, jestem Tolmo!'\nPISZ 2 + 3 'to' 5\nPRZYPISZ \"x 7\nPISZ 'x =' :x\n", false});

    // ------------------------------------------------------------ procedures and waiting
    add({"wynik", kControl, "WYNIK", {"WYNIK", "WY"}, "wartość (można pominąć)",
         "<p>Kończy procedurę i oddaje wartość. Procedurę, która oddaje wynik, wywołujemy w "
         "nawiasach klamrowych jak funkcję: <code>{KW 5}</code>.</p>",
         "OTO KW :x\n  WYNIK :x * :x\nJUŻ\nPISZ {KW 5}\nIDŹ {KW 9}\n"});
    // Traced: SPIRALA runs with :n = 10, 20, …, 100 and draws ten sides of growing length. At 110
    // the test :n > 100 holds, and STOP ends that call and with it the chain.
    add({"stop", kControl, "STOP", {"STOP", "PRZERWIJ"}, "",
         "<p>Kończy procedurę w tym miejscu (poza procedurą &ndash; cały program). Przydaje się "
         "w procedurach, które wywołują same siebie.</p>",
         "OTO SPIRALA :n\n  JEŻELI :n > 100 [STOP]\n  IDŹ :n PRAWO 90\n  SPIRALA :n + 10\nJUŻ\nSPIRALA 10\n"});
    // Four pauses of 500 ms add about two seconds to the drawing of the square.
    add({"czekaj", kControl, "CZEKAJ", {"CZEKAJ"}, "czas w milisekundach",
         "<p>Wstrzymuje program na podany czas (1000 milisekund to jedna sekunda). W tym czasie "
         "okno działa normalnie.</p>",
         "POWTÓRZ 4 [IDŹ 90 PRAWO 90 CZEKAJ 500]\n"});

    // ------------------------------------------------------------ lists
    add({"lista-dlugosc", kLists, "LISTA.DLUGOSC", {"LISTA.DLUGOSC"}, "lista",
         "<p>Funkcja: liczba elementów listy. Piszemy ją w nawiasach klamrowych.</p>",
         "PRZYPISZ \"l [10 20 30]\nPISZ {LISTA.DLUGOSC :l}\n", false});
    // {LISTA.ELEMENT 2 :l} gives 20, because numbering starts at 1. The second PISZ reaches into
    // the nested list :m with two numbers.
    add({"lista-element", kLists, "LISTA.ELEMENT", {"LISTA.ELEMENT"}, "numer (lub kilka numerów) lista",
         "<p>Funkcja: element listy o podanym numerze (liczymy od 1). Kilka numerów sięga w głąb "
         "list zagnieżdżonych.</p>",
         "PRZYPISZ \"l [10 20 30]\nPISZ {LISTA.ELEMENT 2 :l}\nPRZYPISZ \"m [[1 2] [3 4]]\nPISZ {LISTA.ELEMENT 2 1 :m}\n",
         false});
    // Lists and single values mix freely: :l, 40 and [50 60] join into one list of six elements.
    add({"lista-polacz", kLists, "LISTA.POLACZ", {"LISTA.POLACZ"}, "dwie lub więcej list albo wartości",
         "<p>Funkcja: nowa lista złożona z podanych list i wartości, w tej kolejności.</p>",
         "PRZYPISZ \"l [10 20 30]\nPISZ {LISTA.POLACZ :l 40 [50 60]}\n", false});
    // Takes the variable's name with a quote, not its value with a colon, because it changes the
    // list stored under that name. The example leaves :l as [10 20 30 40].
    add({"lista-dodaj", kLists, "LISTA.DODAJ", {"LISTA.DODAJ"}, "\"nazwa wartość ...",
         "<p>Dopisuje wartości na końcu listy zapisanej w zmiennej (nazwę podajemy z cudzysłowem).</p>",
         "PRZYPISZ \"l [10 20]\nLISTA.DODAJ \"l 30 40\nPISZ :l\n", false});
    // Inserting 5 before element 1 turns [10 20 30] into [5 10 20 30].
    add({"lista-wstaw", kLists, "LISTA.WSTAW", {"LISTA.WSTAW"}, "\"nazwa numer wartość ...",
         "<p>Wstawia wartości przed element o podanym numerze.</p>",
         "PRZYPISZ \"l [10 20 30]\nLISTA.WSTAW \"l 1 5\nPISZ :l\n", false});
    // By the description, removing element 2 of [10 20 30 40] leaves [10 30 40]. Then removing 2
    // elements from number 1 leaves [40].
    add({"lista-usun", kLists, "LISTA.USUN", {"LISTA.USUN"}, "\"nazwa numer [ile]",
         "<p>Usuwa element o podanym numerze albo podaną liczbę elementów od niego.</p>",
         "PRZYPISZ \"l [10 20 30 40]\nLISTA.USUN \"l 2\nPISZ :l\nLISTA.USUN \"l 1 2\nPISZ :l\n", false});
    // Replacing element 1 with 7 turns [10 20 30] into [7 20 30].
    add({"lista-nadpisz", kLists, "LISTA.NADPISZ", {"LISTA.NADPISZ"}, "\"nazwa numer wartość",
         "<p>Zastępuje element o podanym numerze nową wartością.</p>",
         "PRZYPISZ \"l [10 20 30]\nLISTA.NADPISZ \"l 1 7\nPISZ :l\n", false});

    // ------------------------------------------------------------ camera and screen
    const std::string cube = "POWTÓRZ 4 [IDŹ 100 PRAWO 90]\nGÓRA 90\nIDŹ 100\n";
    // The cube string defined just above draws a square and then one move out of the screen plane,
    // so each camera page shows a figure whose look changes with the view. Being a std::string, it
    // can follow a literal with +.
    add({"kamera-prawo", kCamera, "KAMERA.PRAWO", {"KAMERA.PRAWO", "KAMERA.PW"}, "kąt w stopniach",
         "<p>Obraca kamerę w prawo wokół rysunku. Sam rysunek się nie zmienia, tylko patrzymy "
         "na niego z innej strony.</p>", "KAMERA.PRAWO 40\n" + cube});
    add({"kamera-lewo", kCamera, "KAMERA.LEWO", {"KAMERA.LEWO", "KAMERA.LW"}, "kąt w stopniach",
         "<p>Obraca kamerę w lewo wokół rysunku.</p>", "KAMERA.LEWO 40\n" + cube});
    // As with TŁO, only the unmarked spellings are in Names; AcceptedSpellings starts from the
    // Title, so KAMERA.GÓRA is found too.
    add({"kamera-gora", kCamera, "KAMERA.GÓRA", {"KAMERA.GORA", "KAMERA.GR"}, "kąt w stopniach",
         "<p>Obraca kamerę w górę: patrzymy na rysunek bardziej z góry.</p>", "KAMERA.GÓRA 40\n" + cube});
    add({"kamera-dol", kCamera, "KAMERA.DÓŁ", {"KAMERA.DOL", "KAMERA.DL"}, "kąt w stopniach",
         "<p>Obraca kamerę w dół.</p>", "KAMERA.DÓŁ 40\n" + cube});
    // The camera is turned first so that RESETUJ has something to undo; the picture shows the
    // state after the reset.
    add({"kamera-resetuj", kCamera, "KAMERA.RESETUJ", {"KAMERA.RESETUJ"}, "",
         "<p>Ustawia kamerę z powrotem na wprost rysunku.</p>", "KAMERA.PRAWO 40\n" + cube + "KAMERA.RESETUJ\n"});
    // 30 is three grid squares, at 10 per square as the description states.
    add({"ekran-prawo", kCamera, "EKRAN.PRAWO", {"EKRAN.PRAWO", "EKRAN.PW"}, "przesunięcie",
         "<p>Przesuwa cały rysunek na ekranie w prawo (10 to jedna kratka).</p>",
         "EKRAN.PRAWO 30\nPOWTÓRZ 4 [IDŹ 100 PRAWO 90]\n"});
    add({"ekran-lewo", kCamera, "EKRAN.LEWO", {"EKRAN.LEWO", "EKRAN.LW"}, "przesunięcie",
         "<p>Przesuwa rysunek na ekranie w lewo.</p>", "EKRAN.LEWO 30\nPOWTÓRZ 4 [IDŹ 100 PRAWO 90]\n"});
    // The view moves, not the drawing, so the drawing moves the opposite way on screen; EKRAN.DÓŁ
    // below is the reverse.
    add({"ekran-gora", kCamera, "EKRAN.GÓRA", {"EKRAN.GORA", "EKRAN.GR"}, "przesunięcie",
         "<p>Przesuwa widok w górę, więc rysunek przesuwa się na ekranie w dół.</p>",
         "EKRAN.GÓRA 30\nPOWTÓRZ 4 [IDŹ 100 PRAWO 90]\n"});
    add({"ekran-dol", kCamera, "EKRAN.DÓŁ", {"EKRAN.DOL", "EKRAN.DL"}, "przesunięcie",
         "<p>Przesuwa widok w dół, więc rysunek przesuwa się na ekranie w górę.</p>",
         "EKRAN.DÓŁ 30\nPOWTÓRZ 4 [IDŹ 100 PRAWO 90]\n"});
    add({"ekran-blizej", kCamera, "EKRAN.BLIŻEJ", {"EKRAN.BLIZEJ"}, "odległość",
         "<p>Przybliża kamerę do rysunku, który wydaje się większy.</p>",
         "EKRAN.BLIŻEJ 10\nPOWTÓRZ 4 [IDŹ 70 PRAWO 90]\n"});
    add({"ekran-dalej", kCamera, "EKRAN.DALEJ", {"EKRAN.DALEJ"}, "odległość",
         "<p>Oddala kamerę od rysunku, który wydaje się mniejszy.</p>",
         "EKRAN.DALEJ 20\nPOWTÓRZ 4 [IDŹ 100 PRAWO 90]\n"});
    // Both the distance and the shift are changed before the reset, so the page shows RESETUJ
    // undoing each of them.
    add({"ekran-resetuj", kCamera, "EKRAN.RESETUJ", {"EKRAN.RESETUJ"}, "",
         "<p>Przywraca początkową odległość kamery i cofa przesunięcie ekranu.</p>",
         "EKRAN.DALEJ 30\nEKRAN.PRAWO 30\nEKRAN.RESETUJ\nPOWTÓRZ 4 [IDŹ 100 PRAWO 90]\n"});
    // kSideView turns the camera first, and EKRAN.2D then stops camera turns from working, so the
    // figure is seen straight-on despite the turn.
    add({"ekran-2d", kCamera, "EKRAN.2D", {"EKRAN.2D"}, "",
         "<p>Widok płaski: patrzymy prosto na płaszczyznę ekranu, obroty kamery nie działają.</p>",
         std::string(kSideView) + "EKRAN.2D\n" + cube});
    // Switches to 2D and back, so the picture shows EKRAN.3D bringing the turned view back.
    add({"ekran-3d", kCamera, "EKRAN.3D", {"EKRAN.3D"}, "",
         "<p>Widok przestrzenny z obrotami kamery (tak jest na początku).</p>",
         std::string(kSideView) + "EKRAN.2D\nEKRAN.3D\n" + cube});
    add({"ekran-stereo3d", kCamera, "EKRAN.STEREO3D", {"EKRAN.STEREO3D"}, "",
         "<p>Widok trójwymiarowy do oglądania w okularach czerwono-niebieskich.</p>",
         std::string(kSideView) + "EKRAN.STEREO3D\n" + cube});
    add({"pokaz-os", kCamera, "POKAZ.OS", {"POKAZ.OS"}, "",
         "<p>Pokazuje osie układu współrzędnych.</p>", std::string(kSideView) + "POKAZ.OS\n" + cube});
    // The axes are shown first so that UKRYJ.OS has something to hide.
    add({"ukryj-os", kCamera, "UKRYJ.OS", {"UKRYJ.OS"}, "",
         "<p>Ukrywa osie układu współrzędnych.</p>", std::string(kSideView) + "POKAZ.OS\nUKRYJ.OS\n" + cube});
    add({"tolmo-schowaj", kCamera, "TOLMO.SCHOWAJ", {"TOLMO.SCHOWAJ"}, "",
         "<p>Chowa żółwia; rysunek zostaje.</p>", "POWTÓRZ 3 [IDŹ 100 PRAWO 120]\nTOLMO.SCHOWAJ\n"});
    // The turtle is hidden before drawing and shown after, so it reappears at the end of the
    // triangle.
    add({"tolmo-pokaz", kCamera, "TOLMO.POKAŻ", {"TOLMO.POKAZ"}, "",
         "<p>Pokazuje schowanego żółwia.</p>",
         "TOLMO.SCHOWAJ\nPOWTÓRZ 3 [IDŹ 100 PRAWO 120]\nTOLMO.POKAŻ\n"});
    // Level 0 means the 36 moves, each followed by a 10° turn (one full turn in all), appear only
    // at the end of the run.
    add({"szybkosc-rysowania", kCamera, "SZYBKOSC.RYSOWANIA", {"SZYBKOSC.RYSOWANIA"}, "liczba od 0 do 4",
         "<p>Ustawia, jak często odświeża się rysunek w czasie działania programu: 0 &ndash; bez "
         "podglądu (obraz dopiero na końcu), 1 &ndash; szybko, 2 &ndash; normalnie, 3 &ndash; "
         "wolno, 4 &ndash; bardzo wolno.</p>",
         "SZYBKOSC.RYSOWANIA 0\nPOWTÓRZ 36 [IDŹ 15 PRAWO 10]\n"});

    // ------------------------------------------------------------ windows and the run
    add({"pokaz-grafike", kWindows, "POKAZ.GRAFIKE", {"POKAZ.GRAFIKE"}, "",
         "<p>Pokazuje w oknie programu rysunek żółwia (<b>Okno graficzne</b>).</p>",
         "POKAZ.TEKST\nPISZ 'Zaraz rysunek'\nPOKAZ.GRAFIKE\n", false});
    // Opens the text window before PISZ so the written line is visible. Picture is false because
    // nothing is drawn.
    add({"pokaz-tekst", kWindows, "POKAZ.TEKST", {"POKAZ.TEKST"}, "",
         "<p>Pokazuje <b>Okno tekstowe</b> z tym, co program napisał poleceniem "
         "<a href=\"pisz.html\">PISZ</a>.</p>",
         "POKAZ.TEKST\nPISZ 'Tu pisze program'\n", false});
    add({"pokaz-strukture", kWindows, "POKAZ.STRUKTURE", {"POKAZ.STRUKTURE"}, "",
         "<p>Pokazuje schemat budowy programu (<b>Struktura programu</b>) z zaznaczonym "
         "poleceniem, które właśnie się wykonuje.</p>",
         "POKAZ.STRUKTURE\nPOWTÓRZ 4 [IDŹ 50 PRAWO 90]\n", false});
    add({"pokaz-stos", kWindows, "POKAZ.STOS", {"POKAZ.STOS"}, "",
         "<p>Otwiera panel <b>Stos wywołań</b>: widać w nim, które procedury właśnie działają.</p>",
         "POKAZ.STOS\n", false});
    add({"pokaz-zmienne", kWindows, "POKAZ.ZMIENNE", {"POKAZ.ZMIENNE"}, "",
         "<p>Otwiera panel <b>Pamięć i zmienne</b> z wartościami zmiennych.</p>",
         "POKAZ.ZMIENNE\nPRZYPISZ \"a 5\n", false});
    add({"pokaz-punkty-przerwania", kWindows, "POKAZ.PUNKTY.PRZERWANIA", {"POKAZ.PUNKTY.PRZERWANIA"}, "",
         "<p>Otwiera panel <b>Punkty przerwania i analizy</b>. Punkt przerwania ustawia się "
         "kliknięciem na marginesie edytora albo klawiszem F9.</p>",
         "POKAZ.PUNKTY.PRZERWANIA\n", false});
    // By the description, PRAWO 90 and the second move run only after the program is resumed or
    // stepped.
    add({"program-pauza", kWindows, "PROGRAM.PAUZA", {"PROGRAM.PAUZA"}, "",
         "<p>Wstrzymuje program, tak jak przycisk <b>Pauza</b>. Dalej można go prowadzić krok po "
         "kroku (F6) albo uruchomić (F5).</p>",
         "IDŹ 50\nPROGRAM.PAUZA\nPRAWO 90\nIDŹ 50\n", false});
    // The second IDŹ 50 is never reached, because the program stops before it.
    add({"program-zatrzymaj", kWindows, "PROGRAM.ZATRZYMAJ", {"PROGRAM.ZATRZYMAJ"}, "",
         "<p>Zatrzymuje program, tak jak przycisk <b>Zatrzymaj</b>.</p>",
         "IDŹ 50\nPROGRAM.ZATRZYMAJ\nIDŹ 50\n", false});
    // Returned by value, so the vector is moved out or built in place rather than copied.
    return t;
}

} // namespace

// The function-local static is initialised exactly once, on the first call, even if two threads
// make that call together (C++11). The returned reference stays valid until the program ends.
const std::vector<THelpTopic>& HelpTopics()
{
    static const std::vector<THelpTopic> topics = MakeTopics();
    return topics;
}

// The comparison is exact and case-sensitive against the two handler marks; any other text,
// including an empty string or a lower-case form, gives false.
bool IsInternalCommandName(const std::string& nameUtf8)
{
    return nameUtf8 == "START PROGRAMU" || nameUtf8 == "KONIEC PROGRAMU";
}
