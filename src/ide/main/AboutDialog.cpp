#include "ide/main/AboutDialog.h"

#include "ide/main/Artwork.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace {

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
    layout->addWidget(picture);
    auto* text = new QLabel(&dialog);
    text->setTextFormat(Qt::RichText);
    text->setText(QStringLiteral("<h2>Tolmo 3D LOGO</h2><p>Wersja %1</p>"
                                 "<p>Środowisko programowania w języku Logo dla uczniów.</p>"
                                 "<p>Licencja: GNU General Public License, wersja 3 lub późniejsza.</p>")
                      .arg(QCoreApplication::applicationVersion()));
    layout->addWidget(text);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &dialog);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("&Ok"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    layout->addWidget(buttons);
    dialog.exec();
}

void ShowHelpWindow(QWidget* parent)
{
    // One help window, brought to the front when asked again.
    static QPointer<QTextBrowser> browser;
    if (!browser)
    {
        browser = new QTextBrowser(parent);
        browser->setWindowFlag(Qt::Window);
        browser->setAttribute(Qt::WA_DeleteOnClose);
        browser->setObjectName(QStringLiteral("HelpWindow"));
        browser->setWindowTitle(QStringLiteral("Pomoc - Tolmo 3D LOGO"));
        browser->setOpenExternalLinks(true);
        browser->resize(760, 640);
        const QString index = QCoreApplication::applicationDirPath() + QStringLiteral("/pomoc/index.html");
        if (QFileInfo::exists(index))
            browser->setSource(QUrl::fromLocalFile(index));
        else
            browser->setHtml(QString::fromUtf8(kShortGuide));
    }
    browser->show();
    browser->raise();
    browser->activateWindow();
}
