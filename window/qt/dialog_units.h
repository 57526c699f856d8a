// Dialog templates place controls in dialog units: a quarter of the dialog font's average
// character width across, an eighth of its character height down.
#pragma once

#include <QFont>
#include <QRect>

namespace vexmora {

// The fixed-width face that stands in for a missing one: fonts-dejavu-core, which the install
// script installs, has it.
inline constexpr const char* FallbackFixedFace = "DejaVu Sans Mono";

// The face asked for at that size, else the fallback face, else the system's fixed-width font.
QFont FixedFaceFont(const char* face, int pointSize);
// The same choice of face at a size in pixels.
QFont FixedFacePixelFont(const char* face, int pixelSize);

class DialogUnits {
public:
    explicit DialogUnits(const QFont& font);
    DialogUnits(int baseX, int baseY) : m_baseX(baseX), m_baseY(baseY) {}

    int X(int units) const;
    int Y(int units) const;
    QRect Rect(int x, int y, int cx, int cy) const { return QRect(X(x), Y(y), X(cx), Y(cy)); }

    int BaseX() const { return m_baseX; }
    int BaseY() const { return m_baseY; }

private:
    int m_baseX; // average character width in pixels
    int m_baseY; // character height in pixels
};

} // namespace vexmora
