/*
 * Provides the program's in-app information: a modal about box, the path of the shipped help, the
 * help page for a word, and one shared help window. The help window is held in a guarded static
 * pointer. A window that was closed (and so deleted) is rebuilt on the next call, while an open
 * one is reused and only moved to the page asked for. When the shipped index is missing, the
 * window shows a built-in short guide and the contents button is disabled.
 */
#include "ide/main/AboutDialog.h"

#include "ide/main/Artwork.h"

#include "editing/HelpIndex.h"
#include "ide/text/QtText.h"

#include <QAction>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTextBrowser>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// The built-in guide, shown only when pomoc/index.html is not found beside the program.
const char* const kShortGuide = R"(<h1>Tolmo 3D LOGO</h1>
<p>Żółw Tolmo rysuje w przestrzeni to, co mu każesz w programie.</p>
<h2>Jak zacząć</h2>
<ol>
<li>Wybierz <b>Plik → Nowy program</b> albo otwórz przykład z panelu powitalnego.</li>
<li>Napisz program, np. <code>POWTÓRZ 4 [IDŹ 100 PRAWO 90]</code>.</li>
<li>Naciśnij <b>Uruchom</b> (F5). <b>Krok po kroku</b> (F6) wykonuje jedno polecenie,
<b>Sprawdź</b> (F7) sprawdza składnię, <b>Pauza</b> (F8) wstrzymuje, <b>Zatrzymaj</b> (Ctrl+F2) kończy.</li>
<li>Kliknij na marginesie przy numerze wiersza, aby ustawić punkt przerwania (F9).</li>
<li>Przeciągnij widok myszą (lewy przycisk przesuwa, prawy obraca), kółkiem przybliżaj.</li>
</ol>
<h2>Najważniejsze polecenia</h2>
<table border="1" cellpadding="3">
<tr><th>Polecenie</th><th>Skrót</th><th>Działanie</th></tr>
<tr><td>IDŹ n</td><td>NP</td><td>żółw idzie n kroków naprzód</td></tr>
<tr><td>PRAWO k / LEWO k</td><td>PW / LW</td><td>obrót o k stopni</td></tr>
<tr><td>GÓRA k / DÓŁ k</td><td>GR / DL</td><td>obrót w górę lub w dół</td></tr>
<tr><td>PODNIEŚ / OPUŚĆ</td><td>POD / OPU</td><td>pisak w górę lub w dół</td></tr>
<tr><td>KOLOR nazwa</td><td>KOL</td><td>kolor pisaka</td></tr>
<tr><td>POWTÓRZ n [ ... ]</td><td></td><td>powtarza polecenia n razy</td></tr>
<tr><td>JEŻELI warunek [ ... ]</td><td></td><td>wykonuje polecenia, gdy warunek jest spełniony</td></tr>
<tr><td>OTO nazwa :a ... JUŻ</td><td></td><td>nowa procedura</td></tr>
<tr><td>PISZ wartość</td><td></td><td>pisze w oknie tekstowym</td></tr>
</table>)";

} // namespace

void ShowAboutDialog(QWidget* parent)
{
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("AboutDialog"));
    dialog.setWindowTitle(QStringLiteral("O programie"));
    auto* layout = new QVBoxLayout(&dialog);
    auto* picture = new QLabel(&dialog);
    picture->setPixmap(TolmoArtwork::Picture(QStringLiteral("splash")).scaledToWidth(360, Qt::SmoothTransformation));
    picture->setAlignment(Qt::AlignCenter);
    layout->addWidget(picture);
    auto* text = new QLabel(&dialog);
    text->setObjectName(QStringLiteral("AboutText"));
    text->setTextFormat(Qt::RichText);
    text->setWordWrap(true);
    text->setOpenExternalLinks(false);
    // The version is the application version set at startup, and the Qt version is that of the
    // run-time library.
    text->setText(QStringLiteral("<h2>Tolmo 3D LOGO</h2>"
                                 "<p><b>Wersja %1</b> (Qt %2)</p>"
                                 "<p>Środowisko do nauki programowania w języku Logo: żółw Tolmo rysuje "
                                 "linie i wypełnione wielokąty w trójwymiarowej scenie.</p>"
                                 "<p>W zestawie: edytor z uruchamianiem krok po kroku, przykładowe programy, "
                                 "materiały, pomoc oraz program wiersza poleceń <code>tolmo</code>.</p>"
                                 "<p><b>Licencja:</b> GNU General Public License, wersja 3 lub późniejsza. "
                                 "Program można swobodnie używać, kopiować i zmieniać na jej warunkach; "
                                 "jest rozpowszechniany bez żadnej gwarancji.</p>")
                      .arg(QCoreApplication::applicationVersion(), QString::fromLatin1(qVersion())));
    text->setMinimumWidth(360);
    layout->addWidget(text);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &dialog);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("&Ok"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    layout->addWidget(buttons);
    dialog.exec();
}

QString HelpIndexPath()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/pomoc/index.html");
}

// Returns a path only when the word is listed in slowa.txt and its page file exists. For example,
// a word mapped to page P gives pomoc/polecenia/P.html beside the program, or an empty string if
// that file is absent. An empty word, or an unreadable list, also gives an empty string.
QString HelpPageOfWord(const QString& word)
{
    if (word.isEmpty())
        return QString();
    // The list of words the help was written with: read when asked, it is small.
    QFile list(QFileInfo(HelpIndexPath()).absolutePath() + QStringLiteral("/slowa.txt"));
    if (!list.open(QIODevice::ReadOnly))
        return QString();
    // The index is looked up in code page 1250, so the word is converted first. The list is parsed
    // anew on each call.
    const std::string page = THelpIndex::Parse(list.readAll().toStdString()).PageOf(ToCp1250(word));
    if (page.empty())
        return QString();
    const QString path = QFileInfo(HelpIndexPath()).absolutePath() + QStringLiteral("/polecenia/")
        + QString::fromStdString(page) + QStringLiteral(".html");
    return QFileInfo::exists(path) ? path : QString();
}

QWidget* ShowHelpWindow(QWidget* parent, const QString& page)
{
    // The QPointer becomes null when the window deletes itself on close, which is what makes the
    // next call rebuild it.
    static QPointer<QWidget> window;
    const bool made = !window;
    if (!window)
    {
        window = new QWidget(parent, Qt::Window);
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->setObjectName(QStringLiteral("HelpWindow"));
        window->setWindowTitle(QStringLiteral("Pomoc - Tolmo 3D LOGO"));
        window->resize(780, 660);
        auto* layout = new QVBoxLayout(window);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* bar = new QToolBar(window);
        layout->addWidget(bar);
        auto* browser = new QTextBrowser(window);
        browser->setObjectName(QStringLiteral("HelpBrowser"));
        browser->setOpenExternalLinks(true);
        layout->addWidget(browser);

        // Back and forward start disabled and then follow the browser's history signals.
        QAction* back = bar->addAction(QStringLiteral("Wstecz"), browser, &QTextBrowser::backward);
        back->setShortcut(QKeySequence::Back);
        back->setEnabled(false);
        QAction* forward = bar->addAction(QStringLiteral("Dalej"), browser, &QTextBrowser::forward);
        forward->setShortcut(QKeySequence::Forward);
        forward->setEnabled(false);
        QAction* home = bar->addAction(QStringLiteral("Spis treści"), browser, &QTextBrowser::home);
        QObject::connect(browser, &QTextBrowser::backwardAvailable, back, &QAction::setEnabled);
        QObject::connect(browser, &QTextBrowser::forwardAvailable, forward, &QAction::setEnabled);

        const QString index = HelpIndexPath();
        if (QFileInfo::exists(index))
            browser->setSource(QUrl::fromLocalFile(index));
        else
        {
            // Without the shipped help there is no contents page to return to, so the contents
            // action is disabled.
            browser->setHtml(QString::fromUtf8(kShortGuide));
            home->setEnabled(false);
        }
    }
    // Asked again: the page asked for now, or the contents.
    auto* browser = window->findChild<QTextBrowser*>(QStringLiteral("HelpBrowser"));
    // A page that was asked for wins; otherwise the index is used when it exists; otherwise
    // nothing is chosen, which leaves the current page or the short guide in place.
    const QString shown = !page.isEmpty() ? page : QFileInfo::exists(HelpIndexPath()) ? HelpIndexPath() : QString();
    // A window built just now already shows the index, so it is reloaded only for a given page. A
    // reused window goes to the chosen page unless it is already there; for example, asking again
    // with no page returns it to the contents.
    if (!shown.isEmpty() && (!made || !page.isEmpty()) && browser->source() != QUrl::fromLocalFile(shown))
        browser->setSource(QUrl::fromLocalFile(shown));
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}
