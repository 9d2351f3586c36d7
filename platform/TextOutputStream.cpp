/*
 * Writes text files through C's buffered stdio, each stream object owning its FILE until closed.
 * Binary mode keeps line ends as given.
 */
#include "platform/TextOutputStream.h"

namespace platform {

std::unique_ptr<TextOutputStream> TextOutputStream::Create(const FolderItem& file)
{
    std::FILE* f = file.isNull() ? nullptr : std::fopen(file.AbsolutePath().c_str(), "wb");
    return f ? std::unique_ptr<TextOutputStream>(new TextOutputStream(f)) : nullptr;
}

std::unique_ptr<TextOutputStream> TextOutputStream::Append(const FolderItem& file)
{
    std::FILE* f = file.isNull() ? nullptr : std::fopen(file.AbsolutePath().c_str(), "ab");
    return f ? std::unique_ptr<TextOutputStream>(new TextOutputStream(f)) : nullptr;
}

TextOutputStream::~TextOutputStream()
{
    Close();
}

bool TextOutputStream::Write(std::string_view text)
{
    if (!file_) return false;
    // A full count means the buffer took the text; a full disk may show only when Close flushes.
    return std::fwrite(text.data(), 1, text.size(), file_) == text.size();
}

bool TextOutputStream::WriteLine(std::string_view text)
{
    return Write(text) && Write(EndOfLine);
}

bool TextOutputStream::Close()
{
    if (!file_) return true;
    const bool flushed = std::fclose(file_) == 0;
    // Cleared so that the destructor, or a second Close, does not close the file twice.
    file_ = nullptr;
    return flushed;
}

}
