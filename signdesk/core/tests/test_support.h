#pragma once
// Shared helpers of the core tests: a started model, a captured error
// stream and scratch directories.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "platform/testing/temp_dir.h"
#include "signdesk/interpreter.h"
#include "signdesk/model.h"
#include "signdesk/start_values.h"

namespace signdesk::test {

// A model with the editor's start layout and a sign of the given size.
inline std::unique_ptr<ScreenModel> startedModel(int width = 256, int height = 64) {
    auto model = std::make_unique<ScreenModel>();
    applyEditorStartValues(*model, width, height);
    return model;
}

// A stream whose content the test can read back.
class CapturedStream {
public:
    CapturedStream() : file_(std::tmpfile()) {}
    ~CapturedStream() {
        if (file_ != nullptr) std::fclose(file_);
    }
    CapturedStream(const CapturedStream&) = delete;
    CapturedStream& operator=(const CapturedStream&) = delete;
    std::FILE* get() const { return file_; }
    std::string text() const {
        std::fflush(file_);
        std::string out;
        std::rewind(file_);
        char buffer[4096];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, file_)) > 0) out.append(buffer, n);
        return out;
    }

private:
    std::FILE* file_;
};

// A fresh directory below the system's temporary directory, removed at the end.
using ScratchDir = platform::testing::TempDir;

// A settings file text: the [LEDPARA] section with `ledpara`, then `rest`.
inline std::string settingsText(const std::string& ledpara, const std::string& rest = "") {
    return "[LEDPARA]\n" + ledpara + rest;
}

inline void writeFile(const std::string& path, const std::string& content) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary);
    out << content;
}

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace signdesk::test
