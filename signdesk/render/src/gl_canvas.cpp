/*
 * Draws canvas calls with fixed-function OpenGL, gathering square points and pixel rectangles into
 * large batches. Points drawn as blocks grow run_, closeRun() turns it into a quad in quads_, and
 * flushPoints() sends out the quads and then the plain points in batch_. Calls that draw directly
 * or change the matrix, clip or images flush first, since waiting vertices would otherwise be
 * drawn too late or under the wrong state. calibrate() tests on the real window whether quads and
 * image copies hit the same pixels as expected and switches those paths on or off. A current GL
 * context is needed throughout.
 */
#include "signdesk/render/gl_canvas.h"

// Has to precede the GL headers: it makes glext.h declare the framebuffer functions called below.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/glu.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "signdesk/render/pixel_blocks.h"

namespace signdesk::render {

namespace {

size_t bytesPerTexel(TexelFormat format) {
    switch (format) {
        case TexelFormat::LuminanceAlpha: return 2;
        case TexelFormat::Rgb: return 3;
        case TexelFormat::Rgba: return 4;
    }
    return 4;
}

// Framebuffer objects and blits: OpenGL 3.0 or the ARB extension.
bool framebufferBlitsOffered() {
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    // atoi stops at the first dot, so "4.6 ..." gives 4. The string is null when no context is
    // current.
    if (version && std::atoi(version) >= 3) return true;
    const auto* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    return extensions && std::strstr(extensions, "GL_ARB_framebuffer_object");
}

// Holds x, y, width and height; v[3], the height, is what turns window rows into GL rows.
std::array<GLint, 4> viewport() {
    std::array<GLint, 4> v{};
    glGetIntegerv(GL_VIEWPORT, v.data());
    return v;
}

GLenum glFormatOf(TexelFormat format) {
    switch (format) {
        case TexelFormat::LuminanceAlpha: return GL_LUMINANCE_ALPHA;
        case TexelFormat::Rgb: return GL_RGB;
        case TexelFormat::Rgba: return GL_RGBA;
    }
    return GL_RGBA;
}

}  // namespace

// Room for 65536 vertices up front, so that ordinary batches do not reallocate while they grow.
GlCanvas::GlCanvas() { batch_.reserve(1 << 16); }

GlCanvas::~GlCanvas() = default;

// Extends the open run if the new block touches or overlaps it in the same row, size and colour.
// With size 4 and a run from 10 to 14, x = 18 joins, as its block starts at pixel 16 where the run
// ends; x = 19 would leave a gap and starts a new run.
void GlCanvas::addToRun(int x, int y) {
    const int size = static_cast<int>(pointSize_);
    if (run_.open && run_.y == y && run_.size == size && run_.colour == colour_ && x >= run_.minX - size &&
        x <= run_.maxX + size) {
        run_.minX = std::min(run_.minX, x);
        run_.maxX = std::max(run_.maxX, x);
        return;
    }
    closeRun();
    // flushPoints() draws quads before plain points, so points already waiting must go out before
    // this newer run is opened.
    if (!batch_.empty()) flushPoints();  // keep the order with plain points
    run_ = {true, y, size, x, x, colour_};
}

void GlCanvas::closeRun() {
    if (!run_.open) return;
    run_.open = false;
    // The union of the blocks, edges on pixel boundaries: every covered
    // pixel's centre lies inside, no other's does.
    const int down = run_.size / 2, up = (run_.size + 1) / 2;
    // Size 3, y = 10 and x from 20 to 23 give down 1 and up 2: left 19, right 25, top 8, bottom
    // 11. That is columns 19 to 24 and rows 8 to 10; an odd size reaches one pixel further right
    // and up.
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
    // The arrays point into quads_, which must not change until glDrawArrays has read it; the
    // clear comes after.
    glVertexPointer(2, GL_FLOAT, sizeof(Vertex), &quads_[0].x);
    glColorPointer(3, GL_FLOAT, sizeof(Vertex), &quads_[0].r);
    glDrawArrays(GL_QUADS, 0, static_cast<GLsizei>(quads_.size()));
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    quads_.clear();
    ++batches_;
}

// Draws one GL point of each size up to kMaxBlockPointSize, reads the pixels back and allows runs
// only if each point covers exactly the block closeRun() would fill. It draws over the back buffer
// and leaves it black, so it belongs before a frame, not within one.
bool GlCanvas::calibrate(int windowWidth, int windowHeight) {
    flushPoints();
    // With runs on, the test points could be drawn as quads, and the quads would be compared with
    // themselves. It also leaves runs off if the window is too small for the test.
    runs_ = false;
    reshape(windowWidth, windowHeight);
    glDrawBuffer(GL_BACK);
    glReadBuffer(GL_BACK);
    glClearColor(0.f, 0.f, 0.f, 1.f);
    glClear(GL_COLOR_BUFFER_BIT);
    constexpr int kBase = 40, kStep = 20, kSizes = kMaxBlockPointSize;
    if (windowWidth < kBase + kStep * kSizes + kStep || windowHeight < 2 * kBase) return false;
    setColor({1, 1, 1});
    for (int s = 1; s <= kSizes; ++s) {
        setPointSize(static_cast<float>(s));
        // The points stand 20 pixels apart from x = 60 on, all at y = 40.
        point(static_cast<float>(kBase + kStep * s), static_cast<float>(kBase));
    }
    flushPoints();
    glFinish();
    // Window row r (Y downward) is GL row height - 1 - r.
    const int x0 = kBase, y0 = kBase - 10, w = kStep * (kSizes + 1), h = 20;
    std::vector<uint8_t> pixels(static_cast<size_t>(w * h) * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // GL wants the lower edge counted from the bottom: window rows 30 to 49 start at GL row height
    // - 50.
    glReadPixels(x0, windowHeight - (y0 + h), w, h, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    bool matches = true;
    for (int row = y0; row < y0 + h && matches; ++row) {
        for (int column = x0; column < x0 + w && matches; ++column) {
            // The bottom row comes first in the buffer, so window row 30 is buffer row 19 and
            // window row 49 is buffer row 0.
            const size_t i = (static_cast<size_t>(y0 + h - 1 - row) * static_cast<size_t>(w) +
                              static_cast<size_t>(column - x0)) * 3;
            const bool lit = pixels[i] > 127;
            bool expected = false;
            for (int s = 1; s <= kSizes; ++s) {
                const int px = kBase + kStep * s, down = s / 2, up = (s + 1) / 2;
                // The same block as in closeRun(), with inclusive ends: size 3 at x = 100 lights
                // columns 99 to 101 and rows 38 to 40.
                expected |= column >= px - down && column <= px + up - 1 && row >= kBase - up && row <= kBase + down - 1;
            }
            matches = lit == expected;
        }
    }
    glClear(GL_COLOR_BUFFER_BIT);
    runs_ = matches;
    // Must follow the clear above, as the image test expects black around its pixels. It is
    // skipped when the points already failed.
    blocksWork_ = matches && pixelImagesCopyExactly(windowHeight);
    glClear(GL_COLOR_BUFFER_BIT);
    return matches;
}

// Copies a small image and fills a rectangle below it, then compares a border of one pixel around
// both as well. The width is not checked here; calibrate() has already made sure of it.
bool GlCanvas::pixelImagesCopyExactly(int windowHeight) {
    if (!framebufferBlitsOffered()) return false;
    // Two rows of three pixels in distinct colours, with the rectangle
    // beside them: every pixel where it belongs, nothing around it.
    constexpr int kLeft = 40, kTop = 60, kWidth = 3, kHeight = 2;
    if (windowHeight < kTop + 2 * kHeight + 2) return false;
    const std::array<uint8_t, kWidth * kHeight * 4> bgra{10, 20, 30, 255, 40, 50, 60, 255, 70, 80, 90, 255,
                                                         1, 2, 3, 255,    4, 5, 6, 255,    7, 8, 9, 255};
    const PixelImageId image = createPixelImage(kWidth, kHeight);
    if (image == 0) return false;
    updatePixelImage(image, {0, 0, kWidth, kHeight}, bgra, kWidth * 4);
    copyPixelImage(image, kLeft, kTop, {kLeft, kTop, kLeft + kWidth, kTop + kHeight});
    // Two pixels wide under an image three wide, so the column left black shows whether the
    // rectangle's right edge is exclusive.
    const PixelRect rect{kLeft, kTop + kHeight, kLeft + 2, kTop + 2 * kHeight, 0x336699};
    fillPixelRects({&rect, 1});
    flushPoints();
    glFinish();
    constexpr int kReadWidth = kWidth + 2, kReadHeight = 2 * kHeight + 2;
    std::array<uint8_t, kReadWidth * kReadHeight * 3> pixels{};
    // A row here is 5 * 3 = 15 bytes; the default alignment of 4 would pad it to 16 and break the
    // indexing below.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(kLeft - 1, windowHeight - (kTop - 1 + kReadHeight), kReadWidth, kReadHeight, GL_RGB,
                 GL_UNSIGNED_BYTE, pixels.data());
    // Released before the comparison, so that the early return on a mismatch leaks nothing.
    releasePixelImage(image);
    for (int row = 0; row < kReadHeight; ++row) {
        for (int column = 0; column < kReadWidth; ++column) {
            const int x = kLeft - 1 + column, y = kTop - 1 + row;  // window pixel
            std::array<uint8_t, 3> expected{0, 0, 0};
            if (x >= kLeft && x < kLeft + kWidth && y >= kTop && y < kTop + kHeight) {
                const size_t i = static_cast<size_t>(((y - kTop) * kWidth + (x - kLeft)) * 4);
                // The image bytes are B, G, R, A, while the pixels were read as R, G, B.
                expected = {bgra[i + 2], bgra[i + 1], bgra[i]};
            } else if (x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom) {
                expected = {0x33, 0x66, 0x99};
            }
            const size_t at = static_cast<size_t>(((kReadHeight - 1 - row) * kReadWidth + column) * 3);
            // Compared exactly, without tolerance: a copy that rounds or converts colours fails.
            if (pixels[at] != expected[0] || pixels[at + 1] != expected[1] || pixels[at + 2] != expected[2])
                return false;
        }
    }
    return true;
}

// The empty area tells callers that block output is unavailable; FrameDots then paints straight to
// the canvas.
PixelArea GlCanvas::blockArea() const {
    if (!offersBlockOutput()) return {};
    const auto v = viewport();
    return {0, 0, v[2], v[3]};
}

void GlCanvas::fillPixelRects(std::span<const PixelRect> rects, uint64_t /*identity*/) {
    // The open run is older than these rects, so its quad has to enter quads_ first.
    closeRun();
    if (!batch_.empty()) flushPoints();  // keep the order with plain points
    for (const PixelRect& r : rects) {
        const Rgb c = rgbOf(r.rgb);
        const auto left = static_cast<float>(r.left), right = static_cast<float>(r.right);
        const auto top = static_cast<float>(r.top), bottom = static_cast<float>(r.bottom);
        for (auto [vx, vy] : {std::pair{left, top}, {right, top}, {right, bottom}, {left, bottom}})
            quads_.push_back({vx, vy, c.r, c.g, c.b});
    }
    // They go out with the next run quads: one call for many items.
}

// An id is the slot's index plus one, which leaves 0 for no image; a released slot has texture 0.
// The pointer holds only until createPixelImage() adds a slot.
GlCanvas::PixelImage* GlCanvas::pixelImage(PixelImageId id) {
    if (id == 0 || id > images_.size() || images_[id - 1].texture == 0) return nullptr;
    return &images_[id - 1];
}

PixelImageId GlCanvas::createPixelImage(int width, int height) {
    if (width <= 0 || height <= 0 || !framebufferBlitsOffered()) return 0;
    flushPoints();
    PixelImage image{0, 0, width, height};
    glGenTextures(1, &image.texture);
    glBindTexture(GL_TEXTURE_2D, image.texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // The unsized format with B, G, R, A bytes lets Mesa keep the window's
    // own layout, so updates and the blit are plain copies.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
    glGenFramebuffers(1, &image.framebuffer);
    // Bound for reading only, so drawing still goes to the window.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, image.framebuffer);
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, image.texture, 0);
    const bool complete = glCheckFramebufferStatus(GL_READ_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    if (!complete) {
        glDeleteFramebuffers(1, &image.framebuffer);
        glDeleteTextures(1, &image.texture);
        return 0;
    }
    // The first free slot is used again, so an id kept after its release may later name another
    // image.
    for (size_t i = 0; i < images_.size(); ++i) {
        if (images_[i].texture == 0) {
            images_[i] = image;
            return static_cast<PixelImageId>(i + 1);
        }
    }
    images_.push_back(image);
    return static_cast<PixelImageId>(images_.size());
}

// The bytes cover the image from its first row on, rowBytes apart, and only the part inside area
// is uploaded. Input too small for that part is ignored and the image keeps its pixels.
void GlCanvas::updatePixelImage(PixelImageId id, const PixelArea& area, std::span<const uint8_t> bgra, int rowBytes) {
    PixelImage* image = pixelImage(id);
    if (!image) return;
    const PixelArea inside = intersection(area, {0, 0, image->width, image->height});
    // GL takes the row length in pixels, so rowBytes must be a multiple of 4, and a row must reach
    // the area's right edge.
    if (isEmpty(inside) || rowBytes < 4 * inside.right || rowBytes % 4 != 0) return;
    // Rows top first, texture row r = image row r: the blit turns it over.
    const size_t first = static_cast<size_t>(inside.top) * static_cast<size_t>(rowBytes) +
                         static_cast<size_t>(inside.left) * 4;
    // The last row need not be complete. For {10, 5, 30, 8} with 400 bytes a row, first is 2040
    // and needed is 2 * 400 + 80 = 880, so 2920 bytes must be there.
    const size_t needed = static_cast<size_t>(inside.bottom - inside.top - 1) * static_cast<size_t>(rowBytes) +
                          static_cast<size_t>(inside.right - inside.left) * 4;
    if (bgra.size() < first + needed) return;
    flushPoints();
    glBindTexture(GL_TEXTURE_2D, image->texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, rowBytes / 4);
    glTexSubImage2D(GL_TEXTURE_2D, 0, inside.left, inside.top, inside.right - inside.left, inside.bottom - inside.top,
                    GL_BGRA, GL_UNSIGNED_BYTE, bgra.data() + first);
    // createTexture() sets the alignment but not the row length, and a length left here would make
    // it read its rows with the wrong spacing.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
}

// Position and part are window pixels whatever translation is pushed, as a blit ignores the
// matrix. Since the clip is off during the copy, windowPart alone limits what is written.
void GlCanvas::copyPixelImage(PixelImageId id, int left, int top, const PixelArea& windowPart) {
    PixelImage* image = pixelImage(id);
    if (!image) return;
    const PixelArea part = intersection(windowPart, {left, top, left + image->width, top + image->height});
    if (isEmpty(part)) return;
    flushPoints();
    // Window rows run down, GL rows up: image row r lands on window row
    // top + r. The part is copied as it is, so no clip is needed (and a
    // clipped blit is no longer a plain copy on Mesa).
    const int windowHeight = viewport()[3];
    if (clipped_) glDisable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, image->framebuffer);
    // The target's rows run backwards, which flips the image: in a window 600 high, two rows
    // copied to top 60 go from GL row 540 down to 538.
    glBlitFramebuffer(part.left - left, part.top - top, part.right - left, part.bottom - top, part.left,
                      windowHeight - part.top, part.right, windowHeight - part.bottom, GL_COLOR_BUFFER_BIT,
                      GL_NEAREST);
    // Makes the window the source for glReadPixels again, which the calibration relies on.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    if (clipped_) glEnable(GL_SCISSOR_TEST);
}

void GlCanvas::setClip(const PixelArea& area) {
    // Points queued earlier were drawn without this clip and must not be cut by it.
    flushPoints();
    const int windowHeight = viewport()[3];
    // The scissor box is measured from the bottom left: {10, 20, 110, 70} in a window 600 high
    // becomes 10, 530, 100, 50. GL rejects a negative size and would keep the old box, hence the
    // lower bound of 0.
    glScissor(area.left, windowHeight - area.bottom, std::max(0, area.right - area.left),
              std::max(0, area.bottom - area.top));
    glEnable(GL_SCISSOR_TEST);
    clipped_ = true;
}

void GlCanvas::clearClip() {
    // What is still queued belongs inside the clip, so it goes out before the clip is lifted.
    flushPoints();
    glDisable(GL_SCISSOR_TEST);
    clipped_ = false;
}

void GlCanvas::releasePixelImage(PixelImageId id) {
    PixelImage* image = pixelImage(id);
    if (!image) return;
    flushPoints();
    glDeleteFramebuffers(1, &image->framebuffer);
    glDeleteTextures(1, &image->texture);
    *image = {};
}

// Quads go first: addToRun() and fillPixelRects() empty batch_ before they queue new ones, so
// plain points waiting here came later. Call it before any GL state that affects drawing changes.
void GlCanvas::flushPoints() {
    flushRuns();
    if (batch_.empty()) return;
    // One draw call has one point size, so all points in the batch must share batchPointSize_.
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

// Needed before each direct draw, as GL leaves the current colour undefined after drawing with a
// colour array, which the batches do.
void GlCanvas::applyColour() const { glColor3f(colour_.r, colour_.g, colour_.b); }

void GlCanvas::setLineWidth(float width) {
    glLineWidth(width);  // affects lines only: the point batch may stay open
}

void GlCanvas::setLineStipple(int factor, uint16_t pattern) {
    // GL has no factor 0 and would raise it to 1, so 0 stands for solid lines here. Lines are
    // drawn at once, so no flush is needed.
    if (factor == 0) {
        glDisable(GL_LINE_STIPPLE);
        return;
    }
    glLineStipple(factor, pattern);
    glEnable(GL_LINE_STIPPLE);
}

void GlCanvas::pushTranslation(float dx, float dy) {
    // Queued vertices are stored untranslated and get the matrix in force when drawn, so they must
    // go out under the old one.
    flushPoints();
    glPushMatrix();
    glTranslatef(dx, dy, 0.f);
    ++translationDepth_;
}

void GlCanvas::popTranslation() {
    // An extra pop is ignored, which keeps the view set by reshape() at the bottom of the stack.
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
    // Rows are packed without padding: five Rgb texels take 15 bytes, which the default alignment
    // of 4 would read as 16.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const size_t needed = static_cast<size_t>(width) * static_cast<size_t>(height) * bytesPerTexel(format);
    // Without enough pixel data the texture gets storage only.
    const void* data = texels.size() >= needed ? texels.data() : nullptr;
    if (data)
        glTexImage2D(GL_TEXTURE_2D, 0, format == TexelFormat::Rgb ? GL_RGB : GL_RGBA, width, height, 0,
                     glFormatOf(format), GL_UNSIGNED_BYTE, data);
    return name;
}

void GlCanvas::texturedQuad(TextureId texture, float left, float top, float right, float bottom, bool blend) {
    flushPoints();
    glEnable(GL_TEXTURE_2D);
    // Texels are multiplied by the current colour, so white shows them unchanged; FrameRecorder
    // keeps the colour of textured quads for this reason.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    if (blend) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    }
    glBindTexture(GL_TEXTURE_2D, texture);
    applyColour();
    glBegin(GL_QUADS);
    // The top edge takes texture coordinate 1, so the first row of texels appears at the bottom of
    // the quad.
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
    // Left on, texturing would also tint the points, lines and quads drawn next.
    glDisable(GL_TEXTURE_2D);
}

void GlCanvas::clear() {
    flushPoints();
    glClearColor(0.f, 0.f, 0.f, 1.f);
    // glClear obeys the scissor box, so with a clip set just that part turns black.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void GlCanvas::setUpState() {
    glShadeModel(GL_SMOOTH);
    glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
    glEnable(GL_COLOR_MATERIAL);
    glDisable(GL_CULL_FACE);
    glDisable(GL_LIGHTING);
    // Without a depth test later drawing covers earlier drawing, which is why the batches take
    // care to keep the order of calls.
    glDisable(GL_DEPTH_TEST);
    // Smoothed points would be round; the block quads depend on square ones.
    glDisable(GL_POINT_SMOOTH);
    glClearColor(0.f, 0.f, 0.f, 1.f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void GlCanvas::reshape(int width, int height) {
    // glOrtho fails when top and bottom are equal.
    if (height == 0) height = 1;
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // One unit is one pixel, with the origin at the top left and y running down.
    glOrtho(0.0, width, height, 0.0, -100.0, 200.0);
    // The matrix mode stays on the model view, which pushTranslation() and popTranslation() take
    // for granted.
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // The eye at z = 30 looks straight down the z axis, so x and y are unchanged. With the depth
    // range above, z from -170 to 130 is visible, which includes the 0 and 1 used for drawing.
    gluLookAt(0.0, 0.0, 30.0, 0.0, 0.0, 10.0, 0.0, 1.0, 0.0);
}

}  // namespace signdesk::render
