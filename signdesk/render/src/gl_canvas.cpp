#include "signdesk/render/gl_canvas.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <utility>

namespace signdesk::render {

GlCanvas::GlCanvas() { batch_.reserve(1 << 16); }

GlCanvas::~GlCanvas() = default;

void GlCanvas::addToRun(int x, int y) {
    const int size = static_cast<int>(pointSize_);
    if (run_.open && run_.y == y && run_.size == size && run_.colour == colour_ && x >= run_.minX - size &&
        x <= run_.maxX + size) {
        run_.minX = std::min(run_.minX, x);
        run_.maxX = std::max(run_.maxX, x);
        return;
    }
    closeRun();
    if (!batch_.empty()) flushPoints();  // keep the order with plain points
    run_ = {true, y, size, x, x, colour_};
}

void GlCanvas::closeRun() {
    if (!run_.open) return;
    run_.open = false;
    // The union of the blocks, edges on pixel boundaries: every covered
    // pixel's centre lies inside, no other's does.
    const int down = run_.size / 2, up = (run_.size + 1) / 2;
    const auto left = static_cast<float>(run_.minX - down), right = static_cast<float>(run_.maxX + up);
    const auto top = static_cast<float>(run_.y - up), bottom = static_cast<float>(run_.y + down);
    const Rgb c = run_.colour;
    for (auto [vx, vy] : {std::pair{left, top}, {right, top}, {right, bottom}, {left, bottom}})
        quads_.push_back({vx, vy, c.r, c.g, c.b});
}

void GlCanvas::flushRuns() {
    closeRun();
    if (quads_.empty()) return;
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glVertexPointer(2, GL_FLOAT, sizeof(Vertex), &quads_[0].x);
    glColorPointer(3, GL_FLOAT, sizeof(Vertex), &quads_[0].r);
    glDrawArrays(GL_QUADS, 0, static_cast<GLsizei>(quads_.size()));
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    quads_.clear();
    ++batches_;
}

bool GlCanvas::calibrate(int windowWidth, int windowHeight) {
    flushPoints();
    runs_ = false;
    reshape(windowWidth, windowHeight);
    glDrawBuffer(GL_BACK);
    glReadBuffer(GL_BACK);
    glClearColor(0.f, 0.f, 0.f, 1.f);
    glClear(GL_COLOR_BUFFER_BIT);
    constexpr int kBase = 40, kStep = 20, kSizes = 8;
    if (windowWidth < kBase + kStep * kSizes + kStep || windowHeight < 2 * kBase) return false;
    setColor({1, 1, 1});
    for (int s = 1; s <= kSizes; ++s) {
        setPointSize(static_cast<float>(s));
        point(static_cast<float>(kBase + kStep * s), static_cast<float>(kBase));
    }
    flushPoints();
    glFinish();
    // Window row r (Y downward) is GL row height - 1 - r.
    const int x0 = kBase, y0 = kBase - 10, w = kStep * (kSizes + 1), h = 20;
    std::vector<uint8_t> pixels(static_cast<size_t>(w * h) * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x0, windowHeight - (y0 + h), w, h, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    bool matches = true;
    for (int row = y0; row < y0 + h && matches; ++row) {
        for (int column = x0; column < x0 + w && matches; ++column) {
            const size_t i = (static_cast<size_t>(y0 + h - 1 - row) * static_cast<size_t>(w) +
                              static_cast<size_t>(column - x0)) * 3;
            const bool lit = pixels[i] > 127;
            bool expected = false;
            for (int s = 1; s <= kSizes; ++s) {
                const int px = kBase + kStep * s, down = s / 2, up = (s + 1) / 2;
                expected |= column >= px - down && column <= px + up - 1 && row >= kBase - up && row <= kBase + down - 1;
            }
            matches = lit == expected;
        }
    }
    glClear(GL_COLOR_BUFFER_BIT);
    runs_ = matches;
    return matches;
}

void GlCanvas::flushPoints() {
    flushRuns();
    if (batch_.empty()) return;
    glPointSize(batchPointSize_);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glVertexPointer(2, GL_FLOAT, sizeof(Vertex), &batch_[0].x);
    glColorPointer(3, GL_FLOAT, sizeof(Vertex), &batch_[0].r);
    glDrawArrays(GL_POINTS, 0, static_cast<GLsizei>(batch_.size()));
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    batch_.clear();
    ++batches_;
}

void GlCanvas::applyColour() const { glColor3f(colour_.r, colour_.g, colour_.b); }

void GlCanvas::setLineWidth(float width) {
    glLineWidth(width);  // affects lines only: the point batch may stay open
}

void GlCanvas::setLineStipple(int factor, uint16_t pattern) {
    if (factor == 0) {
        glDisable(GL_LINE_STIPPLE);
        return;
    }
    glLineStipple(factor, pattern);
    glEnable(GL_LINE_STIPPLE);
}

void GlCanvas::pushTranslation(float dx, float dy) {
    flushPoints();
    glPushMatrix();
    glTranslatef(dx, dy, 0.f);
    ++translationDepth_;
}

void GlCanvas::popTranslation() {
    if (translationDepth_ == 0) return;
    flushPoints();
    glPopMatrix();
    --translationDepth_;
}

void GlCanvas::line(PointF from, PointF to) {
    flushPoints();
    applyColour();
    glBegin(GL_LINES);
    glVertex3f(from.x, from.y, 0.f);
    glVertex3f(to.x, to.y, 0.f);
    glEnd();
}

void GlCanvas::lineLoop(std::span<const PointF> corners) {
    flushPoints();
    applyColour();
    glBegin(GL_LINE_LOOP);
    for (const auto& c : corners) glVertex3f(c.x, c.y, 0.f);
    glEnd();
}

void GlCanvas::fillQuad(const std::array<PointF, 4>& corners) {
    flushPoints();
    applyColour();
    glBegin(GL_QUADS);
    for (const auto& c : corners) glVertex3f(c.x, c.y, 0.f);
    glEnd();
}

TextureId GlCanvas::createTexture(int width, int height, TexelFormat format, TextureFilter filter,
                                  std::span<const uint8_t> texels) {
    flushPoints();
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    const GLint mode = filter == TextureFilter::Nearest ? GL_NEAREST : GL_LINEAR;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mode);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mode);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const bool rgb = format == TexelFormat::Rgb;
    const size_t needed = static_cast<size_t>(width) * static_cast<size_t>(height) * (rgb ? 3u : 2u);
    // Without enough pixel data the texture gets storage only.
    const void* data = texels.size() >= needed ? texels.data() : nullptr;
    if (data)
        glTexImage2D(GL_TEXTURE_2D, 0, rgb ? GL_RGB : GL_RGBA, width, height, 0,
                     rgb ? GL_RGB : GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE, data);
    return name;
}

void GlCanvas::texturedQuad(TextureId texture, float left, float top, float right, float bottom, bool blend) {
    flushPoints();
    glEnable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    if (blend) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    }
    glBindTexture(GL_TEXTURE_2D, texture);
    applyColour();
    glBegin(GL_QUADS);
    glTexCoord2f(0.f, 1.f);
    glVertex3f(left, top, 1.f);
    glTexCoord2f(1.f, 1.f);
    glVertex3f(right, top, 1.f);
    glTexCoord2f(1.f, 0.f);
    glVertex3f(right, bottom, 1.f);
    glTexCoord2f(0.f, 0.f);
    glVertex3f(left, bottom, 1.f);
    glEnd();
    if (blend) glDisable(GL_BLEND);
    glDisable(GL_TEXTURE_2D);
}

void GlCanvas::clear() {
    flushPoints();
    glClearColor(0.f, 0.f, 0.f, 1.f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void GlCanvas::setUpState() {
    glShadeModel(GL_SMOOTH);
    glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
    glEnable(GL_COLOR_MATERIAL);
    glDisable(GL_CULL_FACE);
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_POINT_SMOOTH);
    glClearColor(0.f, 0.f, 0.f, 1.f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void GlCanvas::reshape(int width, int height) {
    if (height == 0) height = 1;
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0.0, width, height, 0.0, -100.0, 200.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    gluLookAt(0.0, 0.0, 30.0, 0.0, 0.0, 10.0, 0.0, 1.0, 0.0);
}

}  // namespace signdesk::render
