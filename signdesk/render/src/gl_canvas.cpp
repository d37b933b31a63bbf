#include "signdesk/render/gl_canvas.h"

#include <GL/gl.h>
#include <GL/glu.h>

namespace signdesk::render {

GlCanvas::GlCanvas() { batch_.reserve(1 << 16); }

GlCanvas::~GlCanvas() = default;

void GlCanvas::flushPoints() {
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
