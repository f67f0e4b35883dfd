/*
 * Supplies the fixed HTML body of the page on turning a drawing into a 3D-printer model. It covers
 * the steps in the window, the four file formats, the meaning of the size and thickness fields,
 * the warnings with what to do about each, and a command-line call. The h1 carries the anchor
 * "druk3d" for links to this page.
 */
#include "Help.h"

// Returns a pointer to a literal with static storage: the same on each call, valid for the whole
// run, not to be freed or changed.
const char* HelpPrinting()
{
    // The quoted defaults (100 mm, 1,2 mm) and the warning sentences are plain text; nothing here
    // reads them from the exporter, so they have to be kept in step with it by hand. Decimal
    // numbers are written with a comma, as in "--line-mm 1,6".
    return R"(<h1 id="druk3d">Drukowanie w 3D</h1>
<p>Rysunek żółwia może stać się prawdziwą rzeczą z drukarki 3D. Tolmo zamienia każdą linię w cienką
rurkę, każdy wypełniony wielokąt w płytkę, a wielokąty, które razem zamykają bryłę (jak sześć ścian
sześcianu), w jedną pełną bryłę.</p>

<h2>Jak przygotować rysunek</h2>
<ol>
<li>Uruchom program, tak żeby rysunek był gotowy.</li>
<li>Wybierz <b>Publikacje → Eksportuj model 3D…</b>.</li>
<li>Wybierz format, rozmiar i grubości, przeczytaj podsumowanie i naciśnij <b>Zapisz…</b>.</li>
<li>Otwórz plik w programie drukarki (tak zwanym slicerze) i wydrukuj.</li>
</ol>
<p>Dobre do druku są rysunki, w których linie łączą się ze sobą: figura z linii, sprężyna, domek.
Rysunek płaski (cały w jednej płaszczyźnie) kładzie się na stole drukarki jak płaskorzeźba.
Rysunek przestrzenny stoi tak, jak na ekranie: to, co jest u góry ekranu, jest u góry wydruku.
Gotowe przykłady do druku są w <b>Przykładach → Trójwymiarowe</b>.</p>

<h2>Formaty</h2>
<table>
<tr><th>Format</th><th>Do czego</th></tr>
<tr><td>3MF</td><td>dla drukarki, z kolorami każdej części</td></tr>
<tr><td>STL</td><td>dla każdej drukarki, bez kolorów</td></tr>
<tr><td>OBJ</td><td>dla programów 3D, na przykład Blendera; obok zapisuje się plik z kolorami (.mtl) i obrazki materiałów (.png)</td></tr>
<tr><td>GLB</td><td>do oglądania w przeglądarkach modeli i na stronach WWW, z kolorami i obrazkami materiałów</td></tr>
</table>

<h2>Co znaczą liczby</h2>
<table>
<tr><th>Pole</th><th>Znaczenie</th></tr>
<tr><td>Najdłuższy bok</td><td>ile milimetrów ma najdłuższy bok rysunku po wydruku (zwykle 100 mm)</td></tr>
<tr><td>Grubość linii</td><td>jak gruba jest rurka z każdej linii (zwykle 1,2 mm, czyli trzy ścieżki dyszy drukarki)</td></tr>
<tr><td>Grubość płytek</td><td>jak gruba jest płytka z każdego wypełnionego wielokąta (zwykle 1,2 mm)</td></tr>
</table>

<h2>Co znaczą ostrzeżenia</h2>
<table>
<tr><th>Ostrzeżenie</th><th>Co zrobić</th></tr>
<tr><td>Model ma 2 części, które się nie stykają; wydrukują się osobno.</td>
<td>Części rysunku nie dotykają się, więc z drukarki wyjdzie kilka kawałków. Jeśli ma być jeden,
połącz części linią albo przesuń je bliżej.</td></tr>
<tr><td>Najcieńsza część ma 0,4 mm — drukarka może jej nie wydrukować.</td>
<td>Coś jest cieńsze niż dwie ścieżki dyszy. Zwiększ grubość linii lub płytek albo cały rozmiar.</td></tr>
<tr><td>Na rysunku nie ma nic do wydrukowania</td>
<td>Program nie narysował ani linii, ani wypełnionego wielokąta (na przykład żółw chodził z podniesionym pisakiem).</td></tr>
</table>

<h2>Z wiersza poleceń</h2>
<pre>tolmo run SPRĘŻYNA.tgo --model sprezyna.3mf --size-mm 80 --line-mm 1,6</pre>
<p>Zamiast <code>.3mf</code> można podać <code>.stl</code>, <code>.obj</code> albo <code>.glb</code>.
Podsumowanie i ostrzeżenia pojawiają się tak samo jak w oknie.</p>
)";
}
