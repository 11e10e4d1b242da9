#include "gui/DesignFont.h"

#include <QFont>
#include <QFontDatabase>
#include <QStringList>

void DesignFont::Install()
{
#ifdef Q_OS_WIN
    // Tahoma is Windows' own face, and the system's copy renders as the
    // window was designed; the built-in one stands in only where it is gone.
    if (QFontDatabase::hasFamily(Family()))
        return;
#endif
    if (!AddBuiltInFaces())
        SubstituteNarrowFace();
}

bool DesignFont::AddBuiltInFaces()
{
    bool added = true;
    for (const char* face : {":/fonts/tahoma.ttf", ":/fonts/tahomabd.ttf"}) {
        const int id = QFontDatabase::addApplicationFont(QString::fromLatin1(face));
        added = added && id >= 0 && QFontDatabase::applicationFontFamilies(id).contains(Family());
    }
    return added;
}

QString DesignFont::SubstituteNarrowFace()
{
    // Arial's metrics (Liberation Sans) run narrower than Tahoma's; the
    // fontconfig default, usually DejaVu Sans, runs wider and would push
    // "Výše ročního úroku v %" into the group box beside it.
    for (const QString& face : {QStringLiteral("Liberation Sans"), QStringLiteral("Arial")}) {
        if (QFontDatabase::hasFamily(face)) {
            QFont::removeSubstitutions(Family());
            QFont::insertSubstitution(Family(), face);
            return face;
        }
    }
    return {};
}
