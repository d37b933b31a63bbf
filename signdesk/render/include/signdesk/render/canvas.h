#pragma once
// The drawing surface every painter of the sign and the editor draws on.
// It mirrors the small part of immediate-mode OpenGL the screen tool uses:
// points, lines, line loops with stipple, filled quads and textured quads,
// with colour, point size and line width as state that persists between
// calls exactly as GL state does. Painters never call OpenGL themselves, so
// the same painters draw into a window (GlCanvas) or into a recording that
// tests inspect (RecordingCanvas).
#include <array>
#include <cstdint>
#include <span>

namespace signdesk::render {

struct Rgb {
    float r = 0.f, g = 0.f, b = 0.f;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

struct PointF {
    float x = 0.f, y = 0.f;
    friend bool operator==(const PointF&, const PointF&) = default;
};

using TextureId = uint32_t;  // 0 = no texture

// Texture filtering of an uploaded image.
enum class TextureFilter : uint8_t { Nearest, Linear };

// Pixel layout of uploaded texture data.
enum class TexelFormat : uint8_t { LuminanceAlpha, Rgb, Rgba };

class Canvas {
public:
    virtual ~Canvas() = default;

    // --- state (kept until changed, like GL state) ---
    virtual void setColor(Rgb colour) = 0;
    virtual Rgb color() const = 0;
    virtual void setPointSize(float size) = 0;
    virtual float pointSize() const = 0;
    virtual void setLineWidth(float width) = 0;
    // Line stipple for the following lines and line loops; factor 0 switches it off.
    virtual void setLineStipple(int factor, uint16_t pattern) = 0;
    void disableLineStipple() { setLineStipple(0, 0); }

    // --- model-view translation (glPushMatrix/glTranslatef/glPopMatrix) ---
    virtual void pushTranslation(float dx, float dy) = 0;
    virtual void popTranslation() = 0;

    // --- primitives, in the current colour ---
    // One square GL point at (x, y, 0) of the current point size.
    virtual void point(float x, float y) = 0;
    virtual void line(PointF from, PointF to) = 0;
    virtual void lineLoop(std::span<const PointF> corners) = 0;
    virtual void fillQuad(const std::array<PointF, 4>& corners) = 0;

    // --- textures ---
    // Creates a texture from width x height texels (rows bottom first, as GL
    // stores them). An empty span leaves the texture without pixel data.
    virtual TextureId createTexture(int width, int height, TexelFormat format, TextureFilter filter,
                                    std::span<const uint8_t> texels) = 0;
    // Quad at depth 1 from (left, top) to (right, bottom), texture
    // coordinates (0,1) top-left, (1,1) top-right, (1,0) bottom-right,
    // (0,0) bottom-left, modulated by the current colour. With blend the
    // texture's alpha blends it over what is there (source alpha, one minus
    // source alpha).
    virtual void texturedQuad(TextureId texture, float left, float top, float right, float bottom,
                              bool blend) = 0;

    // --- frame ---
    // Clears colour and depth to opaque black.
    virtual void clear() = 0;
    // Everything issued so far reaches the target (batched work is flushed).
    virtual void flush() = 0;
};

}  // namespace signdesk::render
