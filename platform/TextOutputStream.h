#pragma once
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "platform/FolderItem.h"

namespace platform {

// The platform's standard line end, used in message texts and logs.
inline constexpr const char* EndOfLine = "\n";

// A text file opened for writing: new (replacing the file) or for appending. Text is written as
// given (UTF-8); the file closes on Close or when the stream goes away.
class TextOutputStream {
public:
    // No stream when the file cannot be opened.
    static std::unique_ptr<TextOutputStream> Create(const FolderItem& file);
    static std::unique_ptr<TextOutputStream> Append(const FolderItem& file);
    ~TextOutputStream();
    TextOutputStream(const TextOutputStream&) = delete;
    TextOutputStream& operator=(const TextOutputStream&) = delete;

    // False when the write failed (disk full, stream closed).
    bool Write(std::string_view text);
    bool WriteLine(std::string_view text);
    // False when pending text could not be written.
    bool Close();

private:
    explicit TextOutputStream(std::FILE* file) : file_(file) {}
    std::FILE* file_;
};

}
