#pragma once
// An output stream that hands each line written to it, without its end, to
// a function as soon as the line is complete: the trace goes to the
// browser's console one call a line. What follows the last line end stays
// until its line ends.
#include <functional>
#include <ostream>
#include <streambuf>
#include <string>
#include <utility>

class LineBuffer : public std::streambuf {
public:
    using Sink = std::function<void(const std::string& line)>;
    explicit LineBuffer(Sink sink) : sink_(std::move(sink)) {}

protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* text, std::streamsize count) override;

private:
    void put(char c);
    Sink sink_;
    std::string line_;
};

class LineStream : public std::ostream {
public:
    explicit LineStream(LineBuffer::Sink sink) : std::ostream(nullptr), buffer_(std::move(sink)) { rdbuf(&buffer_); }

private:
    LineBuffer buffer_;
};
