#include "ide/main/Artwork.h"

#include <QAction>
#include <QDir>
#include <QFile>

// The pictures are compiled into a static library; naming their initialiser keeps them linked.
static void InitArtworkResources()
{
    Q_INIT_RESOURCE(tolmo_artwork);
}

namespace
{
void EnsureResources()
{
    static const bool done = (InitArtworkResources(), true);
    (void)done;
}

const QString IconFolder = QStringLiteral(":/artwork/icons/");
const QString PictureFolder = QStringLiteral(":/artwork/pictures/");

QStringList NamesIn(const QString& folder)
{
    EnsureResources();
    QStringList names = QDir(folder).entryList({QStringLiteral("*.png")}, QDir::Files, QDir::Name);
    names.removeIf([](const QString& name) { return name.endsWith(QStringLiteral("@2x.png")); });
    for (QString& name : names)
        name.chop(4);
    return names;
}

// QPixmap::load keeps decoded files in QPixmapCache, so asking again costs no decoding.
QPixmap Load(const QString& path)
{
    EnsureResources();
    QPixmap pixmap;
    pixmap.load(path);
    return pixmap;
}
}

namespace TolmoArtwork
{
QAction* NamedAction(QObject* parent, const char* name, const QString& text, const char* icon)
{
    auto* action = new QAction(text, parent);
    action->setObjectName(QString::fromLatin1(name));
    if (icon)
        action->setIcon(Icon(QString::fromLatin1(icon)));
    return action;
}

QIcon Icon(const QString& name)
{
    EnsureResources();
    // Loading by file name lets QIcon add the NAME@2x picture for high-density screens.
    const QString path = IconFolder + name + QStringLiteral(".png");
    return QFile::exists(path) ? QIcon(path) : QIcon();
}

QPixmap Picture(const QString& name)
{
    return Load(PictureFolder + name + QStringLiteral(".png"));
}

QIcon ApplicationIcon()
{
    EnsureResources();
    QIcon icon;
    for (const QString& file : QDir(QStringLiteral(":/artwork/app")).entryList({QStringLiteral("*.png")}, QDir::Files))
        icon.addFile(QStringLiteral(":/artwork/app/") + file);
    return icon;
}

QStringList IconNames()
{
    return NamesIn(IconFolder);
}

QStringList PictureNames()
{
    return NamesIn(PictureFolder);
}
}
