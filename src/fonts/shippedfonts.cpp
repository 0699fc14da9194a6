#include "fonts/shippedfonts.h"

#include <QtCore/QFile>
#include <QtGui/QFontDatabase>

namespace {

struct Face
{
    const char *name;
    const char *file;
    const char *family;
    QFont::Weight weight;
};

// The order is the panel's; the first is the default.
constexpr Face faces[] = {
    { "DejaVu Sans", ":/fonts/DejaVuSans.ttf", "DejaVu Sans", QFont::Normal },
    { "DejaVu Serif", ":/fonts/DejaVuSerif.ttf", "DejaVu Serif", QFont::Normal },
    { "DejaVu Sans Mono", ":/fonts/DejaVuSansMono.ttf", "DejaVu Sans Mono", QFont::Normal },
    { "DejaVu Sans Bold", ":/fonts/DejaVuSans-Bold.ttf", "DejaVu Sans", QFont::Bold },
};

// What the text mesh has always been made at: its outline is normalised by the point size, and
// the size sets how finely the curves are cut into segments.
constexpr int meshPointSize = 4;

const Face *faceNamed(const QString &name)
{
    for (const Face &face : faces) {
        if (name == QLatin1String(face.name))
            return &face;
    }
    return nullptr;
}

} // namespace

// Outside any namespace: the macro declares a function of the resource's own.
static void initFontResources()
{
    Q_INIT_RESOURCE(fonts);
}

bool ShippedFonts::load()
{
    static const bool loaded = [] {
        initFontResources();
        bool all = true;
        for (const Face &face : faces) {
            // Added last, a face takes the place of a system copy of the same family and style.
            if (QFontDatabase::addApplicationFont(QString::fromLatin1(face.file)) < 0) {
                qWarning("Blockwerk: the shipped font %s could not be loaded", face.file);
                all = false;
            }
        }
        return all;
    }();
    return loaded;
}

QStringList ShippedFonts::names()
{
    QStringList list;
    for (const Face &face : faces)
        list.append(QString::fromLatin1(face.name));
    return list;
}

QString ShippedFonts::defaultName()
{
    return QString::fromLatin1(faces[0].name);
}

bool ShippedFonts::isShipped(const QString &name)
{
    return faceNamed(name) != nullptr;
}

QFont ShippedFonts::font(const QString &name)
{
    load();
    const Face *face = faceNamed(name);
    if (!face)
        face = &faces[0];
    QFont font(QString::fromLatin1(face->family), meshPointSize, face->weight);
    font.setStyleStrategy(QFont::StyleStrategy(QFont::NoFontMerging | QFont::PreferOutline));
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(true);
    return font;
}
