#include "dialog_units.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>

namespace vexmora {

namespace {

bool FaceIsAvailable(const QFont& font, const char* face) {
    return QFontInfo(font).family().compare(QLatin1String(face), Qt::CaseInsensitive) == 0;
}

// x * numerator / denominator, rounded half away from zero.
int Scale(int x, int numerator, int denominator) {
    const long long product = static_cast<long long>(x) * numerator;
    const long long half = denominator / 2;
    return static_cast<int>(product >= 0 ? (product + half) / denominator
                                         : (product - half) / denominator);
}

} // namespace

QFont FixedFaceFont(const char* face, int pointSize) {
    QFont font(QLatin1String(face), pointSize);
    font.setStyleHint(QFont::TypeWriter);
    if (!FaceIsAvailable(font, face)) {
        // The same face on every machine, whatever else is installed: the window's size and
        // the layout of its texts follow from it.
        font.setFamily(QLatin1String(FallbackFixedFace));
        if (!FaceIsAvailable(font, FallbackFixedFace)) {
            font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
            font.setPointSize(pointSize);
        }
    }
    font.setWeight(QFont::Normal);
    return font;
}

QFont FixedFacePixelFont(const char* face, int pixelSize) {
    QFont font = FixedFaceFont(face, 10);
    font.setPixelSize(pixelSize);
    return font;
}

DialogUnits::DialogUnits(const QFont& font) {
    const QFontMetrics metrics(font);
    // The average width over the 52 letters, rounded, as dialog base units are measured.
    const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    m_baseX = (metrics.horizontalAdvance(letters) / 26 + 1) / 2;
    m_baseY = metrics.height();
}

int DialogUnits::X(int units) const {
    return Scale(units, m_baseX, 4);
}

int DialogUnits::Y(int units) const {
    return Scale(units, m_baseY, 8);
}

} // namespace vexmora
