/*
 * Gathers characters up to a line end, then passes the line on; overflow and xsputn both go
 * through put.
 */
#include "hosts/web/line_stream.h"

void LineBuffer::put(char c) {
    if (c != '\n') {
        line_ += c;
        return;
    }
    if (sink_) sink_(line_);
    line_.clear();
}

LineBuffer::int_type LineBuffer::overflow(int_type c) {
    // End of file carries no character; not_eof reports success.
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    put(traits_type::to_char_type(c));
    return c;
}

std::streamsize LineBuffer::xsputn(const char* text, std::streamsize count) {
    for (std::streamsize i = 0; i < count; ++i) put(text[i]);
    return count;
}
