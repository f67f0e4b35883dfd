// Draws the IDE's pictures into PNG files: tolmo_artwork_gen OUTPUT_FOLDER.
// Writes icons/NAME.png, pictures/NAME.png and app/tolmo3d-SIZE.png; the same input always gives the same bytes.
#include "Artwork.h"

#include <QDir>
#include <QGuiApplication>
#include <QImageWriter>

#include <cstdio>

namespace
{
bool WriteAll(const QString& folder, const std::vector<TArtworkItem>& items)
{
    if (!QDir().mkpath(folder)) {
        std::fprintf(stderr, "cannot create %s\n", qPrintable(folder));
        return false;
    }
    for (const TArtworkItem& item : items) {
        const QString file = folder + QLatin1Char('/') + item.Name + QStringLiteral(".png");
        QImageWriter writer(file, "png");
        // No gamma or time chunks: identical input must give identical files.
        writer.setCompression(9);
        if (!writer.write(item.Draw().convertToFormat(QImage::Format_ARGB32))) {
            std::fprintf(stderr, "cannot write %s: %s\n", qPrintable(file),
                         qPrintable(writer.errorString()));
            return false;
        }
    }
    return true;
}
}

int main(int argc, char* argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: tolmo_artwork_gen OUTPUT_FOLDER\n");
        return 2;
    }
    // Fonts need a GUI application, but the build has no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QString out = QString::fromLocal8Bit(argv[1]);
    const bool ok = WriteAll(out + QStringLiteral("/icons"), IconItems()) &&
                    WriteAll(out + QStringLiteral("/pictures"), PictureItems()) &&
                    WriteAll(out + QStringLiteral("/app"), AppIconItems());
    return ok ? 0 : 1;
}
