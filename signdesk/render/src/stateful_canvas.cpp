/*
 * Keeps the line stipple and a stack of nested translations for canvases built on it.
 */
#include "signdesk/render/stateful_canvas.h"

namespace signdesk::render {

void StatefulCanvas::setLineStipple(int factor, uint16_t pattern) {
    stippleFactor_ = factor;
    // Factor 0 means no stipple, so the pattern becomes solid whatever was passed.
    stipplePattern_ = factor == 0 ? 0xFFFF : pattern;
}

void StatefulCanvas::pushTranslation(float dx, float dy) {
    pushed_.push_back(translation_);
    translation_ = {translation_.x + dx, translation_.y + dy};
}

void StatefulCanvas::popTranslation() {
    // A pop without a matching push leaves the translation unchanged.
    if (pushed_.empty()) return;
    translation_ = pushed_.back();
    pushed_.pop_back();
}

void StatefulCanvas::resetTranslation() {
    pushed_.clear();
    translation_ = {};
}

}  // namespace signdesk::render
