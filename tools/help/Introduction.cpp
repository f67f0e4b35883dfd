/*
 * Supplies the fixed HTML body for the top of the command reference index. It has three sections
 * with the anchors "start", "klawisze" and "jezyk": first steps, keyboard shortcuts and the rules
 * of the language. Nothing is built at run time; the caller gets a pointer to one literal and
 * places it in the index page itself. The language table links to command pages by topic Id, so
 * these hrefs and the Id fields in Topics.cpp have to change together. The shortcuts and menu
 * names are plain text, not read from the application's key bindings, so they must be edited by
 * hand when those change.
 */
#include "Help.h"

// Returns the same pointer on every call. The literal has static storage, so the text stays valid
// for the whole run, and the caller must neither free nor modify it. The Polish letters come out
// as UTF-8 bytes only while the source is read as UTF-8 and the compiler's execution character set
// is UTF-8.
const char* HelpIntroduction()
{
    // A raw string literal keeps the line breaks and double quotes of the HTML without escapes. It
    // ends at the first right parenthesis followed by a double quote, so that pair must not appear
    // in the text. Characters that HTML reserves are still written as entities, as in ":a &gt; 5".
    // Relative links such as "polecenia/powtorz.html" resolve against the page that embeds this
    // body, so the command pages must sit in a "polecenia" folder beside it. powtorz, jezeli, oto,
    // wynik and przypisz are Ids of topics in HelpTopics.
    return R"(<h2 id="start">Jak zacząć</h2>
<ol>
<li>Wybierz <b>Plik → Nowy program</b> albo otwórz jeden z przykładów z panelu powitalnego
(<b>Otwórz przykładowy program</b>).</li>
<li>Napisz program w oknie kodu, na przykład <code>POWTÓRZ 4 [IDŹ 100 PRAWO 90]</code>.
Gdy napiszesz pierwsze dwie litery nazwy i chwilę zaczekasz, edytor pokaże listę pasujących
poleceń i twoich procedur, a po <code>KOLOR</code> i <code>TŁO</code> najpierw kolorów, po
<code>MATERIAŁ</code> najpierw materiałów. Strzałkami wybierasz nazwę, a Enter wstawia ją do programu;
Enter bez wybierania zaczyna nowy wiersz, Tab wstawia wybraną albo pierwszą nazwę, Esc zamyka listę.</li>
<li>Naciśnij <b>Uruchom</b> (F5). Żółw Tolmo narysuje kwadrat w oknie graficznym.</li>
<li><b>Sprawdź</b> (F7) sprawdza, czy program jest dobrze napisany; błąd zostaje zaznaczony w jego wierszu.</li>
<li><b>Krok po kroku</b> (F6) wykonuje jedno polecenie, <b>Pauza</b> (F8) wstrzymuje program,
<b>Zatrzymaj</b> (Ctrl+F2) kończy go.</li>
<li>Kliknięcie na marginesie przy numerze wiersza (albo F9) ustawia <b>punkt przerwania</b>:
program zatrzyma się w tym wierszu, a w panelach po lewej widać stos wywołań i zmienne.</li>
<li>Rysunek przesuwasz, przeciągając go myszą z wciśniętym lewym przyciskiem, a obracasz,
przeciągając go z wciśniętym prawym przyciskiem; kółko myszy przybliża i oddala.</li>
<li>W zakładce <b>Polecenia</b> wpisujesz polecenia, które żółw wykonuje od razu po naciśnięciu Enter.
Procedura napisana tam od <code>OTO</code> do <code>JUŻ</code> zostaje zapamiętana.</li>
<li>Program zapisujesz poleceniem <b>Plik → Zapisz program</b> (Ctrl+S) w pliku <code>.tgo</code>.</li>
</ol>

<h2 id="klawisze">Praca samą klawiaturą</h2>
<table>
<tr><th>Klawisze</th><th>Co robią</th></tr>
<tr><td>F5</td><td>Uruchom program</td></tr>
<tr><td>F6 / Shift+F6</td><td>Krok po kroku / krok wstecz</td></tr>
<tr><td>F7</td><td>Sprawdź program</td></tr>
<tr><td>F8</td><td>Pauza</td></tr>
<tr><td>Ctrl+F2</td><td>Zatrzymaj program</td></tr>
<tr><td>F9</td><td>Punkt przerwania w wierszu kursora</td></tr>
<tr><td>Ctrl+Spacja</td><td>Lista nazw pasujących do słowa przy kursorze</td></tr>
<tr><td>Strzałki, Enter albo Tab, Esc (na liście nazw)</td><td>Wybierają nazwę, wstawiają ją, zamykają listę</td></tr>
<tr><td>Ctrl+F6 / Ctrl+Shift+F6</td><td>Następna / poprzednia część okna: program, polecenia, rysunek, panele</td></tr>
<tr><td>Ctrl+Tab / Ctrl+Shift+Tab</td><td>Następne / poprzednie okno programu</td></tr>
<tr><td>Strzałki (na rysunku)</td><td>Obracają rysunek</td></tr>
<tr><td>+ / − (na rysunku)</td><td>Przybliżają i oddalają rysunek</td></tr>
<tr><td>Home (na rysunku)</td><td>Ustawia rysunek na początek</td></tr>
<tr><td>Ctrl+plus / Ctrl+minus / Ctrl+0</td><td>Większe, mniejsze i zwykłe litery w programie i w poleceniach</td></tr>
<tr><td>Ctrl+Shift+P</td><td>Tryb projektora: wszystko większe</td></tr>
<tr><td>Strzałki, Page Up / Page Down (w wyborze koloru)</td><td>Zmieniają kolor na kolorowym polu i na pasku obok; z Shiftem po troszku</td></tr>
<tr><td>Strzałka w dół, Enter (w szukaniu materiałów)</td><td>Przechodzą do znalezionych materiałów</td></tr>
<tr><td>Enter albo spacja (na materiale)</td><td>Wstawia materiał do programu</td></tr>
<tr><td>Tab i Enter (w panelu „Zadanie”)</td><td>Podpowiedź, sprawdzenie rozwiązania i wiersz z różnicą</td></tr>
<tr><td>Alt+podkreślona litera (np. Alt+W)</td><td>Otwiera menu; dalej strzałki i Enter</td></tr>
<tr><td>Shift+F10 albo klawisz menu</td><td>Menu podręczne</td></tr>
<tr><td>Ctrl+O / Ctrl+S / Ctrl+N</td><td>Otwórz / zapisz program / nowy projekt</td></tr>
<tr><td>F1</td><td>Pomoc</td></tr>
</table>

<h2 id="jezyk">Język</h2>
<p>Program to ciąg poleceń oddzielonych odstępami lub końcami wierszy. Wielkość liter nie ma
znaczenia, a polskie litery można pisać albo pomijać (<code>IDŹ</code> i <code>IDZ</code> to to samo).
Wszystko po średniku do końca wiersza jest komentarzem.</p>
<table>
<tr><th>Zapis</th><th>Znaczenie</th></tr>
<tr><td><code><a href="polecenia/powtorz.html">POWTÓRZ</a> 5 [ ... ]</code></td><td>powtarza polecenia w nawiasach podaną liczbę razy</td></tr>
<tr><td><code><a href="polecenia/jezeli.html">JEŻELI</a> :a &gt; 5 [ ... ]</code></td><td>wykonuje polecenia, gdy warunek jest spełniony</td></tr>
<tr><td><code>JEŻELI :a &gt; 5 [ ... ] PRZECIWNIE [ ... ]</code></td><td>drugi nawias wykonuje się, gdy warunek nie jest spełniony</td></tr>
<tr><td><code><a href="polecenia/oto.html">OTO</a> KWADRAT :bok ... JUŻ</code></td><td>nowa procedura z parametrem <code>:bok</code>; wywołanie: <code>KWADRAT 50</code></td></tr>
<tr><td><code>{KW 5}</code></td><td>wywołanie procedury, która oddaje wynik (<a href="polecenia/wynik.html">WYNIK</a>)</td></tr>
<tr><td><code>:bok</code></td><td>wartość zmiennej lub parametru</td></tr>
<tr><td><code>"bok</code></td><td>nazwa zmiennej, np. w <a href="polecenia/przypisz.html">PRZYPISZ</a> "bok 50</td></tr>
<tr><td><code>'Ala ma kota'</code></td><td>tekst</td></tr>
<tr><td><code>[1 2 3]</code></td><td>lista</td></tr>
<tr><td><code>12</code>, <code>2,5</code>, <code>2.5</code>, <code>$FF</code></td><td>liczby: całkowita, dziesiętne, szesnastkowa</td></tr>
<tr><td><code>+ - * /</code>, <code>DZIEL</code>, <code>RESZTA</code></td><td>działania; <code>DZIEL</code> dzieli bez reszty, <code>RESZTA</code> daje resztę z dzielenia</td></tr>
<tr><td><code>= &lt;&gt; != &lt; &lt;= &gt; &gt;=</code></td><td>porównania</td></tr>
<tr><td><code>I</code>, <code>LUB</code>, <code>NIE</code></td><td>łączenie warunków</td></tr>
</table>
)";
}
